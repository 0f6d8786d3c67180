/*
 * Adds the first shape of a component file to the scene's document on a left release. The tool's
 * release handler passes its stored path to a free function that checks the event, tool, path and
 * document in turn; that one calls a second function, which opens the file as another document,
 * creates one shape from it in the target and closes it again.
 */
#include "ComponentTool.h"

#include "DrawToolInteractive.h"
#include "PickTool.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/DocScene.h"
#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurDocMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>

namespace {

ComponentTool::PanelVisibility& panelVisibility()
{
    // One handler shared by all instances, created on first use and empty until set.
    static ComponentTool::PanelVisibility handler;
    return handler;
}

} // namespace

ComponentTool::ComponentTool()
    : DrawTool(ToolType::Component)
{
}

ComponentTool::~ComponentTool() = default;

void ComponentTool::setPanelVisibilityHandler(PanelVisibility handler)
{
    panelVisibility() = std::move(handler);
}

void ComponentTool::quit()
{
    if (panelVisibility())
        panelVisibility()(false);
}

bool ComponentTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    return placeFirstShapeOnRelease(this, m_filePath, QObject::tr("Component file does not exist!"), event, scene);
}

bool placeFirstShapeOnRelease(DrawTool* tool, QString& path, const QString& missingText,
                              QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton) {
        tool->finish();
        return false;
    }
    // A tool that is no longer current neither places a shape nor clears its path.
    if (DrawToolInteractive::instance()->currentTool() != tool)
        return true;
    if (path.isEmpty()) {
        tool->finish();
        return true;
    }
    if (!QFile::exists(QString::fromUtf8(path.toUtf8()))) {
        // The tool stays current with its path: the user may put the file back.
        CMessageBox::show(nullptr, missingText, CMessageBox::titleWarning(), CMessageBox::Yes);
        return true;
    }
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (!docScene || !docScene->doc())
        return true;
    if (PickTool::checkEditPermission())
        addFirstShapeOfFile(path, docScene);
    // Cleared even when permission was refused or the add failed, so one choice of file serves one
    // attempt.
    path.clear();
    tool->finish();
    return false;
}

FirstShapeResult addFirstShapeOfFile(const QString& file, DocScene* scene)
{
    if (!scene || !scene->doc())
        return FirstShapeResult::NoDocument;
    const ZurDocPtr target = scene->doc();
    FirstShapeResult result = FirstShapeResult::Empty;
    // Keeps the scene's signals quiet while the document changes; the earlier state is restored
    // before syncFromDoc, so a caller's own block stays in force.
    const bool wasBlocked = scene->blockSignals(true);
    // Compared in lower case, so Part.ORZR passes; another suffix ends as Empty, without a
    // message.
    if (QFileInfo(file).suffix().toLower() == QLatin1String("orzr")) {
        SdkError err = 0;
        const ZurDocPtr source = ZurDocMgr::instance()->openDoc(file.toStdWString(), err);
        if (!source || err != 0) {
            result = FirstShapeResult::Failed;
        } else {
            const ShapeList shapes = source->getShapeList();
            // A copy: the component's own shape stays with its document, which is closed again.
            if (!shapes.empty() && target->createShape(shapes.at(0)))
                result = FirstShapeResult::Added;
            ZurDocMgr::instance()->closeDoc(source);
        }
    }
    scene->blockSignals(wasBlocked);
    scene->syncFromDoc(ObjectList());
    if (result == FirstShapeResult::Added) {
        if (ObjectListLink* dock = ObjectListLink::instance())
            dock->syncItems(1);
    } else if (result == FirstShapeResult::Failed) {
        CMessageBox::show(nullptr, Translate::textOperationFailed(), CMessageBox::titleWarning(), CMessageBox::Ok);
    }
    return result;
}

bool importComponentFile(const QString& file, DocScene* scene, const QPointF& point, int flag)
{
    Q_UNUSED(point);
    Q_UNUSED(flag);
    // True only when there was no document; an added shape, an empty file and a failure all give
    // false.
    return addFirstShapeOfFile(file, scene) == FirstShapeResult::NoDocument;
}
