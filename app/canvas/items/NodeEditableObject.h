#pragma once

// The common base of the canvas objects whose shapes are made of nodes (Bezier curves and
// polylines). It keeps the node-edit state (mode, current handle, node transition type), runs the
// node operations that the node-edit tool and its tool bar ask for by operation bit, and turns a
// live node drag into one undo step: the drag writes into the live entity for display, and the
// release hands the document one edit from the state before the drag to the state after it.

#include "DrawObject.h"

#include <QSharedPointer>

#include <memory>

class ShapeEntity;

class NodeEditableObject : public DrawObject {
    Q_OBJECT

public:
    // The node operation bits shared with the node-edit tool and the main window's node tool bar.
    enum Operation {
        OpAdd = 1,
        OpRemove = 2,
        OpFusion = 4,
        OpSeparate = 8,
        OpToLine = 16,
        OpToArc = 32,
        OpToBezier = 64,
        OpSharp = 128,
        OpSmooth = 256,
        OpSymmetry = 512,
        OpReverse = 1024,
        OpClosed = 2048,
        OpAlign = 4096,
    };
    // How the control points on both sides of a node follow a drag.
    enum NodeType { Sharp = 0, Smooth = 1, Symmetry = 2 };

    explicit NodeEditableObject(QGraphicsItem* parent = nullptr);
    ~NodeEditableObject() override;

    bool usesNodeHandles() const override { return m_nodeEditing; }
    // The nodes are read from the entity at every rebuild.
    bool drawsItsPathOnly() const override { return false; }
    // Segment handles are thin lines: a press within 3 view pixels of one reaches it.
    void updateHandleSize() override;

    // Switches node-edit mode (nothing when the object is not node-editable); switching it off
    // forgets the current handle and the node type. A change makes the handles again.
    void setNodeEditMode(bool on);
    bool isNodeEditing() const { return m_nodeEditing; }
    bool isNodeEditable() const { return m_nodeEditable; }
    void setNodeEditable(bool editable) { m_nodeEditable = editable; }
    int currentHandleId() const { return m_currentHandleId; }
    void setCurrentHandleId(int id) { m_currentHandleId = id; }
    int nodeType() const { return m_nodeType; }
    // A drawing tool's live preview, never in a document.
    void setDrawPreview(bool preview) { m_drawPreview = preview; }
    bool isDrawPreview() const { return m_drawPreview; }

    // Runs the operation of the bit on the current handle; only in a document and with an entity.
    // The transition bits set the node type first. Any other bit does nothing.
    void nodeOperation(int bit, const QPointF* point);

    // The handle under a scene point, whether or not the pointer has hovered it: node and control
    // point handles before segments, each within its press area; -1 when none is there.
    int nodeHandleAt(const QPointF& point) const;

    // Around a node drag: keeps a copy of the entity; then writes the change since that copy to
    // the document as one step.
    void beginNodeEdit();
    void commitNodeEdit();
    void beginNodeDrag() { beginNodeEdit(); }
    void commitNodeDrag() { commitNodeEdit(); }

    // Reads the nodes from the entity again: an object shown again shows the document's shape,
    // whatever its node record held while it was away.
    void rereadNodes() { beforeRebuild(); }

    // The number of segments (lines or curves between two nodes) in all paths of the shape.
    virtual int segmentCount() const { return 0; }

    // The node operations, in the order of the bits' table; each does nothing here.
    virtual void insertNode(const QPointF* point);
    virtual void deleteNode(const QPointF* point);
    virtual void fuseNodes(const QPointF* point);
    virtual void breakAtNode(const QPointF* point);
    virtual void convertToArc(const QPointF* point);
    virtual void convertToLine(const QPointF* point);
    virtual void convertToBezier(const QPointF* point);
    virtual void reversePath(const QPointF* point);
    virtual void toggleClosed(const QPointF* point);
    virtual void setSharpTransition(const QPointF* point);
    virtual void setSmoothTransition(const QPointF* point);
    virtual void setSymmetryTransition(const QPointF* point);
    virtual void alignNodes(const QPointF* point);

protected:
    // The scene's own pointer to this object: an edit whose re-read drops the object (a shape
    // replaced by another) must not destroy it while one of its operations still runs.
    QSharedPointer<InteractiveObject> sceneReference() const;
    // The pen and the marking values (user data) of this object's entity go to `target` too, so
    // that a piece cut off or a converted shape marks as the original did.
    void copyMarkingTo(ShapeEntity& target) const;

private:
    int m_currentHandleId = -1;
    bool m_nodeEditable = true;
    bool m_nodeEditing = false;
    bool m_drawPreview = false;
    int m_nodeType = Sharp;
    std::shared_ptr<ShapeEntity> m_savedEntity;
};
