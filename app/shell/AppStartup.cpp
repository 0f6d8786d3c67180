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

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>
#include <QThread>

#include <cstdio>
#include <cstdlib>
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

void applyMainStyleSheet(QApplication& app)
{
    const QString sheet = ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss")));
    if (sheet.isEmpty()) {
        qCDebug(lcStartup) << "error: failed to load main.qss!";
        return;
    }
    app.style()->unpolish(&app);
    app.setStyleSheet(sheet);
    app.style()->polish(&app);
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

    std::unique_ptr<QSplashScreen> splash = showSplash();
    QCoreApplication::processEvents();

    initApplication();
    applyMainStyleSheet(*app);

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
    window->showMaximizedEx();
    finder->releaseStartup();

    if (splash)
        splash->finish(window);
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
