/*
 * Finds tools by type in a list and remembers the current one as a type rather than a pointer, so
 * the lookup gives null when no such tool is registered. Mouse events first update the pointer
 * state shared through DrawTool and then reach the current tool. setTool quits the old tool,
 * changes the type, activates the new tool on the current scene and announces the result last;
 * tools call back into it through finish, so it has to cope with nested switches.
 */
#include "DrawToolInteractive.h"

#include "DrawTool.h"
#include "EditTool.h"
#include "ImportTools.h"
#include "PencilTool.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/Scene.h"

#include <QGraphicsSceneMouseEvent>

DrawToolInteractive* DrawToolInteractive::instance()
{
    static DrawToolInteractive* registry = new DrawToolInteractive;
    return registry;
}

namespace {

// Made while the library loads, so that every scene and view finds the registry installed.
DrawToolInteractive* const g_registry = DrawToolInteractive::instance();

} // namespace

DrawToolInteractive::DrawToolInteractive()
{
    // Views and windows may follow tool changes through queued connections.
    qRegisterMetaType<ToolType>("ToolType");
    install(this);
}

DrawToolInteractive::~DrawToolInteractive()
{
    qDeleteAll(m_tools);
    m_tools.clear();
}

void DrawToolInteractive::deleteTools()
{
    // The list is copied and the state reset before any tool is deleted, so a call back into the
    // registry from a destructor finds no current tool instead of one half destroyed. The
    // node-edit flag is dropped without a signal.
    const QList<DrawTool*> tools = m_tools;
    m_tools.clear();
    m_current = ToolType::None;
    m_nodeEditing = false;
    qDeleteAll(tools);
}

void DrawToolInteractive::registerTool(DrawTool* tool)
{
    // Runs from the DrawTool constructor, when the derived part of the tool does not exist yet:
    // only the type may be used here, no overridden method.
    if (!tool || this->tool(tool->toolType()))
        return;
    m_tools.append(tool);
}

DrawTool* DrawToolInteractive::tool(ToolType type) const
{
    for (DrawTool* t : m_tools)
        if (t->toolType() == type)
            return t;
    return nullptr;
}

DrawTool* DrawToolInteractive::currentTool() const
{
    return tool(m_current);
}

bool DrawToolInteractive::isCurrentTool(ToolType type) const
{
    const DrawTool* current = currentTool();
    return current && current->toolType() == type;
}

namespace {

// Created on first use, so the source can be installed or read without depending on the
// initialisation order of static objects.
DrawToolInteractive::SceneSource& sceneSource()
{
    static DrawToolInteractive::SceneSource source;
    return source;
}

} // namespace

void DrawToolInteractive::setCurrentSceneSource(SceneSource source)
{
    sceneSource() = std::move(source);
}

Scene* DrawToolInteractive::currentScene()
{
    const SceneSource& source = sceneSource();
    return source ? source() : nullptr;
}

void DrawToolInteractive::setTool(ToolType type)
{
    if (type == m_current)
        return;
    DrawTool* old = currentTool();
    // Entering the material tool leaves the old tool's state and items in place.
    if (old && type != ToolType::Material)
        old->quit();
    // Set after the old tool's quit, which still sees itself as current, and before activation, so
    // that a nested setTool starts from the new type.
    m_current = type;
    // The signal goes out only on a change of mode: rectangle to node edit sends true, node edit
    // to pick sends false, pick to rectangle sends nothing.
    if (type == ToolType::Edit) {
        m_nodeEditing = true;
        emit signal_nodeEdit_changed(true);
    } else if (m_nodeEditing) {
        m_nodeEditing = false;
        emit signal_nodeEdit_changed(false);
    }
    // Without a current document nothing is activated; the tool starts with the next event in a
    // scene.
    if (DrawTool* tool = currentTool()) {
        if (Scene* scene = currentScene()) {
            if (auto* view = qobject_cast<DocView*>(scene->view()))
                view->setToolCursor(type);
            if (type == ToolType::Picture) {
                // Starts with finish: the pick tool is current before the dialog opens.
                static_cast<PictureTool*>(tool)->importByDialog(scene);
                // The nested switch has already announced the pick tool; without this the final
                // signal would name the picture tool as the current one.
                type = ToolType::Pick;
            } else if (type == ToolType::File) {
                // The file tool is a dialog and an import; the PDF tool follows a PDF, else the
                // pick tool, neither activated here.
                const bool notPdf = static_cast<FileTool*>(tool)->importByDialog(scene);
                // Only a type still at File is replaced, so a switch made during the import is
                // kept.
                if (m_current == ToolType::File)
                    m_current = notPdf ? ToolType::Pick : ToolType::Pdf;
                type = m_current;
            } else {
                tool->activate(scene);
            }
        }
    }
    // Also sent when there is no scene and nothing was activated, so listeners still follow the
    // chosen type.
    emit signal_tool_changed(type);
}

bool DrawToolInteractive::canDispatch(Scene* scene) const
{
    return currentTool() && scene && scene->view();
}

void DrawToolInteractive::mousePress(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (!canDispatch(scene))
        return;
    DrawTool::recordPress(event, scene);
    currentTool()->mousePressEvent(event, scene);
}

void DrawToolInteractive::mouseMove(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    const QPointF raw = event->scenePos();
    if (!canDispatch(scene))
        return;
    DrawTool::recordMove(event, scene);
    currentTool()->mouseMoveEvent(event, scene);
    // Stored after the handler, so that during a move the previous point is still the one of the
    // move before. With moves to x = 10 and then x = 14, the second handler sees previous 10 and
    // current 14, a step of 4.
    storeMousePosition(DrawTool::currentPoint());
    // Listeners get the position without adjustment or snapping, while the tools work with the
    // snapped one.
    emit signal_mousePositionChanged(raw);
}

void DrawToolInteractive::mouseRelease(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (!canDispatch(scene))
        return;
    // The left button already counts as released when the tool's handler runs, so the handler has
    // to tell a click from a drag by dragState, not by isLeftPressed.
    DrawTool::recordRelease(event, scene);
    currentTool()->mouseReleaseEvent(event, scene);
}

void DrawToolInteractive::mouseDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (!canDispatch(scene))
        return;
    DrawTool::recordDoubleClick(event, scene);
    currentTool()->mouseDoubleClickEvent(event, scene);
}

void DrawToolInteractive::sceneClosing(Scene* scene)
{
    DrawTool* current = currentTool();
    if (current && scene && scene->view())
        current->sceneClosing(scene);
}

void DrawToolInteractive::objectsChanged(Scene* scene)
{
    DrawTool* current = currentTool();
    // Changes in a scene other than the current document's are dropped; sceneClosing above has no
    // such test, because a tool may hold items in a scene that is not current.
    if (current && scene && scene == currentScene())
        current->objectsChanged(scene);
}

QPointF DrawToolInteractive::toolScenePosition(QGraphicsSceneMouseEvent* event, Scene* scene) const
{
    return DrawTool::scenePosition(event, scene);
}

bool DrawToolInteractive::undoInCurrentTool(Scene* scene)
{
    DrawTool* current = currentTool();
    // False, also without a current tool, leaves the step to the document's own history.
    return current && current->undo(scene);
}

bool DrawToolInteractive::redoInCurrentTool(Scene* scene)
{
    DrawTool* current = currentTool();
    return current && current->redo(scene);
}

void DrawToolInteractive::finishCurrentTool()
{
    if (DrawTool* current = currentTool())
        current->finish();
}

// Unlike finishCurrentTool, this stops the tool's work but leaves it current; no switch is made
// and no signal is sent from here.
void DrawToolInteractive::quitCurrentTool()
{
    if (DrawTool* current = currentTool())
        current->callQuit();
}

void DrawToolInteractive::paintCurrentTool(QPainter* painter)
{
    if (DrawTool* current = currentTool())
        current->paintOverlay(painter);
}

void DrawToolInteractive::setPencilWidthIndex(int index)
{
    if (PencilTool* pencil = pencilTool())
        pencil->setWidthIndex(index);
}

void DrawToolInteractive::resetPencil()
{
    if (PencilTool* pencil = pencilTool())
        pencil->reset();
}

// The leading :: selects the free function of the same name; without it this method would call
// itself without end.
void DrawToolInteractive::importDroppedFiles(DocScene* scene, const QString& files, PointF2d point)
{
    ::importDroppedFiles(scene, files, point);
}

void DrawToolInteractive::setNodeEditMask(int mask)
{
    emit signal_nodeEditMask_changed(mask);
}

void DrawToolInteractive::nodeOperation(int bit, quint64 argument)
{
    // Only the node-edit tool works on nodes.
    if (auto* edit = dynamic_cast<EditTool*>(currentTool()))
        edit->nodeOperation(bit, argument);
}

bool DrawToolInteractive::removeCurrentNode()
{
    // The cast gives null for another tool or none, and the false result then lets the caller
    // remove the selection.
    auto* edit = dynamic_cast<EditTool*>(currentTool());
    return edit && edit->removeCurrentNode();
}

void DrawToolInteractive::storeMousePosition(const QPointF& point)
{
    DrawTool::setPreviousPoint(point);
}

bool DrawToolInteractive::snapGrid() const
{
    return isSnapGridEnabled();
}

void DrawToolInteractive::setSnapGrid(bool on)
{
    setSnapGridEnabled(on);
}
