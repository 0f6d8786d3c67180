#pragma once

// The canvas object of a Bezier shape. In node-edit mode it shows a handle for every node and
// segment and, around the current node, for the control points and their links; node, control
// point and segment drags follow the transition rules of the current node type, and the node
// operations (add, remove, separate, conversions, reverse, close, smooth, symmetry) go to the
// document as one step each. The working path is kept in scene coordinates: node editing bakes
// the entity's placement into its points.

#include "NodeEditableObject.h"
#include "param/Geometry.h"

#include <memory>
#include <vector>

class BezierEntity;

class BezierObject : public NodeEditableObject {
    Q_OBJECT

public:
    // Handle types: 0 start node, 1 first control point, 2 second control point, 3 end node of
    // the last segment, 4 segment, 5 link start - first control point, 6 link end - its control.
    enum HandleType { StartNode = 0, Control1 = 1, Control2 = 2, EndNode = 3, Segment = 4, LinkStart = 5, LinkEnd = 6 };

    explicit BezierObject(QGraphicsItem* parent = nullptr);
    ~BezierObject() override;

    int type() const override { return UserType + 2; }

    // The id of a handle of a type for segment k; -1 for a segment index of 99999999 or more.
    static int nodeHandleId(int type, int segment);
    // The type of a handle id, -1 when the id is no node handle; the segment index goes to
    // `segment`.
    static int decodeNodeHandleId(int id, int* segment);

    void dragNode(int id, const QPointF& from, const QPointF& to, int flag) override;
    void handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event) override;
    int nodeOperationMask() const override { return 0xF80; }
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    void layoutHandles() override;
    void refreshHandles() override;

    int segmentCount() const override;
    void insertNode(const QPointF* point) override;
    void deleteNode(const QPointF* point) override;
    void breakAtNode(const QPointF* point) override;
    void convertToArc(const QPointF* point) override;
    void convertToLine(const QPointF* point) override;
    void convertToBezier(const QPointF* point) override;
    void reversePath(const QPointF* point) override;
    void toggleClosed(const QPointF* point) override;
    void setSmoothTransition(const QPointF* point) override;
    void setSymmetryTransition(const QPointF* point) override;

    // How the joined segment list divides into the entity's paths: each path's segment count and
    // its own closed flag. Node editing works on the joined list and writes the paths back along
    // these, so that a shape of several paths (dashes, the contours of a letter) keeps them.
    struct PathPart {
        int segments = 0;
        bool closed = false;
    };
    using PathParts = std::vector<PathPart>;

    // The entity's curve in scene coordinates: every segment of every path, in order; closed when
    // the entity is, or when its only path is.
    static BezierPath pathFromEntity(const BezierEntity& entity);
    static PathParts partsFromEntity(const BezierEntity& entity);
    // The path becomes the entity's paths along `parts` (its only path when the parts do not add
    // up to its segments), with the identity placement. The current segment is editing state, not
    // shape data: it is not written.
    static void applyPathToEntity(BezierEntity& entity, const BezierPath& path, const PathParts& parts = {});
    // Hands the document one edit that makes the path the shape, divided along `parts` (the
    // object's own when none are given); nothing outside a document.
    void commitPath(const BezierPath& path);
    void commitPath(const BezierPath& path, const PathParts& parts);
    const PathParts& parts() const { return m_parts; }
    // A drawing tool's preview: the path, its current segment included, becomes the object's.
    void setWorkingPath(const BezierPath& path);
    const BezierPath& path() const { return m_path; }

    // Moves the control point of a role (1 or 2) of the current handle's segment to `to` (or
    // keeps it without), aligning the opposite control point for the smooth and symmetry types.
    bool moveControlPoint(int role, int type, const QPointF* to);
    // The opposite control point o of a node n after its partner moved to h.
    static QPointF alignOppositeControl(const QPointF& h, const QPointF& n, int type, const QPointF& o);
    bool dragSegment(const QPointF& from, const QPointF& to);

public slots:
    void on_controlMouseLeftClicked(int id);

protected:
    void beforeRebuild() override;

private:
    // The segment of the current handle when it is in the handle map and below the count; -1
    // otherwise.
    int currentSegment(int* type = nullptr) const;
    // The path read again from the entity; the current segment stays while it is still valid.
    void rereadPath();
    // Segment k opens or ends one of the entity's paths.
    bool startsPath(int k) const;
    bool endsPath(int k) const;
    // The index of the part that holds segment k, -1 when none does.
    int partOf(int k) const;

    BezierPath m_path;
    PathParts m_parts;
    std::shared_ptr<BezierEntity> m_entity;
};
