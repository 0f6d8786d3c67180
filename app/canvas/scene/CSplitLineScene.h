#pragma once

// The preview canvas of rotary split marking: a document scene over the dialog's private copy of
// the job, with dashed blue split lines across the whole view. The user adds a line with a double
// click, drags it with the left button (along the split axis only) and removes it with the right
// button; the dialog proposes lines and reads their positions back to cut the job into strips.

#include "DocScene.h"

#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

class QCursor;
class QGraphicsLineItem;
class QGraphicsSceneMouseEvent;

class CSplitLineScene : public DocScene {
    Q_OBJECT

public:
    CSplitLineScene(ZurDocPtr doc, DocView* view, QObject* parent = nullptr);
    ~CSplitLineScene() override;

    // 0: vertical lines at x positions; 1: horizontal lines at y positions; other values: no lines.
    void setDirection(int direction) { m_direction = direction; }
    int direction() const { return m_direction; }
    // The dialog's work rectangle, kept for it: lines are drawn and hit across the view's whole
    // scene rectangle, not only this one.
    void setWorkRect(const QRectF& rect) { m_workRect = rect; }
    QRectF workRect() const { return m_workRect; }
    // Replaces the position list (scene millimetres); rebuildLines shows it.
    void setPositions(std::vector<float> positions) { m_positions = std::move(positions); }

    // Redraws the lines from the position list; every line placed by hand goes.
    void rebuildLines();
    // The positions of the lines in creation order (also kept as the new position list).
    std::vector<float> linePositions();
    // Takes every line out of the scene.
    void clearLines();
    // The first created line within 0.2 mm of the point along the split axis; null when none.
    QGraphicsLineItem* lineAt(const QPointF& scenePoint) const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // A line through the position across the view's scene rectangle, appended to the list; none
    // for a direction other than 0 or 1.
    void appendLine(float position);
    float positionOf(const QGraphicsLineItem* line) const;
    void setViewportCursor(const QCursor& cursor);

    std::vector<QGraphicsLineItem*> m_lines; // in creation order, owned
    std::vector<float> m_positions;
    QRectF m_workRect;
    int32_t m_direction = 0;
    bool m_dragging = false;
    QGraphicsLineItem* m_hoveredLine = nullptr;
};
