#pragma once

// The canvas object of a polyline. Outside node editing it is a drawn object like the others; in
// node-edit mode it shows a handle for every node and every segment, moves nodes and segments
// with the mouse, and offers add, remove, separate, the curve conversions of a segment (which turn
// the whole shape into a Bezier shape), reverse and closed. Every finished change is one step of
// the document; the node record holds the points in scene coordinates.

#include "NodeEditableObject.h"
#include "canvas/records/DS_Polyline.h"

#include <cstdint>
#include <memory>
#include <vector>

class PolylineEntity;

class PolylineObject : public NodeEditableObject {
    Q_OBJECT

public:
    explicit PolylineObject(QGraphicsItem* parent = nullptr);
    ~PolylineObject() override;

    int type() const override { return UserType + 4; }

    // Node i has the handle id 1001 + i, the segment from node i to node i + 1 100001000 + i.
    static constexpr int kNodeBase = 1001;
    static constexpr int kSegmentBase = 100001000;

    void dragNode(int id, const QPointF& from, const QPointF& to, int flag) override;
    void handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event) override;
    int nodeOperationMask() const override { return OpReverse | OpClosed; }
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    void layoutHandles() override;
    void refreshHandles() override;

    int segmentCount() const override;
    void insertNode(const QPointF* point) override;
    void deleteNode(const QPointF* point) override;
    void fuseNodes(const QPointF* point) override;
    void breakAtNode(const QPointF* point) override;
    void convertToArc(const QPointF* point) override;
    void convertToBezier(const QPointF* point) override;
    void reversePath(const QPointF* point) override;
    void toggleClosed(const QPointF* point) override;

    DS_Polyline points() const { return m_points; }
    // How the record's joined points divide into the entity's paths: each path's point count and
    // kind. Node editing writes the paths back along these, so that a shape of several paths
    // (dashes) keeps them and no segment joins two of them.
    struct PathPart {
        int points = 0;
        uint8_t kind = kPathLine;
    };
    using PathParts = std::vector<PathPart>;

    // The record of an entity, its placement mapped into the points.
    static DS_Polyline readPolylineRecord(const PolylineEntity& entity);
    static PathParts partsFromEntity(const PolylineEntity& entity);
    // Writes a record into an entity in place, with the identity placement, as the paths of
    // `parts` (one path when they do not add up to its points); no document call.
    static void writePolylineRecord(PolylineEntity& entity, const DS_Polyline& record, const PathParts& parts = {});
    // Hands the document one edit that makes the record the shape, divided along `parts` (the
    // object's own when none are given); nothing outside a document.
    void commitPoints(const DS_Polyline& record);
    void commitPoints(const DS_Polyline& record, const PathParts& parts);
    // Points i and i + 1 are the ends of a segment of one path.
    bool hasSegment(int i) const;

public slots:
    void on_controlMouseLeftClicked(int id);

protected:
    void beforeRebuild() override;

private:
    // The index of the current handle's node (or segment), -1 when the current handle is no
    // node (no segment) handle within the points.
    int currentNodeIndex() const;
    int currentSegmentIndex() const;
    // A segment turned into a curve of the degree: the polyline is replaced by a Bezier shape.
    void convertSegment(int degree);
    void rereadPoints();
    // The part that holds point i (-1 when none does) and the index of its first point.
    int partOf(int i, int* first = nullptr) const;

    std::shared_ptr<PolylineEntity> m_entity;
    DS_Polyline m_points;
    PathParts m_parts;
};
