#pragma once

// The geometric shapes. Local geometry is in the shape's own coordinates; the matrix places it.
// Each class: `clone` gives a deep copy of the class, `operator=` copies content (see ShapeEntity).
// Setters refuse non-finite or out-of-range values with kErrIllegalParam and change nothing.

#include "param/Enums.h"
#include "param/Geometry.h"
#include "shape/ShapeEntity.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A rectangle centred on (0, 0), optionally with rounded corners (elliptic quarter arcs). The path
// starts at the bottom-left corner and runs counter-clockwise unless Clockwise is set.
class RectangleEntity : public RealEntity {
public:
    // Corner radii (x and y radius per corner): bottom-left, bottom-right, top-right, top-left.
    using ArcRadii = std::array<PointF2d, 4>;

    explicit RectangleEntity(const std::string& name = std::string());
    RectangleEntity(const RectangleEntity& other) = default;
    RectangleEntity& operator=(const RectangleEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override { return true; }

    double getWidth() const { return m_d.width; }
    SdkError changeWidth(double width); // >= 0
    double getHeight() const { return m_d.height; }
    SdkError changeHeight(double height); // >= 0
    // Radii larger than half a side are reduced to it when the path is built (the stored values stay).
    const ArcRadii& getArcRadius() const { return m_d.radii; }
    SdkError changeArcRadius(const ArcRadii& radii); // each >= 0
    bool getClockwise() const { return m_d.clockwise; }
    void changeClockwise(bool clockwise);

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    SdkError buildLocalPathAt(MultiPathsConcept& out, double tolerance) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        double width = 10.0;
        double height = 10.0;
        ArcRadii radii {};
        bool clockwise = false;
    } m_d;
};

// An ellipse or elliptic arc. Width and Height are the semi-axes; angles in degrees from the x
// axis, counter-clockwise; the arc runs from StartAngle over SweepAngle in the direction of
// Clockwise; a sweep of 360 or more is the closed ellipse.
class EllipseEntity : public RealEntity {
public:
    explicit EllipseEntity(const std::string& name = std::string());
    EllipseEntity(const EllipseEntity& other) = default;
    EllipseEntity& operator=(const EllipseEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override;

    PointF2d getCenter() const { return m_d.center; }
    SdkError changeCenter(PointF2d center);
    double getWidth() const { return m_d.width; }
    SdkError changeWidth(double semiAxisX); // >= 0
    double getHeight() const { return m_d.height; }
    SdkError changeHeight(double semiAxisY); // >= 0
    double getStartAngle() const { return m_d.startAngle; }
    SdkError changeStartAngle(double degrees);
    double getSweepAngle() const { return m_d.sweepAngle; }
    SdkError changeSweepAngle(double degrees); // 0 .. 360
    bool getClockwise() const { return m_d.clockwise; }
    void changeClockwise(bool clockwise);
    bool isClosed() const { return m_d.sweepAngle >= 360.0; }

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    SdkError buildLocalPathAt(MultiPathsConcept& out, double tolerance) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        PointF2d center;
        double width = 10.0;
        double height = 10.0;
        double startAngle = 0.0;
        double sweepAngle = 360.0;
        bool clockwise = true;
    } m_d;
};

// A regular polygon centred on (0, 0) with its first vertex at 90 degrees, corners optionally
// rounded by circular arcs of ArcRadius.
class PolygonEntity : public RealEntity {
public:
    static constexpr size_t kMinSides = 3;
    static constexpr size_t kMaxSides = 1000;

    explicit PolygonEntity(const std::string& name = std::string());
    PolygonEntity(const PolygonEntity& other) = default;
    PolygonEntity& operator=(const PolygonEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override { return true; }

    size_t getSideCount() const { return m_d.sideCount; }
    SdkError changeSideCount(size_t count); // kMinSides .. kMaxSides
    // Radii beyond what a corner can take are reduced when the path is built.
    float getArcRadius() const { return m_d.arcRadius; }
    SdkError changeArcRadius(float radius); // >= 0
    float getCircumCircleRadius() const { return m_d.circumRadius; }
    SdkError changeCircumCircleRadius(float radius); // >= 0

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    SdkError buildLocalPathAt(MultiPathsConcept& out, double tolerance) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        size_t sideCount = 6;
        float arcRadius = 0.0f;
        float circumRadius = 10.0f;
    } m_d;
};

// One or more point paths; Closed adds the closing edge to every path.
class PolylineEntity : public RealEntity {
public:
    explicit PolylineEntity(const std::string& name = std::string());
    PolylineEntity(const PolylineEntity& other) = default;
    PolylineEntity& operator=(const PolylineEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override { return m_d.closed; }

    const PathsConcept& getPaths() const { return m_d.paths; }
    // Any list is accepted and kept in its order; kErrIllegalParam for a non-finite coordinate.
    SdkError changePaths(const PathsConcept& paths);
    SdkError changePaths(PathsConcept&& paths); // the same, taking the points over
    bool getClosed() const { return m_d.closed; }
    void changeClosed(bool closed);
    // Its points written one at a time: a path of millions of points is never a tree.
    bool saveStreamed(utils::JsonRecordWriter& out) const override;

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    bool foldLocalRange(RangeFold& fold) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        PathsConcept paths;
        bool closed = false;
    } m_d;
};

// Bezier paths, flattened to the smoothing tolerance. A path is closed when its own flag or the
// shape's Closed is set (a straight closing edge is added when its ends differ).
class BezierEntity : public RealEntity {
public:
    explicit BezierEntity(const std::string& name = std::string());
    BezierEntity(const BezierEntity& other) = default;
    BezierEntity& operator=(const BezierEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override;

    const BezierPaths& getBezierPaths() const { return m_d.paths; }
    // Any list is accepted and kept in its order; kErrIllegalParam for a degree outside 1..3 or a
    // non-finite coordinate.
    SdkError changeBezierPaths(const BezierPaths& paths);
    SdkError changeBezierPaths(BezierPaths&& paths); // the same, taking the segments over
    SdkError addBezierPath(const BezierPath& path);
    bool getClosed() const { return m_d.closed; }
    void changeClosed(bool closed);

    // The points one path of the shape marks (before the matrix), flattened to `tolerance`, into
    // `out` (emptied first); `closed` adds the closing point. Nothing for a path without points.
    static void flattenPath(const BezierPath& path, bool closed, double tolerance, std::vector<PointF2d>& out);
    // Its segments written one at a time: a path of millions of segments is never a tree.
    bool saveStreamed(utils::JsonRecordWriter& out) const override;

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    SdkError buildLocalPathAt(MultiPathsConcept& out, double tolerance) const override;
    bool foldLocalRange(RangeFold& fold) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        BezierPaths paths;
        bool closed = false;
    } m_d;
};

// A spiral laid into a rectangular outline: OuterRingCount rings parallel to the outline (inward
// offsets at MinDistance), then one continuous Archimedean spiral about the outline's centre down
// to MinRadius, whose pitch is MinDistance at the inner end and, with DistType growing, widens by
// DistIncreasement per turn outward up to MaxDistance (shrinking: MaxDistance at the inner end,
// narrowing by DistIncreasement per turn down to MinDistance); then InnerRingCount full circles of
// MinRadius. DirType inward runs from the outside in; outward reverses the whole path.
class SpiralEntity : public RealEntity {
public:
    explicit SpiralEntity(const std::string& name = std::string());
    SpiralEntity(const SpiralEntity& other);
    SpiralEntity& operator=(const SpiralEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    SpiralDistType getDistType() const { return m_d.distType; }
    SdkError changeDistType(SpiralDistType type);
    SpiralDirType getDirType() const { return m_d.dirType; }
    SdkError changeDirType(SpiralDirType type);
    double getMinRadius() const { return m_d.minRadius; }
    SdkError changeMinRadius(double radius); // >= 0
    double getMinDistance() const { return m_d.minDistance; }
    SdkError changeMinDistance(double distance); // > 0
    double getMaxDistance() const { return m_d.maxDistance; }
    SdkError changeMaxDistance(double distance); // > 0
    double getDistIncreasement() const { return m_d.distIncreasement; }
    SdkError changeDistIncreasement(double increment); // >= 0
    uint8_t getOuterRingCount() const { return m_d.outerRingCount; }
    void changeOuterRingCount(uint8_t count);
    uint8_t getInnerRingCount() const { return m_d.innerRingCount; }
    void changeInnerRingCount(uint8_t count);
    // The outline (its geometry in the spiral's coordinates, its matrix included); a copy is kept.
    // Null restores the default 10 x 10 square centred on (0, 0).
    void changeOutlineShape(const std::shared_ptr<RectangleEntity>& outline);
    std::shared_ptr<RectangleEntity> getOutlineShape() const;

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        SpiralDistType distType = kSpiralDistConstant;
        SpiralDirType dirType = kSpiralInward;
        double minRadius = 1.0;
        double minDistance = 1.0;
        double maxDistance = 3.0;
        double distIncreasement = 1.0;
        uint8_t outerRingCount = 1;
        uint8_t innerRingCount = 1;
    } m_d;
    std::shared_ptr<RectangleEntity> m_outline; // never null, owned
};

// A single point, marked as a dot (one path of kind 2).
class PointEntity : public RealEntity {
public:
    explicit PointEntity(const std::string& name = std::string());
    PointEntity(const PointEntity& other) = default;
    PointEntity& operator=(const PointEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    // Keeps the first point of the path (kErrIllegalParam for an empty path or a non-finite point).
    SdkError changePath(const PathConcept<PointF2d>& path);
    PathConcept<PointF2d> getPath() const;
    // The point in local coordinates.
    PointF2d getPoint() const { return m_d.point; }
    // The point mapped by the matrix.
    PointF2d getAnchorPoint() const override;

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        PointF2d point;
    } m_d;
};

// A rational B-spline curve evaluated by de Boor's algorithm. Without a valid knot vector
// (control count + degree + 1 non-decreasing values) a clamped uniform one is used; without one
// weight per control point all weights are 1.
class NurbsEntity : public RealEntity {
public:
    explicit NurbsEntity(const std::string& name = std::string());
    NurbsEntity(const NurbsEntity& other) = default;
    NurbsEntity& operator=(const NurbsEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    int getDegree() const { return m_d.degree; }
    SdkError changeDegree(int degree); // 1 .. 10
    const std::vector<PointF2d>& getControlPoints() const { return m_d.controlPoints; }
    SdkError changeControlPoints(const std::vector<PointF2d>& points);
    const std::vector<double>& getWeights() const { return m_d.weights; }
    SdkError changeWeights(const std::vector<double>& weights); // each > 0
    const std::vector<double>& getKnots() const { return m_d.knots; }
    SdkError changeKnots(const std::vector<double>& knots);

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        int degree = 3;
        std::vector<PointF2d> controlPoints;
        std::vector<double> weights;
        std::vector<double> knots;
    } m_d;
};

// A shape of a kind this build has no class for, read from a file: every key of its record is kept
// and written back; its geometry is unknown (empty logic path) but name, pen, matrix and user data
// work as for any shape.
class UnknownEntity : public RealEntity {
public:
    explicit UnknownEntity(ShapeType type = ShapeType(0), const std::string& name = std::string());
    UnknownEntity(const UnknownEntity& other) = default;
    UnknownEntity& operator=(const UnknownEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

protected:
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
};
