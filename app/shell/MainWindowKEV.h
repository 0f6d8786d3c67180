#pragma once

#include "canvas/scene/DocScene.h"
#include "canvas/scene/ToolType.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "mark/DevPar.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MainWindow;
}

class CAction;
class CPenMgrDock;
class DeviceStatus;
class DocViewDock;
class MainWindowClientArea;
class MarkMgrDlgKEV;
class MarkSet;
class MatrixDialog;
class ObjListDock;
class QAction;
class QCloseEvent;
class QDockWidget;
class QHBoxLayout;
class QLocalServer;
class QMenu;
class QPropertyAnimation;
class QResizeEvent;
class QShowEvent;
class QToolBar;
class QVBoxLayout;
class SplitWidget;
class StatusDock;
class TopEditTool;
class UiParam;
struct ZurPenArray;

// The program's one top-level window, a process-wide singleton. It frames the document tabs in
// the middle, the edit strip above them, the tool bar column on the left and the right-hand panel
// (device status, object list, marking parameters, marking panel); it keeps a hidden status bar
// with the status strip and creates the pen window as a free window. It follows the current
// document to switch the document-only panels on and off, keeps the state of the frameless window,
// answers language and screen changes and runs the quit sequence.
//
// Start-up constructs it (instance), places it, builds it (initUi), shows it maximised
// (showMaximizedEx) and tells it once that it is shown (onFirstShow).
//
// It is the program's AppShell while it lives (the calls the panels make on it) and announces
// each change of the current document through CurrentDocScene.
class MainWindow : public QMainWindow, public CUiPropertyObj, public AppShell {
    Q_OBJECT

public:
    // Constructed without parent on the first call and kept for the life of the process.
    static MainWindow* instance();
    // The window when it has been constructed, else null; for threads that must not construct it.
    static MainWindow* existingInstance();

    // Builds the panels and connections; once, after construction.
    void initUi();
    // showMaximized, remembering that the window is maximised.
    void showMaximizedEx();
    // Called once after the window has been shown: marks it shown, hands its frame size to the
    // display metrics and lets the panels re-apply their scaled sizes.
    void onFirstShow();
    void adjustPanels();

    bool isMaximizedEx() const { return m_maximized; }
    // True once onFirstShow has run.
    static bool hasBeenShown();
    // True when the process runs inside a development environment (variable "DevEnvDir"); the
    // touch screen is then left alone.
    static bool isDevEnvRun();

    // ---- AppShell ----
    QWidget* shellWidget() override { return this; }
    bool closeShellWidget() override { return close(); }
    // The pen window shows the pens of parameter set 0 again.
    void reloadPenParams() override;
    // Raises signal_mainAct / signal_docOpen, as the main tool bar and the recent list do.
    void runMainAct(MainActionId act) override;
    void openDocument(const QString& path) override;
    bool isDocumentOpen(const QString& path) override;
    // The document dock's vision panel.
    void setVisionPanelVisible(bool show, int notBatch) override;
    // Raise signal_setMaterialDlgVisible / signal_setPdfDlgVisible.
    void setMaterialPanelVisible(bool show) override;
    void setPdfPanelVisible(bool show) override;

    DocViewDock* docViewDock() const;
    TopEditTool* topEditTool() const { return m_topEditTool; }
    // The pen window, made on first use.
    CPenMgrDock* penMgrDock() const;
    MarkSet* markSet() const { return m_markSet; }
    MarkMgrDlgKEV* getMarkMgrDlgKEV() const { return m_markMgrDlg; }
    ObjListDock* objListDock() const { return m_objListDock; }
    DeviceStatus* deviceStatus() const { return m_deviceStatus; }
    StatusDock* statusDock() const { return m_statusDock; }
    MainWindowClientArea* clientArea() const;
    QWidget* rightPanel() const { return m_rightPanel; }
    SplitWidget* splitter() const { return m_splitter; }
    DocSceneHandle currentDoc() const { return m_currentDoc; }

    // "确定要退出吗" with Yes and No; true for Yes.
    bool confirmExit();
    // Offers to save every document, then shuts the device clients down; false when the user
    // cancelled (nothing is shut down then).
    bool closeAllAndDisconnect();
    // Closes every other shown window of the program (tool windows, windows without parent).
    void closeToolWindows();
    // Makes documents "*<ext>" open with the program (a desktop entry and a MIME type).
    bool registerFileAssociation(const QString& progId, const QString& exePath, const QString& ext,
                                 const QString& description);
    // The private socket a later start pokes to raise this window.
    static QString runAgainSocketPath();
    // Width of the right panel at start: the stored width ("w,h"), else the edition's initial
    // size in em, held within 16 em and a third of the window.
    static int initialRightPanelWidth(const QString& stored, const QString& initialEm, int windowWidth, int em);
    // Whether a command-line argument names one of our documents (suffix compared in lower case).
    static bool isDocumentArgument(const QString& path);

    // Recent documents (UTF-8 paths, newest first) and the autosave timer.
    void addRecentFile(const std::string& path);
    void updateRecentMenu(const std::vector<std::string>& list, bool store);
    // minutes null keeps the interval.
    void setAutoSave(bool enable, const int* minutes);
    QTimer* autoSaveTimer() { return &m_autoSaveTimer; }

    void retranslate() override;

signals:
    void signal_currentDoc_changed(DocSceneHandle doc);
    void signal_laserSet_changed();
    void signal_mainAct(int act);
    void signal_othersAct(int act);
    void signal_newDoc();
    void signal_docOpen(QString filePath);
    void signal_saveDoc(DocSceneHandle doc);
    void signal_saveDocAs(DocSceneHandle doc, QString filtPath);
    void signal_nodeEditTrigger(int type);
    void signal_setMaterialDlgVisible(bool isShow);
    void signal_setComponentDlgVisible(bool isShow);
    void signal_setSealDlgVisible(bool isShow);
    void signal_setPdfDlgVisible(bool isShow);
    void signal_setAIDlgVisible(bool isShow);

public slots:
    void slot_recentFileMenuTrigger(QAction* act);
    void slot_autoSave();
    void slot_currentDoc_changed(DocSceneHandle doc);
    void slot_docChanged(QString id);
    void onLogicalDotsPerInchChanged(qreal dpi);
    void slot_devFlameStatus(DevPar devPar, bool status);
    void slot_setToken_toUI(QString sToken, QString name, QString photo);
    void slot_exit_app();
    void slot_signal_pen_changed();
    // A later start of the program knocked: show the window again.
    void onSignalRunAgain();
    void onNotifyLanguage();
    void onSplitMousePos(int flag, QPoint pt);

    // ---- Command actions, tool bars and the window's own commands ----------------------------
    // (MainWindowActions.cpp, MainWindowDrawBar.cpp, MainWindowCommands.cpp)
public:
    // One action's description: icon path (or empty), text (menus), tooltip (tool bars), command
    // id (0 makes a tool-bar separator) and icon edge in pixels (0 loads the picture unscaled).
    struct ActionSet {
        QString icon;
        QString text;
        QString tip;
        int id = 0;
        int size = 0;
    };
    // Action factories: the action carries the id as its value; `slot` is a SLOT() signature.
    CAction* addActionWithSlot(QWidget* widget, const ActionSet& set, const QObject* receiver, const char* slot);
    CAction* addMenuAction(QWidget* widget, const ActionSet& set);
    CAction* addToolActionWithSlot(QToolBar* bar, const ActionSet& set, const QObject* receiver, const char* slot,
                                   bool visible);
    CAction* addToolAction(QToolBar* bar, const ActionSet& set);
    // The first action with that command id: in the command and draw tool bars, or in the menus
    // "menu_edit", "menu_modify" and "menu_check".
    CAction* findAction(MainActionId id, bool inToolBars) const;
    void setActionEnabled(MainActionId id, bool on, bool inToolBars);
    // Enables the edit commands by the current document's selection, clipboard and history.
    void updateActionStates();
    void setSnapGrid(bool on, bool store) override;
    void initSnapGrid();
    // Shows or hides the status strip (part count, marking time, messages); store: remembered for
    // the next start.
    void setStatusStripVisible(bool on, bool store);
    void updateViewChecks(const UiParam& record);
    void updateViewMenuChecks(int mask);

    // A new vertical draw tool bar (not yet placed), and its tick marks.
    QToolBar* createDrawToolBar();
    void updateDrawToolChecks(ToolType type);
    void showNodeToolBar(bool show);
    void openOcc3DDialog() override;
    void openInternalCarveDialog();
    // The work area as the galvo field of the working laser set (lens A or B): a square, in all four
    // work sizes of the UI parameters (memory only), handed to every open document view.
    void syncWorkAreaSize() override;
    // The first sixteen pens of parameter set 0 named after the built-in materials.
    void initMaterialList();
    // One pen list's share of it: a pen among the first sixteen named "Default" or after its
    // material (in Chinese or English) takes the material's English name.
    static void applyMaterialNames(ZurPenArray& pens);
    // Stores the language code and re-translates every window.
    void setLanguage(const QString& code);
    // The parameter commands: backup to a USB drive or a folder, restore from one, the twelve
    // configuration files into the controller's flash and back.
    void backUpParameters();
    // True when a backup was copied into the data folder (its start folder for the folder dialog).
    bool restoreParamBackup(const QString& startFolder);
    void saveParametersToDevice();
    void readParametersFromDevice();
    // Sends both best focal distances and the rotary axis of set 0 to the height module and the
    // screen (axisSettingBlock); the command byte is 2 when axisMode is not 0, else mode. Nothing
    // is sent while the rotary axis has no distance per revolution.
    void setAxisSetting(int mode, int axisMode) override;
    // The configuration files from the controller; on firmware 1.12 a failed read offers the restore.
    bool loadParamsFromDevice();
    // Reads the restored files into the program, writes the controller copy, asks for a restart
    // and closes the window.
    void applyRestoredParams();
    // The gate of the device configuration commands: true once an administrator has logged in
    // during this run; until then each call asks for the login (LoginNewDialog).
    bool checkAdminLogin() override;
    // After a configuration page: the other windows, the controller's input filter (when one of its
    // two values changed from gpiBefore), the marking panel, the pen window and the work area.
    void onDeviceParamsChanged(const uint32_t (&gpiBefore)[4]);
    // One page of the device configuration (area, laser, port, indicator light, other), gated.
    void runDevicePage(MainActionId id);
    // The device parameter dialog of set 1 or 0, gated; false when it stored nothing.
    bool runDeviceParamDialog(int source);
    // The extension-axis settings of set 0, gated.
    void editExtensionAxes();
    // Rotary split marking of the current document, modal.
    void openAxisSplitMarkDialog();

    QToolBar* drawToolBar() const { return m_drawToolBar; }
    QToolBar* nodeToolBar() const { return m_nodeToolBar; }
    QToolBar* sortToolBar() const { return m_sortToolBar; }
    QMenu* recentMenu() const { return m_recentMenu; }
    QAction* pdfToolAction() const { return m_pdfToolAction; }

public slots:
    void slot_mainAct();
    void slot_othersAct();
    void slot_signale_mainAct(int act);
    void slot_viewChanged();
    void slot_systemSetting();
    void slot_about();
    void slot_drawTool();
    void slot_drawToolChanged(ToolType type);
    void slot_nodeEditTool();
    void slot_nodeEditChanged(int mask);

private:
    // initUi's share: the file menu, the draw tool bar, the command and node-edit tool bars, the
    // view toggles, and the connections of the commands.
    void initCommandActions();
    // applySettings' share: view marks, recent menu, grid, ruler and snap marks, paste offset.
    void applyCommandSettings(const UiParam& record);
    // A new draw tool bar in place of the old one (language change), visibility kept.
    void rebuildDrawToolBar();
    // Shows the PDF tool while the current document holds the pages of an imported PDF.
    void showPdfToolIfPaged();

    QPropertyAnimation* m_nodeBarAnimation = nullptr;
    // What a draw tool bar owns outside itself (its pop-up menus, its "menu_draw" mirror).
    QList<QObject*> m_drawToolBarParts;
    // ---- end of the command block ------------------------------------------------------------

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Places a strip (the edit strip, the status strip) in its place at the place's width but no
    // less than the strip's least width: a narrower window clips the strip's right end.
    static void placeClipped(QWidget* place, QWidget* strip);
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainWindow();
    ~MainWindow() override;

    void listenRunAgain();
    void onRunAgainConnection();
    void buildRightPanel();
    // The account of the stored token, asked once on a thread of its own (see slot_setToken_toUI).
    void startAccountLookup();
    void applySettings();
    void clearTempFolder();
    void setPencilEditing(bool edit);

    std::unique_ptr<Ui::MainWindow> ui;
    QLocalServer* m_runAgainServer = nullptr;
    bool m_maximized = true;
    SplitWidget* m_splitter = nullptr;
    QWidget* m_rightPanel = nullptr;
    QWidget* m_toolWidget = nullptr;
    QHBoxLayout* m_toolWidgetLayout = nullptr;
    QVBoxLayout* m_toolBarColumnLayout = nullptr;
    // File and edit, select, zoom, align and sort tool bars; draw and node-edit tool bars.
    QToolBar* m_fileToolBar = nullptr;
    QToolBar* m_selectToolBar = nullptr;
    QToolBar* m_zoomToolBar = nullptr;
    QToolBar* m_alignToolBar = nullptr;
    QToolBar* m_sortToolBar = nullptr;
    QToolBar* m_drawToolBar = nullptr;
    QToolBar* m_nodeToolBar = nullptr;
    QDockWidget* m_leftDock = nullptr;
    TopEditTool* m_topEditTool = nullptr;
    ObjListDock* m_objListDock = nullptr;
    DeviceStatus* m_deviceStatus = nullptr;
    StatusDock* m_statusDock = nullptr;
    QWidget* m_statusPlace = nullptr;
    MarkSet* m_markSet = nullptr;
    mutable CPenMgrDock* m_penMgrDock = nullptr;
    // The transform window, made on first use; a child window, so it stays above this one and
    // ends with it.
    MatrixDialog* m_transformDialog = nullptr;
    MarkMgrDlgKEV* m_markMgrDlg = nullptr;
    QAction* m_nodeModeActions[3] = {nullptr, nullptr, nullptr};
    QAction* m_recentAction = nullptr;
    QAction* m_pdfToolAction = nullptr;
    QMenu* m_recentMenu = nullptr;
    DocSceneHandle m_currentDoc;
    QMetaObject::Connection m_currentDocConnection;
    QTimer m_autoSaveTimer;
    // Gate of the device configuration commands; an administrator login sets it.
    bool m_adminLoggedIn = false;
    bool m_hideTopToolsInHome = false;
    // Recorded window state of the frameless window.
    Qt::WindowStates m_recordedState;
    // Right edge of the right panel when a splitter drag started.
    int m_splitStartRight = 0;
};
