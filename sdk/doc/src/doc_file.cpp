// The document file: one UTF-8 JSON object in our own JSON model (keys in written order).
//
//   { "format": "quorix-document", "version": 1, "app": "...", "title": "...",
//     <the derived document's keys: default pen, axis, pens>,
//     "colors": ["#000000", ...], "dataSources": [...], "shapes": [ {shape record}, ... ],
//     <unknown keys of the file, written back as read> }
//
// Reading refuses, changing nothing: a file over 1 GiB (kErrOutOfRange), text that is not JSON
// or is cut short (kErrParser), another program's JSON (kErrTypeMismatch), a newer version
// (kErrIllegalVersion), a malformed shape record (kErrIllegalShape, also a picture past the
// bounds of ImageEntity) and pictures that cannot be held (kErrMemoryNotEnough: together past
// ShapeMgr::documentMaxPictureBytes, weighed before each is decoded, or past the memory left).
// Writing is atomic and writes nothing the reader would refuse: a write error, a picture that
// could not be encoded or a number JSON has no text for gives kErrWrite, a pen or marking value
// the reader refuses gives the reader's error, pictures past what a document may hold
// kErrMemoryNotEnough, text that would pass the reader's size kErrIllegalLength (found as it is
// written, stopped there), and the old file stays as it was.

#include "doc_impl.h"

#include "param/Seri.h"
#include "param/ShapeRecords.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/ShapeReading.h"
#include "utils/JsonFields.h"
#include "utils/JsonStream.h"
#include "utils/Logger.h"
#include "utils/SafeFile.h"
#include "utils/Version.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr const char* kFormat = "quorix-document";
constexpr int64_t kVersion = 1;
std::atomic<int64_t> s_maxFileBytes {0};

const char* const kOwnKeys[] = {"format", "version", "app", "title", "colors", "dataSources", "shapes"};

// A member `key` of `o` read as the shape's own loader reads it: absent leaves `out`, another
// type fails.
template <class T> bool readMember(const utils::JsonObject& o, const char* key, T& out)
{
    const utils::JsonValue* v = o.value(key);
    return !v || utils::readJsonValue(*v, out) == kErrSuccess;
}

// The arrays of a long path read as the parser reaches them, an item at a time, into the form the
// shape keeps: a path of millions of points never stands as a tree of JSON values (some 260 bytes
// a point) next to the shape made from it. Each checks what the shape's loader checks.
struct PointsReader : utils::JsonItemReader {
    std::vector<PointF2d> points;
    SdkError failure = kErrSuccess;
    void begin() override { points.clear(); }
    SdkError item(size_t, utils::JsonValue& v) override
    {
        PointF2d p;
        if (readJsonValue(v, p) != kErrSuccess) {
            failure = kErrIllegalShape;
            return failure;
        }
        points.push_back(p);
        return kErrSuccess;
    }
};

// The "Paths" of a polyline record: objects of a kind and points.
struct PolylinePathsReader : utils::JsonItemReader {
    std::vector<PathF2d> paths;
    PointsReader points;
    SdkError failure = kErrSuccess;
    void begin() override { paths.clear(); }
    JsonItemReader* nested(const std::string& key, const utils::JsonObject&) override
    {
        return key == "points" ? &points : nullptr;
    }
    SdkError item(size_t, utils::JsonValue& v) override
    {
        PathF2d path;
        const utils::JsonValue* streamed
            = v.type() == utils::JsonValue::Object ? v.toObject().value("points") : nullptr;
        if (v.type() != utils::JsonValue::Object || points.failure != kErrSuccess
            || !readMember(v.toObject(), "kind", path.kind)
            || (streamed && streamed->type() != utils::JsonValue::Array)) {
            failure = kErrIllegalShape;
            return failure;
        }
        if (streamed)
            path.points.swap(points.points);
        points.points.clear();
        paths.push_back(std::move(path));
        return kErrSuccess;
    }
};

// The segments of one Bezier path: small records of a degree and its points.
struct SegmentsReader : utils::JsonItemReader {
    std::vector<BezierSegment> segments;
    SdkError failure = kErrSuccess;
    void begin() override { segments.clear(); }
    SdkError item(size_t, utils::JsonValue& v) override
    {
        int degree = 0;
        std::vector<PointF2d> pts;
        if (v.type() != utils::JsonValue::Object || !readMember(v.toObject(), "degree", degree)
            || !readMember(v.toObject(), "points", pts) || degree < 1 || degree > 3
            || pts.size() != size_t(degree) + 1) {
            failure = kErrIllegalShape;
            return failure;
        }
        BezierSegment s;
        s.degree = uint64_t(degree);
        std::copy(pts.begin(), pts.end(), s.pts);
        segments.push_back(s);
        return kErrSuccess;
    }
};

// The "BezierPaths" of a Bezier record: objects of segments, a current index and a closed flag.
struct BezierPathsReader : utils::JsonItemReader {
    BezierPaths paths;
    SegmentsReader segments;
    SdkError failure = kErrSuccess;
    void begin() override { paths.clear(); }
    JsonItemReader* nested(const std::string& key, const utils::JsonObject&) override
    {
        return key == "segments" ? &segments : nullptr;
    }
    SdkError item(size_t, utils::JsonValue& v) override
    {
        BezierPath path;
        const utils::JsonValue* streamed
            = v.type() == utils::JsonValue::Object ? v.toObject().value("segments") : nullptr;
        if (v.type() != utils::JsonValue::Object || segments.failure != kErrSuccess
            || !readMember(v.toObject(), "currentIndex", path.currentIndex)
            || !readMember(v.toObject(), "closed", path.closed)
            || (streamed && streamed->type() != utils::JsonValue::Array)) {
            failure = kErrIllegalShape;
            return failure;
        }
        if (streamed)
            path.segments.swap(segments.segments);
        segments.segments.clear();
        paths.push_back(std::move(path));
        return kErrSuccess;
    }
};

// Makes the shapes of the "shapes" array as the parser reaches them; a group's members are made
// the same way as their records are reached (a reader of their own), so that a large group is
// never held as one tree next to the shapes made from it; nor are a polyline's or a Bezier
// shape's paths.
struct ShapeReader : utils::JsonItemReader {
    ShapeList shapes;
    size_t failedIndex = 0;
    SdkError failure = kErrSuccess; // the shape maker's code for the record at failedIndex
    std::unique_ptr<ShapeReader> members; // of the group record being read, when streamed
    std::unique_ptr<PolylinePathsReader> polylinePaths; // of the polyline record being read
    std::unique_ptr<BezierPathsReader> bezierPaths; // of the Bezier record being read
    // Of the picture record being read: decoded as the parser reads it, the file's text given
    // back behind it, so that the text is not held next to the pixels decoded next.
    std::unique_ptr<ImageEntity::PictureText> pictureText;
    // What the reading's pictures are weighed against, members' too.
    ImageEntity::PictureBudget* pictures = nullptr;
    // A record before failed, so the file is refused: the members of later records are read
    // through by the parser but not made.
    bool dropping = false;

    void begin() override
    {
        shapes.clear();
        failure = kErrSuccess;
    }

    JsonItemReader* nested(const std::string& key, const utils::JsonObject& before) override
    {
        // Only the members of a record already known to be a group's: any other array stays
        // in the record (a key a kind does not know is kept and written back as it was).
        const utils::JsonValue* type = before.value("type");
        const int64_t kind = type && type->type() == utils::JsonValue::Int ? type->toInt() : -1;
        if (key == "Paths" && kind == kShapePolyline) {
            polylinePaths = std::make_unique<PolylinePathsReader>();
            return polylinePaths.get();
        }
        if (key == "BezierPaths" && kind == kShapeBezier) {
            bezierPaths = std::make_unique<BezierPathsReader>();
            return bezierPaths.get();
        }
        if (key != "children" || kind != kShapeGroup)
            return nullptr;
        if (!members) {
            members = std::make_unique<ShapeReader>();
            members->pictures = pictures;
        }
        members->dropping = dropping || failure != kErrSuccess;
        return members.get();
    }

    // A picture's text is decoded as it is read, straight into the bytes the picture keeps.
    const char* textKey() const override { return "Image"; }
    utils::JsonTextReader* text(const std::string& key, const utils::JsonObject& before) override
    {
        const utils::JsonValue* type = before.value("type");
        if (key != "Image" || !type || type->type() != utils::JsonValue::Int || type->toInt() != kShapeImage)
            return nullptr;
        pictureText = std::make_unique<ImageEntity::PictureText>();
        return pictureText.get();
    }

    SdkError item(size_t index, utils::JsonValue& v) override
    {
        if (dropping) {
            failure = kErrIllegalShape;
            return failure;
        }
        std::unique_ptr<ShapeReader> read = std::move(members);
        std::unique_ptr<PolylinePathsReader> lines = std::move(polylinePaths);
        std::unique_ptr<BezierPathsReader> curves = std::move(bezierPaths);
        const std::unique_ptr<ImageEntity::PictureText> picture = std::move(pictureText);
        // A member's own code (a picture that cannot be held) is the group's.
        SdkError err = read && read->failure != kErrSuccess ? read->failure : kErrIllegalShape;
        ShapePtr s;
        if (v.type() == utils::JsonValue::Object && (!read || read->failure == kErrSuccess)
            && (!lines || lines->failure == kErrSuccess) && (!curves || curves->failure == kErrSuccess)) {
            s = ShapeMgr::createFromJson(v.toObject(), err, true, ShapeReading(pictures, picture.get()));
            // A picture's text read aside and not taken by the shape made would be lost (a record
            // whose kind changed after its text, by a repeated "type").
            if (s && picture && !picture->taken()) {
                s = nullptr;
                err = kErrIllegalShape;
            }
            // The record held empty paths in their place; the shape takes the paths read now.
            if (s && lines && !lines->paths.empty()) {
                auto* polyline = dynamic_cast<PolylineEntity*>(s.get());
                PathsConcept paths;
                paths.paths = std::move(lines->paths);
                if (!polyline || polyline->changePaths(std::move(paths)) != kErrSuccess) {
                    s = nullptr;
                    err = kErrIllegalShape;
                }
            }
            if (s && curves && !curves->paths.empty()) {
                auto* bezier = dynamic_cast<BezierEntity*>(s.get());
                if (!bezier || bezier->changeBezierPaths(std::move(curves->paths)) != kErrSuccess) {
                    s = nullptr;
                    err = kErrIllegalShape;
                }
            }
            // The record held an empty list in the members' place; a group takes them now.
            if (s && read && !read->shapes.empty()) {
                auto* group = dynamic_cast<GroupEntity*>(s.get());
                if (!group || group->changeSubShapeList(std::move(read->shapes)) != kErrSuccess) {
                    s = nullptr;
                    err = kErrIllegalShape;
                }
            }
        }
        if (!s) {
            failedIndex = index;
            failure = err;
            shapes.clear();
            return kErrIllegalShape;
        }
        shapes.push_back(std::move(s));
        return kErrSuccess;
    }
};

bool isOwnKey(const std::string& key)
{
    for (const char* k : kOwnKeys)
        if (key == k)
            return true;
    return false;
}

} // namespace

int64_t DocEntity::maxFileBytes()
{
    const int64_t set = s_maxFileBytes.load(std::memory_order_relaxed);
    return set > 0 ? set : kMaxFileBytes;
}

void DocEntity::setMaxFileBytesForTests(int64_t bytes)
{
    s_maxFileBytes.store(bytes, std::memory_order_relaxed);
}

SdkError DocEntity::writeToFile(const utils::path& path, const SeriOption& option) const
{
    if (path.empty())
        return kErrIllegalPath;
    QSaveFile file(path.toQString());
    if (!file.open(QIODevice::WriteOnly))
        return kErrWrite;
    bool written = false;
    bool tooLarge = false;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        utils::JsonObject top;
        top.set("format", kFormat);
        top.set("version", kVersion);
        top.set("app", utils::Version::g_sdkBuildVersion.toString());
        top.set("title", d->title);
        writeProperties(top);
        SdkError refused = checkProperties(top);
        if (refused == kErrSuccess)
            refused = checkReadShapes(d->shapes);
        // Nothing the reader refuses: pictures past what a document's may cost.
        if (refused == kErrSuccess
            && ShapeMgr::picturesCostBytes(d->shapes) > double(ShapeMgr::documentMaxPictureBytes()))
            refused = kErrMemoryNotEnough;
        if (refused != kErrSuccess) {
            file.cancelWriting();
            return refused;
        }

        utils::JsonArray colors;
        for (int i = 0; i < ColorMgr::kCount; ++i)
            colors.append(ColorMgr::toName(d->colors.getColor(i)));
        top.setValue("colors", std::move(colors));
        top.setValue("dataSources", sdk::detail::writeDataSourcePool(d->shapes, d->pool));
        top.setValue("shapes", utils::JsonArray()); // its place: the records are written one by one

        for (const auto& kv : d->extra.items())
            if (!top.contains(kv.first.c_str()))
                top.setValue(kv.first.c_str(), kv.second);

        // Each shape's record is made, written and dropped in turn, and the text goes to the file
        // in pieces: a large document is never held a second time as a tree or as text.
        const auto record = [this](size_t i, utils::JsonRecordWriter& out) { return d->shapes[i]->saveStreamed(out); };
        // Nor text the reader would refuse for its size: the writing stops as it passes it.
        const int64_t maxBytes = maxFileBytes();
        int64_t total = 0;
        const auto sink = [&](const char* data, size_t size) {
            total += static_cast<int64_t>(size);
            if (total > maxBytes) {
                tooLarge = true;
                return false;
            }
            return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
        };
        // A picture that could not be encoded fails its record, and the save: the old file stays.
        written
            = utils::writeJsonStreaming(top, option.compact, option.indent, "shapes", d->shapes.size(), record, sink)
              && sink("\n", 1);
    }
    if (!written) {
        file.cancelWriting();
        return tooLarge ? kErrIllegalLength : kErrWrite;
    }
    return file.commit() ? kErrSuccess : kErrWrite;
}

SdkError DocEntity::readFromFile(const utils::path& path)
{
    if (path.empty())
        return kErrIllegalPath;
    const QString name = path.toQString();
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile())
        return kErrFileNotExist;
    const int64_t maxBytes = maxFileBytes();
    if (info.size() > maxBytes)
        return kErrOutOfRange;
    QFile file(name);
    if (!utils::openRegularFile(file))
        return kErrRead;
    if (file.size() > maxBytes)
        return kErrOutOfRange;

    // The shapes are made while the text is read, each record dropped once its shape exists, and
    // the text is read a block at a time as the parser reaches it, each given back once passed:
    // neither the document's records as a whole tree nor its whole text stand next to the shapes
    // made from them.
    ShapeReader reader;
    utils::JsonObject top;
    SdkError err;
    bool readFailed = false;
    {
        // Its pictures are weighed as they come, each before it is decoded: a small file of a few
        // huge pictures is refused at the first one past the bound, not after taking gigabytes.
        ImageEntity::PictureBudget pictures {double(ShapeMgr::documentMaxPictureBytes())};
        reader.pictures = &pictures;
        // What the file held when it was opened; what it grew by after is not read.
        const auto read = [&file, &readFailed](char* into, size_t max) {
            const qint64 got = file.read(into, qint64(max));
            readFailed = readFailed || got < 0;
            return got > 0 ? size_t(got) : size_t(0);
        };
        err = utils::parseJsonStreaming(read, size_t(file.size()), "shapes", reader, top);
        reader.pictures = nullptr;
    }
    file.close();
    if (readFailed)
        return kErrRead;
    if (err == kErrMemoryNotEnough)
        return err;
    if (err != kErrSuccess && err != kErrIllegalShape)
        return err == kErrTypeMismatch ? kErrTypeMismatch : kErrParser;
    const SdkError shapesErr = err;

    std::string format;
    if (top.get("format", format) != kErrSuccess || format != kFormat)
        return kErrTypeMismatch;
    int64_t version = 0;
    if (top.get("version", version) != kErrSuccess || version < 1)
        return kErrIllegalVersion;
    if (version > kVersion)
        return kErrIllegalVersion;

    std::string title;
    if (top.contains("title") && top.get("title", title) != kErrSuccess)
        return kErrParser;

    ColorMgr colors;
    if (const utils::JsonValue* v = top.value("colors")) {
        if (v->type() != utils::JsonValue::Array)
            return kErrParser;
        const utils::JsonArray& list = v->toArray();
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(ColorMgr::kCount); ++i) {
            utils::Color c;
            if (list.at(i).type() != utils::JsonValue::String || !ColorMgr::fromName(list.at(i).toString(), c))
                return kErrParser;
            colors.setColor(static_cast<int>(i), c);
        }
    }

    sdk::detail::DataSourcePool pool;
    if (const utils::JsonValue* v = top.value("dataSources")) {
        if (v->type() != utils::JsonValue::Array)
            return kErrParser;
        err = sdk::detail::readDataSourcePool(v->toArray(), pool);
        if (err != kErrSuccess)
            return err;
    }

    if (const utils::JsonValue* v = top.value("shapes"))
        if (v->type() != utils::JsonValue::Array)
            return kErrParser;
    if (shapesErr != kErrSuccess) {
        Logger::write(Logger::Warning, "doc", "%s: shape record %zu %s (0x%x)", path.getPathA().c_str(),
                      reader.failedIndex,
                      reader.failure == kErrMemoryNotEnough       ? "holds a picture that does not fit in memory"
                      : reader.failure == kErrContentNotSupported ? "holds an SVG drawing as its picture, not read"
                                                                  : "is malformed",
                      static_cast<unsigned>(reader.failure));
        // Pictures that cannot be held, by the bound or by the memory left, are said so.
        return reader.failure == kErrMemoryNotEnough ? kErrMemoryNotEnough : kErrIllegalShape;
    }
    std::vector<ShapePtr> shapes = std::move(reader.shapes);

    utils::JsonObject extra;
    for (const auto& kv : top.items())
        if (!isOwnKey(kv.first) && !isPropertyKey(kv.first))
            extra.setValue(kv.first.c_str(), kv.second);

    err = checkReadShapes(shapes);
    if (err != kErrSuccess)
        return err;
    // Everything read: only now does the document change.
    err = readProperties(top);
    if (err != kErrSuccess)
        return err;

    EditScope scope(*this);
    noteAllShapes();
    for (const ShapePtr& s : d->shapes)
        if (s->owner() == this)
            s->setOwner(nullptr, nullptr);
    d->shapes.clear();
    d->kept.clear();
    d->clearEntries();
    Placed placed;
    placed.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        placed.emplace_back(i, std::move(shapes[i]));
    applyInsert(placed);
    d->title = std::move(title);
    d->colors = colors;
    d->pool = std::move(pool);
    d->extra = std::move(extra);
    d->filePath = path;
    clearHistory();
    d->savedPos = d->position();
    d->modified = false;
    return kErrSuccess;
}
