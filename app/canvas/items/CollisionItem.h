#pragma once

// The QObject side of the canvas's hit-test handle items. Every handle the user can point at is a
// small graphics item of its own that follows Qt's hover events, remembers whether the mouse is
// over it and reports clicks with its id; owners ask their handles which one is hovered instead of
// testing geometry. The graphics side is a QGraphicsRectItem (CollisionRectItem) or a
// QGraphicsPathItem (CollisionPathItem).

#include <QColor>
#include <QObject>
#include <QPointF>

#include <map>

class QGraphicsItem;

class CollisionItem : public QObject {
    Q_OBJECT

public:
    explicit CollisionItem(int id);
    ~CollisionItem() override;

    int id() const { return m_id; }
    bool isHitEnabled() const { return m_hitEnabled; }
    void setHitEnabled(bool enabled) { m_hitEnabled = enabled; }
    bool isHovered() const { return m_hovered; }
    bool isActive() const { return m_active; }
    // Active or hovered.
    bool isHighlighted() const { return m_active || m_hovered; }
    // Marks the handle as selected by its owner; repaints only on a change with `repaint` set.
    void setActive(bool active, bool repaint);
    void setColor(const QColor& color) { m_color = color; }
    void setActiveColor(const QColor& color) { m_activeColor = color; }
    QColor color() const { return m_color; }
    QColor activeColor() const { return m_activeColor; }
    // The node operations the owner offers while this handle is the clicked one.
    void setOperationMask(int operations) { m_operations = operations; }
    int operationMask() const { return m_operations; }
    // The logical point the owner associates with the handle.
    QPointF point() const { return m_point; }

    virtual QGraphicsItem* graphicsItem() = 0;
    virtual void setPoint(const QPointF& point);
    virtual void setPos(double x, double y, bool store) = 0;
    // The id while the handle is hit enabled, visible and hovered; -1 otherwise.
    virtual int hitId();
    virtual void hoverEntered();
    virtual void hoverLeft();
    virtual void prepareItemGeometryChange() = 0;

signals:
    void mouseRightClicked(int id);
    void mouseLeftClicked(int id);
    void mouseLeftDoubleClicked(int id);

protected:
    // The highlight colour while highlighted, the normal colour otherwise.
    QColor currentColor() const { return isHighlighted() ? m_activeColor : m_color; }
    void setHovered(bool hovered) { m_hovered = hovered; }
    // The shared press handling: always accepted, then a click signal when hit enabled.
    void handlePress(QEvent* event, Qt::MouseButton button);
    // A handle hidden under the mouse must not stay hit.
    void handleVisibilityChange(bool visible, bool inScene);

private:
    QColor m_activeColor = Qt::black;
    QColor m_color = QColor(0, 0, 0, 255);
    int m_id;
    bool m_hitEnabled = true;
    bool m_hovered = false;
    int m_operations = 0;
    bool m_active = false;
    QPointF m_point;
};

// Handles by id, in ascending id order; the owner deletes the items.
using CollisionItemMap = std::map<int, CollisionItem*>;

// The item stored under the id, or null.
CollisionItem* findHandleById(const CollisionItemMap& handles, int id);
// The first hit id in ascending id order, -1 when none is hit.
int firstHitHandleId(const CollisionItemMap& handles);
