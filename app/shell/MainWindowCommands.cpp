// The main window's own commands. Every command id first reaches the window, which handles the
// few that are its own (view switches, languages, settings, the pen window and the small program
// dialogs) and then passes every id on to the document tabs; the recent-document menu and the
// autosave timer live here too.

#include "MainWindowKEV.h"
#include "ui_MainWindow.h"
#include "core/users/UserPermission.h"

#include "CPenMgrDock.h"
#include "DocViewDock.h"
#include "core/settings/UiParam.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/UiPropertyObj.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/dialogs/MaterialTestArrayDlg.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "panels/settings/AboutDialog.h"
#include "panels/settings/DeviceSettings.h"
#include "panels/settings/SettingDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "panels/settings/ShortcutKeysDialog.h"
#include "shape/Canvas2d.h"
#include "zurDI/ZurParamMgr.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

enum : int {
    kSort = 22,
    kTransform = 31,
    kPaths = 51,
    kShowGrid = 81,
    kShowRuler = 82,
    kGridSnap = 83,
    kPenWindow = 95,
    kMaterialTest = 121,
    kShortcutKeys = 123,
    kDeviceInfo = 124,
    kAbout = 125,
    kProgramSettings = 129,
    kStatusStrip = 130,
    kTransformShortcut = 0x3012,
};

// Commands 85 to 92 choose the language.
const char* const kLanguages[] = {"tr_chs",    "tr_en",      "tr_german", "tr_french",
                                  "tr_italian", "tr_spanish", "tr_polish", "tr_japanese"};

// The command id of the action that sent the signal; false for anything else.
bool senderCommand(QObject* sender, int& id, bool& ticked)
{
    auto* action = qobject_cast<CAction*>(sender);
    if (!action || !action->hasValue())
        return false;
    id = action->value().toInt();
    ticked = action->isChecked();
    return true;
}

// The grid and ruler switches reach the view on either road.
void setGridOrRuler(DocViewDock* dock, int id, bool ticked)
{
    UiParam record = UiParam::get();
    (id == kShowGrid ? record.showGrid : record.showRuler) = ticked;
    UiParam::instance()->set(record);
    dock->applyUiParam(record);
}

} // namespace

// ---- The two command roads ------------------------------------------------------------------------

void MainWindow::slot_mainAct()
{
    int id = 0;
    bool ticked = false;
    if (!senderCommand(sender(), id, ticked))
        return;
    switch (id) {
    case kSort:
        if (m_sortToolBar)
            m_sortToolBar->setVisible(ticked);
        setShowPathArrows(ticked);
        setActionEnabled(kPaths, ticked, true);
        break;
    case kPaths:
        setShowPathArrows(ticked);
        break;
    case kShowGrid:
    case kShowRuler:
        setGridOrRuler(docViewDock(), id, ticked);
        break;
    case kGridSnap:
        setSnapGrid(ticked, true);
        break;
    default:
        break;
    }
    emit signal_mainAct(id);
}

void MainWindow::slot_othersAct()
{
    int id = 0;
    bool ticked = false;
    if (!senderCommand(sender(), id, ticked))
        return;
    switch (id) {
    case kShowGrid:
    case kShowRuler:
        setGridOrRuler(docViewDock(), id, ticked);
        break;
    case 85: case 86: case 87: case 88: case 89: case 90: case 91: case 92:
        setLanguage(QString::fromLatin1(kLanguages[id - 85]));
        break;
    case kPenWindow:
        if (m_penMgrDock) {
            m_penMgrDock->reloadParams();
            m_penMgrDock->setWindowTitle(tr("材质参数设置"));
            m_penMgrDock->setWindowModality(Qt::ApplicationModal);
            m_penMgrDock->setEscapeEnabled(true);
            m_penMgrDock->show();
            m_penMgrDock->raise();
        }
        break;
    case kMaterialTest: {
        MaterialTestArrayDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The grid is built on the document on top; behind the home tab nothing happens.
        const DocSceneHandle scene = docViewDock() ? docViewDock()->currentDoc() : DocSceneHandle();
        if (scene && scene->isDocument() == 1)
            scene->createParameterTestArray(dialog.settings(), dialog.shapeType(), dialog.spacing());
        break;
    }
    case kShortcutKeys: {
        ShortcutKeysDialog dialog(this);
        dialog.exec();
        break;
    }
    case kDeviceInfo: {
        DeviceSettings dialog(this);
        dialog.exec();
        break;
    }
    case kAbout: {
        AboutDialog dialog(nullptr);
        dialog.exec();
        break;
    }
    case kProgramSettings:
        slot_systemSetting();
        break;
    case kStatusStrip:
        setStatusStripVisible(ticked, true);
        break;
    case 96: case 97: case 98: case 99: case 102: case 103: case 126: case 127: case 128:
        // The device configuration pages and the parameter files are not in this build yet.
        CMessageBox::show(this, tr("该功能暂不可用。"), CMessageBox::titleTip(), CMessageBox::Ok);
        break;
    default:
        break;
    }
    emit signal_othersAct(id);
}

void MainWindow::slot_signale_mainAct(int act)
{
    if (act != kTransform && act != kTransformShortcut)
        return;
    // One transform window for the whole run, shown without blocking.
    static MatrixDialog* dialog = [this] {
        auto* d = new MatrixDialog(nullptr);
        connect(this, &MainWindow::signal_currentDoc_changed, d, &MatrixDialog::on_currentDoc_changed);
        if (DocViewDock* dock = docViewDock()) {
            connect(dock, &DocViewDock::signal_docClosed, d, &MatrixDialog::on_docClosed);
            d->on_currentDoc_changed(dock->currentDoc());
        }
        return d;
    }();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::slot_viewChanged()
{
    int id = 0;
    bool ticked = false;
    if (!senderCommand(sender(), id, ticked))
        return;
    UiParam record = UiParam::get();
    if (ticked)
        record.mainViewValue |= id;
    else
        record.mainViewValue &= ~id;
    updateViewMenuChecks(record.mainViewValue);
    UiParam::instance()->set(record);
}

// ---- View settings at start ----------------------------------------------------------------------

void MainWindow::applyCommandSettings(const UiParam& record)
{
    DocScene::setPasteOffset(record.pasteOffsetX, record.pasteOffsetY);
    updateViewMenuChecks(record.mainViewValue);
    updateViewChecks(record);
}

// ---- Recent documents ------------------------------------------------------------------------------

void MainWindow::addRecentFile(const std::string& path)
{
    std::vector<std::string> list = UiParam::get().historyDocuments;
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        std::rotate(list.begin(), found, found + 1);
    else
        list.insert(list.begin(), path);
    updateRecentMenu(list, true);
}

void MainWindow::updateRecentMenu(const std::vector<std::string>& list, bool store)
{
    if (m_recentMenu) {
        m_recentMenu->clear();
        if (!list.empty()) {
            QAction* clear = m_recentMenu->addAction(tr("Clear"));
            clear->setProperty("RecentFile", 1);
            m_recentMenu->addSeparator();
        }
        for (const std::string& path : list)
            m_recentMenu->addAction(QString::fromStdString(path));
    }
    if (store)
        UiParam::update([&](UiParam& p) { p.historyDocuments = list; });
    docViewDock()->refreshHomePage(&list);
}

void MainWindow::slot_recentFileMenuTrigger(QAction* act)
{
    if (!act)
        return;
    if (act->property("RecentFile").isValid()) {
        updateRecentMenu({}, true);
        return;
    }
    emit signal_docOpen(act->text());
}

// ---- Autosave -------------------------------------------------------------------------------------

void MainWindow::setAutoSave(bool enable, const int* minutes)
{
    if (minutes) {
        // At least a minute, or the timer would save without pause; computed wide, since the
        // settings allow intervals whose milliseconds overflow an int.
        const long long ms = static_cast<long long>(std::max(*minutes, 1)) * 60000LL;
        m_autoSaveTimer.setInterval(int(std::min<long long>(ms, INT_MAX)));
    }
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
    QTimer::singleShot(500, this, [this] { activateWindow(); });
}

void MainWindow::slot_systemSetting()
{
    SettingDialog dialog(nullptr);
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
    UiParam::update([&](UiParam& record) {
        edited.uiParam = record;
        edited.sysParam = param0.sysParam;
        edited.sysExtraInt = param0.sysExtraInt;
        dialog.writePages(edited);
        record = edited.uiParam;
    });
    UiParam::instance()->save();
    docViewDock()->applyUiParam(edited.uiParam);
    DocScene::setPasteOffset(edited.uiParam.pasteOffsetX, edited.uiParam.pasteOffsetY);
    const int minutes = edited.uiParam.autoSaveInterval;
    setAutoSave(edited.uiParam.autoSaveEnable, &minutes);

    param0.sysParam.smoothLevel = edited.sysParam.smoothLevel;
    ZurParamMgr::instance()->setZurParam(param0, 0);
    Canvas2d::setSmoothLevel(edited.sysParam.smoothLevel);
}

void MainWindow::slot_about()
{
    AboutDialog dialog(nullptr);
    dialog.exec();
}
