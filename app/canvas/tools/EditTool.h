#pragma once

// The node-edit tool: edits the nodes of the one selected node-editable object (a Bezier curve or
// a polyline). A click or a rubber band away from the handles picks the object by selection; a
// drag on a node, control point or segment handle moves it and becomes one undo step at the
// release; a double click on a handle lets the object add or remove a node; the operations of the
// node tool bar reach the object through the registry. The tool announces the operations on offer
// (the object's, plus those of a clicked handle) with the registry's mask signal.

#include "DrawTool.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/RubberCollisionItem.h"

#include <QPointF>
#include <QPointer>

class EditTool : public DrawTool {
public:
    EditTool();
    ~EditTool() override;

    void activate(Scene* scene) override;
    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool sceneClosing(Scene* scene) override;
    // Lets go of an object that left the list (a deleted one stays hidden for the history, and
    // nothing may edit it) and takes up the one selected node-editable object when it is another.
    void objectsChanged(Scene* scene) override;

    // Holds the scene's only selected unlocked object when it is node-editable, switches its
    // node-edit mode on and announces its operations (0 when none is held).
    void beginNodeEdit(Scene* scene);
    // Switches the held object's node-edit mode off and forgets it.
    void endNodeEdit();
    // An operation of the node tool bar for the held object. The argument of the tool bar's
    // signal is a plain number; no point is ever made of it.
    void nodeOperation(int bit, quint64 argument);
    // Removes the node of the current handle (false when the current handle is none that
    // "Remove" applies to). A shape left with fewer than two nodes is removed whole.
    bool removeCurrentNode();
    // No handle under the pointer and a drag running: the rubber band, which is never snapped.
    bool isRubberBanding() const;

    NodeEditableObject* object() const { return m_object; }
    RubberCollisionItem* rubberBand() const { return m_rubberBand; }

private:
    RubberCollisionItem* ensureRubberBand();
    void hideRubberBand();
    void pickPressedHandle(const QPointF& point);

    QPointer<NodeEditableObject> m_object;
    // An operation of the tool runs: it takes up the selection itself when it ends.
    bool m_operating = false;
    // Null after a scene that held it deleted it, until the tool needs it again.
    QPointer<RubberCollisionItem> m_rubberBand;
    // Where the last press on a handle landed: the tool bar's "Add" inserts there.
    bool m_handleClicked = false;
    QPointF m_handleClickPoint;
};
