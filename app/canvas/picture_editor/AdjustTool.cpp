/*
 * Crops a picture to a rectangle or ellipse and mirrors it. activate() puts the outlines, mask and
 * handles into the scene and must precede the other calls. Mouse moves shift m_start and m_end,
 * the corners of the crop box, and redraw outline and handles; the slower mask follows on release.
 * apply() cuts the box out, gives it to the view and starts again with the result as the picture.
 * Rebuilding the mask runs the event loop, so the tool may be destroyed before updateMask()
 * returns.
 */
#include "AdjustTool.h"
#include "MyQGraphicsView.h"

#include <QCoreApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QGraphicsRectItem* newHandle()
{
    // The square spans -10 to 0 on both axes, so an item's position is its lower right corner.
    auto* handle = new QGraphicsRectItem(-10, -10, 10, 10);
    handle->setBrush(Qt::black);
    return handle;
}

QImage clipToEllipse(const QImage& image)
{
    QImage out(image.size(), image.format());
    // Pixels outside the inscribed ellipse keep this fill, because the clip stops the image from
    // reaching them.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, image.width(), image.height()));
    painter.setClipPath(clip, Qt::ReplaceClip);
    painter.setPen(Qt::NoPen);
    painter.drawImage(0, 0, image);
    return out;
}

} // namespace

AdjustTool::AdjustTool() = default;

// Clearing the flag tells an updateMask() still on the call stack to leave without touching the
// members.
AdjustTool::~AdjustTool()
{
    *m_alive = false;
    delete m_frame;
    delete m_ellipse;
    delete m_mask;
    for (QGraphicsRectItem* handle : m_handles)
        delete handle;
}

void AdjustTool::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    const QRectF whole(0, 0, picture.width(), picture.height());
    m_frame = new QGraphicsRectItem(whole);
    m_ellipse = new QGraphicsEllipseItem(whole);
    m_mask = new QGraphicsPixmapItem(QPixmap::fromImage(picture));
    m_scene->addItem(m_frame);
    m_scene->addItem(m_ellipse);
    m_scene->addItem(m_mask);
    for (QGraphicsRectItem*& handle : m_handles) {
        handle = newHandle();
        m_scene->addItem(handle);
    }
    // Last on purpose: events run inside, and the tool may be gone afterwards.
    resetImage(picture);
}

void AdjustTool::placeHandles(int w, int h)
{
    // Handles sit just outside the box. The right and bottom ones need 10 more because their
    // squares extend back from their position; the order is top, right, left, bottom.
    m_handles[0]->setPos(w / 2 + m_start.x(), m_start.y());
    m_handles[1]->setPos(m_start.x() + w + 10, h / 2 + m_start.y());
    m_handles[2]->setPos(m_start.x(), h / 2 + m_start.y());
    m_handles[3]->setPos(w / 2 + m_start.x(), m_start.y() + h + 10);
}

void AdjustTool::resetImage(const QImage& picture)
{
    m_picture = picture;
    m_bounds = picture.rect();
    m_start = QPoint(0, 0);
    m_end = QPoint(picture.width(), picture.height());
    m_mask->setPixmap(QPixmap::fromImage(picture));
    m_mask->setPos(0, 0);
    const int w = picture.width();
    const int h = picture.height();
    placeHandles(w, h);
    m_ellipse->setRect(m_start.x(), m_start.y(), w, h);
    // False can mean that the tool no longer exists, so the frame must not be touched then.
    if (!updateMask())
        return;
    m_frame->setRect(0, 0, w, h);
}

// Builds an image that is clear inside the crop shape and translucent grey outside. Returns false,
// with the shown mask unchanged by this run, when the tool ended or a newer run took over.
bool AdjustTool::updateMask()
{
    const std::weak_ptr<bool> alive = m_alive;
    // Each run takes its own number; a differing m_maskGeneration later shows that a nested run
    // has started.
    const int generation = ++m_maskGeneration;
    m_mask->setPos(0, 0);
    // The shape of this moment; a change during the rebuild starts a newer one.
    const QPoint s = m_start;
    const QPoint e = m_end;
    const bool ellipse = m_ratio == 1;
    const int a = (e.x() - s.x()) / 2;
    const int b = (e.y() - s.y()) / 2;
    const QRgb outside = qRgba(200, 200, 200, 125);
    QImage mask(m_picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        if (!ellipse) {
            const bool rowInside = y >= s.y() && y < e.y();
            for (int x = 0; x < mask.width(); ++x)
                row[x] = rowInside && x >= s.x() && x < e.x() ? 0 : outside;
        } else {
            // A box less than two pixels wide or high has a half axis of 0; the value 2.0 then
            // puts the row outside and avoids dividing by zero. For a box from (0, 0) to (100, 50)
            // the half axes are 50 and 25: row 25 is clear from x = 0, row 0 only at x = 50.
            const double dy = a == 0 || b == 0 ? 2.0 : double(y - b - s.y()) * (y - b - s.y()) / (double(b) * b);
            for (int x = 0; x < mask.width(); ++x) {
                bool inside = false;
                if (dy <= 1.0) {
                    const double dx = double(x - a - s.x()) * (x - a - s.x()) / (double(a) * a);
                    inside = dy + dx <= 1.0;
                }
                row[x] = inside ? 0 : outside;
            }
        }
        // Events run here: they may end this tool or start a newer rebuild.
        QCoreApplication::processEvents();
        // The order matters: the flag is tested through the local weak pointer before the member
        // is read, which would be invalid in a destroyed tool.
        if (alive.expired() || !*alive.lock() || generation != m_maskGeneration)
            return false;
    }
    m_maskImage = mask;
    m_mask->setPixmap(QPixmap::fromImage(mask));
    m_scene->update();
    return true;
}

// Ratio 0 shows the rectangle and 1 the ellipse. Any other value hides both outlines, and the mask
// is then rectangular.
void AdjustTool::setRatio(int ratio)
{
    m_ratio = ratio;
    m_frame->hide();
    m_ellipse->hide();
    if (ratio == 0)
        m_frame->show();
    else if (ratio == 1)
        m_ellipse->show();
    updateMask();
}

double AdjustTool::pointLineDistance(QPoint p, QPoint a, QPoint b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // The cross product over the length gives the distance to the infinite line through a and b,
    // which must differ. For a = (0, 0), b = (0, 100) and p = (7, 40) it is 700 / 100 = 7.
    return std::abs(dx * (p.y() - a.y()) - dy * (p.x() - a.x())) / std::sqrt(dx * dx + dy * dy);
}

// Returns true for an edge found by this call, even if only hovered, and false while an earlier
// drag goes on; mouseMove() therefore also checks m_edgeDrag before resetting the cursor.
bool AdjustTool::dragEdge(QPoint pos, QPoint lastPos)
{
    if (m_boxDrag)
        return false;
    const bool wasDragging = m_edgeDrag;
    bool hit = false;
    if (!m_edgeDrag) {
        // In the order bottom, left, top, right. The first edge within 10 pixels wins, so near the
        // lower left corner the bottom edge is taken.
        const QPoint edges[4][2] = {{{m_start.x(), m_end.y()}, {m_end.x(), m_end.y()}},
                                    {{m_start.x(), m_start.y()}, {m_start.x(), m_end.y()}},
                                    {{m_start.x(), m_start.y()}, {m_end.x(), m_start.y()}},
                                    {{m_end.x(), m_start.y()}, {m_end.x(), m_end.y()}}};
        for (int i = 0; i < 4; ++i) {
            if (edges[i][0] == edges[i][1] || pointLineDistance(pos, edges[i][0], edges[i][1]) > 10)
                continue;
            hit = true;
            m_edge = i;
            m_view->viewport()->setCursor(i == 0 || i == 2 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
            if (m_pressed)
                m_edgeDrag = true;
            break;
        }
    }
    if (m_edgeDrag) {
        // Only the edge held moves. Meeting or passing the opposite edge it stops 10 pixels short of
        // it, and within the picture: the box always keeps at least one pixel to crop. The end
        // corner is exclusive: the picture's width and height keep the last column and row.
        const QPoint d = pos - lastPos;
        switch (m_edge) {
        case 0:
            m_end.ry() += d.y();
            if (m_end.y() <= m_start.y())
                m_end.setY(m_start.y() + 10);
            m_end.setY(std::min(m_end.y(), m_bounds.height()));
            break;
        case 1:
            m_start.rx() += d.x();
            if (m_start.x() >= m_end.x())
                m_start.setX(m_end.x() - 10);
            m_start.setX(std::max(m_start.x(), 0));
            break;
        case 2:
            m_start.ry() += d.y();
            if (m_start.y() >= m_end.y())
                m_start.setY(m_end.y() - 10);
            m_start.setY(std::max(m_start.y(), 0));
            break;
        default:
            m_end.rx() += d.x();
            // With the left edge at 40 and the right at 100, a move of -70 would give 30, so the
            // edge is set to 50.
            if (m_end.x() <= m_start.x())
                m_end.setX(m_start.x() + 10);
            // The picture's limit has the last word: with the left edge at 95 in a picture 100
            // wide, 105 becomes 100 and five pixels remain.
            m_end.setX(std::min(m_end.x(), m_bounds.width()));
            break;
        }
    }
    return wasDragging ? false : hit;
}

bool AdjustTool::dragBox(QPoint pos, QPoint lastPos)
{
    if (m_edgeDrag)
        return false;
    if (m_boxDrag) {
        QPoint d = pos - lastPos;
        // Each axis is cancelled by itself if either corner would leave the picture, so the box
        // still slides along a border. A box from (5, 20) to (55, 60) moved by (-8, 3) goes only 3
        // down.
        for (const QPoint& corner : {m_start, m_end}) {
            if (corner.x() + d.x() < 0 || corner.x() + d.x() > m_picture.width())
                d.setX(0);
            if (corner.y() + d.y() < 0 || corner.y() + d.y() > m_picture.height())
                d.setY(0);
        }
        m_start += d;
        m_end += d;
        return true;
    }
    // For a box from 0 to 100 this covers 10 to 99; the strips by the right and bottom edges are
    // already claimed by dragEdge(), which mouseMove() asks first.
    const QRect inner(m_start.x() + 10, m_start.y() + 10, (m_end.x() - m_start.x()) - 10,
                      (m_end.y() - m_start.y()) - 10);
    if (!inner.contains(pos))
        return false;
    m_view->viewport()->setCursor(Qt::SizeAllCursor);
    if (m_pressed)
        m_boxDrag = true;
    return true;
}

void AdjustTool::mousePress(QPoint, QPoint, Qt::MouseButtons)
{
    m_pressed = true;
}

void AdjustTool::mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons)
{
    if (!dragEdge(pos, lastPos) && !dragBox(pos, lastPos) && !m_edgeDrag)
        m_view->viewport()->unsetCursor();
    const int dx = m_end.x() - m_start.x();
    const int dy = m_end.y() - m_start.y();
    m_frame->setRect(m_start.x(), m_start.y(), dx, dy);
    m_ellipse->setRect(m_start.x(), m_start.y(), dx, dy);
    placeHandles(dx, dy);
    m_scene->update();
}

void AdjustTool::mouseRelease(QPoint, QPoint, Qt::MouseButtons)
{
    // The drag state is cleared before the mask is rebuilt, since mouse moves handled during the
    // rebuild would otherwise continue the drag.
    m_pressed = false;
    m_edgeDrag = false;
    m_boxDrag = false;
    updateMask();
}

QImage AdjustTool::resultImage()
{
    // The end corner is exclusive, so the plain difference is the size: (10, 20) to (110, 70)
    // gives 100 by 50.
    return m_picture.copy(QRect(m_start, QSize(m_end.x() - m_start.x(), m_end.y() - m_start.y())));
}

void AdjustTool::apply()
{
    const QImage box = resultImage();
    const QImage result = m_ratio == 1 ? clipToEllipse(box) : box;
    m_picture = result;
    // m_start is still the crop's offset within the former picture here; resetImage() sets it to
    // (0, 0), so it has to come after.
    m_view->setImage(result, true, m_start);
    resetImage(result);
}

void AdjustTool::flipX()
{
    // Mirrors left and right. The size does not change, so the crop box still fits the picture and
    // is left where it is.
    m_picture = m_picture.mirrored(true, false);
    m_view->setImage(m_picture, true);
}

void AdjustTool::flipY()
{
    // Mirrors top and bottom, again with the box kept.
    m_picture = m_picture.mirrored(false, true);
    m_view->setImage(m_picture, true);
}
