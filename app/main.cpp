// The program entry: brings the process-wide objects up in a fixed order, shows the main window,
// starts device discovery and runs the event loop.
//
// Command line: one argument names a document to open; "-d" stores the debug flag and says so;
// any other option ends the program with exit code 1 before anything else starts.
//
// Test seam: with QUORIX_TEST_ANSWER=<code>[,<code>...] in the environment every box the program
// raises (the disclaimer, message boxes, input boxes, wait boxes) is answered as soon as it shows:
// the boxes take the codes in order, and the last code answers every later box. Each answer is
// logged to the standard error stream as
//     test-answer: <title> | <text> -> <code>
// The codes are those of CMessageBox (8 confirms and, for the disclaimer, ticks the agreement box
// and agrees; 4 cancels and declines the disclaimer; 0 presses Escape). Without the variable
// nothing changes.
//
// Test seam: QUORIX_TEST_SCRIPT=<step>;<step>;... runs these steps on the main window once start-up
// is done, one per event-loop turn: "new" (a new document tab), "saveas:<path>" (the current
// document saved under the path), "tabs" (prints "test-tabs: <title>|<title>|..." of every tab, the
// modified mark as "*"), "quit" (closes the window the way its close button does).

#include "CApp.h"
#include "DocTitle.h"
#include "DocViewDock.h"
#include "MainWindowKEV.h"
#include "SingleDeviceFinderManage.h"
#include "UiParam.h"
#include "Utils/ostrivaneapi.h"
#include "customUi/BoxRequest.h"
#include "customUi/CMessageBox.h"
#include "draw/dialog/DisclaimerDialog.h"
#include "peripherals/SerialScreen.h"
#include "platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcStartup, "quorix.startup")

namespace {

const char* const kServerName = "daradudurivev";

void installTestAnswers()
{
    const QStringList texts = qEnvironmentVariable("QUORIX_TEST_ANSWER").split(QLatin1Char(','));
    auto codes = std::make_shared<QList<int>>();
    for (const QString& t : texts) {
        bool ok = false;
        const int code = t.trimmed().toInt(&ok);
        if (!ok)
            return;
        codes->append(code);
    }
    CMessageBox::setAnswerHookForTests([codes](const BoxRequest& request) {
        const int code = codes->size() > 1 ? codes->takeFirst() : codes->first();
        std::fprintf(stderr, "test-answer: %s | %s -> %d\n", request.title.toLocal8Bit().constData(),
                     request.text.left(200).simplified().toLocal8Bit().constData(), code);
        std::fflush(stderr);
        if (code == CMessageBox::Ok && qobject_cast<DisclaimerDialog*>(request.box)) {
            if (auto* agree = request.box->findChild<QCheckBox*>(QStringLiteral("checkBox")))
                agree->setChecked(true);
        }
        return code;
    });
}

void runTestStep(MainWindow* window, QStringList steps)
{
    if (steps.isEmpty())
        return;
    const QString step = steps.takeFirst();
    DocViewDock* dock = window->docViewDock();
    if (step == QLatin1String("new")) {
        dock->openDoc(QString(), true);
    } else if (step.startsWith(QLatin1String("saveas:"))) {
        dock->saveAsPath(dock->currentDoc(), step.mid(7));
    } else if (step == QLatin1String("tabs")) {
        QStringList titles;
        for (const DocTab& tab : dock->tabs())
            titles << tab.titleText + (tab.title && tab.title->isModified() ? QStringLiteral("*") : QString());
        std::fprintf(stdout, "test-tabs: %s\n", titles.join(QLatin1Char('|')).toLocal8Bit().constData());
        std::fflush(stdout);
    } else if (step == QLatin1String("quit")) {
        window->close();
    }
    QTimer::singleShot(0, window, [window, steps] { runTestStep(window, steps); });
}

void runTestScript(MainWindow* window)
{
    const QString script = qEnvironmentVariable("QUORIX_TEST_SCRIPT");
    if (script.isEmpty())
        return;
    const QStringList steps = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QTimer::singleShot(0, window, [window, steps] { runTestStep(window, steps); });
}

// The file name of argv[0]: the text after the last "/" or "\".
QString executableName(const char* argv0)
{
    const QString path = QString::fromLocal8Bit(argv0);
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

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

int run(int argc, char** argv, platform::KeepAwakeGuard& keepAwake)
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

    installTestAnswers();
    ostrivane::Display_Init();
    if (argc > 0)
        platform::terminateOtherInstances(executableName(argv[0]));
    qCDebug(lcStartup).noquote() << "ApplicationDirPath : " + QCoreApplication::applicationDirPath();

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
    window->initUi();
    window->showMaximizedEx();

    SingleDeviceFinderManage::instance()->start(CommUsb);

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
    probeSerialPorts();
    qCDebug(lcStartup) << "start-up done";
    runTestScript(window);

    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    platform::KeepAwakeGuard keepAwake;
    try {
        const int result = run(argc, argv, keepAwake);
        keepAwake.release();
        return result;
    } catch (...) {
        keepAwake.release();
        throw;
    }
}
