#include "DrawObject.h"

#include "ArrowCollisionItem.h"
#include "CollisionPathItem.h"
#include "ControlPointCollisionItem.h"
#include "DotBatch.h"
#include "DrawSettings.h"
#include "KeptStateItem.h"
#include "canvas/items/ObjectListLink.h"
#include "shape/ShapeEntity.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

#include <cmath>
#include <vector>

DrawObject::DrawObject(QGraphicsItem* parent)
    : InteractiveObject(parent)
{
    setZValue(1);
}

DrawObject::~DrawObject()
{
    removeGhost();
    clearPathArrows();
}

// ---- Painting ------------------------------------------------------------------------------------

namespace {

void drawPolylines(QPainter* painter, const QPainterPath& path)
{
    // QPainter::drawPath keeps a converted copy inside every path it draws (about as large as
    // the path itself, for as long as the path lives); lines and polylines drawn from the
    // elements leave the paths as they are. Curves still go to drawPath.
    thread_local std::vector<QPointF> polyline;
    thread_local std::vector<QLineF> lines;
    polyline.clear();
    lines.clear();
    const auto flush = [&] {
        if (polyline.size() == 2)
            lines.emplace_back(polyline[0], polyline[1]); // hatch rows: one call for all of them
        else if (polyline.size() > 2)
            painter->drawPolyline(polyline.data(), static_cast<int>(polyline.size()));
        polyline.clear();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement) {
            painter->drawPath(path);
            polyline.clear();
            lines.clear();
            return;
        }
        if (e.isMoveTo())
            flush();
        polyline.emplace_back(e.x, e.y);
    }
    flush();
    if (!lines.empty())
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
}

} // namespace

namespace {

// The pen and brush of a light source's colour, made once: a repaint of a large document sets them
// on every object, and making them anew each time costs two allocations per object.
struct LightPaint {
    QPen pen;
    QBrush brush;
    explicit LightPaint(const QColor& colour)
        : pen(colour, 0) // width 0: one device pixel at every zoom
        , brush(colour, Qt::SolidPattern)
    {
    }
};

// Light 0 draws blue, every other light red.
int colourOfLight(int lightId)
{
    return lightId == 0 ? 0 : 1;
}

const LightPaint& lightPaint(int lightId)
{
    static const LightPaint blue(QColor(0, 0, 255, 255));
    static const LightPaint red(QColor(255, 0, 0, 255));
    return colourOfLight(lightId) == 0 ? blue : red;
}

} // namespace

namespace {

// Gives the painter back the pen, brush and anti-aliasing it had: the canvas views do not save
// the painter around every item (a repaint of a large document would allocate a painter state
// per object), so each item restores what it changes.
class PainterKeeper {
public:
    explicit PainterKeeper(QPainter* painter)
        : m_painter(painter)
        , m_pen(painter->pen())
        , m_brush(painter->brush())
        , m_antialiased(painter->testRenderHint(QPainter::Antialiasing))
    {
    }
    ~PainterKeeper()
    {
        m_painter->setPen(m_pen);
        m_painter->setBrush(m_brush);
        m_painter->setRenderHint(QPainter::Antialiasing, m_antialiased);
    }
    PainterKeeper(const PainterKeeper&) = delete;
    PainterKeeper& operator=(const PainterKeeper&) = delete;

private:
    QPainter* m_painter;
    QPen m_pen;
    QBrush m_brush;
    bool m_antialiased;
};

} // namespace

int DrawObject::dotColour(qreal pixels) const
{
    const QRectF bounds = boundingRect();
    if (bounds.width() * pixels > kDotPixels || bounds.height() * pixels > kDotPixels)
        return kPaths;
    // An object of a few pixels: its paths would blot about the pixels of its frame, so the
    // frame is filled in the colour of its first drawn path.
    int light = 0;
    return firstDrawnLight(&light) ? colourOfLight(light) : kNothing;
}

const QPen& DrawObject::dotPen(int colour)
{
    return lightPaint(colour).pen;
}

const QBrush& DrawObject::dotBrush(int colour)
{
    return lightPaint(colour).brush;
}

void DrawObject::drawDots(QPainter* painter, const QRectF* rects, int count, int colour)
{
    const LightPaint& light = lightPaint(colour);
    DotBatch::drawRects(painter, light.pen, light.brush, rects, static_cast<size_t>(std::max(0, count)));
}

void DrawObject::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // In a large scene's repaint the level of detail is worked out once, not for every object.
    const bool batched = DotBatch::takes(painter);
    if (batched)
        DotBatch::painting(this);
    const int dot
        = dotColour(batched ? DotBatch::pixelsPerUnit()
                            : QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform()));
    if (dot == kNothing)
        return;
    if (dot != kPaths) {
        // One call instead of a path per outline and fill layer; in a large scene's repaint one
        // call for a run of them.
        const QRectF bounds = boundingRect();
        if (batched && DotBatch::collect(painter, bounds, dot))
            return;
        DotBatch::flush(painter);
        const PainterKeeper keeper(painter);
        drawDots(painter, &bounds, 1, dot);
        return;
    }
    DotBatch::flush(painter);
    const PainterKeeper keeper(painter);
    painter->setRenderHint(QPainter::Antialiasing, !isAntialiasOff());
    paintPaths(painter, option);
}

void DrawObject::paintPaths(QPainter* painter, const QStyleOptionGraphicsItem*)
{
    drawPieces(painter, pathCache());
}

void DrawObject::drawPieces(QPainter* painter, const std::vector<ObjectPathEntry>& pieces)
{
    for (const ObjectPathEntry& entry : pieces) {
        const LightPaint& light = lightPaint(entry.lightId);
        painter->setPen(light.pen);
        if (entry.pathKind == kPathDots)
            painter->fillPath(entry.painterPath, light.brush);
        else if (entry.pathKind != kPathMove && entry.pathKind != kPathConstruction)
            drawPolylines(painter, entry.painterPath);
    }
}

bool DrawObject::drawsItsPathOnly() const
{
    return m_pathArrows.empty();
}

// ---- Path arrows ---------------------------------------------------------------------------------

void DrawObject::clearPathArrows()
{
    for (CollisionItem* item : m_pathArrows) {
        item->setParent(nullptr);
        delete item;
    }
    m_pathArrows.clear();
}

void DrawObject::updatePathArrows()
{
    clearPathArrows();
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    if (!entity || !isShowPathArrows())
        return;
    // Read through the view: a hatch kept apart is not copied for its ends.
    const ShapeEntity::LogicView logic = entity->logicView();
    bool havePrev = false;
    QPointF prev;
    for (size_t g = 0; g < logic.size(); ++g) {
        const auto at = [&logic, g](const PointF2d& p) { return fromPoint2d(logic.point(g, p)); };
        for (const PathConcept<PointF2d>& path : logic.group(g).paths) {
            if (path.points.empty())
                continue;
            const QPointF start = at(path.points.front());
            const QPointF end = at(path.points.back());
            if (havePrev && start != prev) {
                // The jump from the end of one path to the start of the next.
                auto* link = new CollisionPathItem(this, -1);
                link->setPenStyle(Qt::DotLine);
                QPainterPath line;
                line.moveTo(prev);
                line.lineTo(start);
                link->setPath(line);
                m_pathArrows.push_back(link);
                auto* head = new ArrowCollisionItem(this);
                head->setArrow(QLineF(prev, start), start);
                m_pathArrows.push_back(head);
            }
            if (path.points.size() > 1) {
                // The direction of travel at the path's end.
                auto* head = new ArrowCollisionItem(this);
                head->setArrow(QLineF(at(path.points[path.points.size() - 2]), end), end);
                m_pathArrows.push_back(head);
            }
            if (start != end) {
                // Where an open path begins.
                auto* mark = new ControlPointCollisionItem(this, -1);
                mark->setRect(-2, -2, 4, 4);
                mark->setPos(start.x(), start.y(), true);
                mark->setColor(QColor(0, 0, 0, 255));
                mark->setActiveColor(QColor(0, 0, 0, 255));
                m_pathArrows.push_back(mark);
            }
            prev = end;
            havePrev = true;
        }
    }
    for (CollisionItem* item : m_pathArrows)
        item->graphicsItem()->show();
}

// ---- Drag preview --------------------------------------------------------------------------------

void DrawObject::removeGhost()
{
    if (!m_ghost)
        return;
    if (m_ghost->scene())
        m_ghost->scene()->removeItem(m_ghost);
    delete m_ghost;
    m_ghost = nullptr;
    m_ghostOutline = QPainterPath();
    m_ghostOutlined = false;
}

int DrawObject::beginPreview()
{
    removeGhost();
    if (scene() && previewRecord().armed) {
        m_ghost = new KeptStateItem<QGraphicsPathItem>();
        m_ghostOutlined = false;
        m_ghost->setZValue(9999);
        QPen pen = m_ghost->pen();
        pen.setWidth(0);
        pen.setColor(QColor(155, 155, 255, 255));
        m_ghost->setPen(pen);
        scene()->addItem(m_ghost);
    }
    return 1;
}

int DrawObject::endPreview()
{
    removeGhost();
    return 1;
}

QPainterPath DrawObject::ghostOutline() const
{
    return shape();
}

QGraphicsPathItem* DrawObject::ghost() const
{
    if (m_ghost && !m_ghostOutlined) {
        m_ghostOutline = ghostOutline();
        m_ghostOutlined = true;
        m_ghost->setPath(m_ghostOutline);
    }
    return m_ghost;
}

int DrawObject::reshapeGhost(const QTransform& t)
{
    if (!m_ghostOutlined) {
        m_ghostOutline = ghostOutline();
        m_ghostOutlined = true;
    }
    m_ghost->setPath(t.map(m_ghostOutline));
    return 0;
}

namespace {

// Moves c to the origin, applies `step`, moves back.
QTransform aboutCentre(const QPointF& c, const QTransform& step)
{
    return QTransform::fromTranslate(-c.x(), -c.y()) * step * QTransform::fromTranslate(c.x(), c.y());
}

} // namespace

int DrawObject::previewScale(const QPointF& centre, float sx, float sy)
{
    if (!m_ghost)
        return 1;
    return reshapeGhost(aboutCentre(centre, QTransform::fromScale(sx, sy)));
}

int DrawObject::previewRotate(const QPointF& centre, float degrees)
{
    if (!m_ghost)
        return 1;
    QTransform r;
    r.rotate(degrees);
    return reshapeGhost(aboutCentre(centre, r));
}

int DrawObject::previewShear(const QPointF& centre, float ax, float ay)
{
    if (!m_ghost)
        return 1;
    // A right angle has no shear factor: the ghost keeps its last shape.
    if (ax >= 90 || ax <= -90 || ay >= 90 || ay <= -90)
        return 0;
    QTransform s;
    s.shear(static_cast<float>(std::tan(ax * 0.017453292f)), static_cast<float>(std::tan(ay * 0.017453292f)));
    return reshapeGhost(aboutCentre(centre, s));
}

int DrawObject::previewTranslate(const QPointF& from, const QPointF& to)
{
    if (!m_ghost)
        return 1;
    const QPointF d = to - from;
    return reshapeGhost(QTransform::fromTranslate(d.x(), d.y()));
}

void DrawObject::notifyObjectList(QObject* other)
{
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->onObjectChanged(this, other);
}
