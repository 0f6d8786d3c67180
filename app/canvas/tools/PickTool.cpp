/*
 * Selects, moves and reshapes objects with the mouse and runs the context menu. A move with no
 * button held finds the handle under the pointer; a left press turns that handle into a state, or
 * starts a rubber band when there is none; further moves preview the change on m_target, and the
 * release commits it or selects, then calls quit to return to Idle. The hovered handle and the
 * state are function-local statics and so shared between tool instances, while the target and the
 * anchor belong to the tool. Menu entries carry a code that runMenuAction dispatches.
 */
#include "PickTool.h"

#include "DrawToolInteractive.h"
#include "ImportTools.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/RubberCollisionItem.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/items/VertexCollisionItem.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/Scene.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/users/UserPermission.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CMenu.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QVariant>

namespace {

// The id of the handle or body under the pointer, -1 for none. mousePressEvent chooses the state
// from it, so it must be current before a press is handled.
int& hoveredId()
{
    static int id = -1;
    return id;
}

int& pickState()
{
    static int state = PickTool::Idle;
    return state;
}

PickTool::MenuHook& menuHook()
{
    static PickTool::MenuHook hook;
    return hook;
}

PickTool::PictureEditor& pictureEditor()
{
    static PickTool::PictureEditor editor;
    return editor;
}

const char* const kActionType = "type";

// Scale handles are 0 to 7, rotate handles 8 to 11 and skew handles 12 to 15, the same ranges that
// mousePressEvent sorts into states.
bool isFrameHandle(int id)
{
    return id >= 0 && id <= 15;
}

void setViewCursor(Scene* scene, const QCursor& cursor)
{
    if (scene && scene->view())
        scene->view()->setCursor(cursor);
}

// Ties the entry to its code through a property, so showContextMenu can recognise the choice
// without comparing translated texts.
QAction* addAction(QMenu& menu, const QString& text, int code)
{
    QAction* action = menu.addAction(text);
    action->setProperty(kActionType, code);
    return action;
}

// False for a null object and for one without an entity, so callers may pass list entries
// unchecked.
bool isPicture(const QSharedPointer<InteractiveObject>& object)
{
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    return entity && entity->type() == kShapeImage;
}

} // namespace

PickTool::PickTool()
    : DrawTool(ToolType::Pick)
{
    ensureRubberBand();
    ensureSnapMarker();
}

PickTool::~PickTool()
{
    removeItemHidden(m_rubberBand);
    removeItemHidden(m_snapMarker);
    delete m_rubberBand.data();
    delete m_snapMarker.data();
}

RubberCollisionItem* PickTool::rubberBand() const
{
    return m_rubberBand;
}

VertexCollisionItem* PickTool::snapMarker() const
{
    return m_snapMarker;
}

// Makes the band whenever the pointer is null, so callers get a usable item even if the earlier
// one is gone.
RubberCollisionItem* PickTool::ensureRubberBand()
{
    if (!m_rubberBand)
        m_rubberBand = new RubberCollisionItem(nullptr);
    return m_rubberBand;
}

VertexCollisionItem* PickTool::ensureSnapMarker()
{
    if (!m_snapMarker) {
        m_snapMarker = new VertexCollisionItem(nullptr, -1, 6, 6);
        const QColor colour(155, 155, 255, 255);
        m_snapMarker->setColor(colour);
        m_snapMarker->setActiveColor(colour);
        // It sits under the pointer: it must not take the hover or the press.
        m_snapMarker->setHitEnabled(false);
        m_snapMarker->setAcceptHoverEvents(false);
        m_snapMarker->setAcceptedMouseButtons(Qt::NoButton);
    }
    return m_snapMarker;
}

int PickTool::hoveredHandle()
{
    return hoveredId();
}

void PickTool::setHoveredHandle(int id)
{
    hoveredId() = id;
}

int PickTool::state()
{
    return pickState();
}

void PickTool::setState(int state)
{
    pickState() = state;
}

void PickTool::setMenuHookForTests(MenuHook hook)
{
    menuHook() = std::move(hook);
}

void PickTool::setPictureEditor(PictureEditor editor)
{
    pictureEditor() = std::move(editor);
}

// The user has already been told when this returns false, so callers just stop. It is static
// because other tools ask it too, as the pencil does before it bakes.
bool PickTool::checkEditPermission()
{
    if (!UserPermission::noPermission(kEditPermission))
        return true;
    CMessageBox::show(AppShell::widgetOrNull(), UserPermission::noPermissionText(kEditPermission),
                      CMessageBox::titleTip(), CMessageBox::Ok);
    return false;
}

// Ends the gesture as well as the tool, since mouseReleaseEvent calls it after a left release. It
// drops the target without committing its preview, so a commit has to come before it.
void PickTool::quit()
{
    m_target.reset();
    qDebug() << "PickTool::quit";
    if (m_rubberBand) {
        removeItemHidden(m_rubberBand);
        m_rubberBand->setRect(0, 0, 0, 0);
    }
    removeItemHidden(m_snapMarker);
    setState(Idle);
    setHoveredHandle(-1);
}

// Runs for whichever scene closes: the target, the band and the marker may belong to it, and none
// of them may be kept past its end.
bool PickTool::sceneClosing(Scene*)
{
    quit();
    return true;
}

void PickTool::updateHover(Scene* scene)
{
    // The selection box takes precedence; without one, only a single selected object that is
    // visible and unlocked can be grabbed.
    m_target = scene->selectionBox();
    if (!m_target) {
        const ObjectList selected = scene->selectedObjects(false);
        if (selected.size() == 1 && selected.front()->isVisibleFlag() && !selected.front()->isLocked())
            m_target = selected.front();
    }
    int id = -1;
    if (m_target) {
        id = m_target->handleAt(currentPoint());
        // One view pixel of slack around the frame, so that a thin object can still be grabbed.
        const double pixel = viewSceneLength(scene->view(), 1);
        // A horizontal line has a frame of no height, and such a QRectF contains no point; the
        // slack makes it two pixels tall. The body is tried only when no handle was hit, so
        // handles win where both lie under the pointer.
        const QRectF r = m_target->sceneRect().normalized().adjusted(-pixel, -pixel, pixel, pixel);
        if (id == -1 && r.contains(currentPoint()))
            id = InteractiveObject::kBodyId;
    }
    // The cursor is set only when the id changes, not on each move. A target that offers no cursor
    // for the id gets the pick tool's own.
    if (id != hoveredHandle()) {
        setHoveredHandle(id);
        QCursor cursor;
        if (m_target && m_target->cursorForHandle(id, &cursor))
            setViewCursor(scene, cursor);
        else
            setViewCursor(scene, cursorForTool(ToolType::Pick));
    }
}

bool PickTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // Hovering returns false, so the move counts as not taken; the drag states below return true.
    if (state() == Idle && event->buttons() == Qt::NoButton) {
        updateHover(scene);
        return false;
    }

    // The comparison is exact: a second button held along with the left one suspends the drag
    // until it is let go.
    if (event->buttons() != Qt::LeftButton)
        return false;
    const int id = hoveredHandle();
    switch (state()) {
    case RubberBand:
        // The band appears only once the gesture counts as a drag, so a plain click does not show
        // it.
        if (dragState() == Dragging) {
            RubberCollisionItem* band = ensureRubberBand();
            if (!band->isVisible())
                band->show();
            band->setRect(dragRect());
            band->update();
        }
        break;
    case Move:
        if (!m_target)
            break;
        if (isSnapGridEnabled()) {
            // The target's centre lands on the snapped pointer, wherever the drag began.
            VertexCollisionItem* marker = ensureSnapMarker();
            marker->setPos(currentPoint().x(), currentPoint().y(), false);
            marker->show();
            m_target->dragHandle(id, m_target->sceneRect().center(), currentPoint(), &m_anchor);
        } else {
            m_target->dragHandle(id, pressPoint(), currentPoint(), &m_anchor);
        }
        break;
    case Scale:
    case Skew:
    case Rotate:
        // The whole way from the press is passed each time: with a press at 10 and moves to 12 and
        // 15, the calls run 10 to 12, then 10 to 15. The node case below would get 12 to 15 for
        // the second.
        if (m_target)
            m_target->dragHandle(id, pressPoint(), currentPoint(), &m_anchor);
        break;
    case Node:
        // Node handles move by the step since the last move.
        if (m_target)
            m_target->dragHandle(id, previousPoint(), currentPoint(), nullptr);
        break;
    default:
        break;
    }
    return true;
}

bool PickTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // The menu opens on the release; the press only makes sure that no gesture is pending and lets
    // the event pass on.
    if (event->button() == Qt::RightButton) {
        setState(Idle);
        setHoveredHandle(-1);
        return false;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    if (event->buttons() == Qt::RightButton) {
        // A right press (the scene hands it on as a left one with the right button held) starts
        // no band and no transform, so the tool is idle again once its menu is closed; like a
        // right click anywhere else it selects the object under it unless that is selected.
        setState(Idle);
        const QSharedPointer<InteractiveObject> hit = scene->objectAt(pressPoint());
        const std::shared_ptr<ShapeEntity> entity = hit ? hit->sdk_shape() : nullptr;
        if (entity && !entity->isSelected())
            scene->setSelection(ObjectList {hit}, true);
        return false;
    }

    // The press point is a pointer position too: a press that no move preceded since the
    // selection changed (a click that selected, a pointer coming back from a menu or another
    // window) must still find the body or the handle under it.
    if (state() == Idle && event->buttons() == Qt::LeftButton)
        updateHover(scene);
    // Still -1 after the fresh look means neither a handle nor the body is under the pointer, so
    // the press starts a band and lets go of any target.
    if (state() == Idle && hoveredHandle() == -1) {
        setState(RubberBand);
        m_target.reset();
        RubberCollisionItem* band = ensureRubberBand();
        band->hide();
        // One band serves all the scenes, and an item can be in only one at a time, so it moves to
        // the scene that was pressed. It stays hidden until the drag begins.
        if (band->scene() != scene) {
            if (band->scene())
                band->scene()->removeItem(band);
            scene->addItem(band);
        }
        return true;
    }
    // Idle is set before the tests that may return, so a press without a target or without the
    // right to edit leaves no state behind and the moves after it change nothing.
    setState(Idle);
    if (!m_target)
        return true;
    if (!checkEditPermission())
        return true;

    const int id = hoveredHandle();
    bool found = false;
    if (id >= 0 && id <= 7) {
        setState(Scale);
    } else if (id >= 12 && id <= 15) {
        setState(Skew);
        // Skew and rotate take their anchor from the handle pressed and keep it for the whole
        // drag, as m_anchor is handed to dragHandle at each move.
        m_anchor = m_target->controlPoint(id, &found);
    } else if (id >= 8 && id <= 11) {
        setState(Rotate);
        m_anchor = m_target->controlPoint(id, &found);
    } else if (id == InteractiveObject::kBodyId) {
        setState(Move);
        // The marker is only put into the scene here, hidden; the first move of the drag places
        // and shows it.
        if (isSnapGridEnabled()) {
            VertexCollisionItem* marker = ensureSnapMarker();
            marker->hide();
            if (marker->scene() != scene) {
                if (marker->scene())
                    marker->scene()->removeItem(marker);
                scene->addItem(marker);
            }
        }
    } else if (id >= InteractiveObject::kFirstNodeId) {
        setState(Node);
        return true;
    } else {
        return true;
    }
    // Reached for scale, skew, rotate and move; a node drag has returned above and does not pass
    // here.
    m_target->resetPreview();
    return true;
}

bool PickTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // Returns without quit, as the press has already set the tool to Idle. The menu opens where
    // the button went down, not where it was released.
    if (event->button() == Qt::RightButton) {
        QGraphicsView* view = scene->view();
        if (view)
            showContextMenu(view->viewport()->mapToGlobal(view->mapFromScene(pressPoint())), scene);
        return false;
    }
    if (event->button() != Qt::LeftButton)
        return false;

    // The range test below relies on the enum keeping Scale, Skew and Rotate between Move and
    // Node; a state placed outside would never be committed.
    const int s = state();
    if (s == RubberBand) {
        // The modifier test is exact too: Ctrl alone passes true to selectAtPoint, Ctrl with Shift
        // does not.
        if (dragState() == Dragging)
            scene->selectInRect(dragRect());
        else if (dragState() == Clicked)
            scene->selectAtPoint(currentPoint(), event->modifiers() == Qt::ControlModifier);
    } else if (s >= Move && s <= Node && m_target) {
        // Keep the target alive through the commit: the document's notice re-reads the scene.
        const QSharedPointer<InteractiveObject> target = m_target;
        if (dragState() == Dragging) {
            target->commitPreview();
        } else if (dragState() == Clicked) {
            target->commitPreview();
            // A click on a frame handle switches between the scale and the rotate/skew handles.
            if (isFrameHandle(hoveredHandle()))
                target->toggleAltHandles();
        }
    }
    // quit sets the hovered handle to -1, so the next move over a handle counts as a change and
    // brings its cursor back.
    setViewCursor(scene, cursorForTool(ToolType::Pick));
    quit();
    return true;
}

void PickTool::showContextMenu(const QPoint& globalPos, Scene* scene)
{
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (!docScene)
        return;

    CMenu menu;
    addAction(menu, tr("Cancel select"), CancelSelect);
    addAction(menu, tr("Invert Selection") + QStringLiteral("(Ctrl+I)"), InvertSelection);
    menu.addSeparator();

    // Locked objects count here, so a selection of locked objects alone still gets the selection's
    // menu and not the empty one.
    const ObjectList selected = scene->selectedObjects(true);
    const size_t n = selected.size();
    if (n == 0) {
        addAction(menu, tr("Return To Center Point"), ReturnToCenter);
        QAction* snap = addAction(menu, tr("Snap grid"), SnapGrid);
        snap->setCheckable(true);
        snap->setChecked(isSnapGridEnabled());
        menu.addSeparator();
        addAction(menu, tr("Paster") + QStringLiteral("(Ctrl+V)"), Paste);
    } else {
        addAction(menu, tr("Center") + QStringLiteral("(C)"), CenterSelection);
        addAction(menu, Translate::actionName(31) + QStringLiteral("..."), Transform);
        addAction(menu, Translate::actionName(26) + QStringLiteral("..."), DashedLine);
        menu.addSeparator();
        if (n == 1 && isPicture(selected.front())) {
            addAction(menu, tr("Picture Editing"), PictureEditing);
            menu.addSeparator();
            addAction(menu, tr("Convert To Vectorgraph"), ConvertToVectors);
            menu.addSeparator();
        }
        addAction(menu, tr("Cut") + QStringLiteral("(Ctrl+X)"), Cut);
        addAction(menu, tr("Copy") + QStringLiteral("(Ctrl+C)"), Copy);
        addAction(menu, tr("Remove") + QStringLiteral("(Delete)"), Remove);
        menu.addSeparator();
        addAction(menu, tr("Move up"), MoveUp);
        addAction(menu, tr("Move top"), MoveTop);
        addAction(menu, tr("Move down"), MoveDown);
        addAction(menu, tr("Move bottom"), MoveBottom);
    }

    QAction* chosen = nullptr;
    // A hook picks the entry in place of exec, which would block until the user chooses.
    if (menuHook())
        chosen = menuHook()(menu);
    else
        chosen = menu.exec(globalPos);
    if (!chosen)
        return;
    // An action without a code, such as one that addAction did not make, leaves ok false and runs
    // nothing.
    bool ok = false;
    const int code = chosen->property(kActionType).toInt(&ok);
    if (ok)
        runMenuAction(code, docScene);
}

// Works in two passes: the first stops the listed codes when the edit right is missing, the second
// carries the command out. A new command that edits the document has to be entered in both.
void PickTool::runMenuAction(int code, Scene* scene)
{
    auto* docScene = qobject_cast<DocScene*>(scene);
    if (!docScene)
        return;
    switch (code) {
    case Cut:
    case Remove:
    case Paste:
    case CenterSelection:
    case ConvertToVectors:
    case PictureEditing:
    case MoveUp:
    case MoveDown:
    case MoveTop:
    case MoveBottom:
    case DashedLine:
        // Every edit of the document needs the right, not only the handle drags.
        if (!checkEditPermission())
            return;
        break;
    default:
        break;
    }

    switch (code) {
    case CancelSelect:
        docScene->setObjectsSelected(docScene->selectedObjects(false), false);
        break;
    case Transform:
    case DashedLine:
        // Both are main commands on the selection, run as the menus run them.
        if (AppShell* shell = AppShell::instance())
            shell->runMainAct(code == Transform ? MainActionId::Transform : MainActionId::ConvertToDashedLine);
        else
            CMessageBox::show(nullptr, tr("该功能暂不可用。"), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    case SnapGrid:
        // The main window keeps its view action's tick with the switch.
        if (AppShell* shell = AppShell::instance())
            shell->setSnapGrid(!isSnapGridEnabled(), true);
        else
            applySnapGridSetting(!isSnapGridEnabled(), true);
        break;
    case Cut:
        docScene->cutSelection();
        break;
    case Copy:
        docScene->copySelection();
        break;
    case Remove:
        // Only the unlocked part of the selection is handed over, so locked objects stay in the
        // document.
        docScene->removeObjects(docScene->selectedObjects(false));
        break;
    case Paste:
        docScene->paste(nullptr, 1);
        break;
    // The others are gathered before anything is changed, so each isSelected test sees the old
    // selection. Locked objects are passed over.
    case InvertSelection: {
        ObjectList others;
        for (const QSharedPointer<InteractiveObject>& object : docScene->objects()) {
            const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
            if (entity && !entity->isSelected() && !object->isLocked())
                others.push_back(object);
        }
        docScene->setSelection(others, true);
        break;
    }
    case CenterSelection: {
        const UiParam param = UiParam::get();
        // With markType 2 and a work area 300 wide the selection goes to (150,0); with other types
        // it goes to (0,0).
        const double x = param.markType == 2 ? param.workAreaWidth / 2.0 : 0.0;
        docScene->moveSelectionTo(QPointF(x, 0));
        break;
    }
    case ReturnToCenter:
        if (DocView* view = docScene->docView())
            view->zoomArea();
        break;
    case PictureEditing: {
        // With the one picture locked the unlocked selection is empty and nothing opens.
        const ObjectList unlocked = docScene->selectedObjects(false);
        if (unlocked.empty() || !isPicture(unlocked.front()))
            return;
        if (pictureEditor())
            pictureEditor()(docScene);
        else
            CMessageBox::show(nullptr, tr("图片编辑器暂不可用。"), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    }
    case ConvertToVectors: {
        // The selected pictures go to the picture tool; a locked picture is not in the
        // unlocked selection and stays as it is.
        ObjectList pictures;
        for (const QSharedPointer<InteractiveObject>& object : docScene->selectedObjects(false))
            if (isPicture(object))
                pictures.push_back(object);
        if (pictures.empty())
            return;
        // The cast gives null for a missing tool as well as for one of another class, and both end
        // in the failure message.
        auto* tool = dynamic_cast<PictureTool*>(DrawToolInteractive::instance()->tool(ToolType::Picture));
        if (tool)
            tool->convertToVectors(docScene, pictures);
        else
            CMessageBox::show(nullptr, Translate::textOperationFailed(), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    }
    // Up and top mean towards the start of the object order, down and bottom towards its end.
    case MoveUp:
        docScene->moveSelectionEarlier();
        break;
    case MoveDown:
        docScene->moveSelectionLater();
        break;
    case MoveTop:
        docScene->moveSelectionToStart();
        break;
    case MoveBottom:
        docScene->moveSelectionToEnd();
        break;
    default:
        break;
    }
}
