// The program's start-up: brings the process-wide objects up in a fixed order, shows the main
// window, starts device discovery (already while the window is built) and runs the event loop.
//
// Command line: one argument names a document to open; "-d" stores the debug flag and says so;
// any other option ends the program with exit code 1 before anything else starts.

#include "AppStartup.h"

#include "CApp.h"
#include "MainWindowKEV.h"
#include "SingleDeviceFinderManage.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "panels/peripherals/SerialScreen.h"
#include "platform.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurParamMgr.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

Q_LOGGING_CATEGORY(lcStartup, "quorix.startup")

namespace {

const char* const kServerName = "daradudurivev";

std::unique_ptr<QSplashScreen> showSplash()
{
    const QString file = ostrivane::OEMRes_FilePath(QStringLiteral("splash.png"));
    if (!QFileInfo::exists(file))
        return nullptr;
    QPixmap pixmap(file);
    // The picture is drawn for 96 dpi: its size in points, then in pixels of this screen.
    const QSize size(ostrivane::Display_PointsToPixels(pixmap.width() * 72.0 / 96.0),
                     ostrivane::Display_PointsToPixelsY(pixmap.height() * 72.0 / 96.0));
    pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto splash = std::make_unique<QSplashScreen>(pixmap);
    // Named like the main window, so that the window list and task bar show what is starting.
    splash->setWindowTitle(ostrivane::App_Title());
    splash->show();
    return splash;
}

// The theme's main sheet, read on a thread of its own while the splash shows; the variables that
// measure fonts are filled in on the GUI thread when it is applied.
class MainSheetReading {
public:
    MainSheetReading()
        : m_path(ostrivane::Theme_QssPath(QStringLiteral("main.qss")))
        , m_text(std::async(std::launch::async, [path = m_path] { return ostrivane::Style_ReadQss(path); }))
    {
    }

    QString take()
    {
        const QString path = ostrivane::Theme_QssPath(QStringLiteral("main.qss"));
        QString text = m_text.get();
        if (path != m_path || !QFileInfo(path).isFile())
            return ostrivane::Style_LoadQss(path); // the theme changed meanwhile
        ostrivane::Style_ApplyVariables(text, false);
        return text;
    }

private:
    QString m_path;
    std::future<QString> m_text;
};

void applyMainStyleSheet(QApplication& app, MainSheetReading& reading)
{
    const QString sheet = reading.take();
    if (sheet.isEmpty()) {
        qCDebug(lcStartup) << "error: failed to load main.qss!";
        return;
    }
    app.style()->unpolish(&app);
    app.setStyleSheet(sheet);
    app.style()->polish(&app);
}

// What QSplashScreen::finish does (the splash closes once the main window is on the screen, at
// most a second later), without its fixed 10 ms pause after every round of events: the window is
// usually shown by the first round, and a wait box opened in it keeps that round going.
void closeSplashWhenShown(QSplashScreen& splash, QWidget* window)
{
    if (!window->windowHandle())
        window->createWinId();
    const QWindow* handle = window->windowHandle();
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // wakes the wait below while the window system sends nothing
    wake.start(5);
    while (!handle->isExposed() && clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!handle->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    splash.close();
}

// Runs the disclaimer until it has been accepted once; false when it was declined.
bool passDisclaimer()
{
    if (UiParam::get().IsDisclaimerStatus)
        return true;
    if (DisclaimerDialog::instance()->exec() != 1)
        return false;
    UiParam::update([](UiParam& p) { p.IsDisclaimerStatus = true; });
    UiParam::instance()->save();
    return true;
}

int run(int argc, char** argv, platform::KeepAwakeGuard& keepAwake, const StartupHooks& hooks)
{
    CApp* app = createApplication(argc, argv);

    // Checked before anything starts: an unknown option ends the program here (exit code 1).
    QCommandLineParser parser;
    const QCommandLineOption debugOption(QStringLiteral("d"));
    parser.addOption(debugOption);
    parser.process(*app);
    const bool debugRequested = parser.isSet(debugOption);

    app->initLocalConnection(QString::fromLatin1(kServerName));
    if (app->alreadyRunning()) {
        keepAwake.release();
        return 0;
    }

    if (hooks.beforeFirstBox)
        hooks.beforeFirstBox();
    ostrivane::Display_Init();
    qCDebug(lcStartup).noquote() << "ApplicationDirPath : " + QCoreApplication::applicationDirPath();

    // The search starts as soon as the device client exists, ahead of the splash screen, so that
    // a controller (which takes a while to answer) opens while the window is styled and built;
    // what it reports is acted on once the window is shown, as before. A controller is not
    // opened before the disclaimer has been accepted: then the search waits for it.
    initDeviceClient();
    SingleDeviceFinderManage* finder = SingleDeviceFinderManage::instance();
    const bool searchFirst = UiParam::get().IsDisclaimerStatus;
    if (searchFirst)
        finder->startBeforeWindow(CommUsb);
    // Opening every serial port once waits on the system: done meanwhile on a thread of its own,
    // and finished before the configured screen port is opened.
    const auto joinAndDelete = [](QThread* thread) {
        thread->wait();
        delete thread;
    };
    std::unique_ptr<QThread, decltype(joinAndDelete)> portProbe(QThread::create(probeSerialPorts), joinAndDelete);
    portProbe->start();
    // The pen parameter files are read meanwhile too, once the disclaimer has been accepted (a
    // declined first start writes none); the window's first use of them waits for the reading.
    std::unique_ptr<QThread, decltype(joinAndDelete)> paramRead(nullptr, joinAndDelete);
    if (searchFirst) {
        paramRead.reset(QThread::create([] { ZurParamMgr::instance(); }));
        paramRead->start();
    }

    MainSheetReading sheet;

    std::unique_ptr<QSplashScreen> splash = showSplash();
    QCoreApplication::processEvents();

    initApplication();
    applyMainStyleSheet(*app, sheet);

    MainWindow* window = MainWindow::instance();
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    const int w = screen.width();
    const int h = screen.height();

    if (!passDisclaimer()) {
        // Declined: the program ends here, before the main window is shown.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }

    window->move(int(w * 0.1), int(h * 0.1));
    window->setGeometry(int(w * 0.1), int(h * 0.1), int(w * 0.8), int(h * 0.8));

    if (!searchFirst)
        finder->startBeforeWindow(CommUsb);
    window->initUi();
    paramRead.reset();
    window->showMaximizedEx();
    finder->releaseStartup();

    if (splash)
        closeSplashWhenShown(*splash, window);
    splash.reset();

    platform::elevateProcess();

    if (debugRequested) {
        UiParam::update([](UiParam& p) { p.debugStatus = true; });
        UiParam::instance()->save();
        CMessageBox::show(nullptr, QObject::tr("调试模式写入文件成功"), CMessageBox::titleWarning(), CMessageBox::Ok);
    }

    window->onFirstShow();
    portProbe->wait();
    screenOpenConfiguredPort();
    qCDebug(lcStartup) << "start-up done";
    if (hooks.started)
        hooks.started(window);

    return QApplication::exec();
}

} // namespace

int runQuorix(int argc, char** argv, const StartupHooks& hooks)
{
    platform::KeepAwakeGuard keepAwake;
    try {
        const int result = run(argc, argv, keepAwake, hooks);
        keepAwake.release();
        return result;
    } catch (...) {
        keepAwake.release();
        throw;
    }
}
