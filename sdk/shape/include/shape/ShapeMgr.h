#pragma once

#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "utils/SdkError.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GroupEntity;
class ImageEntity;
class ShapeReading;

// The factory of shapes by kind, used by the document reader.
class ShapeMgr {
public:
    using Factory = std::function<ShapePtr()>;

    // A new default shape of that kind; null for a kind without a class.
    static ShapePtr create(ShapeType type);
    // Adds or replaces the class of a kind (libraries above the shape library register theirs).
    static void registerType(ShapeType type, Factory factory);
    static bool isRegistered(ShapeType type);

    // A shape from its document record (ShapeEntity::save). A kind without a class gives an
    // UnknownEntity that keeps the record; a record without a numeric "type" in 0..255 or with a
    // malformed field gives null and kErrIllegalShape. keepId false gives new uuids. With
    // `reading`, as one record of it: its pictures weighed against the reading's budget
    // (kErrMemoryNotEnough past it), its picture text the one the reading decoded.
    static ShapePtr createFromJson(const utils::JsonObject& record, SdkError& err, bool keepId = true);
    static ShapePtr createFromJson(const utils::JsonObject& record, SdkError& err, bool keepId,
                                   const ShapeReading& reading);

    // Vector drawings (SVG, DXF, PLT/HPGL, PostScript AI) as one group of polylines and Beziers in
    // millimetres, centred on (0, 0), in no document: safe on any thread. The importer is chosen by
    // the suffix (any case). Null on failure with: kErrFileNotExist, kErrRead, kErrNotSupported (a
    // suffix without importer), kErrParser (malformed), kErrReachEof (cut short),
    // kErrContentNotSupported (an AI file of the PDF kind, a binary DXF), kErrNoValidShape (nothing
    // drawable), and for a drawing past the bounds below kErrTooMuchItems (more segments, or
    // more copies than vectorMaxCopies), kErrOutOfRange (a point not finite or too far out),
    // kErrIllegalLength (a file too large) or kErrMemoryNotEnough (a drawing past
    // vectorMaxCostBytes once drawn and saved, or pictures past documentMaxPictureBytes).
    // Setting `*cancel` (from any thread) stops the import soon with kErrUserCancel.
    // With `leftOut`, a successful import also tells what of the file it does not draw as the file
    // draws it, by kind (the element or entity name as the file writes it: "mask", "DIMENSION"
    // ...) with how many of each, in the order first met; empty when nothing was. A file with
    // nothing drawable (kErrNoValidShape) tells it too: what it held that was left out.
    // With `weight`, what the drawing was weighed at (see VectorWeight).
    using LeftOut = std::vector<std::pair<std::string, size_t>>;
    struct VectorWeight {
        // What the drawing's shapes would cost placed, drawn and saved, in bytes: the whole
        // drawing's once imported; once refused for its cost, what was found by then (at least
        // this much; the whole text of a text). Zero for other failures.
        double costBytes = 0;
        // What the file was allowed: vectorMaxCostBytes of its size.
        double allowedBytes = 0;
        // Refused for its pictures (kErrMemoryNotEnough): costBytes is then what its pictures
        // cost (at least), allowedBytes what the pictures of a document may cost.
        bool pictures = false;
        // Refused for its copies (kErrTooMuchItems): the copies it was allowed (vectorMaxCopies
        // of allowedBytes); zero when refused for anything else.
        size_t maxCopies = 0;
    };
    static std::shared_ptr<GroupEntity> importVectorFile(const std::string& path, SdkError& err,
                                                         const std::atomic<bool>* cancel = nullptr,
                                                         LeftOut* leftOut = nullptr, VectorWeight* weight = nullptr);
    static std::shared_ptr<GroupEntity> importVectorData(const char* data, size_t size, const std::string& suffix,
                                                         SdkError& err, const std::atomic<bool>* cancel = nullptr,
                                                         LeftOut* leftOut = nullptr, VectorWeight* weight = nullptr);
    // The suffixes importVectorData takes, lower case.
    static std::vector<std::string> vectorSuffixes();

    // The bounds of every vector import. What the drawing's shapes may take is vectorMaxCostBytes
    // below, and it decides for everything the file writes out. Copies are what the weight
    // cannot see before they are made: each entity a DXF block insertion places (counted, the
    // whole insertion, before any is made, whether it draws anything or not) and each element an
    // SVG use or symbol places. A drawing may make one copy for each kVectorShapeBytes it is
    // allowed to cost (what the weight asks of any shape), so that copies of copies of nothing
    // are refused at once. The count of segments keeps the reading of a hostile file to a moment.
    static size_t vectorMaxCopies(double allowedBytes);
    static constexpr size_t kVectorMaxSegments = 5000000;
    // Millimetres from the origin: beyond any place on earth, and far from where a range or a
    // scale of the drawing would stop being finite.
    static constexpr double kVectorMaxCoordinate = 1e12;
    // What a drawing may cost once it is shapes in a document, drawn and saved: the shapes, the
    // points they keep and the points they are drawn in (at the finest smoothing, and at the
    // drawing's own size: a shape flattens its curves before its placement scales them), each at
    // what it was measured to take through import, placing, drawing, saving and opening again
    // (bench/bench_import_cost). The bounds above are counts, and a few bytes of a file (copies
    // of copies, large circles) can stay within them and still ask for gigabytes: a file may
    // cost kVectorMaxCostBytes, and a larger one kVectorCostPerFileByte for each of its bytes,
    // up to a quarter of the machine's memory (a CAD drawing of 20 MB weighs 1 to 2.5 GB; copies
    // of a few bytes are refused at kVectorMaxCostBytes whatever the machine).
    static size_t vectorMaxCostBytes(size_t fileBytes);
    static constexpr size_t kVectorMaxCostBytes = size_t(768) << 20;
    static constexpr size_t kVectorCostPerFileByte = 256;
    static constexpr double kVectorShapeBytes = 2400; // a shape
    static constexpr double kVectorPathBytes = 200; // a path of a shape (a text's stroke or outline)
    static constexpr double kVectorLinePointBytes = 200; // a point of a straight path kept
    static constexpr double kVectorCurvePointBytes = 240; // a point of a curve kept (control points too)
    static constexpr double kVectorDrawnPointBytes = 40; // a point a shape is drawn in
    // What one document may hold: pictures (ImageEntity::pictureCostBytes, every use and copy)
    // costing documentMaxPictureBytes together. One allowance wherever pictures come in (an
    // import, a picture file, a paste or copy, an array of copies), when the document is saved
    // and when it is opened: nothing the program lets in is then impossible to save. A drawing's
    // own allowance (vectorMaxCostBytes) may be larger; its pictures stay within this one.
    static constexpr size_t kDocumentMaxPictureBytes = kVectorMaxCostBytes;
    static size_t documentMaxPictureBytes(); // kDocumentMaxPictureBytes unless a test set another
    static void setDocumentMaxPictureBytesForTests(size_t bytes); // 0 for kDocumentMaxPictureBytes
    // What the pictures among `shapes` cost, group members too.
    static double picturesCostBytes(const std::vector<ShapePtr>& shapes);
    // The readers' own tables of a larger file (a DXF's group codes take some ten times its
    // text) could pass the memory before its weight is known.
    static constexpr size_t kVectorMaxFileBytes = size_t(128) << 20;

    // A bitmap file (PNG, JPEG, BMP, ...) as a new image entity in no document, centred on (0, 0),
    // sized by the file's resolution (the default one when the file states none). `path` is the
    // file system's 8-bit form (QFile::encodeName). `name` names the entity (empty: a new one
    // takes the file's base name). An image entity as `target` takes the picture in place, keeps
    // its placement and is returned. Null on
    // failure with: kErrIllegalPath (empty path), kErrFileNotExist, kErrParser (unreadable),
    // kErrIllegalParam (a picture the entity refuses), kErrOutOfRange (a picture past the bounds of
    // ImageEntity, found from its header before the pixels are decoded), kErrMemoryNotEnough (a
    // picture whose decoding, weighed from its header, costs more than a document's pictures may:
    // documentMaxPictureBytes), kErrTooMuchItems (a picture whose marking raster, at the fixed
    // resolution, would be past those bounds).
    static std::shared_ptr<ImageEntity> importBitmapFile(const std::string& path, const std::string& name,
                                                         ShapePtr target, SdkError& err);
};
