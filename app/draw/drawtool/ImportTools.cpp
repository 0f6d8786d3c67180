/*
 * Brings vector files into a document, for the tools below and for direct callers. All ways in
 * meet in runVectorImport: a PDF is handed whole to DocScene::importPdf, anything else is parsed
 * on a worker, then added to the document, scaled and, if asked, selected. A shared flag records
 * that a PDF was taken; the file tool clears it before asking for a file. The bool results mean
 * different things from one entry point to the next.
 */
#include "draw/drawtool/ImportTools.h"

#include "customUi/CMessageBox.h"
#include "customUi/FilePreviewDialog.h"
#include "customUi/WaitingDialog.h"
#include "customUi/Worker.h"
#include "draw/InteractiveObject.h"
#include "draw/doc/DocScene.h"
#include "draw/doc/DocView.h"
#include "draw/doc/ObjectListLink.h"
#include "draw/drawtool/DrawToolInteractive.h"
#include "draw/drawtool/VectorImportFlag.h"
#include "misc/AppShell.h"
#include "misc/Translate.h"
#include "misc/UiParam.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QPointer>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

QString trImport(const char* text)
{
    return QCoreApplication::translate("ImportTools", text);
}

bool isPdf(const QString& path)
{
    // Goes by the suffix alone, in either letter case; the content is not looked at.
    return QFileInfo(path).suffix().toLower() == QLatin1String("pdf");
}

void showFailed(SdkError err)
{
    QString text = Translate::textOperationFailed();
    // The two generic codes add nothing to the text; a specific error gets a line of its own.
    if (err != kErrSuccess && err != kErrFailed)
        text += QLatin1Char('\n') + Translate::sdkErrorText(int(err));
    CMessageBox::show(AppShell::widgetOrNull(), text, CMessageBox::titleTip(), CMessageBox::Ok);
}

} // namespace

bool isVectorSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    // Only the input is lowered, so the known suffixes have to be in lower case, without a dot.
    for (const std::string& known : ShapeMgr::vectorSuffixes())
        if (s == QLatin1String(known.c_str()))
            return true;
    return false;
}

VectorParse parseVectorFile(QString path)
{
    VectorParse out;
    out.group = ShapeMgr::importVectorFile(path.toStdString(), out.error);
    return out;
}

ShapePtr addVectorDrawing(const ZurDocPtr& doc, const std::shared_ptr<GroupEntity>& group, PointF2d point)
{
    if (!doc || !group)
        return nullptr;
    // Adding and scaling share one action group. It must be finished even when nothing was added,
    // hence no early return in between.
    doc->startActionGroup();
    ShapePtr shape = doc->addImportedGroup(group, ShapePtr(), &point);
    if (shape) {
        const Rect2dConcept range = shape->getRange();
        const double work = UiParam::get().workAreaWidth;
        // Both axes are measured against the work area's width, and the smaller ratio keeps the
        // proportions: width 100 and a range of 200 x 50 give 0.5 and 2, so 0.5 is used. A zero
        // extent counts as 1, so a flat line can shrink but not grow.
        const double sx = range.width() != 0.0 ? work / range.width() : 1.0;
        const double sy = range.height() != 0.0 ? work / range.height() : 1.0;
        const double f = std::min(sx, sy);
        if (f > 0.0 && std::isfinite(f) && f != 1.0)
            doc->scale({shape}, f, f, range.center());
    }
    doc->finishActionGroup();
    return shape;
}

bool runVectorImport(const QString& path, DocScene* scene, PointF2d point, bool select, ShapePtr* addedOut)
{
    if (!scene || !scene->doc())
        return false;
    const ZurDocPtr doc = scene->doc();
    QWidget* parent = AppShell::widgetOrNull();
    const QString message = trImport("Opening file, please wait for a minute");
    bool ok = false;
    // A PDF import keeps this generic code, since it reports only true or false.
    SdkError err = kErrFailed;
    ShapePtr added;
    if (isPdf(path)) {
        // Set before the import starts, so it stays set even when the import fails.
        setVectorImportTookPdf(true);
        Worker<bool, QString> worker;
        QPointer<DocScene> guard(scene);
        worker.setFunction([guard](QString file) { return guard && guard->importPdf(file); }, path);
        WaitingDialog::execWorker(&worker, message, WaitingDialog::trWaiting(), parent);
        ok = worker.result();
    } else {
        // The parse runs on the worker and sees no document; the drawing joins the document
        // here, on the GUI thread, so the canvas never reads a half-added shape.
        Worker<VectorParse, QString> worker;
        worker.setFunction(&parseVectorFile, path);
        WaitingDialog::execWorker(&worker, message, WaitingDialog::trWaiting(), parent);
        const VectorParse parsed = worker.result();
        err = parsed.error;
        if (parsed.group) {
            added = addVectorDrawing(doc, parsed.group, point);
            ok = added != nullptr;
            // The parse succeeded here, so the reason for the failure comes from the document and
            // replaces the parser's code.
            if (!ok)
                err = ZurDoc::lastImportError();
        }
    }
    // Null after a failure and also after a PDF, whose shapes are not tracked here. The early
    // return at the top leaves it untouched.
    if (addedOut)
        *addedOut = added;
    if (!ok)
        showFailed(err);
    // Lifts the block PlaceFileTool sets before its call. It comes before the sync so that signals
    // sent by the sync get through.
    scene->blockSignals(false);
    scene->syncFromDoc({});
    if (ok && added && select) {
        const ObjectList objects = scene->objects();
        ObjectList chosen;
        for (const auto& object : objects)
            if (object && object->sdk_shape() == added)
                chosen.push_back(object);
        // When no canvas object carries the new shape, the last one in the list is selected in its
        // place.
        if (chosen.empty() && !objects.empty())
            chosen.push_back(objects.back());
        scene->setSelection(chosen, true);
        if (ObjectListLink* list = ObjectListLink::instance())
            list->syncItems(1);
    }
    return ok;
}

bool importVectorFile(const QString& path, DocScene* scene, PointF2d point)
{
    // True means there was no document to import into. After an attempt the result is false,
    // failed or not, as the user has already been told of a failure.
    if (!scene || !scene->doc())
        return true;
    runVectorImport(path, scene, point, true);
    return false;
}

bool importVectorFileAtOrigin(Scene* scene, const QString& path)
{
    setVectorImportTookPdf(false);
    runVectorImport(path, qobject_cast<DocScene*>(scene), PointF2d(), true);
    // Tells whether the file was something other than a PDF, not whether the import worked.
    return !isPdf(path);
}

// ---- File tool -----------------------------------------------------------------------------------

FileTool::FileTool() : DrawTool(Tool::File)
{
    setVectorImportTookPdf(false);
}

FileTool::~FileTool() = default;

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
        patterns << QStringLiteral("*.%1").arg(QLatin1String(s)) << QStringLiteral("*.%1").arg(QString::fromLatin1(s).toUpper());
    return QStringLiteral("VectorFile (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString chooseVectorFile(Scene* scene)
{
    return FilePreviewDialog::getOpenFileName(scene ? scene->view() : nullptr, trImport("Open File"), QString(),
                                              vectorFilter());
}

} // namespace

bool FileTool::importByDialog(Scene* scene)
{
    setVectorImportTookPdf(false);
    const QString file = chooseVectorFile(scene);
    auto* docScene = qobject_cast<DocScene*>(scene);
    // A cancelled dialog and a scene without a document end alike: the tool finishes and nothing
    // is imported.
    if (file.isEmpty() || !docScene || !docScene->doc()) {
        finish();
        return true;
    }
    runVectorImport(file, docScene, PointF2d(), true);
    return !isPdf(file);
}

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
    // The drawing goes where the button was pressed, not where it was released.
    const QPointF p = pressPoint();
    runVectorImport(file, docScene, PointF2d(p.x(), p.y()), true);
    // After a PDF the tool is not finished here, and pdfImported() goes on returning true.
    if (!isPdf(file))
        finish();
    return false;
}

// ---- Material and PDF tools ----------------------------------------------------------------------

bool PlaceFileTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // Another button gives up the tool but leaves m_filePath set.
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
    // A missing file keeps both the path and the tool, so the next click checks again.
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
        // runVectorImport lifts this block. It would return before doing so only without a scene
        // or document, which the check above rules out.
        docScene->blockSignals(true);
        runVectorImport(m_filePath, docScene, PointF2d(p.x(), p.y()), false);
    } else {
        // Pictures come in through the picture object, which this build does not have yet.
        CMessageBox::show(AppShell::widgetOrNull(), trImport("暂不支持导入图片。"),
                          CMessageBox::titleTip(), CMessageBox::Ok);
    }
    // Used up even when the import failed, so a path gets one placement attempt.
    m_filePath.clear();
    finish();
    return false;
}

MaterialTool::MaterialTool() : PlaceFileTool(Tool::Material) {}

void MaterialTool::quit() {}

QString MaterialTool::missingText() const
{
    // The two subclasses differ in their tool type and this text; the placing itself is shared.
    return trImport("Material file does not exist!");
}

PdfTool::PdfTool() : PlaceFileTool(Tool::Pdf) {}

void PdfTool::quit() {}

QString PdfTool::missingText() const
{
    return trImport("pdf file does not exist!");
}
