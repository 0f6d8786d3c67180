#pragma once

// What the shape drawing tools share: the pair of markers on the press and current points shown
// while grid snapping is on, the hand-over of a finished shape to the scene, and the small menu
// that ends a polyline or a Bezier path.

#include <QSharedPointer>

#include <functional>
#include <memory>

class InteractiveObject;
class QAction;
class QGraphicsItem;
class QGraphicsScene;
class QMenu;
class QPoint;
class QWidget;
class Scene;
class VertexCollisionItem;

// Two 6 x 6 pixel markers owned by a tool, in a scene only while grid snapping is on.
class ToolMarkers {
public:
    ToolMarkers();
    ~ToolMarkers();
    ToolMarkers(const ToolMarkers&) = delete;
    ToolMarkers& operator=(const ToolMarkers&) = delete;

    // With snapping on: both markers enter the scene (where they are drawn until remove).
    void addTo(QGraphicsScene* scene);
    // With snapping on: the current marker goes to the current point, the press marker to the
    // press point.
    void follow();
    // With snapping on: only the current marker moves.
    void followCurrent();
    void remove();

    VertexCollisionItem* pressMarker() const { return m_press.get(); }
    VertexCollisionItem* currentMarker() const { return m_current.get(); }

private:
    std::unique_ptr<VertexCollisionItem> m_press;
    std::unique_ptr<VertexCollisionItem> m_current;
};

// The new shape joins the scene's document as its only selected shape (one undo step), when the
// current user holds the right to edit documents; otherwise the user is told and nothing changes.
bool addCreatedObject(Scene* scene, const QSharedPointer<InteractiveObject>& object);

// A click adds the shape library's default shape (the object's entity as it was made): centred on
// the click, where a drag from there would have put the shape.
void centreOnClick(InteractiveObject* object);

// Whether the press is a real left press: the scene also delivers a right press to the tools as
// a left one, with the buttons held left as they were.
bool isRealLeftPress(Qt::MouseButton button, Qt::MouseButtons buttons);

// The menu that ends a path: "Closed" (0), "Finished" (1), "Cancle" (2), run at the global
// position on the parent; -1 when it closed without a choice.
enum EndChoice { EndNone = -1, EndClosed = 0, EndFinished = 1, EndCancel = 2 };
int runEndMenu(QWidget* parent, const QPoint& globalPos);

// Test seam: while set, the built menu is handed to the hook instead of being run, and the action
// the hook returns counts as chosen (null: none).
using EndMenuHook = std::function<QAction*(QMenu& menu)>;
void setEndMenuHookForTests(EndMenuHook hook);
