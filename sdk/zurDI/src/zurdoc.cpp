/*
 * Keeps a document's pens, default pen and axis settings, turns them into JSON and back, and wraps
 * file, selection and shape operations in edit scopes. What is read from a file goes into a local
 * first and is moved in only when all of it was accepted, so a refused file leaves the current
 * content alone. Pen values and the marking values stored on shapes are checked against the same
 * PenRanges table. Where shapes come from another document, their sources are collected before the
 * receiving document's scope is opened.
 */
#include "zurDI/ZurDoc.h"

#include "param/PenRanges.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "utils/Logger.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

utils::path toPath(const std::wstring& path)
{
    return utils::path(QString::fromStdWString(path));
}

// A float as the double of its shortest decimal text (0.1f is written 0.1, not 0.10000000149...),
// which reads back to the same float.
double floatValue(float f)
{
    // Both conversions ignore the C locale (the program sets the user's, which may use commas).
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    // from_chars() leaves its output alone when it cannot parse, so the plain widening is the
    // fallback.
    double d = static_cast<double>(f);
    std::from_chars(buf, written.ptr, d);
    return d;
}

// ---------------------------------------------------------------------------------------------
// Pens in the document file: the keys of the pen table exchange plus the dot and jitter values.
// A missing key keeps the default; a key of the wrong JSON type makes the file malformed, a
// number a float cannot hold (it would open as infinity) makes it out of range.

class PenReader {
public:
    explicit PenReader(const utils::JsonObject& o)
        : m_o(o)
    {
    }
    SdkError result() const { return m_result; }

    // Accepts only a JSON Int; a Double is refused as kErrParser even if its value is whole. The
    // 32-bit limits are tested before the cast, so 2147483648 gives kErrOutOfRange instead of
    // wrapping to a negative number. On failure `out` keeps its value.
    void integer(const char* key, int32_t& out)
    {
        const utils::JsonValue* v = m_o.value(key);
        if (!v)
            return;
        if (v->type() != utils::JsonValue::Int)
            fail(kErrParser, key);
        else if (v->toInt() < INT32_MIN || v->toInt() > INT32_MAX || !inRange(key, static_cast<double>(v->toInt())))
            fail(kErrOutOfRange, key);
        else
            out = static_cast<int32_t>(v->toInt());
    }
    void real(const char* key, float& out)
    {
        const utils::JsonValue* v = m_o.value(key);
        if (!v)
            return;
        // An Int is accepted too, so a speed may be written 100 or 100.0. The pen range is tested
        // on the double first, and the conversion that writes `out` runs only after that test has
        // passed.
        if (v->type() != utils::JsonValue::Int && v->type() != utils::JsonValue::Double)
            fail(kErrParser, key);
        else if (!inRange(key, v->toDouble()) || !utils::doubleToFloat(v->toDouble(), out))
            fail(kErrOutOfRange, key);
    }
    void flag(const char* key, bool& out)
    {
        const utils::JsonValue* v = m_o.value(key);
        if (!v)
            return;
        if (v->type() != utils::JsonValue::Bool)
            fail(kErrParser, key);
        else
            out = v->toBool();
    }
    void text(const char* key, std::string& out)
    {
        const utils::JsonValue* v = m_o.value(key);
        if (!v)
            return;
        if (v->type() != utils::JsonValue::String)
            fail(kErrParser, key);
        else
            out = v->toString();
    }
    // The key of the first failure.
    const char* failedKey() const { return m_failedKey; }

private:
    // The ranges of the pen exchange file: a document is refused on the same values.
    static bool inRange(const char* key, double v) { return PenRanges::ofPenKey(key).contains(v); }

    // The first failure names the record's error.
    void fail(SdkError err, const char* key)
    {
        // Reading goes on after a failure, so the keys that follow are still stored in the pen.
        // The caller has to drop the whole pen when result() is an error.
        if (m_result != kErrSuccess)
            return;
        m_result = err;
        m_failedKey = key;
    }

    // Held by reference: the JSON object must outlive the reader.
    const utils::JsonObject& m_o;
    SdkError m_result = kErrSuccess;
    const char* m_failedKey = "";
};

// The keys written here must agree with kPenKeys and with the reads in penFromJson(); a new pen
// value has to be added in all three places.
utils::JsonObject penToJson(const ZurPenParam& p)
{
    utils::JsonObject o;
    o.set("penId", static_cast<int>(p.penId));
    o.set("penName", p.name());
    o.set("bEnable", p.bEnable);
    o.set("markCount", static_cast<int>(p.markCount));
    o.set("runSpeed", floatValue(p.runSpeed));
    o.set("laserPower", static_cast<int>(p.laserPower));
    o.set("effectWaitTime", static_cast<int>(p.effectWaitTime));
    o.set("current", floatValue(p.current));
    o.set("laserFreq", floatValue(p.laserFreq));
    o.set("pulseWidth", floatValue(p.pulseWidth));
    o.set("mopaPulse", static_cast<int>(p.mopaPulse));
    o.set("openDelay", static_cast<int>(p.openDelay));
    o.set("shutDelay", static_cast<int>(p.shutDelay));
    o.set("endDelay", static_cast<int>(p.endDelay));
    o.set("cornerDelay", static_cast<int>(p.cornerDelay));
    o.set("bChangeCornerDelay", p.bChangeCornerDelay);
    o.set("pointTime", static_cast<int>(p.pointTime));
    o.set("openBehind", static_cast<int>(p.openBehind));
    o.set("jumpSpeed", floatValue(p.jumpSpeed));
    o.set("jumpMinDelay", static_cast<int>(p.jumpMinDelay));
    o.set("jumpMaxDelay", static_cast<int>(p.jumpMaxDelay));
    o.set("jumpMaxDist", floatValue(p.jumpMaxDist));
    o.set("LightId", static_cast<int>(p.LightId));
    o.set("SpeedPer", static_cast<int>(p.SpeedPer));
    o.set("bVectorDot", p.bVectorDot);
    o.set("pointPulses", static_cast<int>(p.pointPulses));
    o.set("bJitter", p.bJitter);
    o.set("jitterDiameter", floatValue(p.jitterDiameter));
    o.set("jitterSpace", floatValue(p.jitterSpace));
    return o;
}

// The keys that are not treated as unknown. A key that is read but missing here would also land in
// `extra`, and PenTable::write() would then set the file's old value again after the current one,
// losing an edit.
const char* const kPenKeys[] = {
    "penId",          "penName",      "bEnable",      "markCount",          "runSpeed",    "laserPower",
    "effectWaitTime", "current",      "laserFreq",    "pulseWidth",         "mopaPulse",   "openDelay",
    "shutDelay",      "endDelay",     "cornerDelay",  "bChangeCornerDelay", "pointTime",   "openBehind",
    "jumpSpeed",      "jumpMinDelay", "jumpMaxDelay", "jumpMaxDist",        "LightId",     "SpeedPer",
    "bVectorDot",     "pointPulses",  "bJitter",      "jitterDiameter",     "jitterSpace",
};

// Reads a pen; keys it does not know go to `extra`, to be written back. A value refused for its
// range is logged with the pen's place and its key.
SdkError penFromJson(const utils::JsonObject& o, size_t index, ZurPenParam& p, utils::JsonObject& extra)
{
    for (const auto& kv : o.items()) {
        bool known = false;
        for (const char* k : kPenKeys)
            known = known || kv.first == k;
        if (!known)
            extra.setValue(kv.first.c_str(), kv.second);
    }
    PenReader r(o);
    r.integer("penId", p.penId);
    // The name is not a plain field, so it passes through a local that starts with the present
    // name; a missing key therefore sets the same name again.
    std::string name = p.name();
    r.text("penName", name);
    r.flag("bEnable", p.bEnable);
    r.integer("markCount", p.markCount);
    r.real("runSpeed", p.runSpeed);
    r.integer("laserPower", p.laserPower);
    r.integer("effectWaitTime", p.effectWaitTime);
    r.real("current", p.current);
    r.real("laserFreq", p.laserFreq);
    r.real("pulseWidth", p.pulseWidth);
    r.integer("mopaPulse", p.mopaPulse);
    r.integer("openDelay", p.openDelay);
    r.integer("shutDelay", p.shutDelay);
    r.integer("endDelay", p.endDelay);
    r.integer("cornerDelay", p.cornerDelay);
    r.flag("bChangeCornerDelay", p.bChangeCornerDelay);
    r.integer("pointTime", p.pointTime);
    r.integer("openBehind", p.openBehind);
    r.real("jumpSpeed", p.jumpSpeed);
    r.integer("jumpMinDelay", p.jumpMinDelay);
    r.integer("jumpMaxDelay", p.jumpMaxDelay);
    r.real("jumpMaxDist", p.jumpMaxDist);
    r.integer("LightId", p.LightId);
    r.integer("SpeedPer", p.SpeedPer);
    r.flag("bVectorDot", p.bVectorDot);
    r.integer("pointPulses", p.pointPulses);
    r.flag("bJitter", p.bJitter);
    r.real("jitterDiameter", p.jitterDiameter);
    r.real("jitterSpace", p.jitterSpace);
    p.setName(name);
    // Only range errors are logged here; a value of the wrong type is reported by the return code
    // alone.
    if (r.result() == kErrOutOfRange)
        Logger::write(Logger::Warning, "doc", "pen %zu: \"%s\" is out of range", index, r.failedKey());
    return r.result();
}

// The document's pens with the keys of each pen that this build does not know.
struct PenTable {
    ZurPenArray pens {kPenCount};
    // Goes by position: extra[i] belongs to pens[i]. It may be shorter than the pens, and it is
    // empty until a table is read. setZurPenArray() replaces the pens only, so unknown keys stay
    // with the position even if another pen moves there.
    std::vector<utils::JsonObject> extra;

    void write(utils::JsonArray& out) const
    {
        out.reserve(pens.size());
        for (size_t i = 0; i < pens.size(); ++i) {
            utils::JsonObject pen = penToJson(pens[i]);
            // Unknown keys are set after the known ones, and the index test covers pens for which
            // no file entry was read.
            if (i < extra.size())
                for (const auto& kv : extra[i].items())
                    pen.setValue(kv.first.c_str(), kv.second);
            out.append(std::move(pen));
        }
    }
    // The error of the first malformed pen; the table is unchanged then.
    SdkError read(const utils::JsonArray& in)
    {
        // The table has at least kPenCount pens: a file with 3 entries fills the first 3 and
        // leaves the others at their defaults, while a file with more than kPenCount keeps all of
        // its entries.
        ZurPenArray list(static_cast<int>(std::max<size_t>(kPenCount, in.size())));
        std::vector<utils::JsonObject> unknown(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            const utils::JsonValue& v = in.at(i);
            if (v.type() != utils::JsonValue::Object)
                return kErrParser;
            if (const SdkError err = penFromJson(v.toObject(), i, list[i], unknown[i]))
                return err;
        }
        // Both lists are replaced together and only after the last pen was accepted, which keeps
        // their positions matched.
        pens = std::move(list);
        extra = std::move(unknown);
        return kErrSuccess;
    }
};

// The names that isPropertyKey() recognises. A new property belongs here as well as in
// writeProperties() and parseProperties().
const char* const kPropertyKeys[] = {"defaultPenId", "axisType", "axisCircumference", "pens"};

} // namespace

// The defaults here are also what a missing key means, because a file is parsed into a fresh
// Props.
struct ZurDoc::Props {
    PenTable pens;
    int defaultPenId = 0;
    int axisType = 0;
    float axisCircumference = 0.0f;
};

ZurDoc::ZurDoc()
    : p(std::make_unique<Props>())
{
}

ZurDoc::~ZurDoc() = default;

// ---------------------------------------------------------------------------------------------
// File

void ZurDoc::writeProperties(utils::JsonObject& file) const
{
    file.set("defaultPenId", p->defaultPenId);
    file.set("axisType", p->axisType);
    file.set("axisCircumference", floatValue(p->axisCircumference));
    utils::JsonArray pens;
    p->pens.write(pens);
    file.setValue("pens", std::move(pens));
}

// Replaces all properties, not just those in the file: a key that is absent sets its property back
// to the default. The scope is opened only after parsing succeeded, so a refused file causes no
// edit.
SdkError ZurDoc::readProperties(const utils::JsonObject& file)
{
    // Read whole into locals: a malformed value leaves the document as it was.
    Props read;
    if (const SdkError err = parseProperties(file, read))
        return err;
    EditScope scope(*this);
    *p = std::move(read);
    return kErrSuccess;
}

// A trial run of readProperties(): the same parsing and the same errors, with the result thrown
// away.
SdkError ZurDoc::checkProperties(const utils::JsonObject& file) const
{
    Props read;
    return parseProperties(file, read);
}

SdkError ZurDoc::parseProperties(const utils::JsonObject& file, Props& read)
{
    // contains() is asked first to tell a missing key, which keeps the default, from one of the
    // wrong type, which is an error.
    if (file.contains("defaultPenId") && file.get("defaultPenId", read.defaultPenId) != kErrSuccess)
        return kErrParser;
    if (file.contains("axisType") && file.get("axisType", read.axisType) != kErrSuccess)
        return kErrParser;
    if (file.contains("axisCircumference")) {
        const utils::JsonValue* v = file.value("axisCircumference");
        if (v->type() != utils::JsonValue::Int && v->type() != utils::JsonValue::Double)
            return kErrParser;
        if (!utils::doubleToFloat(v->toDouble(), read.axisCircumference))
            return kErrOutOfRange;
    }
    if (file.contains("pens")) {
        utils::JsonArray list;
        if (file.get("pens", list) != kErrSuccess)
            return kErrParser;
        if (const SdkError err = read.pens.read(list))
            return err;
    }
    // The same limits as in setDefaultPenId(), but reported as a malformed file. An absent key
    // passes, since the default is 0; 256 is refused.
    if (read.defaultPenId < 0 || read.defaultPenId > 255)
        return kErrParser;
    return kErrSuccess;
}

bool ZurDoc::isPropertyKey(const std::string& key) const
{
    for (const char* k : kPropertyKeys)
        if (key == k)
            return true;
    return false;
}

namespace {

// The first marking value of the shape or its members outside its range, logged.
SdkError checkMarkingValues(const ShapeEntity& shape)
{
    // Only numbers whose key has a pen counterpart are checked. Other user data is passed over, so
    // it cannot make a file fail.
    for (const auto& kv : shape.getUserData().items()) {
        const char* penKey = PenRanges::penKeyOfShapeValue(kv.first);
        const utils::JsonValue& v = kv.second;
        if (!penKey || (v.type() != utils::JsonValue::Int && v.type() != utils::JsonValue::Double))
            continue;
        const double value = v.type() == utils::JsonValue::Int ? static_cast<double>(v.toInt()) : v.toDouble();
        const PenRanges::Range range = PenRanges::ofPenKey(penKey);
        if (!range.contains(value)) {
            Logger::write(Logger::Warning, "doc", "shape \"%s\": \"%s\" is %g, outside the range %g to %g",
                          shape.getName().c_str(), kv.first.c_str(), value, range.min, range.max);
            return kErrOutOfRange;
        }
    }
    // A picture's grey powers are laser powers of the pen's range.
    if (const auto* picture = dynamic_cast<const ImageEntity*>(&shape)) {
        const PenRanges::Range range = PenRanges::ofPenKey("laserPower");
        const PointPowerMap& map = picture->getPowerMap();
        // One power for each grey level from 0 to 255; the first one outside the range ends the
        // check, and the log names its grey.
        for (int grey = 0; grey < 256; ++grey)
            if (!range.contains(map[grey])) {
                Logger::write(Logger::Warning, "doc",
                              "shape \"%s\": the power of grey %d is %g, outside the range %g to %g",
                              shape.getName().c_str(), grey, double(map[grey]), range.min, range.max);
                return kErrOutOfRange;
            }
    }
    // Goes down through nested groups, depth first, and stops at the first error. The list must
    // hold no null pointers, as members are dereferenced directly.
    for (const ShapePtr& m : shape.getSubShapeList())
        if (const SdkError err = checkMarkingValues(*m))
            return err;
    return kErrSuccess;
}

} // namespace

SdkError ZurDoc::checkReadShapes(const std::vector<ShapePtr>& shapes) const
{
    for (const ShapePtr& s : shapes)
        if (const SdkError err = checkMarkingValues(*s))
            return err;
    return kErrSuccess;
}

SdkError ZurDoc::open(const std::wstring& path)
{
    // Read into a document nobody sees; only a complete read replaces this one's content.
    ZurDoc read;
    // No scope is open yet, so a failed read returns without having touched this document.
    const SdkError err = read.readFromFile(toPath(path));
    if (err != kErrSuccess)
        return err;
    EditScope scope(*this);
    adoptContentFrom(read);
    *p = std::move(*read.p);
    // Set once the content and the properties are in place, so the path changes only together with
    // what was read from it.
    setFilePath(toPath(path));
    return kErrSuccess;
}

SdkError ZurDoc::save(SeriOption option)
{
    EditScope scope(*this);
    const utils::path path = getFilePath();
    // Without a path there is nothing to write to; such a document has to go through saveAs()
    // first.
    if (path.empty())
        return kErrIllegalPath;
    const SdkError err = writeToFile(path, option);
    // Only a successful write marks the document saved, so after a failure its changes still count
    // as unsaved.
    if (err == kErrSuccess)
        markSaved();
    return err;
}

SdkError ZurDoc::saveAs(const std::wstring& path, SeriOption option)
{
    EditScope scope(*this);
    const utils::path target = toPath(path);
    if (target.empty())
        return kErrIllegalPath;
    const SdkError err = writeToFile(target, option);
    if (err != kErrSuccess)
        return err;
    // The new path is taken over after the write succeeded. After a failure a later save() still
    // goes to the old file.
    setFilePath(target);
    markSaved();
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Selection

SdkError ZurDoc::selectShape(const ShapeList& shapes)
{
    EditScope scope(*this);
    // A count of zero is an error only if shapes were given: an empty list succeeds here, whereas
    // setShapeSelected() answers kErrNotFound to any zero count.
    if (turnSelection(shapes, true, true) == 0 && !shapes.empty())
        return kErrNotFound;
    return kErrSuccess;
}

SdkError ZurDoc::setShapeSelected(const ShapeList& shapes, bool selected)
{
    EditScope scope(*this);
    return turnSelection(shapes, selected, false) == 0 ? kErrNotFound : kErrSuccess;
}

SdkError ZurDoc::selectAllShapes()
{
    EditScope scope(*this);
    return turnEverySelection(true) == 0 ? kErrNotFound : kErrSuccess;
}

MultiPathsConcept ZurDoc::getShapeLogicPath(const ShapePtr& shape)
{
    return shape ? shape->getLogicPath() : MultiPathsConcept();
}

// ---------------------------------------------------------------------------------------------
// Shapes

ShapePtr ZurDoc::createShape(const ShapePtr& shape)
{
    if (!shape)
        return ShapePtr();
    // A shape of another document brings the sources it uses (asked before this one is locked).
    const DataSourceEntityList sources = sourcesOfForeignShapes({shape});
    EditScope scope(*this, "Add");
    ShapePtr copy = shape->clone(false);
    copy->setSelected(false);
    // The shape goes in before its sources, so a refused shape leaves no sources behind that
    // nothing uses. The caller gets the copy; the shape passed in is not added itself.
    if (addShape({copy}) != kErrSuccess)
        return ShapePtr();
    importDataSources(sources);
    return copy;
}

ShapePtr ZurDoc::createShapeFromImage(const utils::Image& image, const PointF2d& pos)
{
    auto bitmap = std::make_shared<ImageEntity>("Image");
    // Image and position are settled before the scope is opened, so an image that cannot be used
    // never starts an "Add" edit.
    if (bitmap->changeOriginalImage(image) != kErrSuccess)
        return ShapePtr();
    bitmap->translate(pos.x(), pos.y());
    EditScope scope(*this, "Add");
    if (addShape({bitmap}) != kErrSuccess)
        return ShapePtr();
    return bitmap;
}

SdkError ZurDoc::createShapeGroup(const ShapeList& shapes, ShapePtr& group)
{
    EditScope scope(*this, "Group");
    const ShapeList listed = documentShapes(shapes);
    // Tells two cases apart: shapes were given but none is in this document (kErrNotFound), or
    // fewer than two are left to group (kErrTooLessItems). An empty list gives the second, and so
    // does one own shape beside a foreign one.
    if (listed.size() < 2)
        return listed.empty() && !shapes.empty() ? kErrNotFound : kErrTooLessItems;
    // Members in document order, so that the group keeps their stacking.
    ShapeList members = listed;
    std::sort(members.begin(), members.end(),
              [this](const ShapePtr& a, const ShapePtr& b) { return indexOfShape(a.get()) < indexOfShape(b.get()); });
    auto made = std::make_shared<GroupEntity>("Group");
    // The group takes its members before anything is removed, so an error here returns with the
    // document's list still whole.
    const SdkError err = made->changeSubShapeList(members);
    if (err != kErrSuccess)
        return err;
    bool anySelected = false;
    for (const ShapePtr& m : members)
        anySelected = anySelected || m->isSelected();
    made->setSelected(anySelected);

    // The index must be read before the removal shifts the list. With members at 1, 3 and 4, top
    // is 4 and the group goes in at 4 + 1 - 3 = 2: only the shape from index 2 and the one from 0
    // remain below it, and a shape that was at 5 is still above it.
    const size_t top = static_cast<size_t>(indexOfShape(members.back().get()));
    removeDocumentShapes(members);
    insertShapesAt({{top + 1 - members.size(), made}});
    announceStructure();
    group = made;
    return kErrSuccess;
}

ShapeList ZurDoc::copyShape(const ShapeList& shapes, ZurDocPtr target, const PointF2d& pos, int count)
{
    (void)count; // the caller has already placed `pos` for this paste
    ShapeList copies;
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        ShapePtr c = s->clone(false);
        c->setSelected(false);
        copies.push_back(std::move(c));
    }
    if (copies.empty())
        return ShapeList();
    // The copies are moved as one block by the centre of their common range, which keeps their
    // distances to each other. With the centre at (10, 5) and `pos` at (30, 5), each moves by (20,
    // 0). Without a valid range they stay where they are.
    const Rect2dConcept range = copies.getRange();
    if (range.isValid()) {
        const PointF2d c = range.center();
        for (const ShapePtr& s : copies)
            s->translate(pos.x() - c.x(), pos.y() - c.y());
    }
    // The copies are made without holding this document, so that copying between two documents
    // never holds both locks.
    return addCopies(shapes, copies, target);
}

// Leaves the copies at the positions of their originals. `count` has no effect: each non-null
// shape gives one copy.
ShapeList ZurDoc::copyShape(const ShapeList& shapes, ZurDocPtr target, int count)
{
    (void)count;
    ShapeList copies;
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        ShapePtr c = s->clone(false);
        c->setSelected(false);
        copies.push_back(std::move(c));
    }
    if (copies.empty())
        return ShapeList();
    return addCopies(shapes, copies, target);
}

ShapeList ZurDoc::addCopies(const ShapeList& sources, const ShapeList& copies, const ZurDocPtr& target)
{
    // A null target means the copies go into this document.
    ZurDoc& into = target ? *target : *this;
    // Copies of another document's shapes take the sources they use along, in the same step:
    // also when the receiving document makes the copies (a paste of shapes copied elsewhere).
    DataSourceEntityList used;
    for (const ShapePtr& s : sources) {
        // Shapes without an owner have no document to ask, and those of the receiving document
        // already have their sources there.
        if (!s || !s->owner() || s->owner() == &into)
            continue;
        // Asked before the scope on `into` is opened, so the other document is not queried while
        // the receiving one is held.
        for (const auto& item : s->owner()->sourcesUsedBy({s}))
            used.append(item.first, item.second);
    }
    EditScope scope(into, "Add");
    if (into.addShape(copies) != kErrSuccess)
        return ShapeList();
    // Reached only when the copies were accepted; otherwise the result is an empty list and no
    // source is imported.
    into.importDataSources(used);
    return copies;
}

SdkError ZurDoc::delShape(const std::string& name)
{
    EditScope scope(*this, "Delete");
    // Every listed shape with this name is deleted, not just the first. They are gathered before
    // deleting, so the list does not change while it is walked.
    ShapeList named;
    for (const ShapePtr& s : getShapeList())
        if (s->getName() == name)
            named.push_back(s);
    if (named.empty())
        return kErrNotFound;
    return DocEntity::delShape(named);
}

// ---------------------------------------------------------------------------------------------
// Pens and axis

SdkError ZurDoc::setPenId(const ShapeList& shapes, int pen)
{
    EditScope scope(*this, "Pen");
    // The limits also make the cast to uint8_t below lossless; without them pen 256 would become
    // pen 0.
    if (pen < 0 || pen > 255)
        return kErrIllegalParam;
    const ShapeList mine = documentShapes(shapes);
    if (mine.empty())
        return kErrNotFound;
    ShapeList changed;
    for (const ShapePtr& s : mine) {
        // Shapes already on this pen are left out, so they record no change. If that applies to
        // all of them, the call still succeeds.
        if (s->getPenNo() == pen)
            continue;
        // The snapshot must be taken before changePenNo(), or the recorded change would hold the
        // new state as the old one.
        Snapshot before = snapshotOf(*s);
        s->changePenNo(static_cast<uint8_t>(pen));
        recordContentChange(s, std::move(before));
        changed.push_back(s);
    }
    announceShapes(changed);
    return kErrSuccess;
}

int ZurDoc::getDefaultPenId() const
{
    // The getters open a scope as well, because the scope is what holds the document's lock.
    EditScope scope(*this);
    return p->defaultPenId;
}

SdkError ZurDoc::setDefaultPenId(int pen)
{
    EditScope scope(*this);
    if (pen < 0 || pen > 255)
        return kErrIllegalParam;
    // Setting the value it already has does not mark the document modified; the setters for pens
    // and axis keep the same rule.
    if (p->defaultPenId != pen) {
        p->defaultPenId = pen;
        markModified();
    }
    return kErrSuccess;
}

ZurPenArray ZurDoc::getZurPenArray() const
{
    EditScope scope(*this);
    // Returned by value: edits to the result reach the document only through setZurPenArray().
    return p->pens.pens;
}

SdkError ZurDoc::setZurPenArray(const ZurPenArray& pens)
{
    EditScope scope(*this);
    // The cast selects the vector's own comparison, which goes pen by pen.
    if (static_cast<const std::vector<ZurPenParam>&>(pens) != p->pens.pens) {
        p->pens.pens = pens;
        markModified();
    }
    return kErrSuccess;
}

SdkError ZurDoc::setAxisType(int type, float circumference)
{
    EditScope scope(*this);
    // The isfinite() test is needed besides the sign test, since NaN < 0 is false. A stored NaN
    // would also differ from itself below and mark the document modified on each call. Zero is
    // accepted.
    if (!std::isfinite(circumference) || circumference < 0.0f)
        return kErrIllegalParam;
    if (p->axisType != type || p->axisCircumference != circumference) {
        p->axisType = type;
        p->axisCircumference = circumference;
        markModified();
    }
    return kErrSuccess;
}

SdkError ZurDoc::getAxisType(int& type, float& circumference) const
{
    EditScope scope(*this);
    type = p->axisType;
    circumference = p->axisCircumference;
    return kErrSuccess;
}
