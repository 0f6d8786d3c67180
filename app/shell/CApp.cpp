#include "CApp.h"

#include "MesObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/tools/CreateDrawTools.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/AppContext.h"
#include "core/editions/COEMObject.h"
#include "core/editions/CRUXObject.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/users/UserPermission.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "core/utils/ResourceInit.h"
#include "mark3d/Mark3D.h"
#include "platform.h"
#include "widgets/controls/UiPropertyObj.h"
#include "widgets/editions/RUX_ToolbarParts.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMetaTypes.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QScreen>

#include <atomic>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "quorix.app")

namespace {

// Written once by initApplication on the GUI thread, read by windows and canvas objects.
QString s_documentExtension;
QString s_unnamedDocumentName;
std::atomic<bool> s_antialiasingOff {false};

constexpr int kProbeTimeoutMs = 500;

} // namespace

CApp::CApp(int& argc, char** argv)
    : QApplication(argc, argv, QT_VERSION_CHECK(5, 15, 2))
    , m_context(new AppContext(this))
{
    AppContext::setInstance(m_context);
    // The RUX edition's brand strip is a widget of the level above the editions.
    CRUXObject::setToolbarPartsFactory(&RUX_ToolbarParts::createForEdition);
    // 3-D sections (ShapeType 68) load, show and mark from here on.
    mark3d::initialize();
    connect(m_context, &AppContext::languageChanged, this, &CApp::signalLanguageChanage);
    connect(m_context, &AppContext::parametersChanged, this, &CApp::signalAppParamChanage);
}

CApp::~CApp()
{
    ZurFindDev::instance()->unInit();
    setOemObject(nullptr);
    // No callback may reach the relay once it is gone: shut the client down first (this waits for
    // callbacks in flight).
    if (m_client) {
        m_client.reset();
        ZurClientProcess::destroyAll();
    }
    m_context->setMesSignals(nullptr);
    delete m_mesObject;
    m_mesObject = nullptr;
    AppContext::setInstance(nullptr);
}

CApp* CApp::instance()
{
    return qobject_cast<CApp*>(QCoreApplication::instance());
}

void CApp::setOemObject(IOEMObject* edition)
{
    if (edition == m_oemObject)
        return;
    if (m_oemObject)
        m_oemObject->release();
    m_oemObject = edition;
    m_context->setOemObject(edition);
}

QString CApp::runDir()
{
    return platform::runtimeDir(ZurDirMgr::getDataPath().toQString());
}

QString CApp::localSocketPath(const QString& name)
{
    return runDir() + QLatin1Char('/') + name;
}

QString CApp::localLockPath(const QString& name)
{
    return localSocketPath(name) + QStringLiteral(".lock");
}

// The lock and socket live in runDir(), beside the data they guard, so every start on one data
// folder meets the same lock whatever its session. When no lock can be had there, a live copy of our own executable run
// by the user counts as the instance: in doubt the start gives way, since that copy may hold unsaved work.
void CApp::initLocalConnection(const QString& name)
{
    qCDebug(lcApp) << "CApp::initLocalConnection";
    m_serverName = name;
    m_alreadyRunning = false;

    // The lock decides who the instance is; the socket only carries the knock. A lock held by a
    // live process (even one that is frozen or busy) is never taken away.
    const bool haveDir = !runDir().isEmpty();
    bool owner = false;
    bool heldByOther = false;
    if (haveDir) {
        m_instanceLock = std::make_unique<QLockFile>(localLockPath(name));
        m_instanceLock->setStaleLockTime(0); // stale only when its owner is gone, never by age
        owner = m_instanceLock->tryLock(0);
        const QLockFile::LockError lockError = m_instanceLock->error();
        heldByOther = !owner && lockError == QLockFile::LockFailedError;
        if (!owner && !heldByOther)
            qCWarning(lcApp) << "single-instance lock unusable (" << int(lockError) << ")";
    } else {
        qCWarning(lcApp) << "no private folder for the single-instance lock";
    }
    // Without a lock of our own, a live copy of this program may hold unsaved work: give way to it.
    const bool copyRuns = !owner && !heldByOther && !platform::otherInstances().isEmpty();

    QLocalSocket socket;
    bool answered = false;
    if (!owner && haveDir) {
        socket.connectToServer(localSocketPath(name), QIODevice::ReadWrite);
        answered = socket.waitForConnected(kProbeTimeoutMs);
    }
    if (heldByOther || answered || copyRuns) {
        if (!answered)
            qCWarning(lcApp) << "the running instance did not answer within" << kProbeTimeoutMs << "ms";
        std::fprintf(stderr, "%s already running.\n", name.toLocal8Bit().constData());
        std::fflush(stderr);
        m_alreadyRunning = true;
        m_instanceLock.reset();
        return;
    }
    if (!owner)
        m_instanceLock.reset();
    if (haveDir)
        newLocalServer();
    qCDebug(lcApp) << "CApp::initLocalConnection"
                   << " new ";
}

void CApp::newLocalServer()
{
    m_localServer = new QLocalServer(this);
    qCDebug(lcApp) << "CApp::newLocalServer";
    connect(m_localServer, &QLocalServer::newConnection, this, &CApp::newLocalConnection);
    // Only this user may connect; the socket lives in the private run folder.
    m_localServer->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = localSocketPath(m_serverName);
    if (!m_localServer->listen(path) && m_localServer->serverError() == QAbstractSocket::AddressInUseError) {
        // Left by an instance that died; we hold the lock, so the name is ours to clear.
        QLocalServer::removeServer(path);
        m_localServer->listen(path);
    }
    if (!m_localServer->isListening())
        qCWarning(lcApp) << "cannot listen on" << path << ":" << m_localServer->errorString();
}

void CApp::releaseInstance()
{
    if (m_localServer) {
        m_localServer->close();
        m_localServer->deleteLater();
        m_localServer = nullptr;
    }
    if (m_instanceLock && m_instanceLock->isLocked())
        m_instanceLock->unlock();
    m_instanceLock.reset();
}

void releaseSingleInstanceLock()
{
    if (CApp* app = CApp::instance())
        app->releaseInstance();
}

void CApp::newLocalConnection()
{
    qCDebug(lcApp) << "CApp::newLocalConnection";
    QLocalSocket* socket = m_localServer ? m_localServer->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    // A later start sends nothing; the knock is the message. Closing at once keeps the window
    // responsive and lets the caller go.
    socket->abort();
    socket->deleteLater();
    std::fprintf(stdout, "emit signalRunAgain\n");
    std::fflush(stdout);
    emit signalRunAgain();
}

CApp* createApplication(int& argc, char** argv)
{
    // Chromium inside Qt WebEngine: the second value is the one that stays.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-gpu-blacklist");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--enable-gpu-rasterization --enable-hardware-acceleration");
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // Qt::AA_UseOpenGLES selects the ANGLE path of Windows builds; here it would only take desktop
    // OpenGL away, so it is not set.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    auto* app = new CApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorix"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorix"));
    quorixInitResources();
    ZurDirMgr::init();

    const QByteArray code = ostrivane::App_EditionCode().toUtf8();
    IOEMObject* edition = createOEMObject(code.constData());
    if (!edition) {
        // Every window reads the edition without testing for it: an empty code runs as the
        // generic edition under that (empty) code.
        qCWarning(lcApp) << "app.ini names no edition; running the generic edition";
        edition = new COEMObject(code.constData());
    }
    app->setOemObject(edition);

    // One argument names a document; arguments() has it decoded from the local encoding.
    const QStringList args = QCoreApplication::arguments();
    if (argc == 2 && args.size() >= 2)
        app->setFileToOpen(args.at(1));
    return app;
}

void initDeviceClient()
{
    CApp* app = CApp::instance();
    Q_ASSERT(app);
    if (app->m_mesObject)
        return;

    app->m_mesObject = new MesObject();
    app->m_client = ZurClientProcess::createClient(app->m_mesObject, ExtInfo());
    app->m_context->setMesSignals(app->m_mesObject);
    app->m_context->setClient(app->m_client);

    // "DevPar", "MarkState", "int32_t", "uint32_t", "MarkDataType", "CommType",
    // "DatabaseCBDataParam", "ZurDocPtr", "ShapeList", "uint64_t", "fpga_comm_temp" and the
    // finder's map, before any device can report.
    registerZurMetaTypes();
    MesObject::registerMetaTypes();
}

void initApplication()
{
    initDeviceClient();

    QApplication::setWindowIcon(QIcon(ostrivane::OEMRes_FilePath(QStringLiteral("app.ico"))));

    createDrawTools();
    // The clipboard's objects and the tools' items are Qt objects: they must go while the
    // application object still exists, not with the process's statics.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
        DocScene::clearClipboard();
        DrawToolInteractive::instance()->deleteTools();
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setScreenSize(screen->geometry().size());

    UserPermission::init(QStringLiteral(":/qss/Resources/qss"), QStringLiteral(":/Resources/lang"));
    const UiParam params = UiParam::get();
    UserPermission::setCurrentLanguage(QString::fromStdString(params.currentLang));
    setAntialiasingOff(params.painterRenderHint == 0);

    s_documentExtension
        = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("DocExtensionName"), QStringLiteral("orzr"));
    s_unnamedDocumentName = ostrivane::OEMCfg_GetString(QStringLiteral("LANG"), QStringLiteral("UnnamedDocName"),
                                                        QStringLiteral("Untitle"));
}

QString documentExtension()
{
    return s_documentExtension;
}

QString unnamedDocumentName()
{
    return s_unnamedDocumentName;
}

void setAntialiasingOff(bool off)
{
    s_antialiasingOff.store(off);
}

bool antialiasingOff()
{
    return s_antialiasingOff.load();
}
