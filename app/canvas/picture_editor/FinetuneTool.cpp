/*
 * Erases by painting: stamps of a round brush collect on a transparent layer, and a mouse release
 * subtracts that layer's alpha from the picture. activate has to come first, since it creates the
 * two scene items the other methods use unchecked. Press and move events lead to stamp, release
 * leads to apply, which gives a changed picture to the view and starts an empty layer. m_painted
 * bounds the stamped area, so apply visits only those pixels.
 */
#include "FinetuneTool.h"
#include "MyQGraphicsView.h"

#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>

// Shows a picture held elsewhere without copying it, so that a stamp on an 8-megapixel stroke
// layer repaints the stamp's square instead of converting the whole layer.
class ImageLayerItem : public QGraphicsItem {
public:
    // Only the pointer is kept, so the image has to outlive the item or be replaced by another
    // call.
    void show(const QImage* image)
    {
        if (!m_image || !image || m_image->size() != image->size())
            prepareGeometryChange();
        m_image = image;
        update();
    }
    QRectF boundingRect() const override { return m_image ? QRectF(QPointF(0, 0), QSizeF(m_image->size())) : QRectF(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (m_image)
            painter->drawImage(0, 0, *m_image);
    }

private:
    const QImage* m_image = nullptr;
};

FinetuneTool::FinetuneTool() = default;

FinetuneTool::~FinetuneTool()
{
    // Deleting a graphics item also takes it out of its scene. A scene deletes the items it still
    // holds, so the tool must be destroyed before the scene.
    delete m_strokeItem;
    delete m_cursorItem;
}

void FinetuneTool::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    m_colour = QColor(qRgba(255, 255, 0, 255));
    m_strokeItem = new ImageLayerItem;
    m_cursorItem = new QGraphicsPixmapItem;
    m_scene->addItem(m_strokeItem);
    // Added after the stroke layer, so the cursor is drawn above it.
    m_scene->addItem(m_cursorItem);
    resetImage(picture);
}

void FinetuneTool::resetImage(const QImage& picture)
{
    m_picture = picture;
    m_stroke = QImage(picture.size(), QImage::Format_ARGB32);
    m_stroke.fill(Qt::transparent);
    m_painted = QRect();
    // Until the first stamp the layer item shows the picture itself.
    m_strokeItem->show(&m_picture);
    drawCursor();
}

void FinetuneTool::drawCursor()
{
    const int d = static_cast<int>(m_diameter);
    // A diameter below 1 gives a null brush image, which stamp takes as nothing to paint.
    m_brush = QImage(std::max(d, 0), std::max(d, 0), QImage::Format_ARGB32);
    m_brush.fill(Qt::transparent);
    if (d > 0) {
        QPainter painter(&m_brush);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor opaque = m_colour;
        // Full alpha makes one stamp erase completely inside the circle; only the smoothed rim
        // erases partly.
        opaque.setAlpha(255);
        painter.setBrush(opaque);
        painter.drawEllipse(0, 0, d, d);
    }
    m_cursorItem->setPixmap(QPixmap::fromImage(m_brush));
    // The offset puts the circle's middle on the item's position: a diameter of 100 shifts it by
    // -50 both ways.
    m_cursorItem->setOffset(-(d / 2), -(d / 2));
}

void FinetuneTool::setSize(float diameter)
{
    m_diameter = diameter;
    drawCursor();
}

void FinetuneTool::stamp(QPoint pos)
{
    if (m_brush.isNull() || m_stroke.isNull())
        return;
    const QPoint corner(static_cast<int>(pos.x() - m_diameter * 0.5f), static_cast<int>(pos.y() - m_diameter * 0.5f));
    {
        QPainter painter(&m_stroke);
        painter.drawImage(corner, m_brush);
    }
    // Clipped to the layer, so a stamp wholly outside the picture adds nothing to m_painted.
    const QRect square = QRect(corner, m_brush.size()) & m_stroke.rect();
    m_painted |= square;
    m_strokeItem->show(&m_stroke);
    m_strokeItem->update(square);
    m_scene->update(square);
}

void FinetuneTool::mousePress(QPoint pos, QPoint, Qt::MouseButtons buttons)
{
    // Exactly the left button starts a stroke; left together with another button does not.
    if (buttons != Qt::LeftButton)
        return;
    m_drawing = true;
    m_travelled = 0;
    stamp(pos);
}

void FinetuneTool::mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons)
{
    m_cursorItem->setPos(pos);
    m_travelled += (pos - lastPos).manhattanLength();
    const float step = m_diameter / 10;
    // At most one stamp per event, at its end position. A diameter of 100 gives a step of 10, so a
    // move of 25 stamps once and carries 15 over to the next event.
    if (m_drawing && m_travelled >= step) {
        m_travelled -= step;
        stamp(pos);
    }
}

void FinetuneTool::mouseRelease(QPoint, QPoint, Qt::MouseButtons)
{
    m_drawing = false;
    apply();
}

QImage FinetuneTool::resultImage()
{
    return m_picture;
}

void FinetuneTool::apply()
{
    qDebug() << "_img.format()" << m_picture.format();
    bool changed = false;
    if (!m_painted.isEmpty()) {
        // This format stores colour unmultiplied by alpha, so alpha can drop while red, green and
        // blue stay as they are.
        QImage picture = m_picture.convertToFormat(QImage::Format_ARGB32);
        const QRect area = m_painted & picture.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb* paint = reinterpret_cast<const QRgb*>(m_stroke.constScanLine(y));
            QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                const int strokeAlpha = qAlpha(paint[x]);
                const QRgb p = row[x];
                if (strokeAlpha == 0 || qAlpha(p) == 0)
                    continue;
                // Alpha 200 under paint of 128 becomes 72; alpha 100 under full paint stops at 0.
                row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), std::max(qAlpha(p) - strokeAlpha, 0));
                changed = true;
            }
        }
        // Kept only after a real change, so the format conversion alone never replaces the
        // picture.
        if (changed)
            m_picture = picture;
    }
    m_stroke = QImage(m_picture.size(), QImage::Format_ARGB32);
    m_stroke.fill(Qt::transparent);
    m_painted = QRect();
    m_strokeItem->show(&m_stroke);
    m_scene->update();
    // A release that erased nothing is no edit.
    if (changed)
        m_view->setImage(m_picture, false);
}
