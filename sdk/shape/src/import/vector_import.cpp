/*
 * Imports a vector drawing, given as bytes or as a file, as one group of shapes. Both ways in
 * clear their outputs, have readVector pick a reader by suffix and fill a Builder, report the
 * drawing's weight, and only then ask the builder for its group, so a refused drawing never
 * becomes shapes. The cost bound must be in the builder before a reader runs, since the builder
 * measures against it as segments arrive. The bounds on a drawing's cost, its copies and a
 * document's pictures are worked out here too.
 */
#include "shape/ShapeMgr.h"

#include "import/vector_builder.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "utils/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>

std::vector<std::string> ShapeMgr::vectorSuffixes()
{
    return {"svg", "dxf", "plt", "hpgl", "ai"};
}

// Grows with the file between kVectorMaxCostBytes and a quarter of the machine's memory; on a
// machine where that quarter is smaller, the constant wins. Where sysconf fails, machine is 0 and
// every file gets the constant.
size_t ShapeMgr::vectorMaxCostBytes(size_t fileBytes)
{
    // The machine's memory, read once: a quarter of it for one drawing's road.
    static const double machine = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        return pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0.0;
    }();
    const double most = std::max(double(kVectorMaxCostBytes), machine / 4);
    const double byFile = double(fileBytes) * double(kVectorCostPerFileByte);
    return size_t(std::min(most, std::max(double(kVectorMaxCostBytes), byFile)));
}

size_t ShapeMgr::vectorMaxCopies(double allowedBytes)
{
    return allowedBytes > 0 ? size_t(allowedBytes / kVectorShapeBytes) : 0;
}

namespace {

// Zero means not set: documentMaxPictureBytes then gives its constant, so storing 0 brings the
// default back.
std::atomic<size_t> s_documentMaxPictureBytes {0};

// Walks the whole tree, so pictures inside nested shapes count, and a picture is charged at each
// place it appears. Null entries are skipped.
template <class List> double costOfPictures(const List& shapes)
{
    double cost = 0;
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        if (const auto* image = dynamic_cast<const ImageEntity*>(s.get())) {
            const utils::Image& p = image->getOriginalImage();
            cost += ImageEntity::pictureCostBytes(p.width(), p.height(), p.channels());
        }
        cost += costOfPictures(s->getSubShapeList());
    }
    return cost;
}

} // namespace

size_t ShapeMgr::documentMaxPictureBytes()
{
    const size_t set = s_documentMaxPictureBytes.load(std::memory_order_relaxed);
    return set > 0 ? set : kDocumentMaxPictureBytes;
}

void ShapeMgr::setDocumentMaxPictureBytesForTests(size_t bytes)
{
    s_documentMaxPictureBytes.store(bytes, std::memory_order_relaxed);
}

double ShapeMgr::picturesCostBytes(const std::vector<ShapePtr>& shapes)
{
    return costOfPictures(shapes);
}

namespace {

// What the builder weighed, for the caller.
void tellWeight(const sdk::vecimport::Builder& builder, SdkError err, ShapeMgr::VectorWeight* weight)
{
    if (!weight)
        return;
    weight->allowedBytes = builder.maxCostBytes;
    weight->costBytes = err == kErrSuccess           ? builder.costBytes()
                        : err == kErrMemoryNotEnough ? builder.neededBytes()
                                                     : 0;
    // When the document's picture bound was the one passed, the allowance reported must be that
    // bound and not the drawing's own.
    weight->pictures = err == kErrMemoryNotEnough && builder.refusedForPictures();
    if (weight->pictures)
        weight->allowedBytes = double(ShapeMgr::documentMaxPictureBytes());
    weight->maxCopies = err == kErrTooMuchItems && builder.refusedForCopies() ? builder.maxCopies() : 0;
}

// Reads the drawing into `builder`: kErrSuccess, or why not.
SdkError readVector(const char* data, size_t size, const std::string& suffix, sdk::vecimport::Builder& builder)
{
    // Takes the suffix with or without its dot and in any case: ".SVG" becomes "svg".
    std::string kind = suffix;
    if (!kind.empty() && kind.front() == '.')
        kind.erase(0, 1);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!data && size > 0)
        return kErrIllegalParam;
    using namespace sdk::vecimport;
    // Measures the bytes in hand: a file may have grown since importVectorFile looked at its size.
    if (size > ShapeMgr::kVectorMaxFileBytes)
        return kErrIllegalLength;
    builder.maxCostBytes = double(ShapeMgr::vectorMaxCostBytes(size));
    SdkError err = kErrNotSupported;
    if (kind == "svg")
        err = readSvg(data, size, builder);
    else if (kind == "dxf")
        err = readDxf(data, size, builder);
    else if (kind == "plt" || kind == "hpgl")
        err = readHpgl(data, size, builder);
    else if (kind == "ai")
        err = readAi(data, size, builder);
    // A bound passed is the reason, whatever the reader made of the rest.
    if (builder.failed())
        err = builder.error();
    return err;
}

} // namespace

std::shared_ptr<GroupEntity> ShapeMgr::importVectorData(const char* data, size_t size, const std::string& suffix,
                                                        SdkError& err, const std::atomic<bool>* cancel,
                                                        LeftOut* leftOut, VectorWeight* weight)
{
    if (leftOut)
        leftOut->clear();
    if (weight)
        *weight = VectorWeight();
    sdk::vecimport::Builder builder;
    builder.cancel = cancel;
    err = readVector(data, size, suffix, builder);
    tellWeight(builder, err, weight);
    if (err != kErrSuccess)
        return nullptr;
    auto group = builder.toGroup(std::string(), err);
    // Also handed out when nothing drawable was read: what was left out may be why the drawing is
    // empty.
    if (leftOut && (group || err == kErrNoValidShape))
        *leftOut = builder.leftOut();
    return group;
}

std::shared_ptr<GroupEntity> ShapeMgr::importVectorFile(const std::string& path, SdkError& err,
                                                        const std::atomic<bool>* cancel, LeftOut* leftOut,
                                                        VectorWeight* weight)
{
    if (weight)
        *weight = VectorWeight();
    if (leftOut)
        leftOut->clear();
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.isFile()) {
        err = kErrFileNotExist;
        return nullptr;
    }
    if (info.size() > qint64(ShapeMgr::kVectorMaxFileBytes)) {
        err = kErrIllegalLength; // not even read
        return nullptr;
    }
    QFile file(name);
    if (!utils::openRegularFile(file)) {
        err = kErrRead;
        return nullptr;
    }
    QByteArray data = file.readAll();
    // readAll returns what it got even when it fails midway, so without this test a partial file
    // would be parsed.
    if (file.error() != QFileDevice::NoError) {
        err = kErrRead;
        return nullptr;
    }
    file.close();
    sdk::vecimport::Builder builder;
    builder.folder = info.absolutePath().toStdString();
    builder.cancel = cancel;
    err = readVector(data.constData(), size_t(data.size()), info.suffix().toStdString(), builder);
    tellWeight(builder, err, weight);
    if (err != kErrSuccess)
        return nullptr;
    data = QByteArray(); // the file's bytes go before the shapes come
    auto group = builder.toGroup(std::string(), err);
    // Only a file gives the group a name: plan.v2.dxf becomes plan.v2, while its suffix is dxf.
    if (group)
        group->changeName(info.completeBaseName().toStdString());
    if (leftOut && (group || err == kErrNoValidShape))
        *leftOut = builder.leftOut();
    return group;
}
