/*
 * Stores a cylinder's diameter and an optional span along its circumference and paints both. Each
 * setter requests a repaint, and paintEvent takes its arc from arcAngles, so callers of that
 * method get the angles that are painted.
 */
#include "AxisPerview.h"
#include "ui_AxisPerview.h"

#include <QPainter>
#include <QPen>

namespace {
constexpr double kPi = 3.1415926;
}

AxisPerview::AxisPerview(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AxisPerview)
{
    ui->setupUi(this);
}

AxisPerview::~AxisPerview()
{
    delete ui;
}

void AxisPerview::setDiameter(float diameter)
{
    m_diameter = diameter;
    update();
}

void AxisPerview::setSpan(float start, float length)
{
    m_spanStart = start;
    m_spanLength = length;
    update();
}

bool AxisPerview::arcAngles(int* start, int* span) const
{
    if (!m_spanStart || !m_spanLength)
        return false;
    // Lengths become whole degrees as a share of the circumference. With diameter 30, c is about
    // 94.25: a start of -47.2 gives -90 after the shift, which the added turn makes 270, and a
    // length of 47.2 gives 180.
    const float c = static_cast<float>(m_diameter * kPi);
    // x = 0 lies at 12 o'clock, 90 degrees from Qt's zero direction.
    const int a = (static_cast<int>(*m_spanStart / c * 360 + 90) + 360) % 360;
    const int s = static_cast<int>(*m_spanLength / c * 360);
    if (start)
        *start = a;
    if (span)
        *span = s;
    return true;
}

void AxisPerview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    p.setPen(QPen(QBrush(QColor(QStringLiteral("#000000"))), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    const int w = width();
    const int h = height();
    const QPoint c(w / 2, h / 2);
    // Leaves 30 pixels above and below the circle, because the arc runs 10 pixels outside it with
    // a pen 10 pixels wide.
    const int r = (h - 60) / 2;
    p.drawEllipse(c, r, r);
    p.drawLine(c.x() + 50, c.y(), c.x() + r - 10, c.y());
    p.drawLine(c.x() - 50, c.y(), c.x() - r + 10, c.y());
    p.drawText(QRect(c.x() - 30, c.y() - 30, 60, 30), Qt::AlignCenter,
               QStringLiteral("%1mm").arg(QString::number(m_diameter, 'f', 1)));
    p.drawText(QRect(c.x() - 40, c.y(), 80, 30), Qt::AlignCenter,
               QStringLiteral("%1mm").arg(QString::number(m_diameter * kPi, 'f', 1)));

    int a = 0, s = 0;
    if (!arcAngles(&a, &s))
        return;
    const QRect arcRect(c.x() - r - 10, c.y() - r - 10, 2 * r + 20, 2 * r + 20);
    p.setPen(QPen(QBrush(QColor(137, 135, 253)), 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // drawArc counts in sixteenths of a degree.
    p.drawArc(arcRect, a * 16, s * 16);
    // The red arc starts at the same angle and covers only the excess: s = 400 gives 6400 - 5760 =
    // 640, which is 40 degrees.
    if (s > 360) {
        p.setPen(QPen(QBrush(QColor(QStringLiteral("#ff0000"))), 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawArc(arcRect, a * 16, s * 16 - 5760);
    }
}
