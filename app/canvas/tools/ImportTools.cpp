/*
 * Brings drawings, PDFs and pictures into the document from a file dialog, a click on the canvas
 * or a drop. runVectorImport has a drawing parsed on a worker, then adds it, scales it and syncs
 * the canvas itself; a PDF is imported on the worker through the scene. Pictures go through
 * importPictureFile, which leaves the canvas sync to its callers. Whether a PDF was taken is kept
 * in a flag shared by the tools; FileTool and importVectorFileAtOrigin clear it before they start.
 */
#include "ImportTools.h"

#include "ComponentTool.h"
#include "DrawTool.h"
#include "DrawToolInteractive.h"
#include "VectorImportFlag.h"
#include "canvas/dialogs/ImportTipsDialog.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/PictureObject.h"
#include "canvas/records/DS_Image.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/DocumentAllowance.h"
#include "core/context/AppShell.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/PictureFile.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

bool isPdf(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

void showFailed(SdkError err, const QString& detail = QString())
{
    QString text = Translate::textOperationFailed();
    if (err != kErrSuccess && err != kErrFailed)
        text += QLatin1Char('\n') + Translate::sdkErrorText(int(err));
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    CMessageBox::show(AppShell::widgetOrNull(), text, CMessageBox::titleTip(), CMessageBox::Ok);
}

// The bound a refused vector drawing passed, in words (for its cost, what it was weighed at
// against what it was allowed); empty for other failures.
QString vectorBoundText(SdkError err, const ShapeMgr::VectorWeight& weight)
{
    // The same code stands for two bounds: a maxCopies above zero means that the copies made by
    // block inserts passed the limit, otherwise the segment count did. This test has to come
    // first, or the copies case would read as a segment limit.
    if (err == kErrTooMuchItems && weight.maxCopies > 0)
        return QCoreApplication::translate(
                   "ImportTools", "该图形的块插入和引用将产生超过 %1 个副本（允许的 %2 MB 中每 %3 字节一个）；未导入。")
            .arg(weight.maxCopies)
            .arg(std::floor(weight.allowedBytes / (1 << 20)), 0, 'f', 0)
            .arg(ShapeMgr::kVectorShapeBytes, 0, 'f', 0);
    if (err == kErrTooMuchItems)
        return QCoreApplication::translate("ImportTools", "The drawing has more than %1 segments; it was not imported.")
            .arg(ShapeMgr::kVectorMaxSegments);
    if (err == kErrOutOfRange)
        return QCoreApplication::translate(
                   "ImportTools",
                   "The drawing has a point that is not a finite number or lies more than %1 mm from the "
                   "origin; it was not imported.")
            .arg(ShapeMgr::kVectorMaxCoordinate, 0, 'g');
    if (err == kErrIllegalLength)
        return QCoreApplication::translate("ImportTools", "The file is larger than %1 MB; it was not imported.")
            .arg(ShapeMgr::kVectorMaxFileBytes >> 20);
    if (err == kErrMemoryNotEnough && weight.pictures)
        return documentAllowance::drawingPicturesRefusedText(weight.costBytes);
    // The cost is rounded up and the allowance down, so a cost above the allowance can't read as
    // equal to it: 512.3 MB against 512.1 MB shows as 513 and 512.
    if (err == kErrMemoryNotEnough && weight.costBytes > 0)
        return QCoreApplication::translate("ImportTools",
                                           "放置、显示并保存后，该图形至少需要 %1 MB 内存，超过允许的 %2 MB；未导入。")
            .arg(std::ceil(weight.costBytes / (1 << 20)), 0, 'f', 0)
            .arg(std::floor(weight.allowedBytes / (1 << 20)), 0, 'f', 0);
    return QString();
}

} // namespace

// Picks the text by error: the cost of the document's pictures for a memory refusal, the size
// bounds for a picture or dot grid that is too large, and the code's own text for the rest. A
// memory refusal without a document falls to the last, since there is no cost to ask for.
void showPictureImportFailure(SdkError err, const std::shared_ptr<ZurDoc>& doc)
{
    if (err == kErrMemoryNotEnough && doc) {
        showFailed(err, documentAllowance::picturesRefusedText(doc->picturesCostBytes()));
        return;
    }
    if (err != kErrOutOfRange && err != kErrTooMuchItems) {
        showFailed(err);
        return;
    }
    const QString text
        = (err == kErrOutOfRange
               ? QCoreApplication::translate("ImportTools", "图片太大：每边最多 %1 像素，总共最多 %2 百万像素。")
               : QCoreApplication::translate("ImportTools",
                                             "图片按其分辨率打标的点阵太大：每边最多 %1 像素，总共最多 %2 "
                                             "百万像素。请降低图片分辨率或缩小图片。"))
              .arg(ImageEntity::kMaxPictureSide)
              .arg(ImageEntity::kMaxPicturePixels / 1000000);
    CMessageBox::show(AppShell::widgetOrNull(), text, CMessageBox::titleTip(), CMessageBox::Ok);
}

bool isVectorSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    for (const std::string& known : ShapeMgr::vectorSuffixes())
        if (s == QLatin1String(known.c_str()))
            return true;
    return false;
}

// Runs as the worker's job, so it takes the path by value and returns the group, the error, the
// kinds left out and the weight in one result. The cancel flag goes on to the parser, so that the
// user can stop it.
VectorParse parseVectorFile(QString path, const std::atomic<bool>* cancel)
{
    VectorParse out;
    // The members' marking geometry is left to be made when it is used: the canvas draws a plain
    // drawing a member at a time without keeping it.
    out.group = ShapeMgr::importVectorFile(path.toStdString(), out.error, cancel, &out.leftOut, &out.weight);
    return out;
}

namespace {

// Every kind left out, with how many.
QString leftOutKinds(const ShapeMgr::LeftOut& leftOut)
{
    QStringList kinds;
    for (const auto& kind : leftOut)
        kinds << QCoreApplication::translate("ImportTools", "%1 (%2)")
                     .arg(QString::fromStdString(kind.first))
                     .arg(kind.second);
    return kinds.join(QStringLiteral(", "));
}

} // namespace

QString leftOutText(const ShapeMgr::LeftOut& leftOut)
{
    return QCoreApplication::translate("ImportTools",
                                       "The drawing was imported, but this program does not draw everything in it "
                                       "as the file does. Left out or drawn plainer: %1.")
        .arg(leftOutKinds(leftOut));
}

QString nothingDrawnText(const ShapeMgr::LeftOut& leftOut)
{
    return QCoreApplication::translate("ImportTools", "The file holds nothing this program can draw; it left out: %1.")
        .arg(leftOutKinds(leftOut));
}

// Adds the group and fits it to the work area as one step of the history, so a single undo removes
// both. Returns null without a document or group, or when the document does not take the group.
// Running out of memory is thrown on to the caller after the step has been taken back.
ShapePtr addVectorDrawing(const ZurDocPtr& doc, const std::shared_ptr<GroupEntity>& group, PointF2d point)
{
    if (!doc || !group)
        return nullptr;
    // Lets the handler below tell that a shape got in even when addImportedGroup threw and shape
    // is still null.
    const size_t shapesBefore = doc->getShapeList().size();
    doc->startActionGroup();
    ShapePtr shape;
    try {
        shape = doc->addImportedGroup(group, ShapePtr(), &point);
        if (shape) {
            const Rect2dConcept range = shape->getRange();
            const double work = UiParam::get().workAreaWidth;
            const double sx = range.width() != 0.0 ? work / range.width() : 1.0;
            const double sy = range.height() != 0.0 ? work / range.height() : 1.0;
            const double f = std::min(sx, sy);
            if (f > 0.0 && std::isfinite(f) && f != 1.0)
                doc->scale({shape}, f, f, range.center());
        }
    } catch (const std::bad_alloc&) {
        // The step, whatever of it was taken, goes again.
        doc->finishActionGroup();
        // Undo runs only when something was added: with nothing in the step it would take back the
        // user's previous one.
        if (shape || doc->getShapeList().size() > shapesBefore)
            doc->undo();
        throw;
    }
    doc->finishActionGroup();
    return shape;
}

// Returns true only when the drawing is in the document and synced to the canvas. Past the first
// check it also lifts a signal block the caller set on the scene, on success and failure alike,
// and writes addedOut. That stays null for a PDF, whose import hands back no shape, so a PDF is
// not selected here either.
bool runVectorImport(const QString& path, DocScene* scene, PointF2d point, bool select, ShapePtr* addedOut)
{
    if (!scene || !scene->doc())
        return false;
    const ZurDocPtr doc = scene->doc();
    QWidget* parent = AppShell::widgetOrNull();
    const QString message = QCoreApplication::translate("ImportTools", "Opening file, please wait for a minute");
    bool ok = false;
    SdkError err = kErrFailed;
    ShapePtr added;
    bool refused = false; // told the user why already
    ShapeMgr::LeftOut leftOut;
    ShapeMgr::VectorWeight weight; // of a drawing refused for its cost
    bool outOfMemory = false; // an allocation failed on the way
    bool picturesPastDocument = false; // the document's pictures would pass what it holds
    if (isPdf(path)) {
        setVectorImportTookPdf(true);
        Worker<bool, QString> worker;
        QPointer<DocScene> guard(scene);
        // Written on the worker, read here once it has ended.
        auto refusal = std::make_shared<QString>();
        worker.setFunction([guard, refusal](QString file) { return guard && guard->importPdf(file, refusal.get()); },
                           path);
        WaitingDialog::execWorker(&worker, message, WaitingDialog::trWaiting(), parent);
        ok = worker.result();
        // A PDF that failed without a reason keeps err at kErrFailed, and the general text is
        // shown below.
        if (!ok && !refusal->isEmpty()) {
            CMessageBox::show(AppShell::widgetOrNull(), *refusal, CMessageBox::titleTip(), CMessageBox::Ok);
            refused = true;
        }
    } else {
        // The parse runs on the worker and sees no document; the drawing joins the document
        // here, on the GUI thread, so the canvas never reads a half-added shape.
        Worker<VectorParse, QString, const std::atomic<bool>*> worker;
        worker.setFunction(&parseVectorFile, path, worker.cancelFlag());
        WaitingDialog::execCancellableWorker(&worker, message, WaitingDialog::trWaiting(), parent);
        VectorParse parsed = worker.result();
        outOfMemory = worker.failure() == WorkerBase::Failure::OutOfMemory;
        err = outOfMemory ? kErrMemoryNotEnough : parsed.error;
        weight = parsed.weight;
        // The user stopped it: nothing is added and nothing to tell, even when the parse had
        // just finished.
        refused = worker.cancelRequested();
        // Nothing drawable: what the file held instead is named.
        if (!parsed.group && err == kErrNoValidShape)
            leftOut = parsed.leftOut;
        if (parsed.group && !refused) {
            try {
                added = addVectorDrawing(doc, parsed.group, point);
                ok = added != nullptr;
                if (!ok)
                    err = ZurDoc::lastImportError();
                // A memory code returned by the document, rather than a failed allocation, is put
                // down to its pictures, and the message then gives their cost.
                picturesPastDocument = !ok && err == kErrMemoryNotEnough;
                leftOut = ok ? parsed.leftOut : ShapeMgr::LeftOut();
            } catch (const std::bad_alloc&) {
                // addVectorDrawing has already taken its step back, so only the parsed group is
                // left to let go. leftOut is still empty here, and outOfMemory keeps further
                // detail out of the message.
                parsed = VectorParse();
                outOfMemory = true;
                err = kErrMemoryNotEnough;
            }
        }
    }
    if (ok) {
        // Shown at once: running out of memory there takes the drawing out again.
        try {
            // PlaceFileTool calls with the scene's signals blocked; they are let through again
            // before the sync so that its signals reach their listeners.
            scene->blockSignals(false);
            scene->syncFromDoc({});
        } catch (const std::bad_alloc&) {
            // addVectorDrawing made the drawing a single step, so one undo removes it; added is
            // cleared so that the caller does not look for a shape that is gone.
            doc->undo();
            added.reset();
            ok = false;
            outOfMemory = true;
            err = kErrMemoryNotEnough;
            leftOut.clear();
        }
    }
    if (addedOut)
        *addedOut = added;
    // The detail is chosen in this order: what a file with nothing drawable held, the cost of the
    // document's pictures, nothing for a PDF or a failed allocation, else the bound that was
    // passed. A cancelled import, or a PDF refusal already shown, gets no message here.
    if (!ok && !refused)
        showFailed(err, !leftOut.empty()             ? nothingDrawnText(leftOut)
                        : picturesPastDocument       ? documentAllowance::picturesRefusedText(doc->picturesCostBytes())
                        : isPdf(path) || outOfMemory ? QString()
                                                     : vectorBoundText(err, weight));
    // Brings the canvas back in line with the document after a failure, a cancel or the undo
    // above, and lifts the caller's signal block in these cases too.
    if (!ok) {
        scene->blockSignals(false);
        scene->syncFromDoc({});
    }
    if (ok && added && select) {
        // The sync has run by now, so the canvas object of the added shape is found by its entity.
        // If none matches, the last object in the list is taken.
        const ObjectList objects = scene->objects();
        ObjectList chosen;
        for (const auto& object : objects)
            if (object && object->sdk_shape() == added)
                chosen.push_back(object);
        if (chosen.empty() && !objects.empty())
            chosen.push_back(objects.back());
        scene->setSelection(chosen, true);
        if (ObjectListLink* list = ObjectListLink::instance())
            list->syncItems(1);
    }
    // The drawing is in and chosen; what it lacks is told once, after it shows.
    if (ok && !leftOut.empty())
        CMessageBox::show(AppShell::widgetOrNull(), leftOutText(leftOut), CMessageBox::titleTip(), CMessageBox::Ok);
    return ok;
}

// True means that nothing was tried for want of a scene or document; false means that an import
// was started, whether or not it succeeded.
bool importVectorFile(const QString& path, DocScene* scene, PointF2d point)
{
    if (!scene || !scene->doc())
        return true;
    runVectorImport(path, scene, point, true);
    return false;
}

// Returns whether the file is something other than a PDF, not whether the import worked. The flag
// is cleared first because runVectorImport sets it for a PDF but does not reset it for a drawing.
bool importVectorFileAtOrigin(Scene* scene, const QString& path)
{
    setVectorImportTookPdf(false);
    runVectorImport(path, qobject_cast<DocScene*>(scene), PointF2d(), true);
    return !isPdf(path);
}

bool isPictureSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    return s == QLatin1String("png") || s == QLatin1String("bmp") || s == QLatin1String("jpg")
           || s == QLatin1String("jpeg");
}

int imageTipsCallback(void*, int, int)
{
    return ImportTipsDialog::ask();
}

// Adds the picture to the document and selects it there, but leaves the canvas sync and the
// failure message to the caller. With skipListSync the caller refreshes the object list too, once
// the scene has been synced.
bool importPictureFile(const QString& path, DocScene* scene, PointF2d point, bool skipListSync, int segmentMethod)
{
    const ZurDocPtr doc = scene ? scene->doc() : nullptr;
    if (!doc)
        return false;
    ZurDoc::setImageTipsCB(&imageTipsCallback);
    const ShapePtr shape = doc->createImage(path.toStdWString().c_str(), ShapePtr(), point);
    auto image = std::dynamic_pointer_cast<ImageEntity>(shape);
    if (!image)
        return false;
    // A copy, so the path, resolution and method set below don't reach the stored parameters
    // through this variable.
    DS_Image params = PictureObject::lastImageParams();
    params.dpiX = 400;
    params.dpiY = 400;
    params.fixDPI = 1;
    params.enablePowerMap = true;
    params.filePath = path.toStdString();
    params.segment.method = decltype(params.segment.method)(segmentMethod);
    PictureObject::applyPictureParams(image, params);
    // Joins the step that inserted the picture: one undo removes it.
    doc->editShape({shape}, shape);
    doc->selectShape({shape});
    if (!skipListSync)
        if (ObjectListLink* list = ObjectListLink::instance())
            list->syncItems(1);
    return true;
}

// ---- File tool -----------------------------------------------------------------------------------

FileTool::FileTool()
    : DrawTool(ToolType::File)
{
    setVectorImportTookPdf(false);
}

FileTool::~FileTool() = default;

// Reads the shared flag, so a PDF imported through another tool counts as well until the flag is
// cleared.
bool FileTool::pdfImported()
{
    return vectorImportTookPdf();
}

namespace {

// Linux matches letter case: each pattern is offered in both cases.
QString vectorFilter()
{
    QStringList patterns;
    for (const char* s : {"dxf", "plt", "ai", "svg", "pdf"})
        patterns << QStringLiteral("*.%1").arg(QLatin1String(s))
                 << QStringLiteral("*.%1").arg(QString::fromLatin1(s).toUpper());
    return QStringLiteral("VectorFile (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString chooseVectorFile(Scene* scene)
{
    return FilePreviewDialog::getOpenFileName(scene ? scene->view() : nullptr,
                                              QCoreApplication::translate("ImportTools", "Open File"), QString(),
                                              vectorFilter());
}

} // namespace

// Imports at the origin. Returns false only when the chosen file was a PDF, whether or not it went
// in; when nothing is chosen the tool ends and the result is true.
bool FileTool::importByDialog(Scene* scene)
{
    setVectorImportTookPdf(false);
    const QString file = chooseVectorFile(scene);
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (file.isEmpty() || !docScene || !docScene->doc()) {
        finish();
        return true;
    }
    runVectorImport(file, docScene, PointF2d(), true);
    return !isPdf(file);
}

// Places the file at the press point rather than where the button came up. Another button ends the
// tool without a dialog, and after a PDF finish() is not called here.
bool FileTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton) {
        finish();
        return false;
    }
    setVectorImportTookPdf(false);
    const QString file = chooseVectorFile(scene);
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (file.isEmpty() || !docScene || !docScene->doc()) {
        finish();
        return true;
    }
    const QPointF p = pressPoint();
    runVectorImport(file, docScene, PointF2d(p.x(), p.y()), true);
    if (!isPdf(file))
        finish();
    return false;
}

// ---- Material and PDF tools ----------------------------------------------------------------------

bool PlaceFileTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton) {
        finish();
        return false;
    }
    if (DrawToolInteractive::instance()->currentTool() != this)
        return true;
    if (m_filePath.isEmpty()) {
        finish();
        return true;
    }
    // The path is kept and the tool is not finished, so the next click tries the same file again.
    if (!QFileInfo::exists(m_filePath)) {
        CMessageBox::show(nullptr, missingText(), CMessageBox::titleWarning(), CMessageBox::Yes);
        return true;
    }
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (!docScene || !docScene->doc())
        return true;
    const QPointF p = pressPoint();
    const QString suffix = QFileInfo(m_filePath).suffix();
    if (isVectorSuffix(suffix)) {
        // No unblock follows here: runVectorImport lifts the block before its own sync, on success
        // and failure alike.
        docScene->blockSignals(true);
        // Placed and selected, with its row in the object list, as a placed picture is.
        runVectorImport(m_filePath, docScene, PointF2d(p.x(), p.y()), true);
    } else {
        // The block covers the change to the document. The canvas sync and then the object list
        // follow once it is lifted, which is why importPictureFile is told to skip the list.
        docScene->blockSignals(true);
        const bool ok = importPictureFile(m_filePath, docScene, PointF2d(p.x(), p.y()), true, 0);
        docScene->blockSignals(false);
        docScene->syncFromDoc({});
        if (ok)
            if (ObjectListLink* list = ObjectListLink::instance())
                list->syncItems(1);
    }
    // A path is used up by one placement: a release with an empty path just ends the tool.
    m_filePath.clear();
    finish();
    return false;
}

MaterialTool::MaterialTool()
    : PlaceFileTool(ToolType::Material)
{
}

void MaterialTool::quit()
{
    if (AppShell* shell = AppShell::instance())
        shell->setMaterialPanelVisible(false);
}

QString MaterialTool::missingText() const
{
    return QCoreApplication::translate("ImportTools", "Material file does not exist!");
}

PdfTool::PdfTool()
    : PlaceFileTool(ToolType::Pdf)
{
}

void PdfTool::quit()
{
    if (AppShell* shell = AppShell::instance())
        shell->setPdfPanelVisible(false);
}

QString PdfTool::missingText() const
{
    return QCoreApplication::translate("ImportTools", "pdf file does not exist!");
}

// ---- Picture tool --------------------------------------------------------------------------------

PictureTool::PictureTool()
    : DrawTool(ToolType::Picture)
{
    // A reference, unlike the copy in importPictureFile: creating the tool resets these fields in
    // the stored parameters themselves, and later imports start from them.
    DS_Image& p = PictureObject::lastImageParams();
    p.markPointTime = 200;
    p.dpiX = 400;
    p.dpiY = 400;
    p.fixDPI = 1;
    p.segment.method = decltype(p.segment.method)(0);
    p.dualDirection = true;
}

namespace {

QString pictureFilter(bool withDrawings)
{
    QStringList patterns;
    QStringList suffixes {"png", "bmp", "jpg", "jpeg"};
    if (withDrawings)
        suffixes << "dxf"
                 << "plt"
                 << "ai"
                 << "svg";
    for (const QString& s : suffixes)
        patterns << QStringLiteral("*.") + s << QStringLiteral("*.") + s.toUpper();
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

// One fixed name for each suffix in the data directory, so a later reduction of the same kind
// replaces the earlier copy.
QString reducedPicturePath(const QString& suffix)
{
    return QDir(ZurDirMgr::getDataPath().toQString()).filePath(QStringLiteral("temp.%1").arg(suffix));
}

// Points path at a smaller copy when a side of the picture is longer than its resolution allows.
// True means that path can go to the import, changed or not; false means that a copy was needed
// and could not be written, and path is then unchanged.
bool reduceOversizedPicture(QString& path)
{
    // Only a regular file is read here (a FIFO would hold the window for ever): the import
    // refuses anything else.
    if (!QFileInfo(path).isFile())
        return true;
    // Only kinds whose header states the size they decode are read here: any other goes to the
    // import as it is, which reads or refuses it.
    QFile file(path);
    QImageReader reader;
    QSize stated;
    bool fits = false;
    if (!openStatedPicture(file, reader, stated, fits))
        return true;
    // Applies the orientation stored in the file, so that the sides compared and saved are those
    // of the upright picture.
    reader.setAutoTransform(true);
    // A picture past the bounds of a bitmap or what a document's pictures may cost, or of no
    // stated size, is not decoded here: the import refuses it.
    if (!fits)
        return true;
    const QImage image = reader.read();
    // An unreadable file goes on as it is: the import reports it.
    if (image.isNull())
        return true;
    // The longest side allowed is 100 times the pixels per metre: at 20 per metre the limit is
    // 2000, and a 4000 x 1000 picture becomes 2000 x 500. The upper bound in the test below keeps
    // the cast to int in range.
    const double limitValue = 100.0 * double(image.dotsPerMeterX());
    // No stated resolution gives no limit rather than an empty picture.
    if (!(limitValue >= 1.0) || limitValue >= double(std::numeric_limits<int>::max()))
        return true;
    const int limit = int(limitValue);
    if (image.width() <= limit && image.height() <= limit)
        return true;
    const QImage reduced = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString target = reducedPicturePath(QFileInfo(path).suffix());
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written whole or not at all; the caller imports nothing when this fails, so an earlier copy
    // is never taken for this picture.
    QSaveFile out(target);
    const QByteArray format = QFileInfo(target).suffix().toLatin1();
    if (reduced.isNull() || !out.open(QIODevice::WriteOnly) || !reduced.save(&out, format.constData()) || !out.commit())
        return false;
    path = target;
    return true;
}

// Ends the tool before the dialog opens, then imports at the origin. Returns true when nothing was
// chosen or a drawing was taken, and false after a picture, whether or not it went in.
bool PictureTool::importByDialog(Scene* scene)
{
    finish();
    const QString file = FilePreviewDialog::getOpenFileName(scene ? scene->view() : nullptr,
                                                            QCoreApplication::translate("ImportTools", "Open File"),
                                                            QString(), pictureFilter(true));
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (file.isEmpty() || !docScene || !docScene->doc()) {
        finish();
        return true;
    }
    if (isVectorSuffix(QFileInfo(file).suffix()))
        return importVectorFileAtOrigin(scene, file);
    if (!importPictureFile(file, docScene, PointF2d(), false, 0))
        showPictureImportFailure(ZurDoc::lastImportError(), docScene->doc());
    docScene->syncFromDoc({});
    return false;
}

bool PictureTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton) {
        finish();
        return false;
    }
    const QString file = FilePreviewDialog::getOpenFileName(scene ? scene->view() : nullptr,
                                                            QCoreApplication::translate("ImportTools", "Open File"),
                                                            QString(), pictureFilter(false));
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (file.isEmpty() || !docScene || !docScene->doc()) {
        finish();
        return true;
    }
    if (isVectorSuffix(QFileInfo(file).suffix()))
        return importVectorFileAtOrigin(scene, file);
    // The import goes on under this name, which reduceOversizedPicture may turn to the smaller
    // copy. If that copy can't be written, the tool ends with a message and nothing is added.
    QString picture = file;
    if (!reduceOversizedPicture(picture)) {
        showFailed(kErrWrite);
        finish();
        return false;
    }
    const QPointF p = pressPoint();
    if (!importPictureFile(picture, docScene, PointF2d(p.x(), p.y()), false, 0))
        showPictureImportFailure(ZurDoc::lastImportError(), docScene->doc());
    docScene->syncFromDoc({});
    finish();
    return false;
}

// Takes one path per line and places each file at the same point p; a file that is refused does
// not stop the loop. Drawings and pictures that went in are gathered and selected together at the
// end, so runVectorImport is told not to select. The scene must not be null.
void importDroppedFiles(DocScene* scene, const QString& file, PointF2d p)
{
    const QStringList files = file.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ObjectList imported;
    for (const QString& raw : files) {
        const QString path = raw.trimmed();
        if (path.isEmpty())
            continue;
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (isVectorSuffix(suffix) || suffix == QLatin1String("pdf")) {
            // Stays null for a PDF or a failed import, so neither joins the selection.
            ShapePtr added;
            if (!scene->doc())
                continue;
            runVectorImport(path, scene, p, false, &added);
            if (added)
                for (const auto& object : scene->objects())
                    if (object && object->sdk_shape() == added)
                        imported.push_back(object);
        } else if (isPictureSuffix(suffix)) {
            if (importPictureFile(path, scene, p, false, 0)) {
                // The sync has to come before the search, which goes through the canvas objects.
                // importPictureFile left the picture selected in the document, so the last
                // selected shape is the one to look for.
                scene->syncFromDoc({});
                const ShapeList chosen = scene->doc()->getSelectedShapes();
                for (const auto& object : scene->objects())
                    if (object && !chosen.empty() && object->sdk_shape() == chosen.back())
                        imported.push_back(object);
            } else if (scene->doc()) {
                showPictureImportFailure(ZurDoc::lastImportError(), scene->doc());
            }
        } else if (suffix == QLatin1String("orzr")) {
            importComponentFile(path, scene, QPointF(p.x(), p.y()), 0);
        } else {
            CMessageBox::show(nullptr, QCoreApplication::translate("DocScene", "Unsupported file format"),
                              CMessageBox::titleTip(), CMessageBox::Ok);
        }
    }
    if (!imported.empty()) {
        scene->setSelection(imported, true);
        if (ObjectListLink* list = ObjectListLink::instance())
            list->syncItems(1);
    }
    // A drop ends the material tool when it is the current one, even if no file went in.
    if (DrawTool* tool = DrawToolInteractive::instance()->currentTool())
        if (tool->toolType() == ToolType::Material)
            tool->finish();
    scene->updateSelectionBox();
}
