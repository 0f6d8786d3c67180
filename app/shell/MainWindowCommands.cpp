// The main window's own commands. Every command id first reaches the window, which handles the
// few that are its own (view switches, languages, settings, the pen window and the small program
// dialogs) and then passes every id on to the document tabs; the recent-document menu and the
// autosave timer live here too.

#include "MainWindowKEV.h"
#include "core/users/UserPermission.h"
#include "ui_MainWindow.h"

#include "CPenMgrDock.h"
#include "DocViewDock.h"
#include "canvas/dialogs/MaterialTestArrayDlg.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "canvas/items/DrawSettings.h"
#include "core/context/AppContext.h"
#include "core/settings/UiParam.h"
#include "panels/device/ConfigFieldDialog.h"
#include "panels/device/ConfigLaserControlDialog.h"
#include "panels/device/ConfigOtherDialog.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/ConfigPortDialog.h"
#include "panels/device/ConfigRedLightDialog.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/settings/AboutDialog.h"
#include "panels/settings/DeviceSettings.h"
#include "panels/settings/SettingDialog.h"
#include "panels/settings/ShortcutKeysDialog.h"
#include "shape/Canvas2d.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurParamMgr.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace {

using A = MainActionId;

// The language commands, LanguageChinese to LanguageJapanese in order.
const char* const kLanguages[]
    = {"tr_chs", "tr_en", "tr_german", "tr_french", "tr_italian", "tr_spanish", "tr_polish", "tr_japanese"};

// The value of the action that sent the signal; false for anything else.
bool senderValue(QObject* sender, int& value, bool& ticked)
{
    // The cast gives null for a missing sender too, so a slot called directly rather than by a
    // signal does nothing. The output values are written only on success.
    auto* action = qobject_cast<CAction*>(sender);
    if (!action || !action->hasValue())
        return false;
    value = action->value().toInt();
    ticked = action->isChecked();
    return true;
}

// The action's number becomes an id without a range check; the switches in the slots let an
// unknown one fall to their default.
bool senderCommand(QObject* sender, MainActionId& id, bool& ticked)
{
    int value = 0;
    if (!senderValue(sender, value, ticked))
        return false;
    id = MainActionId(value);
    return true;
}

// The grid and ruler switches reach the view on either road.
void setGridOrRuler(DocViewDock* dock, MainActionId id, bool ticked)
{
    // Works on a copy of the whole record: one field changes, the record is stored, and the same
    // copy goes to the view, so both show the same state. Any id but ShowGrid means the ruler, and
    // the dock must exist.
    UiParam record = UiParam::get();
    (id == A::ShowGrid ? record.showGrid : record.showRuler) = ticked;
    UiParam::instance()->set(record);
    dock->applyUiParam(record);
}

} // namespace

// ---- The two command roads ------------------------------------------------------------------------

void MainWindow::slot_mainAct()
{
    MainActionId id = A::None;
    bool ticked = false;
    if (!senderCommand(sender(), id, ticked))
        return;
    switch (id) {
    case A::Sort:
        if (m_sortToolBar)
            m_sortToolBar->setVisible(ticked);
        // Sort drives three things with one tick: its tool bar, the path arrows and whether
        // ShowPaths can be used at all. Unticking it therefore takes the arrows away as well.
        setShowPathArrows(ticked);
        setActionEnabled(A::ShowPaths, ticked, true);
        break;
    case A::ShowPaths:
        setShowPathArrows(ticked);
        break;
    case A::ShowGrid:
    case A::ShowRuler:
        setGridOrRuler(docViewDock(), id, ticked);
        break;
    case A::GridSnap:
        setSnapGrid(ticked, true);
        break;
    default:
        break;
    }
    // Sent for every id, handled above or not, and after the switch, so that directly connected
    // receivers find the new state in place.
    emit signal_mainAct(idOf(id));
}

void MainWindow::slot_othersAct()
{
    MainActionId id = A::None;
    bool ticked = false;
    if (!senderCommand(sender(), id, ticked))
        return;
    // A case that ends in break passes its id on through the signal below; one that returns keeps
    // it from the receivers. Cancelled or refused dialogs and a finished restore use the return.
    switch (id) {
    case A::ShowGrid:
    case A::ShowRuler:
        setGridOrRuler(docViewDock(), id, ticked);
        break;
    case A::LanguageChinese:
    case A::LanguageEnglish:
    case A::LanguageGerman:
    case A::LanguageFrench:
    case A::LanguageItalian:
    case A::LanguageSpanish:
    case A::LanguagePolish:
    case A::LanguageJapanese:
        // The offset from LanguageChinese is the index, so the eight ids must be consecutive and
        // in the table's order: LanguageGerman is 2 further on and gives "tr_german". A new
        // language needs an id at the end, a case above and a table entry.
        setLanguage(QString::fromLatin1(kLanguages[idOf(id) - idOf(A::LanguageChinese)]));
        break;
    case A::MaterialParameters:
        if (CPenMgrDock* pens = penMgrDock()) {
            // Reloaded at each opening, as the window outlives its closing and would otherwise
            // show the values of the last time.
            pens->reloadParams();
            pens->setWindowTitle(tr("材质参数设置"));
            // Has to come before show(): Qt ignores a change of modality while a window is
            // visible.
            pens->setWindowModality(Qt::ApplicationModal);
            pens->setEscapeEnabled(true);
            pens->show();
            pens->raise();
        }
        break;
    case A::MaterialTestArray: {
        MaterialTestArrayDlg dialog(this);
        // A cancelled dialog ends the slot here, so the id is not passed on.
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The grid is built on the document on top; behind the home tab nothing happens.
        const DocSceneHandle scene = docViewDock() ? docViewDock()->currentDoc() : DocSceneHandle();
        // The handle is empty without a dock or a current document. The id goes on to the
        // receivers even when no grid was built.
        if (scene && scene->isDocument() == 1)
            scene->createParameterTestArray(dialog.settings(), dialog.shapeType(), dialog.spacing());
        break;
    }
    case A::ShortcutKeys: {
        ShortcutKeysDialog dialog(this);
        dialog.exec();
        break;
    }
    case A::DeviceInfo: {
        DeviceSettings dialog(this);
        dialog.exec();
        break;
    }
    case A::About: {
        AboutDialog dialog(nullptr);
        dialog.exec();
        break;
    }
    case A::ProgramSettings:
        slot_systemSetting();
        break;
    case A::StatusStrip:
        setStatusStripVisible(ticked, true);
        break;
    case A::DeviceArea:
    case A::DeviceLaser:
    case A::DevicePort:
    case A::DeviceIndicatorLight:
    case A::DeviceOther:
        runDevicePage(id);
        break;
    case A::DeviceParametersSet0:
    case A::DeviceParametersSet1:
        // The number picks the parameter set, 0 or 1. When the dialog reports false, the id stops
        // here.
        if (!runDeviceParamDialog(id == A::DeviceParametersSet1 ? 1 : 0))
            return;
        break;
    case A::RotationMotionTest:
        editExtensionAxes();
        break;
    case A::RotationDivideMark:
        openAxisSplitMarkDialog();
        break;
    case A::AdminLogin:
        checkAdminLogin();
        break;
    case A::RestoreFactorySettings:
        // Restores a backup; a restored backup closes the window, so nothing else may follow.
        if (checkAdminLogin() && restoreParamBackup(QString())) {
            // The && above asks for the login first, so a refused one never reaches the restore.
            applyRestoredParams();
            return;
        }
        // Reached after a refused login or a restore that did not take place; the id is then
        // passed on like the others.
        break;
    case A::BackUpParameters:
        backUpParameters();
        break;
    case A::SaveParameters:
        saveParametersToDevice();
        break;
    case A::ReadParameters:
        readParametersFromDevice();
        break;
    default:
        break;
    }
    emit signal_othersAct(idOf(id));
}

// Answers two of the ids and ignores the rest. The transform window is made at the first use and
// reused after that, so its state lasts from one opening to the next.
void MainWindow::slot_signale_mainAct(int act)
{
    if (act != idOf(A::Transform) && act != idOf(A::KeyTransform))
        return;
    // One transform window for the whole run, shown without blocking.
    MatrixDialog*& dialog = m_transformDialog;
    // The local name is a reference to the member, so the assignment below fills m_transformDialog
    // itself. The window is the parent and deletes the dialog with itself.
    if (!dialog) {
        dialog = new MatrixDialog(this);
        // Connected inside the creation branch, hence once; outside it, each opening would add
        // another connection and the dialog would be told several times.
        connect(this, &MainWindow::signal_currentDoc_changed, dialog, &MatrixDialog::on_currentDoc_changed);
        if (DocViewDock* dock = docViewDock()) {
            connect(dock, &DocViewDock::signal_docClosed, dialog, &MatrixDialog::on_docClosed);
            // The signal reports later changes only, so the document open now is handed over by
            // hand.
            dialog->on_currentDoc_changed(dock->currentDoc());
        }
    }
    // All three calls are needed for a window that is already open: show() alone does not bring it
    // out from behind another one.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::slot_viewChanged()
{
    // Here the action's value is a mask bit, not a command id, which is why senderValue is called
    // directly.
    int bit = 0; // the view mask bit of the action
    bool ticked = false;
    if (!senderValue(sender(), bit, ticked))
        return;
    UiParam record = UiParam::get();
    // Only this action's bit changes. With a mask of 5 and the bit 2, ticking gives 7 and
    // unticking gives 5 again.
    if (ticked)
        record.mainViewValue |= bit;
    else
        record.mainViewValue &= ~bit;
    updateViewMenuChecks(record.mainViewValue);
    UiParam::instance()->set(record);
}

// ---- View settings at start ----------------------------------------------------------------------

void MainWindow::applyCommandSettings(const UiParam& record)
{
    // Brings the running program into line with a record and stores nothing. The paste offset
    // belongs to the class, so one call serves the scenes of all documents.
    DocScene::setPasteOffset(record.pasteOffsetX, record.pasteOffsetY);
    updateViewMenuChecks(record.mainViewValue);
    updateViewChecks(record);
}

// ---- Recent documents ------------------------------------------------------------------------------

void MainWindow::addRecentFile(const std::string& path)
{
    std::vector<std::string> list = UiParam::get().historyDocuments;
    const auto found = std::find(list.begin(), list.end(), path);
    // A known path moves to the front and the ones before it shift back by one: opening c in a, b,
    // c gives c, a, b. An unknown path is inserted, so the list holds no entry twice. Paths are
    // compared as exact text.
    if (found != list.end())
        std::rotate(list.begin(), found, found + 1);
    else
        list.insert(list.begin(), path);
    updateRecentMenu(list, true);
}

void MainWindow::updateRecentMenu(const std::vector<std::string>& list, bool store)
{
    if (m_recentMenu) {
        // The menu is built anew each time; an empty list leaves it without even the Clear entry.
        m_recentMenu->clear();
        if (!list.empty()) {
            QAction* clear = m_recentMenu->addAction(tr("Clear"));
            // Marks the entry by a property, since its text changes with the language and could
            // not be compared.
            clear->setProperty("RecentFile", 1);
            m_recentMenu->addSeparator();
        }
        for (const std::string& path : list)
            m_recentMenu->addAction(QString::fromStdString(path));
    }
    // Changes this one field within update(), so the other settings in the record stay as they
    // are.
    if (store)
        UiParam::update([&](UiParam& p) { p.historyDocuments = list; });
    docViewDock()->refreshHomePage(&list);
}

void MainWindow::slot_recentFileMenuTrigger(QAction* act)
{
    if (!act)
        return;
    // Only the presence of the property counts, not its value. The other entries carry their path
    // as their text, which is what gets opened.
    if (act->property("RecentFile").isValid()) {
        updateRecentMenu({}, true);
        return;
    }
    emit signal_docOpen(act->text());
}

// ---- Autosave -------------------------------------------------------------------------------------

void MainWindow::setAutoSave(bool enable, const int* minutes)
{
    // A null pointer leaves the interval as it was, so autosave can be switched on or off without
    // naming one.
    if (minutes) {
        // At least a minute, or the timer would save without pause; computed wide, since the
        // settings allow intervals whose milliseconds overflow an int.
        const long long ms = static_cast<long long>(std::max(*minutes, 1)) * 60000LL;
        // 10 minutes give 600000 ms and 0 is raised to one minute, 60000 ms. 40000 minutes would
        // be 2400000000 ms, above INT_MAX, and are held at 2147483647 ms, nearly 25 days.
        m_autoSaveTimer.setInterval(int(std::min<long long>(ms, INT_MAX)));
    }
    // Starting a timer that already runs begins its interval afresh, so accepting the settings
    // dialog also puts off the next save.
    if (enable)
        m_autoSaveTimer.start();
    else
        m_autoSaveTimer.stop();
}

void MainWindow::slot_autoSave()
{
    docViewDock()->autoSave();
}

// ---- Language, settings, about ---------------------------------------------------------------------

void MainWindow::setLanguage(const QString& code)
{
    UiParam::update([&](UiParam& p) { p.currentLang = code.toStdString(); });
    UserPermission::setCurrentLanguage(code);
    // With this window as the context object, the delayed call is dropped if the window is
    // destroyed within the half second.
    QTimer::singleShot(500, this, [this] { activateWindow(); });
}

void MainWindow::slot_systemSetting()
{
    SettingDialog dialog(nullptr);
    // This first reading only fills the dialog's pages; nothing from it is written back.
    const ZurParam opened = ZurParamMgr::instance()->getZurParam(0);
    SettingParam param;
    param.uiParam = UiParam::get();
    param.sysParam = opened.sysParam;
    param.sysExtraInt = opened.sysExtraInt;
    dialog.setParam(param);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The records are read again right before the change and only the pages' fields change, so
    // whatever other windows stored while the dialog was open stays.
    ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
    SettingParam edited;
    // The function must have run when update() returns, because edited is used right after it. The
    // pages write over a fresh record, so a document added to the recent list while the dialog was
    // open is kept.
    UiParam::update([&](UiParam& record) {
        edited.uiParam = record;
        edited.sysParam = param0.sysParam;
        edited.sysExtraInt = param0.sysExtraInt;
        dialog.writePages(edited);
        record = edited.uiParam;
    });
    UiParam::instance()->save();
    // From here on the stored values are brought into the running program: the view, the paste
    // offset and the autosave timer.
    docViewDock()->applyUiParam(edited.uiParam);
    DocScene::setPasteOffset(edited.uiParam.pasteOffsetX, edited.uiParam.pasteOffsetY);
    const int minutes = edited.uiParam.autoSaveInterval;
    setAutoSave(edited.uiParam.autoSaveEnable, &minutes);

    // The smoothing level is the one field of param0 that takes a new value; a page that edits
    // another system parameter needs its own assignment here.
    param0.sysParam.smoothLevel = edited.sysParam.smoothLevel;
    ZurParamMgr::instance()->setZurParam(param0, 0);
    Canvas2d::setSmoothLevel(edited.sysParam.smoothLevel);
}

void MainWindow::slot_about()
{
    AboutDialog dialog(nullptr);
    dialog.exec();
}
