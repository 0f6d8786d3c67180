// The main window's command actions: the four action factories, the file menu, the five command
// tool bars (kept hidden: the top edit tool bar is the visible command surface), the node-edit
// tool bar, the view toggles, and the enabled state of the edit commands by the current document.

#include "MainWindowKEV.h"
#include "ui_MainWindow.h"

#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/utils/ImageCache.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CAction.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/translations/Translate.h"
#include "shape/ShapeEntity.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <initializer_list>

namespace {

// What the selection of the current document offers, gathered once per update.
struct SelectionState {
    bool doc = false;   // a document tab is current
    int count = 0;      // selected objects without a lock
    bool group = false; // one of them is a group
    bool locked = false;
    bool unlocked = false;
    bool visible = false;
    bool hidden = false;
    bool real = false;
    bool text = false;
    bool readable = false;
    bool undo = false;
    bool redo = false;
    bool paste = false;
};

// When an action is enabled; Unmanaged leaves it as it is. Every condition also needs a document.
enum class Need { Unmanaged, Document, Some, Two, Three, ExactlyOne, OneGroup, Paste, Undo, Redo, Unlocked, Locked, Hidden, Visible, Real, Text, Readable };

bool met(Need need, const SelectionState& s)
{
    if (!s.doc)
        return false;
    switch (need) {
    case Need::Unmanaged:
    case Need::Document: return true;
    case Need::Some: return s.count >= 1;
    case Need::Two: return s.count >= 2;
    case Need::Three: return s.count >= 3;
    case Need::ExactlyOne: return s.count == 1;
    case Need::OneGroup: return s.count == 1 && s.group;
    case Need::Paste: return s.paste;
    case Need::Undo: return s.undo;
    case Need::Redo: return s.redo;
    case Need::Unlocked: return s.unlocked;
    case Need::Locked: return s.locked;
    case Need::Hidden: return s.hidden;
    case Need::Visible: return s.visible;
    case Need::Real: return s.real;
    case Need::Text: return s.text;
    case Need::Readable: return s.readable;
    }
    return false;
}

struct StateRule {
    std::initializer_list<int> ids;
    Need toolBar;
    Need menu;
};

constexpr Need U = Need::Unmanaged;

// The enable rules of the edit commands, in the tool bars and in the menus.
const StateRule kStateRules[] = {
    {{12, 13}, Need::Some, Need::Some},             // cut, copy
    {{14}, Need::Paste, Need::Paste},               // paste
    {{16}, Need::Undo, Need::Undo},                 // undo
    {{15}, Need::Redo, Need::Redo},                 // redo
    {{17, 19}, Need::Two, Need::Two},               // combine, group
    {{18, 20}, Need::OneGroup, Need::OneGroup},     // split, ungroup
    {{21}, Need::ExactlyOne, Need::Some},           // fill
    {{43}, Need::Some, U},                          // remove selection
    {{44}, Need::Document, U},                      // select by pen
    {{45}, Need::Unlocked, U},                      // lock selection
    {{46}, Need::Locked, U},                        // unlock selection
    {{48, 49, 50}, Need::Some, U},                  // to origin, mirrors
    {{23}, Need::Hidden, U},                        // show
    {{24}, Need::Visible, U},                       // hide
    {{57, 58, 59, 60, 61, 64, 65}, Need::Two, U},   // align and centre
    {{62, 63}, Need::Three, U},                     // distributions
    {{25, 26, 34, 35}, U, Need::Real},              // to Bezier, dash line, intersections, connect
    {{27}, U, Need::Text},                          // split text
    {{36, 37, 38, 40}, U, Need::Readable},          // serial numbers, change text
    {{29}, U, Need::Some},                          // array
    {{113}, U, Need::Some},
};

SelectionState selectionState(const DocSceneHandle& scene)
{
    SelectionState s;
    if (!scene || scene->isDocument() != 1 || !scene->doc())
        return s;
    s.doc = true;
    const ObjectList free = scene->selectedObjects(false);
    s.count = int(free.size());
    for (const QSharedPointer<InteractiveObject>& object : free) {
        const ShapePtr entity = object->sdk_shape();
        s.group = s.group || (entity && entity->type() == kShapeGroup);
        s.unlocked = s.unlocked || !object->isLocked();
        if (object->isVisibleFlag())
            s.visible = true;
        else
            s.hidden = true;
    }
    for (const QSharedPointer<InteractiveObject>& object : scene->selectedObjects(true))
        s.locked = s.locked || object->isLocked();
    s.real = scene->hasSelectedRealShape();
    s.text = scene->hasSelectedText();
    s.readable = scene->hasSelectedReadable();
    s.undo = !scene->doc()->getUndoList().empty();
    s.redo = !scene->doc()->getRedoList().empty();
    s.paste = DocScene::canPaste();
    return s;
}

int iconEdge()
{
    return int(ostrivane::Style_OneEmSize() * 1.2);
}

bool hasCommandId(QAction* action, int id)
{
    auto* c = qobject_cast<CAction*>(action);
    return c && c->hasValue() && c->value().toInt() == id;
}

} // namespace

// ---- Factories ------------------------------------------------------------------------------------

CAction* MainWindow::addActionWithSlot(QWidget* widget, const ActionSet& set, const QObject* receiver, const char* slot)
{
    const QIcon icon = set.size > 0 ? ostrivane::Icon_Cached(set.icon, set.size, set.size) : QIcon(set.icon);
    // Owned by the widget that shows it, so a rebuilt tool bar takes its actions along.
    auto* action = new CAction(icon, set.text, widget);
    widget->addAction(action);
    action->setValue(set.id);
    action->setToolTip(set.tip);
    connect(action, SIGNAL(triggered(bool)), receiver, slot);
    return action;
}

CAction* MainWindow::addMenuAction(QWidget* widget, const ActionSet& set)
{
    return addActionWithSlot(widget, set, this, SLOT(slot_mainAct()));
}

CAction* MainWindow::addToolActionWithSlot(QToolBar* bar, const ActionSet& set, const QObject* receiver,
                                           const char* slot, bool visible)
{
    auto* action = new CAction(ostrivane::Icon_Cached(set.icon, set.size, set.size), set.text, bar);
    bar->addAction(action);
    action->setValue(set.id);
    action->setToolTip(set.tip);
    action->setVisible(visible);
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
    const int s = iconEdge();
    auto image = [](const char* file) { return ostrivane::Theme_ImagePath(QString::fromLatin1(file)); };

    // File menu; "Recently used" carries the recent-file menu.
    struct MenuEntry {
        int id;
        const char* icon;
    };
    for (const MenuEntry& e : {MenuEntry{1, "file_new.png"}, MenuEntry{2, "file_open.png"}, MenuEntry{3, "file_save.png"},
                               MenuEntry{4, "file_saveas.png"}, MenuEntry{6, nullptr}, MenuEntry{7, nullptr}}) {
        CAction* action = addMenuAction(ui->menu_file, {e.icon ? image(e.icon) : QString(), Translate::actionName(e.id),
                                                        QString(), e.id, e.icon ? s : 0});
        if (e.id == 1)
            action->setCheckable(true);
        if (e.id == 7) {
            action->setMenu(m_recentMenu);
            m_recentAction = action;
        }
    }

    m_drawToolBar = createDrawToolBar();

    // Command tool bars: (id, picture) with id 0 for a separator.
    struct ToolEntry {
        int id;
        const char* icon;
    };
    auto makeBar = [&](const char* name, std::initializer_list<ToolEntry> entries) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setIconSize(QSize(s, s));
        addToolBar(Qt::TopToolBarArea, bar);
        for (const ToolEntry& e : entries) {
            addToolAction(bar, {e.id ? image(e.icon) : QString(), QString(), e.id ? Translate::actionName(e.id) : QString(),
                                e.id, s});
        }
        bar->hide();
        return bar;
    };
    m_fileToolBar = makeBar("FileToolBar", {{1, "file_new.png"}, {2, "file_open.png"}, {3, "file_save.png"}, {0, nullptr},
                                            {12, "cut.png"}, {13, "copy.png"}, {14, "paste.png"}, {0, nullptr},
                                            {16, "undo.png"}, {15, "redo.png"}, {0, nullptr},
                                            {17, "combine.png"}, {18, "split.png"}, {19, "group.png"}, {20, "ungroup.png"},
                                            {0, nullptr}, {21, "fill.png"}, {0, nullptr}, {22, "sort.png"}});
    if (CAction* sort = findAction(22, true))
        sort->setCheckable(true);
    m_selectToolBar = makeBar("SelectToolBar", {{41, "select_all.png"}, {42, "unselect.png"}, {43, "remove.png"},
                                                {45, "lock_select.png"}, {46, "unlock_select.png"}, {47, "unlock_all.png"},
                                                {48, "moveCenter.png"}, {44, "select_pen.png"}, {49, "mirro_hor.png"},
                                                {50, "mirror_ver.png"}, {51, "path_show.png"}, {23, "visible_on.png"},
                                                {24, "visible_off.png"}});
    if (CAction* paths = findAction(51, true))
        paths->setCheckable(true);
    m_zoomToolBar = makeBar("ZoomToolBar", {{53, "zoom_out.png"}, {52, "zoom_in.png"}, {55, "zoom_select.png"},
                                            {56, "zoom_all.png"}, {54, "zoom_page.png"}});
    m_alignToolBar = makeBar("AlignToolBar", {{57, "align_left.png"}, {58, "align_right.png"}, {59, "align_top.png"},
                                              {60, "align_bottom.png"}, {61, "align_center.png"}, {65, "align_horcenter.png"},
                                              {64, "align_vercenter.png"}, {63, "align_horarrange.png"},
                                              {62, "align_verarrange.png"}});
    addToolBarBreak(Qt::TopToolBarArea);

    // Node-edit tool bar beside the draw tool bar; shown while the edit tool is current.
    m_nodeToolBar = new QToolBar(this);
    m_nodeToolBar->setObjectName(QStringLiteral("NodeToolBar"));
    m_nodeToolBar->setOrientation(Qt::Vertical);
    m_nodeToolBar->setIconSize(QSize(s, s));
    m_toolWidgetLayout->addWidget(m_drawToolBar);
    m_toolWidgetLayout->addWidget(m_nodeToolBar);
    static const ToolEntry kNodeEntries[] = {
        {1, "node_add.png"},      {2, "node_remove.png"},  {4, "node_fusion.png"},    {8, "node_separate.png"},
        {16, "node_toline.png"},  {32, "node_toarc.png"},  {64, "node_tobezier.png"}, {128, "node_sharp.png"},
        {256, "node_smooth.png"}, {512, "node_symmetry.png"}, {1024, "node_reverse.png"}, {2048, "node_close.png"},
        {4096, "node_align.png"}};
    int mode = 0;
    for (const ToolEntry& e : kNodeEntries) {
        CAction* action = addToolActionWithSlot(m_nodeToolBar, {image(e.icon), QString(), Translate::nodeEditName(e.id), e.id, s},
                                                this, SLOT(slot_nodeEditTool()), true);
        if (e.id >= 128 && e.id <= 512) {
            action->setCheckable(true);
            m_nodeModeActions[mode++] = action;
        }
    }
    m_nodeToolBar->hide();
    slot_nodeEditChanged(0);
    connect(DrawToolInteractive::instance(), &DrawToolInteractive::signal_nodeEditMask_changed, this,
            &MainWindow::slot_nodeEditChanged, Qt::UniqueConnection);

    m_sortToolBar = makeBar("SortToolBar", {{66, "sort_ver_leftbottom.png"}, {67, "sort_ver_righttop.png"},
                                            {69, "sort_hor_leftbottom.png"}, {68, "sort_hor_righttop.png"}});

    // View toggles.
    for (int id : {81, 82, 83})
        addMenuAction(ui->menu_state, {QString(), Translate::actionName(id), QString(), id, 0})->setCheckable(true);
    ui->menu_state->menuAction()->setVisible(false);

    connect(ui->action_systemSetting, &QAction::triggered, this, &MainWindow::slot_systemSetting);
    connect(ui->action_about, &QAction::triggered, this, &MainWindow::slot_about);
    connect(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered, this, &MainWindow::slot_signale_mainAct);
    connect(this, &MainWindow::signal_mainAct, this, &MainWindow::slot_signale_mainAct);
}

// ---- Look-up and states ---------------------------------------------------------------------------

CAction* MainWindow::findAction(int id, bool inToolBars) const
{
    QList<QWidget*> places;
    if (inToolBars)
        places = {m_fileToolBar, m_zoomToolBar, m_alignToolBar, m_selectToolBar, m_drawToolBar};
    else
        places = {ui->menu_edit, ui->menu_modify, ui->menu_check};
    for (QWidget* place : places) {
        if (!place)
            continue;
        for (QAction* action : place->actions()) {
            if (hasCommandId(action, id))
                return static_cast<CAction*>(action);
        }
    }
    return nullptr;
}

void MainWindow::setActionEnabled(int id, bool on, bool inToolBars)
{
    if (CAction* action = findAction(id, inToolBars))
        action->setEnabled(on);
}

void MainWindow::updateActionStates()
{
    const SelectionState state = selectionState(m_currentDoc);
    for (const StateRule& rule : kStateRules) {
        for (int id : rule.ids) {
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
    for (QAction* action : ui->menu_state->actions()) {
        auto* c = qobject_cast<CAction*>(action);
        if (!c || !c->hasValue())
            continue;
        switch (c->value().toInt()) {
        case 81: c->setChecked(record.showGrid); break;
        case 82: c->setChecked(record.showRuler); break;
        case 83: c->setChecked(record.isSnapGrid); break;
        default: break;
        }
    }
}

void MainWindow::updateViewMenuChecks(int mask)
{
    for (QAction* action : ui->menu_check->actions()) {
        if (auto* c = qobject_cast<CAction*>(action); c && c->hasValue())
            c->setChecked((mask & c->value().toInt()) != 0);
    }
}

void MainWindow::setSnapGrid(bool on, bool store)
{
    applySnapGridSetting(on, store);
    updateViewChecks(UiParam::get());
}

void MainWindow::setStatusStripVisible(bool on, bool store)
{
    statusBar()->setVisible(on);
    if (store)
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), on ? 1 : 0);
}

void MainWindow::initSnapGrid()
{
    setSnapGrid(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), 0) != 0, false);
}

// ---- Node editing ---------------------------------------------------------------------------------

void MainWindow::slot_nodeEditChanged(int mask)
{
    if (!m_nodeToolBar)
        return;
    for (QAction* action : m_nodeToolBar->actions()) {
        if (auto* c = qobject_cast<CAction*>(action); c && c->hasValue())
            c->setEnabled((mask & c->value().toInt()) != 0);
    }
}

void MainWindow::slot_nodeEditTool()
{
    auto* action = qobject_cast<CAction*>(sender());
    if (!action || !action->hasValue())
        return;
    const int v = action->value().toInt();
    // The three transitions are a choice of one.
    if (v >= 128 && v <= 512) {
        for (QAction* modeAction : m_nodeModeActions) {
            if (modeAction)
                modeAction->setChecked(hasCommandId(modeAction, v));
        }
    }
    DrawToolInteractive::instance()->nodeOperation(v, 0);
}
