#include "GroupObject.h"

#include "DrawSettings.h"
#include "ItemHost.h"
#include "PictureObject.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

GroupObject::Observer* g_observer = nullptr;

const char* const kFileNameKey = "FileName";
const char* const kDynLoadKey = "DynLoad";

QVariant number(double value)
{
    return QString::number(value, 'f', 2);
}

PointF2d rangeCentre(const ShapeEntity& entity)
{
    return entity.getRange().center();
}

// Written flags are true only for the exact text "true".
bool flagOf(const QString& value)
{
    return value == QLatin1String("true");
}

// The text's own keys; an invalid variant for keys a text does not answer.
QVariant readText(const TextEntity& text, const QString& key)
{
    if (key == QLatin1String("text"))
        return QString::fromStdWString(text.getContent(0));
    if (key == QLatin1String("fontName")) {
        const FontPtr font = text.getFont(0);
        if (!font)
            return QString();
        const std::string& name = font->name();
        return QString::fromStdString(name.substr(0, name.find('[')));
    }
    if (key == QLatin1String("fontSize"))
        return number(text.getFontSize(0));
    if (key == QLatin1String("fontBold"))
        return text.getBold(0) ? 1 : 0;
    if (key == QLatin1String("fontCharWidhtFactor"))
        return number(text.getCharWidthFactor(0));
    if (key == QLatin1String("fontCharSpace"))
        return number(text.getCharSpace(0));
    if (key == QLatin1String("fontXPos"))
        return number(rangeCentre(text).x());
    if (key == QLatin1String("fontYPos") || key == QLatin1String("fontMarginSpace"))
        return number(rangeCentre(text).y());
    if (key == QLatin1String("fontEnabledFixedSize"))
        return text.getFixedSize();
    if (key == QLatin1String("fontFixedSizeX"))
        return number(text.getFixedSizeX());
    if (key == QLatin1String("fontFixedSizeY"))
        return number(text.getFixedSizeY());
    const PathTextParam& arc = text.getPathTextParam();
    if (key == QLatin1String("fontArcEnabled"))
        return arc.getEnabled();
    if (key == QLatin1String("fontArcRadius"))
        return number(arc.getRadius());
    if (key == QLatin1String("fontArcAngle"))
        return number(arc.getBaseAngle());
    if (key == QLatin1String("fontArcOffsetX"))
        return number(arc.getOffsetX());
    if (key == QLatin1String("fontArcOffsetY"))
        return number(arc.getOffsetY());
    if (key == QLatin1String("fontClockWise"))
        return arc.getClockwise();
    if (key == QLatin1String("fontSide"))
        return arc.getSide() != 0;
    if (key == QLatin1String("fontEnableFixedAngle"))
        return arc.getEnableFixedAngle();
    if (key == QLatin1String("fontArcFixAngle"))
        return number(arc.getFixedAngle());
    return QVariant();
}

QVariant readRect(const RectangleEntity& rect, const QString& key)
{
    if (key == QLatin1String("width"))
        return number(rect.getWidth());
    if (key == QLatin1String("height"))
        return number(rect.getHeight());
    if (key == QLatin1String("rectWidth"))
        return number(rect.getRange().width());
    if (key == QLatin1String("rectHeight"))
        return number(rect.getRange().height());
    if (key == QLatin1String("rectArcRadius")) {
        // A percentage of half the shorter side; a rectangle without area has no radius to speak of.
        const double half = std::min(rect.getWidth(), rect.getHeight()) * 0.5;
        return number(half > 0 ? rect.getArcRadius()[0].x() / half * 100 : 0.0);
    }
    return QVariant();
}

QVariant readEllipse(const EllipseEntity& ellipse, const QString& key)
{
    if (key == QLatin1String("width"))
        return number(ellipse.getWidth());
    if (key == QLatin1String("height"))
        return number(ellipse.getHeight());
    return QVariant();
}

void logVisit(const ShapeEntity& member, const QString& wanted, const QString& key)
{
    qDebug().noquote() << QString::fromStdString(member.getName()) + QStringLiteral(" - ") + wanted
                              + QStringLiteral(" - ") + key;
}

// Depth first, list order: the members of a sub-group answer before the sub-group itself and
// before later members.
QVariant findProperty(const ShapeList& members, const QString& name, const QString& key)
{
    const std::string wanted = name.toStdString();
    for (const ShapePtr& member : members) {
        if (!member)
            continue;
        if (member->type() == kShapeGroup) {
            const QVariant inner = findProperty(member->getSubShapeList(), name, key);
            if (inner.isValid())
                return inner;
        }
        const bool named = member->getName() == wanted;
        QVariant value;
        if (const auto* text = dynamic_cast<const TextEntity*>(member.get())) {
            if (named)
                value = readText(*text, key);
        } else if (const auto* rect = dynamic_cast<const RectangleEntity*>(member.get())) {
            logVisit(*member, name, key);
            if (named)
                value = readRect(*rect, key);
        } else if (const auto* ellipse = dynamic_cast<const EllipseEntity*>(member.get())) {
            logVisit(*member, name, key);
            if (named)
                value = readEllipse(*ellipse, key);
        }
        if (value.isValid())
            return value;
        if (named && key == QLatin1String("posX"))
            return number(rangeCentre(*member).x());
        if (named && key == QLatin1String("posY"))
            return number(rangeCentre(*member).y());
    }
    return QVariant();
}

// Moves the entity until its range centre has x (horizontal) or y, the other coordinate kept.
void moveCentreTo(ShapeEntity& entity, double value, bool horizontal)
{
    const PointF2d c = rangeCentre(entity);
    if (horizontal)
        entity.translate(value - c.x(), 0);
    else
        entity.translate(0, value - c.y());
}

void writeText(TextEntity& text, const QString& key, const QString& value, const std::shared_ptr<FontEntity>& font)
{
    if (key == QLatin1String("text")) {
        text.changeContent(value.toStdWString(), 0);
    } else if (key == QLatin1String("fontName")) {
        if (font)
            text.changeFont(font, 0);
    } else if (key == QLatin1String("fontSize")) {
        text.changeFontSize(value.toFloat(), 0);
    } else if (key == QLatin1String("fontBold")) {
        text.changeBold(value.toInt() > 0, 0);
    } else if (key == QLatin1String("fontCharWidhtFactor")) {
        text.changeCharWidthFactor(value.toFloat(), 0);
    } else if (key == QLatin1String("fontCharSpace")) {
        text.changeCharSpace(value.toDouble(), 0);
    } else if (key == QLatin1String("fontXPos")) {
        moveCentreTo(text, value.toDouble(), true);
    } else if (key == QLatin1String("fontYPos") || key == QLatin1String("fontMarginSpace")) {
        if (key == QLatin1String("fontMarginSpace")) {
            const PointF2d c = rangeCentre(text);
            qDebug() << "centerX:" << c.x() << "centerY:" << c.y() << "propStr:" << value;
        }
        moveCentreTo(text, value.toDouble(), false);
    } else if (key == QLatin1String("fontEnabledFixedSize")) {
        text.changeFixedSize(flagOf(value));
    } else if (key == QLatin1String("fontFixedSizeX")) {
        text.changeFixedSizeX(value.toDouble());
    } else if (key == QLatin1String("fontFixedSizeY")) {
        text.changeFixedSizeY(value.toDouble());
    } else if (key.startsWith(QLatin1String("fontArc")) || key == QLatin1String("fontClockWise")
               || key == QLatin1String("fontSide") || key == QLatin1String("fontEnableFixedAngle")) {
        PathTextParam arc = text.getPathTextParam();
        if (key == QLatin1String("fontArcEnabled"))
            arc.changeEnabled(flagOf(value));
        else if (key == QLatin1String("fontArcRadius"))
            arc.changeRadius(value.toDouble());
        else if (key == QLatin1String("fontArcAngle"))
            arc.changeBaseAngle(value.toDouble());
        else if (key == QLatin1String("fontArcOffsetX"))
            arc.changeOffsetX(value.toDouble());
        else if (key == QLatin1String("fontArcOffsetY"))
            arc.changeOffsetY(value.toDouble());
        else if (key == QLatin1String("fontClockWise"))
            arc.changeClockwise(flagOf(value));
        else if (key == QLatin1String("fontSide"))
            arc.changeSide(flagOf(value) ? 1 : 0);
        else if (key == QLatin1String("fontEnableFixedAngle"))
            arc.changeEnableFixedAngle(flagOf(value));
        else if (key == QLatin1String("fontArcFixAngle"))
            arc.changeFixedAngle(value.toDouble());
        text.changePathTextParam(arc);
    }
}

void writeRect(RectangleEntity& rect, const QString& key, const QString& value)
{
    if (key == QLatin1String("width")) {
        rect.changeWidth(value.toDouble());
    } else if (key == QLatin1String("height")) {
        rect.changeHeight(value.toDouble());
    } else if (key == QLatin1String("rectWidth") || key == QLatin1String("rectHeight")) {
        const Rect2dConcept range = rect.getRange();
        const bool horizontal = key == QLatin1String("rectWidth");
        const double current = horizontal ? range.width() : range.height();
        // Nothing to scale from a side without length.
        if (current <= 0)
            return;
        const double factor = value.toDouble() / current;
        rect.scaleEx(horizontal ? factor : 1.0, horizontal ? 1.0 : factor, range.center());
    } else if (key == QLatin1String("rectArcRadius")) {
        const double radius = std::min(rect.getWidth(), rect.getHeight()) * 0.5 * value.toDouble() / 100;
        RectangleEntity::ArcRadii radii;
        radii.fill(PointF2d(radius, 0));
        rect.changeArcRadius(radii);
    }
}

void writeEllipse(EllipseEntity& ellipse, const QString& key, const QString& value)
{
    if (key == QLatin1String("width"))
        ellipse.changeWidth(value.toDouble());
    else if (key == QLatin1String("height"))
        ellipse.changeHeight(value.toDouble());
}

// Every member of that name at any depth; sub-groups are walked before their own name counts.
void writeProperty(const ShapeList& members, const QString& name, const QString& key, const QString& value,
                   const std::shared_ptr<FontEntity>& font)
{
    const std::string wanted = name.toStdString();
    for (const ShapePtr& member : members) {
        if (!member)
            continue;
        if (member->type() == kShapeGroup)
            writeProperty(member->getSubShapeList(), name, key, value, font);
        if (dynamic_cast<const RectangleEntity*>(member.get()))
            logVisit(*member, name, key);
        if (member->getName() != wanted)
            continue;
        if (auto* text = dynamic_cast<TextEntity*>(member.get()))
            writeText(*text, key, value, font);
        else if (auto* rect = dynamic_cast<RectangleEntity*>(member.get()))
            writeRect(*rect, key, value);
        else if (auto* ellipse = dynamic_cast<EllipseEntity*>(member.get()))
            writeEllipse(*ellipse, key, value);
        if (key == QLatin1String("posX"))
            moveCentreTo(*member, value.toDouble(), true);
        else if (key == QLatin1String("posY"))
            moveCentreTo(*member, value.toDouble(), false);
    }
}

ShapePtr firstTopLevelNamed(const ZurDoc& doc, const QString& name)
{
    const std::string wanted = name.toStdString();
    for (const ShapePtr& shape : doc.getShapeList())
        if (shape && shape->getName() == wanted)
            return shape;
    return nullptr;
}

// The point of a box that an anchor names, in the anchor grid's reading order (0 the visual top
// left, 8 the bottom right; y grows upwards).
PointF2d anchorPointOf(const Rect2dConcept& r, int anchor)
{
    const int column = anchor % 3;
    const int row = anchor / 3;
    return {r.left() + r.width() * column / 2.0, r.top() - r.height() * row / 2.0};
}

// Scales and moves a newly read drawing into the place of the group it replaces, as the dynamic
// load settings say. Without dynamic load the drawing keeps its size and takes the old centre.
// With it, a fixed width or height takes the entered size and a free one the old range's;
// "keep ratio" scales both by one factor (that of the one fixed side, or the largest that fits the
// old range when none is fixed). The drawing is then placed by the chosen anchor of the old range
// or centred on the entered point.
void fitDrawing(GroupEntity& drawing, const DyLoad& fit, const Rect2dConcept& place)
{
    const Rect2dConcept own = drawing.getRange();
    if (!own.isValid())
        return;
    const Rect2dConcept old = place.isValid() ? place : own;
    if (!fit.dynamicLoad) {
        drawing.translate(old.center().x() - own.center().x(), old.center().y() - own.center().y());
        return;
    }
    constexpr double kTiny = 1e-9;
    const double width = fit.fixWidth ? fit.size.x() : old.width();
    const double height = fit.fixHeight ? fit.size.y() : old.height();
    double sx = own.width() > kTiny ? width / own.width() : 0.0;
    double sy = own.height() > kTiny ? height / own.height() : 0.0;
    if (fit.keepRatio && !(fit.fixWidth && fit.fixHeight)) {
        if (fit.fixWidth != fit.fixHeight)
            sx = sy = fit.fixWidth ? sx : sy;
        else
            sx = sy = (sx > kTiny && sy > kTiny) ? std::min(sx, sy) : std::max(sx, sy);
    }
    // A drawing without width (or height) keeps the other side's factor there.
    if (sx <= kTiny)
        sx = sy > kTiny ? sy : 1.0;
    if (sy <= kTiny)
        sy = sx;
    drawing.scaleEx(sx, sy, own.center());
    const Rect2dConcept scaled = drawing.getRange();
    const bool entered = fit.anchor > 8;
    const PointF2d from = entered ? scaled.center() : anchorPointOf(scaled, fit.anchor);
    const PointF2d to = entered ? fit.center : anchorPointOf(old, fit.anchor);
    drawing.translate(to.x() - from.x(), to.y() - from.y());
}
} // namespace

GroupObject::GroupObject(QGraphicsItem* parent)
    : DrawObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeGroup);
    m_entity = std::make_shared<GroupEntity>(name.toStdString());
    setObjectName(name);
}

GroupObject::~GroupObject() = default;

void GroupObject::setObserverForTests(Observer* observer)
{
    g_observer = observer;
}

void GroupObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto group = std::dynamic_pointer_cast<GroupEntity>(shape);
    if (!group)
        return;
    m_entity = std::move(group);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> GroupObject::sdk_shape() const
{
    return m_entity;
}

QVariant GroupObject::qmlProperty(const QString& shapeName, const QString& key) const
{
    if (!document() || !m_entity)
        return QString();
    const QVariant value = findProperty(m_entity->getSubShapeList(), shapeName, key);
    return value.isValid() ? value : QVariant(QString());
}

void GroupObject::setQmlProperty(const QString& shapeName, const QString& key, const QString& value,
                                 std::shared_ptr<FontEntity> font)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<GroupEntity>(m_entity->clone(false));
    if (!copy)
        return;
    writeProperty(copy->getSubShapeList(), shapeName, key, value, font);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void GroupObject::qmlStyling(const QString& shapeName1, const QString& shapeName2, int type)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc)
        return;
    const ShapePtr first = firstTopLevelNamed(*doc, shapeName1);
    const ShapePtr second = firstTopLevelNamed(*doc, shapeName2);
    switch (type) {
    case 5:
        if (first)
            first->changeName(shapeName2.toStdString());
        break;
    case 6:
        if (first && second) {
            ShapePtr group;
            doc->createShapeGroup(ShapeList {first, second}, group);
        }
        break;
    case 7:
        if (m_entity) {
            // The replaced group stays in the document's history, which keeps it for an undo.
            ShapeList pieces;
            doc->breakUpShape(ShapeList {m_entity}, pieces, 200);
        }
        break;
    default:
        break;
    }
}

DS_Vector GroupObject::vectorFileParam() const
{
    DS_Vector param;
    if (!m_entity)
        return param;
    const Variant& data = m_entity->getUserData();
    if (data.get(kFileNameKey, param.fileName) != kErrSuccess)
        param.fileName.clear();
    utils::JsonObject dyload;
    if (data.get(kDynLoadKey, dyload) == kErrSuccess)
        param.dyload.load(dyload);
    return param;
}

void GroupObject::setVectorFileParam(const DS_Vector& param)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<GroupEntity>(m_entity->clone(false));
    if (!copy)
        return;
    Variant data = copy->getUserData();
    data.set(kFileNameKey, param.fileName);
    // The fit of a new drawing is the document library's dynamic load, which reads the record
    // from the group; keep it with the group so that the next load uses it.
    utils::JsonObject dyload;
    param.dyload.save(dyload);
    data.set(kDynLoadKey, dyload);
    copy->changeUserData(data);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

SdkError GroupObject::loadVectorFile(const DS_Vector& param)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return kErrNotInitialized;
    SdkError err = kErrSuccess;
    const std::shared_ptr<GroupEntity> drawing
        = ShapeMgr::importVectorFile(QFile::encodeName(QString::fromStdWString(param.fileName)).toStdString(), err);
    if (!drawing)
        return err;
    // The fit is the one kept with the group (the page writes it there through its apply).
    fitDrawing(*drawing, vectorFileParam().dyload, m_entity->getRange());
    // The drawing takes the group's place: its name and user data stay, now naming the new file.
    drawing->changeName(m_entity->getName());
    Variant data = m_entity->getUserData();
    data.set(kFileNameKey, param.fileName);
    drawing->changeUserData(data);
    return doc->editShape(ShapeList {m_entity}, drawing, DataSourceEntityList());
}

namespace {

// Calls f(picture, placement) for every picture the job marks of `shape` placed by `placement`:
// the members of a group without a fill, at any depth, each placed by its own matrix and then
// by those of the groups holding it.
template <class F> void forEachMarkedPicture(const ShapePtr& shape, const Matrix2d& placement, const F& f)
{
    if (!shape)
        return;
    if (shape->type() == kShapeGroup) {
        if (shape->getFillParam().isFillEnabled())
            return;
        const Matrix2d m = shape->getMatrix() * placement;
        for (const ShapePtr& member : shape->getSubShapeList())
            forEachMarkedPicture(member, m, f);
        return;
    }
    if (shape->type() != kShapeImage)
        return;
    if (auto picture = std::dynamic_pointer_cast<const ImageEntity>(shape))
        if (!picture->getOriginalImage().isNull())
            f(picture, shape->getMatrix() * placement);
}

} // namespace

std::vector<GroupObject::MemberPicture> GroupObject::memberPictures(const std::vector<MemberPicture>* kept) const
{
    std::vector<MemberPicture> out;
    if (!m_entity || m_entity->getFillParam().isFillEnabled())
        return out;
    const ShapeList& members = m_entity->members();
    for (size_t i = 0; i < members.size(); ++i) {
        forEachMarkedPicture(members[i], m_entity->getMatrix(),
                             [&](const std::shared_ptr<const ImageEntity>& picture, const Matrix2d& m) {
                                 MemberPicture shown;
                                 shown.member = static_cast<uint32_t>(i);
                                 shown.whole = picture == members[i];
                                 shown.entity = picture;
                                 // The picture's frame, as its marking geometry places it.
                                 const Rect2dConcept frame = picture->shownBounds(m);
                                 shown.rect = QRectF(frame.left(), frame.bottom(), frame.width(), frame.height());
                                 shown.degrees = std::atan2(m.m[1], m.m[0]) * 180.0 / kGeomPi;
                                 shown.transparent = picture->getOriginalImage().channels() == 4;
                                 const auto same = kept ? std::find_if(kept->begin(), kept->end(),
                                                                       [&](const MemberPicture& k) {
                                                                           return k.entity == picture
                                                                                  && k.degrees == shown.degrees
                                                                                  && k.rect.size() == shown.rect.size();
                                                                       })
                                                        : std::vector<MemberPicture>::const_iterator();
                                 shown.image = kept && same != kept->end()
                                                   ? same->image
                                                   : PictureObject::orientedDisplayImage(*picture, m);
                                 out.push_back(std::move(shown));
                             });
    }
    return out;
}

void GroupObject::drawPictures(QPainter* painter, Pictures first, Pictures last)
{
    // Placed as the latest rebuild read the group, shown where the object shows it now.
    const QPointF shift = builtTranslation() - m_picturesAt;
    Observer* const seen = g_observer;
    for (; first != last; ++first) {
        const MemberPicture& picture = *first;
        // Over what is drawn below it, as the picture alone shows over the canvas.
        PictureObject::drawPicture(painter, picture.image, picture.rect.translated(shift), picture.transparent,
                                   colorRecord(), !isAntialiasOff(), QPainter::CompositionMode_SourceOver);
        if (seen)
            seen->pictureDrawn(*this);
    }
}

QString GroupObject::checkMemberPictures() const
{
    const std::vector<MemberPicture> now = memberPictures(nullptr);
    if (now.size() != m_pictures.size())
        return QStringLiteral("%1 pictures kept, the members give %2").arg(m_pictures.size()).arg(now.size());
    for (size_t i = 0; i < now.size(); ++i) {
        const MemberPicture &a = m_pictures[i], &b = now[i];
        if (a.member != b.member || a.whole != b.whole || a.entity != b.entity)
            return QStringLiteral("picture %1 kept for another member").arg(i);
        // Kept where the latest rebuild placed it, shown moved by a move the object has not
        // followed yet: within rounding of where the members place it now.
        const QRectF shown = a.rect.translated(builtTranslation() - m_picturesAt - unfollowedShift());
        const double hair = 1e-9
                            * std::max({1.0, std::fabs(b.rect.left()), std::fabs(b.rect.right()),
                                        std::fabs(b.rect.top()), std::fabs(b.rect.bottom())});
        const auto near = [hair](double u, double v) { return std::fabs(u - v) <= hair; };
        if (!near(shown.left(), b.rect.left()) || !near(shown.top(), b.rect.top())
            || !near(shown.right(), b.rect.right()) || !near(shown.bottom(), b.rect.bottom()) || a.degrees != b.degrees
            || a.transparent != b.transparent)
            return QStringLiteral("picture %1 kept at another place: (%2, %3) shown, (%4, %5) now")
                .arg(i)
                .arg(shown.left())
                .arg(shown.top())
                .arg(b.rect.left())
                .arg(b.rect.top());
        if (a.image != b.image)
            return QStringLiteral("picture %1 keeps another display copy").arg(i);
    }
    return QString();
}

namespace {

// The members holding the extremes of the parts measured so far, a part at a time in member
// order: the first to reach each side further than those before it.
struct ExtremeMembers {
    ObjectPathsMeasurer::PartBounds reach;
    uint32_t members[4] = {0, 0, 0, 0};
    void add(const ObjectPathsMeasurer::PartBounds& own, uint32_t at)
    {
        if (!own.any)
            return;
        const bool first = !reach.any;
        const double sides[4] = {own.left, own.top, own.right, own.bottom};
        double* kept[4] = {&reach.left, &reach.top, &reach.right, &reach.bottom};
        for (int i = 0; i < 4; ++i)
            if (first || (i < 2 ? sides[i] < *kept[i] : sides[i] > *kept[i])) {
                *kept[i] = sides[i];
                members[i] = at;
            }
        reach.any = true;
    }
};

} // namespace

void GroupObject::rebuildPathCache()
{
    m_pictures = memberPictures(&m_pictures);
    m_picturesAt = builtTranslation();
    int lightId = 1;
    getUserDataInt("LightId", &lightId, 1);
    if (followPlacement(lightId))
        return;
    m_memberwise = false;
    m_index.clear();
    m_measured = Measured();
    m_indexMapped = false;
    if (!m_entity) {
        DrawObject::rebuildPathCache();
        return;
    }
    ObjectPathsMeasurer measurer(lightId);
    bool measured = true;
    m_index.reserve(m_entity->members().size());
    ExtremeMembers extremes;
    size_t visited = 0;
    const bool plain = m_entity->forEachMemberPath([&](const ShapeEntity::LogicView& member) {
        ObjectPathsMeasurer::PartBounds own;
        ++visited;
        measured = measurer.add(member, &own);
        const auto at = static_cast<uint32_t>(m_index.memberCount());
        m_index.add(own.rect, own.any);
        extremes.add(own, at);
        return measured;
    });
    // A rebuild's measure makes every member's pieces: a look's cost as much as a paint's.
    if (Observer* const seen = g_observer)
        seen->membersMade(*this, visited);
    // Dots (drawn as discs) and numbers beyond the painter's are measured built: the kept pieces.
    if (!plain || !measured) {
        m_index.clear();
        DrawObject::rebuildPathCache();
        return;
    }
    m_index.finish();
    m_indexedAt = builtTranslation();
    std::copy(std::begin(extremes.members), std::end(extremes.members), std::begin(m_extremeMembers));
    const ObjectPathsMeasure measure = measurer.measure();
    m_measured.entity = m_entity.get();
    m_measured.localStamp = m_entity->localGeometryStamp();
    m_measured.light = lightId;
    m_measured.matrix = m_entity->getMatrix();
    m_measured.measure = measure;
    keepMeasureOnly(measure, lightId);
    m_memberwise = true;
}

bool GroupObject::followPlacement(int lightId)
{
    const Measured& was = m_measured;
    if (!m_memberwise || !m_entity || was.entity != m_entity.get() || was.light != lightId
        || was.localStamp != m_entity->localGeometryStamp())
        return false;
    // Every point now is the measured one mapped by `a`: the placement undone, then the new one.
    bool invertible = false;
    const Matrix2dConcept<double> back = was.matrix.inverted(&invertible);
    const Matrix2dConcept<double>& now = m_entity->getMatrix();
    const Matrix2dConcept<double> a = back * now;
    if (!invertible || !std::all_of(std::begin(a.m), std::end(a.m), [](double v) { return std::isfinite(v); }))
        return false;
    const QTransform map(a.m[0], a.m[1], a.m[2], a.m[3], a.m[4], a.m[5]);
    const MemberBoundsIndex& measuredIndex = m_indexMapped ? was.index : m_index;
    std::vector<uint32_t> which;
    measuredIndex.extremeCandidates(map, which);
    // The measure of the candidates alone has the whole one's bounds: no other member reaches a
    // side. The rest of the measure (pieces, light, emptiness) does not change with the placement.
    ObjectPathsMeasurer measurer(lightId);
    bool measured = true;
    ExtremeMembers extremes;
    size_t n = 0;
    const bool plain = m_entity->forEachMemberPath(which, [&](const ShapeEntity::LogicView& member) {
        ObjectPathsMeasurer::PartBounds own;
        measured = measurer.add(member, &own);
        extremes.add(own, which[n++]);
        return measured;
    });
    if (Observer* const seen = g_observer)
        seen->membersMade(*this, n);
    if (!plain || !measured)
        return false;
    if (now.m[0] == was.matrix.m[0] && now.m[1] == was.matrix.m[1] && now.m[2] == was.matrix.m[2]
        && now.m[3] == was.matrix.m[3]) {
        // Moved since the measure, no more: the measured index, shifted as a move shifts it.
        if (m_indexMapped) {
            m_index = std::move(m_measured.index);
            m_measured.index = MemberBoundsIndex();
            m_indexMapped = false;
        }
        m_indexedAt = QPointF(was.matrix.m[4], was.matrix.m[5]);
    } else {
        if (!m_indexMapped) {
            m_measured.index = std::move(m_index);
            m_indexMapped = true;
        }
        m_index = m_measured.index.mapped(map);
        m_indexedAt = builtTranslation();
    }
    std::copy(std::begin(extremes.members), std::end(extremes.members), std::begin(m_extremeMembers));
    ObjectPathsMeasure measure = was.measure;
    measure.bounds = measurer.measure().bounds;
    keepMeasureOnly(measure, lightId);
    m_memberwise = true;
    return true;
}

void GroupObject::forEachMemberPieces(const std::vector<uint32_t>* which, const MemberPieces& f,
                                      double shownTolerance) const
{
    const QPointF shift = unfollowedShift();
    std::vector<ObjectPathEntry> pieces;
    size_t n = 0;
    const auto each = [&](const ShapeEntity::LogicView& member) {
        const auto at = static_cast<uint32_t>(which ? (*which)[n] : n);
        ++n;
        buildObjectPaths(pieces, member, pathLight());
        dotsAsDiscs(pieces);
        for (ObjectPathEntry& piece : pieces)
            piece.painterPath.translate(shift.x(), shift.y());
        return f(at, pieces);
    };
    if (shownTolerance > 0)
        m_entity->forEachShownMemberPath(which, shownTolerance, each);
    else if (which)
        m_entity->forEachMemberPath(*which, each);
    else
        m_entity->forEachMemberPath(each);
    if (Observer* const seen = g_observer)
        seen->membersMade(*this, n);
}

namespace {

// Whether the rectangles meet, edges included (a straight line's rectangle has no width or height).
bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The extremes of the points of the pieces that are not empty: every point Qt's tests read of
// them lies within, to the bit (a QRectF's right edge is its left plus its width, which may miss
// the rightmost point in its last bit). False when all are empty.
struct Extremes {
    double left = 0, top = 0, right = 0, bottom = 0;
    QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

bool piecesExtremes(const std::vector<ObjectPathEntry>& pieces, Extremes* out)
{
    bool any = false;
    for (const ObjectPathEntry& piece : pieces) {
        if (piece.painterPath.isEmpty())
            continue;
        for (int i = 0; i < piece.painterPath.elementCount(); ++i) {
            const QPainterPath::Element e = piece.painterPath.elementAt(i);
            if (!any) {
                *out = Extremes {e.x, e.y, e.x, e.y};
                any = true;
                continue;
            }
            out->left = std::min(out->left, e.x);
            out->top = std::min(out->top, e.y);
            out->right = std::max(out->right, e.x);
            out->bottom = std::max(out->bottom, e.y);
        }
    }
    return any;
}

// Whether the extremes meet the rectangle as Qt reads its edges, edges included.
bool meets(const Extremes& a, const QRectF& b)
{
    return a.left <= b.right() && b.left() <= a.right && a.top <= b.bottom() && b.top() <= a.bottom;
}

// Qt's test of a path that is one rectangle (its path clipper answers such paths by their
// rectangles): a move and four lines round an upright rectangle, back to the start.
bool isUprightRect(const QPainterPath& path)
{
    if (path.elementCount() != 5 || !path.elementAt(0).isMoveTo())
        return false;
    for (int i = 1; i < 5; ++i)
        if (!path.elementAt(i).isLineTo())
            return false;
    const QPainterPath::Element a = path.elementAt(0), b = path.elementAt(1), c = path.elementAt(2),
                                d = path.elementAt(3), e = path.elementAt(4);
    return b.y == a.y && c.x == b.x && d.x == a.x && d.y == c.y && e.x == a.x && e.y == a.y;
}

// Qt's widening of a rectangle without width or height before it compares rectangles.
QRectF adjustedAsQt(QRectF r)
{
    if (!r.width())
        r.adjust(-0.00001, 0, 0.00001, 0);
    if (!r.height())
        r.adjust(0, -0.00001, 0, 0.00001);
    return r;
}

// How many pieces buildObjectPaths makes of the groups: one for each kind of path with points
// in each group.
size_t piecesOf(const std::vector<PathsConcept>& groups)
{
    size_t n = 0;
    std::vector<uint8_t> kinds;
    for (const PathsConcept& g : groups) {
        kinds.clear();
        for (const PathF2d& p : g.paths)
            if (!p.points.empty() && std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end())
                kinds.push_back(p.kind);
        n += kinds.size();
    }
    return n;
}

// Appends the positions, among the pieces made of the logic path of `shape` from position `at`
// on, of the frames of the pictures forEachMarkedPicture finds in it: a group without a fill is
// its members' groups in order, a picture's logic path its frame. False where the pieces are not
// so (a group's array).
bool pictureFramesOf(const ShapeEntity& shape, size_t& at, std::vector<size_t>& frames)
{
    if (shape.type() == kShapeGroup && !shape.getFillParam().isFillEnabled()) {
        const size_t first = at;
        for (const ShapePtr& member : shape.getSubShapeList())
            if (member && !pictureFramesOf(*member, at, frames))
                return false;
        return at - first == piecesOf(shape.getLogicPath().groups);
    }
    const auto* picture = shape.type() == kShapeImage ? dynamic_cast<const ImageEntity*>(&shape) : nullptr;
    if (picture && !picture->getOriginalImage().isNull())
        frames.push_back(at);
    at += piecesOf(shape.getLogicPath().groups);
    return true;
}

// The positions, ascending, of the frames of the `count` pictures of `member` among its pieces;
// false where they are not known.
bool pictureFrames(const ShapeEntity& member, const std::vector<ObjectPathEntry>& pieces, size_t count,
                   std::vector<size_t>& frames)
{
    size_t at = 0;
    frames.clear();
    if (!pictureFramesOf(member, at, frames) || at != pieces.size() || frames.size() != count)
        return false;
    return std::all_of(frames.begin(), frames.end(), [&](size_t i) { return pieces[i].pathKind == kPathFrame; });
}

} // namespace

std::vector<uint32_t> GroupObject::membersNear(const QRectF& rect, double least, std::vector<QRectF>* small) const
{
    std::vector<uint32_t> which;
    // The index was measured at m_indexedAt; the members are shown moved since by `offset`. The
    // pieces made at the new place may differ from the measured ones moved in their last bits:
    // the rectangle asked is widened by far more than that.
    const QPointF offset = builtTranslation() - m_indexedAt;
    const QRectF bounds = boundingRect();
    const double scale
        = std::max({std::fabs(rect.left()), std::fabs(rect.right()), std::fabs(rect.top()), std::fabs(rect.bottom()),
                    std::fabs(bounds.left()), std::fabs(bounds.right()), std::fabs(bounds.top()),
                    std::fabs(bounds.bottom()), std::fabs(offset.x()), std::fabs(offset.y())});
    const double slack = scale * 1e-12;
    const QRectF asked = rect.normalized().translated(-offset).adjusted(-slack, -slack, slack, slack);
    if (!small) {
        m_index.membersMeeting(asked, which);
        return which;
    }
    const size_t first = small->size();
    m_index.membersMeeting(asked, least, which, *small);
    for (auto box = small->begin() + std::ptrdiff_t(first); box != small->end(); ++box)
        box->translate(offset);
    return which;
}

QPainterPath GroupObject::outlineNear(const QRectF& rect) const
{
    // Members away from `rect` add nothing there: no line of theirs crosses it, none of their
    // subpaths starts in it, and about a point within it each closed subpath of theirs winds
    // an even number of times. Qt's tests read two more things off the whole outline: its
    // control-point rectangle (below), and the implicit close of its very last subpath, which a
    // path ended by a move to where its last subpath starts leaves out, as the members that
    // follow leave it out of the whole outline; the same move keeps the part from being taken for
    // a rectangle the whole outline is not.
    // Qt reads a rectangle's right and bottom as its corner plus its size, which may miss a point
    // on them in its last bit: members within a hair of `rect` are taken too, which changes
    // nothing (a member away from it adds nothing), and so are those holding the outline's
    // extreme points, so that the part has the whole outline's control-point rectangle.
    const double hair = 1e-12
                        * std::max({std::fabs(rect.left()), std::fabs(rect.right()), std::fabs(rect.top()),
                                    std::fabs(rect.bottom()), 1.0});
    const QRectF wide = rect.normalized().adjusted(-hair, -hair, hair, hair);
    std::vector<uint32_t> which = membersNear(wide);
    const auto isExtreme = [this](uint32_t at) {
        return std::find(std::begin(m_extremeMembers), std::end(m_extremeMembers), at) != std::end(m_extremeMembers);
    };
    which.insert(which.end(), std::begin(m_extremeMembers), std::end(m_extremeMembers));
    std::sort(which.begin(), which.end());
    which.erase(std::unique(which.begin(), which.end()), which.end());
    QPainterPath near;
    size_t taken = 0;
    uint32_t last = 0;
    forEachMemberPieces(&which, [&](uint32_t at, const std::vector<ObjectPathEntry>& pieces) {
        Extremes own;
        if (!piecesExtremes(pieces, &own) || (!meets(own, wide) && !isExtreme(at)))
            return true;
        for (const ObjectPathEntry& piece : pieces)
            near.addPath(piece.painterPath);
        ++taken;
        last = at;
        return true;
    });
    uint32_t lastDrawn = 0;
    if (taken == 0 || !m_index.lastDrawn(&lastDrawn))
        return near;
    const bool whole = taken == m_index.drawnCount();
    if (last != lastDrawn || (!whole && isUprightRect(near))) {
        for (int i = near.elementCount() - 1; i >= 0; --i)
            if (near.elementAt(i).isMoveTo()) {
                near.moveTo(near.elementAt(i).x, near.elementAt(i).y);
                break;
            }
    }
    return near;
}

namespace {

// The part of the painter's world (its logical coordinates) that its device and clip can show,
// widened by two device pixels, in `reach`; false when that is not known (a device of no fixed
// size: a picture, a printer's page). An empty `reach`: nothing shows.
bool paintedReach(const QPainter* painter, QRectF* reach)
{
    bool known = false;
    const QPaintDevice* device = painter->device();
    const int kind = device ? device->devType() : 0;
    if (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image) {
        // Device pixels, however a pixel ratio is applied: the larger rectangle is taken.
        const double ratio = std::max(1.0, device->devicePixelRatioF());
        bool invertible = false;
        const QTransform back = painter->deviceTransform().inverted(&invertible);
        if (invertible) {
            *reach = back.mapRect(QRectF(-2, -2, device->width() * ratio + 4, device->height() * ratio + 4));
            known = true;
        }
    }
    if (painter->hasClipping()) {
        bool invertible = false;
        const QTransform& world = painter->worldTransform();
        const QTransform back = world.inverted(&invertible);
        if (invertible) {
            const QRectF clip = painter->clipBoundingRect();
            const QRectF wide = clip.isEmpty() ? QRectF() : back.mapRect(world.mapRect(clip).adjusted(-2, -2, 2, 2));
            *reach = known ? (*reach & wide) : wide;
            known = true;
        }
    }
    return known;
}

} // namespace

void GroupObject::paintPaths(QPainter* painter, const QStyleOptionGraphicsItem* option)
{
    if (!m_memberwise) {
        DrawObject::paintPaths(painter, option);
        drawPictures(painter, m_pictures.cbegin(), m_pictures.cend());
        return;
    }
    // A member away from the exposed rectangle draws nothing in it: left out. The rectangle is
    // widened by two device pixels, beyond what a hairline's anti-aliased edge touches.
    QRectF exposed;
    bool invertible = false;
    const QTransform& toDevice = painter->worldTransform();
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (option && !option->exposedRect.isEmpty() && invertible)
        exposed = fromDevice.mapRect(toDevice.mapRect(option->exposedRect).adjusted(-2, -2, 2, 2));
    // Qt asks for all of the object once a zoom dropped the view's cached picture of it; only what
    // the device and the clip reach can show.
    QRectF reach;
    if (paintedReach(painter, &reach)) {
        exposed = exposed.isNull() ? reach : (exposed & reach);
        if (exposed.isEmpty())
            return;
    }
    // Shown at `pixels` device pixels a unit: curves are flattened to a fraction of a pixel, no
    // finer than they are marked, and a member of no more than kDotPixels either way is drawn
    // as its frame, as a whole object of that size is (its paths would cover the same pixels).
    const double pixels = QStyleOptionGraphicsItem::levelOfDetailFromTransform(toDevice);
    const bool scaled = std::isfinite(pixels) && pixels > 0;
    const double tolerance = scaled ? kShownTolerancePixels / pixels : 0.0;
    Observer* const seen = g_observer;
    std::vector<QRectF> small;
    const double huge = std::numeric_limits<double>::max() / 4;
    const std::vector<uint32_t> which
        = membersNear(exposed.isNull() ? QRectF(QPointF(-huge, -huge), QPointF(huge, huge)) : exposed,
                      scaled ? kDotPixels / pixels : 0.0, &small);
    if (!small.empty()) {
        if (!exposed.isNull())
            small.erase(
                std::remove_if(small.begin(), small.end(), [&](const QRectF& box) { return !meets(box, exposed); }),
                small.end());
        // A member within a pixel still shows: the pixel it lies in.
        const double pixel = 1.0 / pixels;
        for (QRectF& box : small) {
            const QPointF c = box.center();
            box = QRectF(QPointF(std::min(box.left(), c.x() - pixel / 2), std::min(box.top(), c.y() - pixel / 2)),
                         QPointF(std::max(box.right(), c.x() + pixel / 2), std::max(box.bottom(), c.y() + pixel / 2)));
        }
        drawDots(painter, small.data(), static_cast<int>(small.size()), pathLight() == 0 ? 0 : 1);
        if (seen)
            seen->dotsDrawn(*this, small.size());
    }
    forEachMemberPieces(
        &which,
        [&](uint32_t at, const std::vector<ObjectPathEntry>& pieces) {
            if (!exposed.isNull() && std::none_of(pieces.begin(), pieces.end(), [&](const ObjectPathEntry& piece) {
                    return !piece.painterPath.isEmpty() && meets(piece.painterPath.controlPointRect(), exposed);
                }))
                return true;
            const auto first = std::lower_bound(m_pictures.cbegin(), m_pictures.cend(), at,
                                                [](const MemberPicture& p, uint32_t m) { return p.member < m; });
            const auto last
                = std::find_if(first, m_pictures.cend(), [at](const MemberPicture& p) { return p.member != at; });
            // A picture draws its pixels, not its frame, as it does alone. Within a sub-group, it
            // is drawn over the pieces of the sub-group's members before it and under those after.
            std::vector<size_t> frames;
            if (first != last && !first->whole
                && pictureFrames(*m_entity->members()[at], pieces, size_t(last - first), frames)) {
                std::vector<ObjectPathEntry> drawn, part;
                size_t from = 0;
                for (size_t k = 0; k <= frames.size(); ++k) {
                    const size_t to = k < frames.size() ? frames[k] : pieces.size();
                    part.assign(pieces.begin() + std::ptrdiff_t(from), pieces.begin() + std::ptrdiff_t(to));
                    drawPieces(painter, part);
                    drawn.insert(drawn.end(), part.begin(), part.end());
                    if (k < frames.size())
                        drawPictures(painter, first + std::ptrdiff_t(k), first + std::ptrdiff_t(k + 1));
                    from = to + 1;
                }
                if (seen)
                    seen->memberDrawn(*this, drawn);
                return true;
            }
            if (first == last || !first->whole) {
                drawPieces(painter, pieces);
                if (seen)
                    seen->memberDrawn(*this, pieces);
            }
            drawPictures(painter, first, last);
            return true;
        },
        tolerance);
}

bool GroupObject::hitTest(const QPointF& point, int pixels) const
{
    if (!m_memberwise)
        return DrawObject::hitTest(point, pixels);
    const ItemHost* host = itemHostOf(this);
    if (!host || !host->view())
        return false; // no view, no pixel tolerance
    const double width = viewSceneLength(host->view(), pixels);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // A stroke stays within its path's control points widened by its width.
    const QRectF near(point.x() - width, point.y() - width, 2 * width, 2 * width);
    const std::vector<uint32_t> which = membersNear(near);
    bool hit = false;
    forEachMemberPieces(&which, [&](uint32_t, const std::vector<ObjectPathEntry>& pieces) {
        for (const ObjectPathEntry& piece : pieces)
            if (!piece.painterPath.isEmpty() && meets(piece.painterPath.controlPointRect(), near)
                && stroker.createStroke(piece.painterPath).contains(point)) {
                hit = true;
                return false;
            }
        return true;
    });
    return hit;
}

QPainterPath GroupObject::shape() const
{
    if (!m_memberwise)
        return DrawObject::shape();
    QPainterPath all;
    forEachMemberPieces(nullptr, [&all](uint32_t, const std::vector<ObjectPathEntry>& pieces) {
        for (const ObjectPathEntry& piece : pieces)
            all.addPath(piece.painterPath);
        return true;
    });
    return all;
}

QPainterPath GroupObject::ghostOutline() const
{
    // Placing a drawing of many members needs where they lie, not each one's outline (which
    // would cost every step of the drag a whole paint and more, and hold the drawing twice).
    if (!m_memberwise || m_index.drawnCount() <= kGhostBoxes)
        return DrawObject::ghostOutline();
    std::vector<QRectF> boxes;
    m_index.coarseBoxes(kGhostBoxes, boxes);
    const QPointF offset = builtTranslation() - m_indexedAt;
    QPainterPath outline;
    for (const QRectF& box : boxes)
        outline.addRect(box.translated(offset));
    return outline;
}

bool GroupObject::contains(const QPointF& point) const
{
    // QGraphicsItem's: the whole outline's fill holds the point.
    if (!m_memberwise || isClipped())
        return DrawObject::contains(point);
    return outlineNear(QRectF(point, QSizeF(0, 0))).contains(point);
}

bool GroupObject::collidesWithPath(const QPainterPath& path, Qt::ItemSelectionMode mode) const
{
    // The bounding-rectangle modes need no outline; containing the whole outline needs all of it.
    if (!m_memberwise || isClipped() || mode != Qt::IntersectsItemShape)
        return DrawObject::collidesWithPath(path, mode);
    // QGraphicsItem's steps before its outline is asked, then its test against the outline.
    if (path.isEmpty())
        return false;
    if (!adjustedAsQt(boundingRect()).intersects(adjustedAsQt(path.controlPointRect())))
        return false;
    if (hasEmptyShape())
        return false;
    const QPainterPath near = outlineNear(path.controlPointRect());
    return !near.isEmpty() && path.intersects(near);
}

QString GroupObject::checkMemberIndex() const
{
    if (!m_memberwise)
        return m_index.memberCount() == 0 ? QString()
                                          : QStringLiteral("an index kept for a group that keeps its pieces");
    std::vector<QRectF> exact;
    std::vector<bool> drawn;
    exact.reserve(m_entity->members().size());
    forEachMemberPieces(nullptr, [&](uint32_t, const std::vector<ObjectPathEntry>& pieces) {
        Extremes own;
        drawn.push_back(piecesExtremes(pieces, &own));
        exact.push_back(own.rect());
        return true;
    });
    const QPointF offset = builtTranslation() - m_indexedAt;
    const QRectF bounds = boundingRect();
    const double scale = std::max({std::fabs(bounds.left()), std::fabs(bounds.right()), std::fabs(bounds.top()),
                                   std::fabs(bounds.bottom()), std::fabs(offset.x()), std::fabs(offset.y())});
    return m_index.check(exact, drawn, offset, scale * 1e-12, m_indexMapped);
}
