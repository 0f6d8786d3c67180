#include "MainWindowKEV.h"
#include "ui_MainWindow.h"

#include "AppTitleWidget.h"
#include "CApp.h"
#include "CPenMgrDock.h"
#include "DocViewDock.h"
#include "FieldTools.h"
#include "MainWindowClientArea.h"
#include "MesObject.h"
#include "ObjListDock.h"
#include "StatusDock.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "core/utils/WaitCursor.h"
#include "panels/api/AccountInfo.h"
#include "panels/api/UpdateBinding.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/DeviceStatus.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "platform.h"
#include "shape/Canvas2d.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcMainWindow, "quorix.mainwindow")

namespace {

std::atomic<bool> s_shown {false};
std::atomic<MainWindow*> s_window {nullptr};

const char* const kRunAgainName = "my_local_socket";
const char* const kOrgSize = "orgsize";

// The edge of the square galvo field of a laser set, through the lens the set selects.
float galvoFieldSize(const ZurLaserSet& set)
{
    return float(set.currentLens().galvoSize);
}

// What the left dock shows in place of a title: nothing, with a real empty size. A plain widget's
// size hint is invalid (-1,-1), from which the dock worked out a negative minimum size.
class NoTitleBar final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

} // namespace

MainWindow* MainWindow::instance()
{
    // Created on first use and kept until the process ends: windows and worker threads may reach
    // it until then, also after it was closed.
    static MainWindow* window = new MainWindow();
    return window;
}

MainWindow* MainWindow::existingInstance()
{
    return s_window.load();
}

MainWindow::MainWindow()
    : QMainWindow(nullptr)
    , ui(std::make_unique<Ui::MainWindow>())
{
    s_window = this;
    AppShell::setInstance(this);
    // The field page's camera calibration lives in the vision part, which the device pages do not see.
    setFieldCorrectionTools(programFieldCorrectionTools());
    qRegisterMetaType<DocSceneHandle>("DocSceneHandle");
    // The panels follow the current document through the announcer, before this window does.
    connect(this, &MainWindow::signal_currentDoc_changed, CurrentDocScene::instance(), &CurrentDocScene::announce);
    m_runAgainServer = new QLocalServer(this);
    ui->setupUi(this);
    setStyleName(QStringLiteral("MainWindow"));
    applyStyleSheet(this);
    if (CApp* app = CApp::instance()) {
        connect(app, &CApp::signalLanguageChanage, this, &MainWindow::onNotifyLanguage);
        connect(app, &CApp::signalRunAgain, this, &MainWindow::onSignalRunAgain);
    }
    ui->menu_axis->menuAction()->setVisible(false);
    ui->menu_application->menuAction()->setVisible(false);
    setWindowTitle(ostrivane::App_Title());
    setAttribute(Qt::WA_StyledBackground);
    installEventFilter(this);

    registerFileAssociation(QStringLiteral("ostrivane"), QCoreApplication::applicationFilePath(),
                            QStringLiteral(".") + documentExtension(), tr("激光打标"));
    // A development environment needs no console of its own here: standard output is the
    // terminal already.

    connect(docViewDock(), &DocViewDock::signal_view_edit_pencil, this, &MainWindow::setPencilEditing);
    listenRunAgain();
}

MainWindow::~MainWindow()
{
    m_autoSaveTimer.stop();
    if (s_window == this)
        s_window = nullptr;
    if (AppShell::instance() == this)
        AppShell::setInstance(nullptr);
}

DocViewDock* MainWindow::docViewDock() const
{
    return ui->widget_docView;
}

MainWindowClientArea* MainWindow::clientArea() const
{
    return ui->centralWidget;
}

// ---- Run-again socket -------------------------------------------------------------------------

QString MainWindow::runAgainSocketPath()
{
    const QString dir = CApp::runDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(kRunAgainName);
}

void MainWindow::listenRunAgain()
{
    // The socket sits in the private run folder of the data folder and only the user may connect.
    const QString path = runAgainSocketPath();
    if (path.isEmpty()) {
        qCWarning(lcMainWindow) << "no private folder for the run-again socket";
        return;
    }
    QLocalServer::removeServer(path);
    m_runAgainServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_runAgainServer, &QLocalServer::newConnection, this, &MainWindow::onRunAgainConnection);
    if (!m_runAgainServer->listen(path))
        qCWarning(lcMainWindow) << "cannot listen on" << path << ":" << m_runAgainServer->errorString();
}

void MainWindow::onRunAgainConnection()
{
    while (QLocalSocket* socket = m_runAgainServer->nextPendingConnection()) {
        // The knock is the whole message: nothing is read, and the connection ends here.
        socket->abort();
        socket->deleteLater();
        if (hasBeenShown()) {
            showMaximizedEx();
            activateWindow();
        }
    }
}

// ---- Start-up ---------------------------------------------------------------------------------

void MainWindow::initUi()
{
    initMaterialList();
    const QString redConfig = QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("lcsparam_red.cfg"));
    if (!QFileInfo::exists(redConfig))
        ZurParamMgr::instance()->save(1, redConfig);

    clientArea()->initTitleBar(ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("TitleBar"), 1) != 0);

    // Made in its place: moving a finished strip there would restyle all its controls once more.
    m_topEditTool = new TopEditTool(ui->top_tools_widget);
    m_topEditTool->setCommandReceiver(this, SLOT(slot_othersAct()), SLOT(slot_mainAct()));
    // The strip keeps at least its least width inside its place and a narrower window clips its
    // right end: squeezed by a layout its buttons and labels would overlap.
    ui->top_tools_widget->installEventFilter(this);
    m_topEditTool->installEventFilter(this);
    placeClipped(ui->top_tools_widget, m_topEditTool);
    m_topEditTool->setEditAreaEnabled(false);

    // The status strip likewise: clipped at the right rather than holding the window wide.
    m_statusPlace = new QWidget(this);
    m_statusPlace->setObjectName(QStringLiteral("statusPlace"));
    m_statusPlace->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_statusDock = new StatusDock(m_statusPlace);
    m_statusPlace->installEventFilter(this);
    m_statusDock->installEventFilter(this);
    placeClipped(m_statusPlace, m_statusDock);
    statusBar()->addWidget(m_statusPlace, 1);
    // Shown unless the user turned it off: it is where a run's part count and time appear.
    setStatusStripVisible(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("StatusBar"), 1) != 0, false);

    m_objListDock = new ObjListDock(nullptr);
    m_objListDock->setEnabled(false);
    m_markSet = new MarkSet(nullptr);
    m_markMgrDlg = new MarkMgrDlgKEV(nullptr);
    m_deviceStatus = new DeviceStatus(nullptr);
    m_deviceStatus->setMarkPanel(m_markMgrDlg);
    connect(m_markMgrDlg, &MarkMgrDlgKEV::partTotalChanged, m_statusDock, &StatusDock::showPartTotal);
    m_markMgrDlg->setEnabled(false);
    m_objListDock->applyDropShadow(nullptr);
    connect(m_markSet, &MarkSet::signal_updateParam, m_objListDock, &ObjListDock::slot_updateParam);

    m_hideTopToolsInHome
        = ostrivane::OEMCfg_GetInt(QStringLiteral("UI"), QStringLiteral("HideTopToolButtonInHomePage"), 0) != 0;
    buildRightPanel();

    m_leftDock = new QDockWidget(this);
    m_leftDock->setTitleBarWidget(new NoTitleBar(m_leftDock));
    m_leftDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::LeftDockWidgetArea, m_leftDock);
    m_leftDock->hide();

    menuBar()->hide();
    ui->menu_system->clear();

    m_recentMenu = new QMenu(this);
    connect(m_recentMenu, &QMenu::triggered, this, &MainWindow::slot_recentFileMenuTrigger);
    m_toolWidget = new QWidget(this);
    m_toolWidget->setObjectName(QStringLiteral("tool_widget"));
    m_toolWidgetLayout = new QHBoxLayout(m_toolWidget);
    m_toolWidgetLayout->setContentsMargins(0, 0, 1, 0);
    m_toolWidgetLayout->setSpacing(1);
    m_toolBarColumnLayout = new QVBoxLayout(ui->widget_toolbar);
    m_toolBarColumnLayout->setContentsMargins(0, ostrivane::Display_Margin(false), 0, 0);
    m_toolBarColumnLayout->addWidget(m_toolWidget);
    m_toolBarColumnLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    initCommandActions();

    connect(this, &MainWindow::signal_currentDoc_changed, this, &MainWindow::slot_currentDoc_changed);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, &MainWindow::slot_autoSave);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &MainWindow::onLogicalDotsPerInchChanged);
    if (CApp* app = CApp::instance()) {
        if (MesObject* mes = app->mesObject())
            connect(mes, &MesObject::signal_devFlameStatus, this, &MainWindow::slot_devFlameStatus);
    }

    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    setSnapGridEnabled(UiParam::get().isSnapGrid);

    m_objListDock->connectSignals();
    docViewDock()->connectSignals();
    m_markMgrDlg->loadCtrlData();

    applySettings();

    // The document named on the command line opens when it is one of ours.
    const CApp* app = CApp::instance();
    const QString file = app ? app->startFile() : QString();
    if (isDocumentArgument(file)) {
        qCDebug(lcMainWindow).noquote() << "document from the command line:" << file;
        emit signal_docOpen(file);
    }

    clearTempFolder();
    initSnapGrid();
    startAccountLookup();
    // The update component's silent check; it only learns the installed and latest versions.
    ostrivane::Update_CheckUpdate(3, this, ostrivane::Update_LanguageCode());
}

void MainWindow::startAccountLookup()
{
    // On its own thread, so a slow or dead service never holds the start-up (nothing is asked
    // without a token). The thread deletes itself when done: one still waiting for the service
    // when the window goes must not be destroyed while it runs.
    auto* lookup = new AccountInfo(nullptr);
    connect(lookup, &AccountInfo::signal_setToken_toUI, this, &MainWindow::slot_setToken_toUI);
    connect(lookup, &QThread::finished, lookup, &QObject::deleteLater);
    lookup->start(QThread::InheritPriority);
}

void MainWindow::buildRightPanel()
{
    // Built from the outside in: every reparenting under the style sheet walks and restyles the
    // moved widget's whole tree, so the empty frame goes into place first and each panel moves once.
    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("rightPanel"));
    ui->widget_ViewArea->layout()->addWidget(m_rightPanel);
    auto* panelLayout = new QHBoxLayout(m_rightPanel);

    m_splitter = new SplitWidget(m_rightPanel);
    m_splitter->setProperty("class", QStringLiteral("vsplitbar"));
    auto* scroll = new QScrollArea(m_rightPanel);
    scroll->setObjectName(QStringLiteral("rightPanelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    panelLayout->addWidget(m_splitter);
    panelLayout->addWidget(scroll);
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    connect(m_splitter, &SplitWidget::signal_mousemove, this, &MainWindow::onSplitMousePos);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ContentPanel"));
    // The theme's work-area background behind the panels and in their margins, not the platform's
    // window grey that the scroll area fills its widget with.
    content->setProperty("widget_style", QStringLiteral("background"));
    auto* contentLayout = new QVBoxLayout(content);
    const int m = ostrivane::Display_Spacing(true);
    contentLayout->setSpacing(m);
    contentLayout->setContentsMargins(0, m, m + 5, m + 5);
    scroll->setWidget(content);
    contentLayout->addWidget(m_deviceStatus, 0, Qt::AlignTop);
    contentLayout->addWidget(m_objListDock);
    contentLayout->addWidget(m_markSet);
    contentLayout->addWidget(m_markMgrDlg);
    contentLayout->setStretch(1, 1);
    m_objListDock->setMinimumHeight(180);

    const int w = initialRightPanelWidth(
        ostrivane::UiCache_GetString(QStringLiteral("MainWindow"), QStringLiteral("RightPanel_size")),
        ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("RightViewInitSize"), QStringLiteral("20")),
        width(), ostrivane::Style_OneEmSize());
    m_rightPanel->setFixedWidth(w);
    m_rightPanel->setProperty(kOrgSize, w);
}

int MainWindow::initialRightPanelWidth(const QString& stored, const QString& initialEm, int windowWidth, int em)
{
    int w = stored.section(QLatin1Char(','), 0, 0).trimmed().toInt();
    if (w == 0)
        w = int(initialEm.toFloat() * em);
    if (w > windowWidth / 3)
        w = windowWidth / 3;
    if (w < 16 * em)
        w = 16 * em;
    return w;
}

bool MainWindow::isDocumentArgument(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).suffix().toLower() == documentExtension();
}

void MainWindow::syncWorkAreaSize()
{
    const float field = galvoFieldSize(ZurParamMgr::instance()->getZurParam(0).getParam("default"));
    UiParam record;
    UiParam::update([&](UiParam& p) {
        p.workAreaWidth = p.workAreaHeight = field;
        p.fieldWidth = p.fieldHeight = field;
        record = p;
    });
    if (DocViewDock* dock = docViewDock())
        dock->applyUiParam(record);
}

void MainWindow::applySettings()
{
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    ZurLaserSet set = param.getParam("default");
    UiParam record = UiParam::get();

    record.workAreaWidth = record.workAreaHeight = galvoFieldSize(set);
    // The working set has been through the program's start-up.
    set.bAppInit = true;
    param.setParam(set);

    setAntialiasingOff(record.painterRenderHint == 0);

    param.sysParam.smoothLevel = 2;
    Canvas2d::setSmoothLevel(2);

    updateRecentMenu(record.historyDocuments, false);
    const int minutes = record.autoSaveInterval;
    setAutoSave(record.autoSaveEnable, &minutes);

    applyCommandSettings(record);

    ZurParamMgr::instance()->setZurParam(param, 0);
    UiParam::instance()->set(record);
    UiParam::instance()->save();
}

void MainWindow::clearTempFolder()
{
    // Only a folder inside our own data folder is ever removed.
    const QString data = ZurDirMgr::getDataPath2().toQString();
    if (data.isEmpty() || !QDir::isAbsolutePath(data) || QDir(data).isRoot())
        return;
    QDir temp(QDir(data).filePath(QStringLiteral("temp")));
    if (temp.exists() && !temp.removeRecursively())
        qDebug() << "无法删除目录" << temp.path();
    QDir().mkpath(temp.path());
}

void MainWindow::showMaximizedEx()
{
    showMaximized();
    m_maximized = true;
}

void MainWindow::onFirstShow()
{
    s_shown = true;
    ostrivane::Display_SetRealSize(frameGeometry().size());
    adjustPanels();
}

void MainWindow::adjustPanels()
{
    if (m_topEditTool)
        m_topEditTool->adjustLayout();
    if (docViewDock()->propertyWidget())
        docViewDock()->applyScaledSizes();
    if (m_deviceStatus)
        m_deviceStatus->adjustLayout();
    if (m_objListDock)
        m_objListDock->applyScaledSizes();
    if (m_markMgrDlg)
        m_markMgrDlg->adjustLayout();
    if (m_markSet)
        m_markSet->adjustLayout();
}

CPenMgrDock* MainWindow::penMgrDock() const
{
    // A window of its own that opens from a menu: not built with the main window.
    if (!m_penMgrDock) {
        m_penMgrDock = new CPenMgrDock(nullptr);
        m_penMgrDock->ensurePolished();
        connect(m_penMgrDock, &CPenMgrDock::signal_pen_changed, this, &MainWindow::slot_signal_pen_changed);
        m_penMgrDock->reloadParams();
    }
    return m_penMgrDock;
}

bool MainWindow::hasBeenShown()
{
    return s_shown;
}

bool MainWindow::isDevEnvRun()
{
    return AppShell::isDevEnvRun();
}

void MainWindow::reloadPenParams()
{
    if (m_penMgrDock)
        m_penMgrDock->reloadParams();
}

void MainWindow::runMainAct(MainActionId act)
{
    emit signal_mainAct(idOf(act));
}

void MainWindow::openDocument(const QString& path)
{
    emit signal_docOpen(path);
}

bool MainWindow::isDocumentOpen(const QString& path)
{
    return docViewDock() && docViewDock()->isDocOpen(path);
}

void MainWindow::setVisionPanelVisible(bool show, int notBatch)
{
    if (DocViewDock* dock = docViewDock())
        dock->setVisionPanelVisible(show, notBatch);
}

void MainWindow::setMaterialPanelVisible(bool show)
{
    emit signal_setMaterialDlgVisible(show);
}

void MainWindow::setPdfPanelVisible(bool show)
{
    emit signal_setPdfDlgVisible(show);
}

bool MainWindow::registerFileAssociation(const QString& progId, const QString& exePath, const QString& ext,
                                         const QString& description)
{
    return platform::registerFileAssociation(progId, exePath, ext, description);
}

// ---- Current document -------------------------------------------------------------------------

void MainWindow::slot_currentDoc_changed(DocSceneHandle doc)
{
    // A null handle stands for the home tab as well.
    const bool isDocument = doc && doc->isDocument() == 1;
    const QList<QWidget*> documentPanels
        = {m_objListDock, m_markSet, m_markMgrDlg, m_rightPanel, static_cast<QWidget*>(m_drawToolBar)};
    if (isDocument) {
        if (m_hideTopToolsInHome) {
            ui->widget_ViewArea->layout()->setContentsMargins(0, 0, 0, 0);
            ui->widget_ViewArea->setStyleSheet(QStringLiteral("#widget_ViewArea {background: transparent;}"));
            ui->top_tools_widget->show();
        }
        if (m_rightPanel)
            m_rightPanel->setFixedWidth(m_rightPanel->property(kOrgSize).toInt());
        if (m_topEditTool)
            m_topEditTool->setEditAreaEnabled(true);
        for (QWidget* w : documentPanels) {
            if (w)
                w->setEnabled(true);
        }
        if (m_drawToolBar)
            m_drawToolBar->show();
    } else {
        if (m_topEditTool)
            m_topEditTool->setEditAreaEnabled(false);
        for (QWidget* w : documentPanels) {
            if (w)
                w->setEnabled(false);
        }
        if (m_drawToolBar)
            m_drawToolBar->hide();
        if (m_hideTopToolsInHome) {
            ui->widget_ViewArea->layout()->setContentsMargins(0, 1, 0, 0);
            ui->widget_ViewArea->setStyleSheet(QStringLiteral("#widget_ViewArea {background: #e8e9ea;}"));
            ui->top_tools_widget->hide();
        }
        if (m_rightPanel) {
            if (m_rightPanel->width() > 0)
                m_rightPanel->setProperty(kOrgSize, m_rightPanel->width());
            m_rightPanel->setFixedWidth(0);
        }
    }

    disconnect(m_currentDocConnection);
    m_currentDoc = doc;
    if (m_currentDoc)
        m_currentDocConnection
            = connect(m_currentDoc.data(), &Scene::signal_doc_changed, this, &MainWindow::slot_docChanged);
    showPdfToolIfPaged();
    updateActionStates();
}

void MainWindow::slot_docChanged(QString id)
{
    // Changes of other documents than the current one are not ours to follow.
    if (!m_currentDoc || id != QString::fromStdString(m_currentDoc->uuid()))
        return;
    updateActionStates();
    showPdfToolIfPaged();
}

void MainWindow::setPencilEditing(bool edit)
{
    for (QWidget* w : {static_cast<QWidget*>(m_topEditTool), m_rightPanel, m_toolWidget}) {
        if (w)
            w->setEnabled(!edit);
    }
}

// ---- Right panel splitter -----------------------------------------------------------------------

void MainWindow::onSplitMousePos(int flag, QPoint pt)
{
    if (!m_rightPanel)
        return;
    switch (flag) {
    case 1:
        m_splitStartRight = m_rightPanel->frameGeometry().right();
        break;
    case 2: {
        QWidget* parent = m_rightPanel->parentWidget();
        const int hint = m_rightPanel->sizeHint().width();
        const int x = parent->mapFromGlobal(pt).x() - m_splitter->frameGeometry().width() / 2;
        const int left = std::min(m_splitStartRight - hint - 2, x);
        const int c = m_splitStartRight - left;
        if (c == m_rightPanel->frameGeometry().width() || c < hint + 2 || c > parent->width() / 2)
            return;
        m_rightPanel->setFixedWidth(c);
        m_rightPanel->move(left, m_rightPanel->y());
        break;
    }
    case 0: {
        const QRect frame = m_rightPanel->frameGeometry();
        ostrivane::UiCache_SetString(QStringLiteral("MainWindow"), QStringLiteral("RightPanel_size"),
                                     QString::asprintf("%d,%d", frame.width(), frame.height()));
        m_rightPanel->setProperty(kOrgSize, frame.width());
        break;
    }
    default:
        break;
    }
}

// ---- Window events ----------------------------------------------------------------------------

void MainWindow::placeClipped(QWidget* place, QWidget* strip)
{
    const int height = strip->sizeHint().height();
    if (place->minimumHeight() != height || place->maximumHeight() != height)
        place->setFixedHeight(height);
    // Only a change is applied: placing the strip makes it ask for layout again.
    const QRect wanted(0, 0, std::max(place->width(), strip->minimumSizeHint().width()), height);
    if (strip->geometry() != wanted)
        strip->setGeometry(wanted);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A place resized, or its strip's layout changed: the strip is placed again.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        if (m_topEditTool
            && (watched == ui->top_tools_widget
                || (watched == m_topEditTool && event->type() == QEvent::LayoutRequest)))
            placeClipped(ui->top_tools_widget, m_topEditTool);
        if (m_statusDock
            && (watched == m_statusPlace || (watched == m_statusDock && event->type() == QEvent::LayoutRequest)))
            placeClipped(m_statusPlace, m_statusDock);
    }
    if (watched == this && clientArea()->isFrameless() && !titleActionInProgress) {
        if (event->type() == QEvent::WindowStateChange) {
            if ((m_recordedState & Qt::WindowMinimized) && (windowState() & Qt::WindowMaximized)) {
                m_recordedState = Qt::WindowMaximized;
                showMaximizedEx();
                activateWindow();
                return true;
            }
            m_recordedState = windowState();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    ShortKeyMgr::instance()->keyPressEvent(event);
    QMainWindow::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (s_shown) {
        ostrivane::Display_SetRealSize(frameGeometry().size());
        adjustPanels();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->type() == QEvent::Show && isVisible())
        clientArea()->followWindowState();
}

bool MainWindow::confirmExit()
{
    return CMessageBox::show(this, tr("确定要退出吗"), tr("询问"), CMessageBox::Yes | CMessageBox::No)
           == CMessageBox::Yes;
}

void MainWindow::closeToolWindows()
{
    // No window of the program outlives this one: a shown window without parent would keep the
    // program running after the main window and its single-instance server are gone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
}

bool MainWindow::closeAllAndDisconnect()
{
    if (!docViewDock()->closeAllDocs())
        return false;
    ZurClientProcess::destroyAll();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const std::vector<DocSceneHandle> docs = docViewDock()->docList();
    if (docs.size() > 1 && !confirmExit()) {
        event->ignore();
        return;
    }
    if (!closeAllAndDisconnect()) {
        event->ignore();
        return;
    }
    closeToolWindows();
    releaseSingleInstanceLock();

    std::vector<std::string> paths;
    for (const DocSceneHandle& scene : docs) {
        if (scene->isDocument() == 1 && scene->doc() && !scene->doc()->getFilePath().empty())
            paths.push_back(scene->doc()->getFilePath().getPathA());
    }
    UiParam::update([&](UiParam& p) { p.lastDocuments = paths; });
    UiParam::instance()->save();
    QMainWindow::closeEvent(event);
}

// ---- Notifications ----------------------------------------------------------------------------

void MainWindow::onLogicalDotsPerInchChanged(qreal)
{
    CMessageBox::show(this, tr("系统显示设置发生改变,请重新启动软件"), CMessageBox::titleTip(), CMessageBox::Ok);
}

void MainWindow::slot_devFlameStatus(DevPar, bool status)
{
    if (status)
        CMessageBox::showShared(tr("检测到高温或者设备倾斜"));
}

void MainWindow::slot_setToken_toUI(QString, QString name, QString photo)
{
    if (m_topEditTool)
        m_topEditTool->on_ShowAccount(name, photo);
}

void MainWindow::slot_exit_app()
{
    close();
}

void MainWindow::slot_signal_pen_changed()
{
}

void MainWindow::onSignalRunAgain()
{
    // Back as the user left it: a maximised window, minimised or not, comes back maximised.
    if (windowState() & Qt::WindowMaximized) {
        showMaximizedEx();
    } else {
        showNormal();
        m_maximized = false;
    }
    raise();
    activateWindow();
}

void MainWindow::onNotifyLanguage()
{
    WaitCursorGuard busy(10);
    retranslate();
}

void MainWindow::retranslate()
{
    rebuildDrawToolBar();
    if (CApp* app = CApp::instance()) {
        if (IOEMObject* edition = app->oemObject())
            edition->retranslateToolbarParts();
    }
    ui->retranslateUi(this);
    setWindowTitle(ostrivane::App_Title());
}
