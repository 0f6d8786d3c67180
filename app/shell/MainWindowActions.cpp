// The main window's command actions: the four action factories, the file menu, the five command
// tool bars (kept hidden: the top edit tool bar is the visible command surface), the node-edit
// tool bar, the view toggles, and the enabled state of the edit commands by the current document.

#include "MainWindowKEV.h"
#include "ui_MainWindow.h"

#include "canvas/items/InteractiveObject.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/MainActionId.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "shape/ShapeEntity.h"
#include "widgets/controls/CAction.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <initializer_list>

namespace {

// What the selection of the current document offers, gathered once per update.
struct SelectionState {
    bool doc = false; // a document tab is current
    // Locked objects are left out, so a selection of two free objects and one locked one counts as
    // 2 and satisfies Need::Two but not Need::Three.
    int count = 0; // selected objects without a lock
    bool group = false; // one of them is a group
    // Not the opposite of unlocked: a mixed selection sets both, and then LockSelection and
    // UnlockSelection are enabled together.
    bool locked = false;
    bool unlocked = false;
    bool visible = false;
    bool hidden = false;
    bool real = false;
    bool text = false;
    bool readable = false;
    bool undo = false;
    bool redo = false;
    // The only flag that does not come from the scene handed to selectionState; it still counts
    // for nothing while no document is current.
    bool paste = false;
};

// When an action is enabled; Unmanaged leaves it as it is. Every condition also needs a document.
enum class Need {
    Unmanaged,
    Document,
    Some,
    Two,
    Three,
    ExactlyOne,
    OneGroup,
    Paste,
    Undo,
    Redo,
    Unlocked,
    Locked,
    Hidden,
    Visible,
    Real,
    Text,
    Readable
};

// Answers for one condition from the gathered state alone, so every rule of one update is judged
// by the same snapshot.
bool met(Need need, const SelectionState& s)
{
    // This test comes before the switch, so without a document even Need::Document fails and every
    // managed command goes grey.
    if (!s.doc)
        return false;
    // There is no default branch: a value added to Need without a case falls through to the final
    // false, which keeps its commands disabled.
    switch (need) {
    // updateActionStates skips Unmanaged before it calls here, so this case only completes the
    // switch and decides nothing for the table.
    case Need::Unmanaged:
    case Need::Document:
        return true;
    case Need::Some:
        return s.count >= 1;
    case Need::Two:
        return s.count >= 2;
    case Need::Three:
        return s.count >= 3;
    case Need::ExactlyOne:
        return s.count == 1;
    case Need::OneGroup:
        // The count is tested as well as the flag, because the flag only says that a group was
        // found: a group selected together with another unlocked object gives 2 and leaves Split
        // and UnGroup disabled.
        return s.count == 1 && s.group;
    case Need::Paste:
        return s.paste;
    case Need::Undo:
        return s.undo;
    case Need::Redo:
        return s.redo;
    case Need::Unlocked:
        return s.unlocked;
    case Need::Locked:
        return s.locked;
    case Need::Hidden:
        return s.hidden;
    case Need::Visible:
        return s.visible;
    case Need::Real:
        return s.real;
    case Need::Text:
        return s.text;
    case Need::Readable:
        return s.readable;
    }
    return false;
}

// One row of the enable table. The two needs are separate because a command may differ by place:
// with three unlocked objects selected, Fill is disabled in the tool bars (ExactlyOne) and enabled
// in the menus (Some). The id list does not own its elements; they live as long as the static
// table does, so a StateRule built as a temporary and copied out would be left with a dangling
// list.
struct StateRule {
    std::initializer_list<MainActionId> ids;
    Need toolBar;
    Need menu;
};

// Short so that the table's columns stay readable. In a row it means that the command's state in
// that place is left to whoever set it last.
constexpr Need U = Need::Unmanaged;
using A = MainActionId;

// The enable rules of the edit commands, in the tool bars and in the menus.
const StateRule kStateRules[] = {
    {{A::Cut, A::Copy}, Need::Some, Need::Some},
    {{A::Paste}, Need::Paste, Need::Paste},
    {{A::Undo}, Need::Undo, Need::Undo},
    {{A::Redo}, Need::Redo, Need::Redo},
    {{A::Combine, A::Group}, Need::Two, Need::Two},
    {{A::Split, A::UnGroup}, Need::OneGroup, Need::OneGroup},
    {{A::Fill}, Need::ExactlyOne, Need::Some},
    {{A::RemoveSelection}, Need::Some, U},
    {{A::SelectByPen}, Need::Document, U},
    {{A::LockSelection}, Need::Unlocked, U},
    {{A::UnlockSelection}, Need::Locked, U},
    {{A::MoveToOrigin, A::HorizontalMirror, A::VerticalMirror}, Need::Some, U},
    {{A::Show}, Need::Hidden, U},
    {{A::Hide}, Need::Visible, U},
    {{A::AlignLeft, A::AlignRight, A::AlignTop, A::AlignBottom, A::AlignCenter, A::AlignVerticalCenters,
      A::AlignHorizontalCenters},
     Need::Two,
     U},
    {{A::DistributeVertically, A::DistributeHorizontally}, Need::Three, U},
    {{A::ConvertToBezier, A::ConvertToDashedLine, A::RemoveIntersections, A::AutoConnect}, U, Need::Real},
    {{A::SplitText}, U, Need::Text},
    {{A::SerialNumberIncrease, A::SerialNumberDecrease, A::SerialNumberReset, A::ChangeText}, U, Need::Readable},
    {{A::Array}, U, Need::Some},
    {{A::Unnamed113}, U, Need::Some},
};

// Turns the scene into the flags that met() tests. Each early exit returns the default state, in
// which doc is false and so every managed command is disabled.
SelectionState selectionState(const DocSceneHandle& scene)
{
    SelectionState s;
    // The handle is tested first since the other two tests go through it. The doc() test also
    // covers the undo and redo lists read below, which are reached through that pointer.
    if (!scene || scene->isDocument() != 1 || !scene->doc())
        return s;
    s.doc = true;
    // The unlocked objects are what the commands act on; the scene keeps what it found of them
    // until the selection or the objects change.
    const Scene::SelectionExtent& extent = scene->selectionExtent();
    // Both results are held by reference, not copied; they are read out at once, before anything
    // here could change the selection.
    const Scene::SelectionKinds& kinds = scene->selectionKinds();
    s.locked = extent.anyLocked;
    s.count = int(extent.unlocked);
    s.unlocked = extent.unlocked > 0;
    s.group = kinds.group;
    s.visible = kinds.visible;
    s.hidden = kinds.hidden;
    s.real = kinds.real;
    s.text = kinds.text;
    s.readable = kinds.readable;
    // Undo and redo depend on the document's lists and not on the selection, so they stay
    // available with nothing selected.
    s.undo = !scene->doc()->getUndoList().empty();
    s.redo = !scene->doc()->getRedoList().empty();
    s.paste = DocScene::canPaste();
    return s;
}

// Edge of the square command icons in pixels, tied to the font size. The fraction is cut off, not
// rounded: an em of 16 gives 19.2 and so 19.
int iconEdge()
{
    return int(ostrivane::Style_OneEmSize() * 1.2);
}

// Compares an action's number with the one wanted. A plain QAction, such as the entry of a
// submenu, fails the cast and never matches; a CAction without a value does not match either, not
// even when the value asked for is 0.
bool hasValue(QAction* action, int value)
{
    auto* c = qobject_cast<CAction*>(action);
    return c && c->hasValue() && c->value().toInt() == value;
}

} // namespace

// ---- Factories ------------------------------------------------------------------------------------

CAction* MainWindow::addActionWithSlot(QWidget* widget, const ActionSet& set, const QObject* receiver, const char* slot)
{
    // Most of these pictures show only in bars and menus that may never open: read when first drawn.
    const QIcon icon = set.size > 0 ? ostrivane::Icon_CachedWhenUsed(set.icon, set.size, set.size) : QIcon(set.icon);
    // Owned by the widget that shows it, so a rebuilt tool bar takes its actions along.
    auto* action = new CAction(icon, set.text, widget);
    // Being the action's parent does not make the widget show it; this call does, and it also puts
    // the action in the actions() list that findAction walks.
    widget->addAction(action);
    // The number is the action's only link to its command: findAction, the check-mark updates and
    // slot_nodeEditTool read it back, so it must be set before the action is used.
    action->setValue(set.id);
    action->setToolTip(set.tip);
    // The slot arrives as text from the SLOT macro, so Qt matches it at run time: a misspelt name
    // still compiles, prints a warning and leaves the action without effect.
    connect(action, SIGNAL(triggered(bool)), receiver, slot);
    return action;
}

// Every entry made here ends in the one slot_mainAct, which gets no argument; which command was
// meant has to come from the action itself.
CAction* MainWindow::addMenuAction(QWidget* widget, const ActionSet& set)
{
    return addActionWithSlot(widget, set, this, SLOT(slot_mainAct()));
}

// Works like addActionWithSlot but lets id 0 stand for a separator. makeBar relies on this: it
// passes MainActionId::None for its separators, so idOf must keep giving 0 for None.
CAction* MainWindow::addToolActionWithSlot(QToolBar* bar, const ActionSet& set, const QObject* receiver,
                                           const char* slot, bool visible)
{
    auto* action = new CAction(ostrivane::Icon_CachedWhenUsed(set.icon, set.size, set.size), set.text, bar);
    bar->addAction(action);
    action->setValue(set.id);
    action->setToolTip(set.tip);
    action->setVisible(visible);
    // A separator is not connected, so it can never send a command, but it has been given the
    // value 0 like any other action and hasValue() is true for it.
    if (set.id != 0)
        connect(action, SIGNAL(triggered(bool)), receiver, slot);
    else
        action->setSeparator(true);
    return action;
}

CAction* MainWindow::addToolAction(QToolBar* bar, const ActionSet& set)
{
    return addToolActionWithSlot(bar, set, this, SLOT(slot_mainAct()), true);
}

// ---- Building -------------------------------------------------------------------------------------

void MainWindow::initCommandActions()
{
    // One edge for menu pictures, tool-bar pictures and the bars' icon size, measured once; a
    // later change of the font size does not reach the icons built here.
    const int s = iconEdge();
    auto image = [](const char* file) { return ostrivane::Theme_ImagePath(QString::fromLatin1(file)); };

    // File menu; "Recently used" carries the recent-file menu.
    struct MenuEntry {
        MainActionId id;
        const char* icon;
    };
    const MenuEntry fileEntries[]
        = {{A::NewFile, "file_new.png"},       {A::OpenFile, "file_open.png"}, {A::SaveFile, "file_save.png"},
           {A::SaveFileAs, "file_saveas.png"}, {A::CloseFile, nullptr},        {A::RecentlyUsed, nullptr}};
    for (const MenuEntry& e : fileEntries) {
        // An entry without a picture passes size 0, which makes addActionWithSlot build an empty
        // QIcon instead of asking the picture cache for a file with no name.
        CAction* action
            = addMenuAction(ui->menu_file, {e.icon ? image(e.icon) : QString(), Translate::actionName(idOf(e.id)),
                                            QString(), idOf(e.id), e.icon ? s : 0});
        if (e.id == A::NewFile)
            action->setCheckable(true);
        if (e.id == A::RecentlyUsed) {
            // The pointer is taken as it is now, so m_recentMenu has to exist before this method
            // runs; otherwise the entry opens no submenu.
            action->setMenu(m_recentMenu);
            m_recentAction = action;
        }
    }

    // Only created here. It joins the window further down, when it is put in the tool layout in
    // front of the node-edit bar.
    m_drawToolBar = createDrawToolBar();

    // Command tool bars: (id, picture) with None for a separator.
    struct ToolEntry {
        MainActionId id;
        const char* icon;
    };
    // Builds one bar, docks it at the top and hides it. Hidden bars still matter: their actions
    // are found by findAction and get their enabled state like visible ones. The actions have no
    // text, only the command name as tool tip.
    auto makeBar = [&](const char* name, std::initializer_list<ToolEntry> entries) {
        auto* bar = new QToolBar(this);
        // QMainWindow identifies tool bars by object name when it saves and restores their layout,
        // so these names must be unique and should stay the same.
        bar->setObjectName(QString::fromLatin1(name));
        bar->setIconSize(QSize(s, s));
        addToolBar(Qt::TopToolBarArea, bar);
        for (const ToolEntry& e : entries) {
            // Separators have a null picture name, so both the picture and the name look-up are
            // skipped for them.
            const bool separator = e.id == A::None;
            addToolAction(bar, {separator ? QString() : image(e.icon), QString(),
                                separator ? QString() : Translate::actionName(idOf(e.id)), idOf(e.id), s});
        }
        bar->hide();
        return bar;
    };
    const ToolEntry separator {A::None, nullptr};
    m_fileToolBar = makeBar("FileToolBar", {{A::NewFile, "file_new.png"},
                                            {A::OpenFile, "file_open.png"},
                                            {A::SaveFile, "file_save.png"},
                                            separator,
                                            {A::Cut, "cut.png"},
                                            {A::Copy, "copy.png"},
                                            {A::Paste, "paste.png"},
                                            separator,
                                            {A::Undo, "undo.png"},
                                            {A::Redo, "redo.png"},
                                            separator,
                                            {A::Combine, "combine.png"},
                                            {A::Split, "split.png"},
                                            {A::Group, "group.png"},
                                            {A::UnGroup, "ungroup.png"},
                                            separator,
                                            {A::Fill, "fill.png"},
                                            separator,
                                            {A::Sort, "sort.png"}});
    // The look-up goes through the member m_fileToolBar, so it can succeed only after the
    // assignment above. Bars not built yet are passed over as null.
    if (CAction* sort = findAction(A::Sort, true))
        sort->setCheckable(true);
    m_selectToolBar = makeBar("SelectToolBar", {{A::SelectAll, "select_all.png"},
                                                {A::ReverseSelection, "unselect.png"},
                                                {A::RemoveSelection, "remove.png"},
                                                {A::LockSelection, "lock_select.png"},
                                                {A::UnlockSelection, "unlock_select.png"},
                                                {A::UnlockAll, "unlock_all.png"},
                                                {A::MoveToOrigin, "moveCenter.png"},
                                                {A::SelectByPen, "select_pen.png"},
                                                {A::HorizontalMirror, "mirro_hor.png"},
                                                {A::VerticalMirror, "mirror_ver.png"},
                                                {A::ShowPaths, "path_show.png"},
                                                {A::Show, "visible_on.png"},
                                                {A::Hide, "visible_off.png"}});
    if (CAction* paths = findAction(A::ShowPaths, true))
        paths->setCheckable(true);
    m_zoomToolBar = makeBar("ZoomToolBar", {{A::ZoomOut, "zoom_out.png"},
                                            {A::ZoomIn, "zoom_in.png"},
                                            {A::ViewSelection, "zoom_select.png"},
                                            {A::ViewAll, "zoom_all.png"},
                                            {A::ViewWorkspace, "zoom_page.png"}});
    m_alignToolBar = makeBar("AlignToolBar", {{A::AlignLeft, "align_left.png"},
                                              {A::AlignRight, "align_right.png"},
                                              {A::AlignTop, "align_top.png"},
                                              {A::AlignBottom, "align_bottom.png"},
                                              {A::AlignCenter, "align_center.png"},
                                              {A::AlignHorizontalCenters, "align_horcenter.png"},
                                              {A::AlignVerticalCenters, "align_vercenter.png"},
                                              {A::DistributeHorizontally, "align_horarrange.png"},
                                              {A::DistributeVertically, "align_verarrange.png"}});
    // The break goes after the bars added so far, so the sort bar, docked later in this method,
    // starts a new row.
    addToolBarBreak(Qt::TopToolBarArea);

    // Node-edit tool bar beside the draw tool bar; shown while the edit tool is current.
    m_nodeToolBar = new QToolBar(this);
    m_nodeToolBar->setObjectName(QStringLiteral("NodeToolBar"));
    m_nodeToolBar->setOrientation(Qt::Vertical);
    m_nodeToolBar->setIconSize(QSize(s, s));
    // The order of these two calls sets the order on screen: draw tools first, node tools next to
    // them. Neither bar is docked in a tool-bar area.
    m_toolWidgetLayout->addWidget(m_drawToolBar);
    m_toolWidgetLayout->addWidget(m_nodeToolBar);
    // (node operation bit, picture)
    struct NodeEntry {
        int bit;
        const char* icon;
    };
    // Each number is a single bit because it serves twice: as the operation handed to
    // nodeOperation and as the flag tested against the mask in slot_nodeEditChanged.
    static const NodeEntry kNodeEntries[]
        = {{1, "node_add.png"},      {2, "node_remove.png"},     {4, "node_fusion.png"},     {8, "node_separate.png"},
           {16, "node_toline.png"},  {32, "node_toarc.png"},     {64, "node_tobezier.png"},  {128, "node_sharp.png"},
           {256, "node_smooth.png"}, {512, "node_symmetry.png"}, {1024, "node_reverse.png"}, {2048, "node_close.png"},
           {4096, "node_align.png"}};
    int mode = 0;
    for (const NodeEntry& e : kNodeEntries) {
        CAction* action
            = addToolActionWithSlot(m_nodeToolBar, {image(e.icon), QString(), Translate::nodeEditName(e.bit), e.bit, s},
                                    this, SLOT(slot_nodeEditTool()), true);
        // Of the bits in the table only 128, 256 and 512 lie in this range, so mode runs from 0 to
        // 2 and m_nodeModeActions must have room for three. A further bit in the range would need
        // a larger array.
        if (e.bit >= 128 && e.bit <= 512) {
            action->setCheckable(true);
            m_nodeModeActions[mode++] = action;
        }
    }
    m_nodeToolBar->hide();
    // A mask of 0 shares no bit with any button, so all of them start disabled until the edit tool
    // reports what is possible.
    slot_nodeEditChanged(0);
    // The unique connection keeps a repeated connect from running the slot twice for each change
    // of the mask.
    connect(DrawToolInteractive::instance(), &DrawToolInteractive::signal_nodeEditMask_changed, this,
            &MainWindow::slot_nodeEditChanged, Qt::UniqueConnection);

    // findAction does not search this bar, nor the node-edit bar, so a rule in kStateRules for
    // these commands would have no effect.
    m_sortToolBar = makeBar("SortToolBar", {{A::ArrangeBottomLeftUpwards, "sort_ver_leftbottom.png"},
                                            {A::ArrangeTopRightDownwards, "sort_ver_righttop.png"},
                                            {A::ArrangeBottomLeftRightwards, "sort_hor_leftbottom.png"},
                                            {A::ArrangeTopRightLeftwards, "sort_hor_righttop.png"}});

    // View toggles.
    for (MainActionId id : {A::ShowGrid, A::ShowRuler, A::GridSnap})
        addMenuAction(ui->menu_state, {QString(), Translate::actionName(idOf(id)), QString(), idOf(id), 0})
            ->setCheckable(true);
    // Hides only the menu's title in the menu bar. The three toggles stay in the menu, where
    // updateViewChecks keeps their marks.
    ui->menu_state->menuAction()->setVisible(false);

    connect(ui->action_systemSetting, &QAction::triggered, this, &MainWindow::slot_systemSetting);
    connect(ui->action_about, &QAction::triggered, this, &MainWindow::slot_about);
    // Shortcuts and the window's own signal_mainAct end in the same slot. These are plain
    // connections, which add up: running this method a second time would have each shortcut
    // handled twice.
    connect(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered, this, &MainWindow::slot_signale_mainAct);
    connect(this, &MainWindow::signal_mainAct, this, &MainWindow::slot_signale_mainAct);
}

// ---- Look-up and states ---------------------------------------------------------------------------

CAction* MainWindow::findAction(MainActionId id, bool inToolBars) const
{
    // The id is looked for in the order of this list and the first hit wins, so an id present in
    // two bars is found only in the earlier one. Only actions placed directly in a menu are seen,
    // not those inside its submenus; the file and view menus are not searched at all.
    QList<QWidget*> places;
    if (inToolBars)
        places = {m_fileToolBar, m_zoomToolBar, m_alignToolBar, m_selectToolBar, m_drawToolBar};
    else
        places = {ui->menu_edit, ui->menu_modify, ui->menu_check};
    for (QWidget* place : places) {
        if (!place)
            continue;
        for (QAction* action : place->actions()) {
            // The plain cast is allowed because hasValue has already proved with qobject_cast that
            // the action is a CAction.
            if (hasValue(action, idOf(id)))
                return static_cast<CAction*>(action);
        }
    }
    return nullptr;
}

// A command missing from the chosen place is passed over silently, so a rule may name an id before
// its menu or bar is filled.
void MainWindow::setActionEnabled(MainActionId id, bool on, bool inToolBars)
{
    if (CAction* action = findAction(id, inToolBars))
        action->setEnabled(on);
}

// Brings the edit commands in line with m_currentDoc as it is at this moment. With two unlocked
// objects selected, neither a group, Combine is enabled, UnGroup is disabled and the Distribute
// commands stay disabled, as they need three.
void MainWindow::updateActionStates()
{
    const SelectionState state = selectionState(m_currentDoc);
    for (const StateRule& rule : kStateRules) {
        for (MainActionId id : rule.ids) {
            // The two places are handled independently, so Unmanaged in one column does not stop
            // the other from being updated.
            if (rule.toolBar != Need::Unmanaged)
                setActionEnabled(id, met(rule.toolBar, state), true);
            if (rule.menu != Need::Unmanaged)
                setActionEnabled(id, met(rule.menu, state), false);
        }
    }
}

// ---- View marks and the snap switch ----------------------------------------------------------------

void MainWindow::updateViewChecks(const UiParam& record)
{
    // setChecked sends toggled but not triggered, and the commands hang on triggered, so bringing
    // the marks up to date does not run the commands again.
    for (QAction* action : ui->menu_state->actions()) {
        auto* c = qobject_cast<CAction*>(action);
        if (!c || !c->hasValue())
            continue;
        switch (MainActionId(c->value().toInt())) {
        case A::ShowGrid:
            c->setChecked(record.showGrid);
            break;
        case A::ShowRuler:
            c->setChecked(record.showRuler);
            break;
        case A::GridSnap:
            c->setChecked(record.isSnapGrid);
            break;
        default:
            break;
        }
    }
}

// Here the entries' values are read as bits of the mask: with mask 5 the entries valued 1 and 4
// are checked and the one valued 2 is not.
void MainWindow::updateViewMenuChecks(int mask)
{
    for (QAction* action : ui->menu_check->actions()) {
        if (auto* c = qobject_cast<CAction*>(action); c && c->hasValue())
            c->setChecked((mask & c->value().toInt()) != 0);
    }
}

// The marks are taken from UiParam::get() after the setting has been applied, not from the
// argument, so they show what the record then holds. The order of the two calls therefore matters.
void MainWindow::setSnapGrid(bool on, bool store)
{
    applySnapGridSetting(on, store);
    updateViewChecks(UiParam::get());
}

void MainWindow::setStatusStripVisible(bool on, bool store)
{
    statusBar()->setVisible(on);
    // With store false the strip changes for now only and the remembered choice under UI/StatusBar
    // stays as it was.
    if (store)
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), on ? 1 : 0);
}

void MainWindow::initSnapGrid()
{
    // A missing entry counts as off, and any number other than 0 as on. The value has just been
    // read from the store, so it is not written back.
    setSnapGrid(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), 0) != 0, false);
}

// ---- Node editing ---------------------------------------------------------------------------------

void MainWindow::slot_nodeEditChanged(int mask)
{
    // The bar may not have been built yet when a mask arrives; there is nothing to update then.
    if (!m_nodeToolBar)
        return;
    for (QAction* action : m_nodeToolBar->actions()) {
        // Each button follows its own bit: mask 3 enables the buttons for 1 and 2 and disables the
        // other eleven.
        if (auto* c = qobject_cast<CAction*>(action); c && c->hasValue())
            c->setEnabled((mask & c->value().toInt()) != 0);
    }
}

void MainWindow::slot_nodeEditTool()
{
    // The button is known only through sender(), so this works as a slot of the action's signal;
    // called directly it finds no sender and does nothing.
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    const int v = action->value().toInt();
    // The three transitions are a choice of one.
    if (v >= 128 && v <= 512) {
        // A click has already toggled the checkable button, so clicking the active one would leave
        // none checked. Setting all three by value checks it again and clears the other two.
        for (QAction* modeAction : m_nodeModeActions) {
            if (modeAction)
                modeAction->setChecked(hasValue(modeAction, v));
        }
    }
    DrawToolInteractive::instance()->nodeOperation(v, 0);
}
