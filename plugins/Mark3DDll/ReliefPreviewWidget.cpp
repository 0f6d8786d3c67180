/*
 * Shows a height map as a lit metal relief whose light turns as the mouse is dragged. The heights,
 * from a grey image or a built-in sample, are kept row by row as values from 0 to 1. Changing them
 * or the light angle empties the cached image and requests a repaint; painting then has the image
 * shaded again on demand and scales it to the widget. Code that changes heights or angle must
 * therefore clear the cache as well.
 */
#include "ReliefPreviewWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSampleSize = 160;
constexpr double kPi = 3.14159265358979323846;
constexpr double kElevation = 40.0 * kPi / 180.0; // sun height above the work plane
constexpr float kRelief = 24.0f; // height of white over black, in map pixels

} // namespace

ReliefPreviewWidget::ReliefPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReliefPreviewWidget"));
    setWindowTitle(tr("3D preview"));
    makeSampleRelief();
}

QSize ReliefPreviewWidget::sizeHint() const
{
    return {320, 240};
}

// r is the distance from the centre, 0 in the middle and 1 at the middle of an edge; beyond 1 the
// ground is flat. At r = 0.45 the dome is about 0.63 high, and the ring lowers it to 60 percent,
// about 0.38.
void ReliefPreviewWidget::makeSampleRelief()
{
    // A dome with two rings cut into it: enough slopes in every direction to show the lighting.
    m_width = m_height = kSampleSize;
    m_heights.resize(m_width * m_height);
    const double c = (kSampleSize - 1) / 2.0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const double r = std::hypot(x - c, y - c) / c;
            double z = r < 1.0 ? std::sqrt(1.0 - r * r) * 0.7 : 0.0;
            if (std::fabs(r - 0.45) < 0.06 || std::fabs(r - 0.75) < 0.05)
                z *= 0.6;
            m_heights[y * m_width + x] = float(z);
        }
    }
    m_cache = QImage();
    update();
}

// Black becomes 0 and white 1. A null image brings back the sample.
void ReliefPreviewWidget::setHeightMap(const QImage& grey)
{
    if (grey.isNull()) {
        makeSampleRelief();
        return;
    }
    const QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
    m_width = g.width();
    m_height = g.height();
    m_heights.resize(m_width * m_height);
    for (int y = 0; y < m_height; ++y) {
        // Rows are fetched one by one because QImage pads them to multiples of 4 bytes, while
        // m_heights has no gaps.
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < m_width; ++x)
            m_heights[y * m_width + x] = line[x] / 255.0f;
    }
    m_cache = QImage();
    update();
}

// Brings the angle into one turn: 725 becomes 5, and -30, whose sign fmod keeps, becomes 330. An
// unchanged angle returns early and keeps the cache.
void ReliefPreviewWidget::setLightAzimuth(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    if (degrees == m_azimuth)
        return;
    m_azimuth = degrees;
    m_cache = QImage();
    update();
}

// Lambert shading with one distant light. At azimuth 0 the light comes from the right, at 90 from
// the top. The result is cached until the heights or the angle change; an empty map gives a null
// image.
QImage ReliefPreviewWidget::shadedImage() const
{
    if (!m_cache.isNull() || m_width <= 0 || m_height <= 0)
        return m_cache;
    const double az = m_azimuth * kPi / 180.0;
    // Image rows grow downwards, so the light's y component is negated.
    const double lx = std::cos(az) * std::cos(kElevation);
    const double ly = -std::sin(az) * std::cos(kElevation);
    const double lz = std::sin(kElevation);
    const auto h = [this](int x, int y) {
        // Clamping repeats the border samples, so the neighbours of edge pixels can be read
        // without leaving the array.
        x = std::clamp(x, 0, m_width - 1);
        y = std::clamp(y, 0, m_height - 1);
        return m_heights[y * m_width + x] * kRelief;
    };
    QImage image(m_width, m_height, QImage::Format_RGB32);
    for (int y = 0; y < m_height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            // The surface normal is (nx, ny, 1), from the height difference across two pixels. On
            // flat ground lambert is sin 40°, about 0.643, so shade is about 0.72 and the colour
            // (187, 192, 201).
            const double nx = -(h(x + 1, y) - h(x - 1, y)) / 2.0;
            const double ny = -(h(x, y + 1) - h(x, y - 1)) / 2.0;
            const double len = std::sqrt(nx * nx + ny * ny + 1.0);
            const double lambert = std::max(0.0, (nx * lx + ny * ly + lz) / len);
            const double shade = 0.22 + 0.78 * lambert;
            // A steel tone: slightly blue in the shadows.
            line[x] = qRgb(int(std::min(255.0, 40 + 205 * shade)), int(std::min(255.0, 48 + 200 * shade)),
                           int(std::min(255.0, 62 + 193 * shade)));
        }
    }
    m_cache = image;
    return m_cache;
}

void ReliefPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1f, 0x2a, 0x36));
    const QImage image = shadedImage();
    if (image.isNull())
        return;
    // A 160 x 160 map in a 320 x 240 widget is drawn 240 x 240 with a margin of 40 pixels at the
    // left and right.
    const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
}

void ReliefPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressX = event->pos().x();
        m_pressAzimuth = m_azimuth;
    }
    QWidget::mousePressEvent(event);
}

void ReliefPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The full widget width is one turn. The angle is computed from the press position, not from
    // the last move, so rounding does not add up: 80 pixels to the right in a 320 pixel widget
    // turn 45 into -45, stored as 315. max() prevents a division by zero.
    if (event->buttons() & Qt::LeftButton)
        setLightAzimuth(m_pressAzimuth - (event->pos().x() - m_pressX) * 360.0 / std::max(1, width()));
    QWidget::mouseMoveEvent(event);
}
