#pragma once

// The canvas object of a group entity: the group is drawn, picked and transformed as one drawn
// object. The scripted group page reads and writes properties of named members through it, and
// the vector page reads and changes the group's vector-file settings. Every change replaces the
// group by an edited copy in one document call, so it is one undo step.

#include "DrawObject.h"
#include "MemberBoundsIndex.h"
#include "canvas/records/DS_Vector.h"
#include "utils/SdkError.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FontEntity;
class GroupEntity;
class ImageEntity;

class GroupObject : public DrawObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 22;

    // Holds a new, empty group named after its kind until the document's entity is bound.
    explicit GroupObject(QGraphicsItem* parent = nullptr);
    ~GroupObject() override;

    // Only group entities are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    int type() const override { return Type; }

    // The value of `key` of the first member named `shapeName` (depth first, the members of a
    // sub-group before later members); an empty string when none answers or outside a document.
    QVariant qmlProperty(const QString& shapeName, const QString& key) const;
    // Writes `value` under `key` into every member named `shapeName`, at any depth: one undo
    // step, even when no member matched. `font` is the font of a "fontName" write.
    void setQmlProperty(const QString& shapeName, const QString& key, const QString& value,
                        std::shared_ptr<FontEntity> font = nullptr);
    // 5 renames the first top-level shape named shapeName1 to shapeName2, 6 groups the two named
    // top-level shapes, 7 breaks up this group.
    void qmlStyling(const QString& shapeName1, const QString& shapeName2, int type);

    DS_Vector vectorFileParam() const;
    void setVectorFileParam(const DS_Vector& param);
    // Replaces the group's content by the drawing of the record's file, fitted into the group's
    // place as the dynamic load settings kept with the group say (vectorFileParam), as one undo
    // step; the group keeps its name and user data, its file name becoming the record's. The
    // importer's error when the drawing cannot be read (nothing changes then).
    SdkError loadVectorFile(const DS_Vector& param);

    // A group without a fill or an array of its own is drawn, picked and outlined a member at a
    // time from the members' paths, none of them kept: a drawing of many thousand members shows
    // without its whole geometry held twice over (the group's and the canvas's). The others keep
    // their pieces as every object does.
    bool drawsMemberByMember() const { return m_memberwise; }
    // The whole outline, made when asked. Qt's own hit tests (a hover, a press: the items at the
    // pointer) ask contains() and collidesWithPath(), which answer as the whole outline would from
    // the members near the point alone, found through the index of their rectangles; so do hitTest
    // and a repaint of an exposed part.
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    bool collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const override;
    bool hitTest(const QPointF& point, int pixels) const override;

    // Whether the index of the members' rectangles is the one the members give where the object
    // shows them now (every member's pieces made to see); an empty string when it is, else the
    // first disagreement. Empty for a group not drawn a member at a time, which keeps none.
    QString checkMemberIndex() const;
    // The pictures of the members (at any depth the job marks them at) as they are shown: each
    // drawn over its place as the picture alone draws itself, after the pieces of the members
    // before it. Whether the kept display copies and places are those the members give now; an
    // empty string when they are, else the first disagreement.
    QString checkMemberPictures() const;
    // The flattening tolerance of a paint, in device pixels: curves are drawn this close to what
    // is marked, or as marked where that is finer.
    static constexpr double kShownTolerancePixels = 0.25;

    // Told what the groups' looks and paints cost as they happen, so that a test tells a cost by
    // count, not by a clock. The program sets none: a look or a paint reads the pointer once.
    class Observer {
    public:
        virtual ~Observer() = default;
        // The pieces of `members` members were made, by any reader (a paint, a hit test, an
        // outline, a check) or measured by a rebuild.
        virtual void membersMade(const GroupObject&, size_t /*members*/) { }
        // A paint drew a member as these pieces.
        virtual void memberDrawn(const GroupObject&, const std::vector<ObjectPathEntry>& /*pieces*/) { }
        // A paint drew `count` members of no more than kDotPixels as their frames.
        virtual void dotsDrawn(const GroupObject&, size_t /*count*/) { }
        // A paint drew a member's picture.
        virtual void pictureDrawn(const GroupObject&) { }
    };
    // The observer of every group from now on; null (as in the program) for none.
    static void setObserverForTests(Observer* observer);

    // A drag's ghost of a drawing of more members than this draws where they lie (the
    // rectangles of the index's coarsest level of no more than this many), not their outlines.
    static constexpr size_t kGhostBoxes = 1024;

protected:
    QPainterPath ghostOutline() const override;
    void rebuildPathCache() override;
    void paintPaths(QPainter* painter, const QStyleOptionGraphicsItem* option) override;

private:
    using MemberPieces = std::function<bool(uint32_t, const std::vector<ObjectPathEntry>&)>;
    // f is given the position and the pieces of each member in turn (of those at the ascending
    // positions `which` alone, when given), where the object shows them; false stops.
    // With `shownTolerance`, curves are made as a view shows them (ShapeEntity::forEachShownMemberPath).
    void forEachMemberPieces(const std::vector<uint32_t>* which, const MemberPieces& f,
                             double shownTolerance = 0) const;
    // The positions of the members whose rectangle may meet `rect` (edges included; a few more
    // at most, never fewer), ascending. With `small`, those whose rectangle is narrower and lower
    // than `least` are left out and their rectangles (where the object shows them) appended there.
    std::vector<uint32_t> membersNear(const QRectF& rect, double least = 0, std::vector<QRectF>* small = nullptr) const;
    // The part of the whole outline that can meet `rect`: the pieces, in order, of the members
    // whose rectangle meets it, made such that Qt's tests of a path or point within `rect`
    // against it answer as against the whole outline.
    QPainterPath outlineNear(const QRectF& rect) const;

    // A member's picture: the top-level member holding it (`whole` when that member is the
    // picture itself, which then draws no frame), its place (before a pending move) and the
    // display copy, oriented as the picture alone shows it.
    struct MemberPicture {
        uint32_t member = 0;
        bool whole = false;
        std::shared_ptr<const ImageEntity> entity;
        double degrees = 0;
        QRectF rect;
        QImage image;
        bool transparent = false;
    };
    // The pictures the members give now, reusing the display copies of `kept` that still hold.
    std::vector<MemberPicture> memberPictures(const std::vector<MemberPicture>* kept) const;
    // Draws the pictures from `first` to `last` (of m_pictures).
    using Pictures = std::vector<MemberPicture>::const_iterator;
    void drawPictures(QPainter* painter, Pictures first, Pictures last);

    std::shared_ptr<GroupEntity> m_entity;
    std::vector<MemberPicture> m_pictures; // in member order
    QPointF m_picturesAt; // the placement translation they were placed at
    bool m_memberwise = false;
    // The members' rectangles as the latest rebuild measured them, at the placement translation
    // m_indexedAt; a move since shifts them all alike (builtTranslation() - m_indexedAt).
    MemberBoundsIndex m_index;
    QPointF m_indexedAt;
    // The members holding the leftmost, topmost, rightmost and bottommost points of the pieces:
    // with them, a part of the outline has the whole outline's control-point rectangle, which
    // Qt's tests start from.
    uint32_t m_extremeMembers[4] = {0, 0, 0, 0};

    // A rebuild after the group's placement alone changed (a scale, a turn, a mirror, their undo):
    // the index mapped from the one measured, and the members that may hold the new extremes
    // measured again (a few, not every one); false where a whole measure is needed.
    bool followPlacement(int lightId);
    // What the latest measure of every member read and gave: the entity, its geometry before
    // its placement, the light, the placement, the measure and the index (kept apart while
    // m_index is a mapped copy of it).
    struct Measured {
        const ShapeEntity* entity = nullptr;
        uint64_t localStamp = 0;
        int light = 0;
        Matrix2dConcept<double> matrix;
        ObjectPathsMeasure measure;
        MemberBoundsIndex index;
    };
    Measured m_measured;
    bool m_indexMapped = false; // m_index is m_measured.index mapped, each box holding its member's
};
