/*
 * Lets the mouse add, drag and delete split lines, each held as a line item of the scene. A move
 * without the left button picks the hovered line through lineAt, and the press and move handlers
 * then act on that line. Positions exist twice: rebuildLines turns the stored list into items, and
 * linePositions reads the items back into the list. The direction decides which coordinate counts,
 * and changing it does not touch existing items, so rebuildLines has to follow. Each mouse handler
 * also passes its event on to DocScene.
 */
#include "CSplitLineScene.h"

#include "widgets/controls/ThemeCursor.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPen>

#include <algorithm>

namespace {

// How near (mm, along the split axis) the mouse must come to a line to take it.
constexpr float kHitBand = 0.2f;

QPen splitLinePen()
{
    return QPen(QBrush(Qt::blue), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

CSplitLineScene::CSplitLineScene(ZurDocPtr doc, DocView* view, QObject* parent)
    : DocScene(std::move(doc), view, parent)
{
}

CSplitLineScene::~CSplitLineScene()
{
    // Done here because the scene base still exists at this point, so removeItem can be called.
    clearLines();
}

void CSplitLineScene::clearLines()
{
    // A hovered line left behind would be a dangling pointer for the next drag or right click.
    m_hoveredLine = nullptr;
    for (QGraphicsLineItem* line : m_lines) {
        // removeItem hands ownership of the item back to the caller, hence the delete that
        // follows.
        removeItem(line);
        delete line;
    }
    m_lines.clear();
}

void CSplitLineScene::rebuildLines()
{
    clearLines();
    for (const float p : m_positions)
        appendLine(p);
}

std::vector<float> CSplitLineScene::linePositions()
{
    // With a direction other than 0 or 1 the list stays empty, so the stored positions are lost as
    // well.
    m_positions.clear();
    if (m_direction == 0 || m_direction == 1) {
        for (const QGraphicsLineItem* line : m_lines)
            m_positions.push_back(positionOf(line));
    }
    return m_positions;
}

QGraphicsLineItem* CSplitLineScene::lineAt(const QPointF& scenePoint) const
{
    if (m_direction != 0 && m_direction != 1)
        return nullptr;
    const float v = static_cast<float>(m_direction == 0 ? scenePoint.x() : scenePoint.y());
    for (QGraphicsLineItem* line : m_lines) {
        const float c = positionOf(line);
        // Both bounds are exclusive: a line at 10 is hit from 10.1 but not from 10.3.
        if (c - kHitBand < v && v < c + kHitBand)
            return line;
    }
    return nullptr;
}

float CSplitLineScene::positionOf(const QGraphicsLineItem* line) const
{
    // Both ends share the split coordinate, so one is enough. Dragging rewrites the line itself
    // through setLine, not the item's position, so this stays correct after a move.
    const QPointF first = line->line().p1();
    return static_cast<float>(m_direction == 0 ? first.x() : first.y());
}

void CSplitLineScene::appendLine(float position)
{
    if (m_direction != 0 && m_direction != 1)
        return;
    // Without a view the scene's own rectangle gives the length of the line.
    const QRectF r = view() ? view()->sceneRect() : sceneRect();
    const QLineF line = m_direction == 0 ? QLineF(position, r.top(), position, r.bottom())
                                         : QLineF(r.left(), position, r.right(), position);
    m_lines.push_back(addLine(line, splitLinePen()));
}

void CSplitLineScene::setViewportCursor(const QCursor& cursor)
{
    if (view() && view()->viewport())
        view()->viewport()->setCursor(cursor);
}

void CSplitLineScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Set even when no line is hovered. Moves then skip the lookup, so a drag begun on empty
        // canvas does not pick up lines it passes over.
        m_dragging = true;
    } else if (event->button() == Qt::RightButton && m_hoveredLine) {
        QGraphicsLineItem* line = m_hoveredLine;
        // Cleared before the delete, since the next move or right click would otherwise use a
        // freed item.
        m_hoveredLine = nullptr;
        m_lines.erase(std::remove(m_lines.begin(), m_lines.end(), line), m_lines.end());
        removeItem(line);
        delete line;
        update();
    }
    DocScene::mousePressEvent(event);
}

void CSplitLineScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // While the left button is down the line the drag started on stays taken, even when the
    // mouse runs ahead of it out of the hit band.
    if (!m_dragging)
        m_hoveredLine = lineAt(event->scenePos());
    if (m_hoveredLine) {
        setViewportCursor(
            themeCursor(m_direction == 0 ? QStringLiteral("cursor_size_4.bmp") : QStringLiteral("cursor_size_3.bmp")));
        if (m_dragging) {
            // Moving by the step since the last event keeps the distance at which the line was
            // grabbed: taken 0.1 mm off, it stays 0.1 mm off instead of jumping to the mouse.
            const QPointF step = event->scenePos() - event->lastScenePos();
            QLineF line = m_hoveredLine->line();
            if (m_direction == 0)
                line.translate(static_cast<float>(step.x()), 0);
            else
                line.translate(0, static_cast<float>(step.y()));
            m_hoveredLine->setLine(line);
            update();
        }
    } else {
        setViewportCursor(QCursor(Qt::ArrowCursor));
    }
    DocScene::mouseMoveEvent(event);
}

void CSplitLineScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    DocScene::mouseReleaseEvent(event);
}

void CSplitLineScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF p = event->scenePos();
        // Only the coordinate along the split axis is used; appendLine takes the other extent from
        // the scene rectangle.
        appendLine(static_cast<float>(m_direction == 0 ? p.x() : p.y()));
    }
    DocScene::mouseDoubleClickEvent(event);
}
