/*
 * Draws the axis line and its arrow picture from the stored orientation; setOrientation() only
 * records the value and asks for a repaint, so the picture changes at the next paint event.
 */
#include "AxisDirection.h"
#include "ui_AxisDirection.h"

#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"

#include <QPainter>

AxisDirection::AxisDirection(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AxisDirection)
{
    ui->setupUi(this);
}

AxisDirection::~AxisDirection()
{
    delete ui;
}

void AxisDirection::setOrientation(int orientation)
{
    m_orientation = orientation;
    update();
}

void AxisDirection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(21, 140, 198, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The line spans the current width or height, while the arrow keeps its fixed offset when the
    // widget is resized.
    if (m_orientation == 0) {
        p.drawLine(0, 20, width(), 20);
        p.drawPixmap(25, 4, ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QStringLiteral("axis_h.png"))));
    } else {
        p.drawLine(20, 0, 20, height());
        p.drawPixmap(5, 35, ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QStringLiteral("axis_v.png"))));
    }
}
