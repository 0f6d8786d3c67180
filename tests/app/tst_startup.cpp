// Start-up of the program. The single instance, the command line, the disclaimer gate and the
// fall-backs are checked on the real binary (bin/Quorix, started with QProcess in folders of its
// own); the application object's post-splash state is checked in this process, which starts up
// through the same createApplication and initApplication.

#include "FakeLogin1.h"
#include "ShippedProgram.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/editions/IOEMObject.h"
#include "core/users/UserPermission.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "core/utils/Imaging.h"
#include "core/utils/PictureFilters.h"
#include "core/utils/Theme.h"
#include "platform.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurClientProcess.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalServer>
#include <QMetaType>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cstring>
#include <memory>
#include <utility>

#include <link.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QByteArray kReady = "start-up done";
const QByteArray kAlreadyRunning = "daradudurivev already running.\n";

using quorix::test::ProgramHome;
using quorix::test::ProgramRun;
using quorix::test::scriptedProgram;

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(scriptedProgram()).isExecutable(),
                 qPrintable(scriptedProgram() + " is missing (QUORIX_TEST_LAUNCHER)"));
    }

    void shippedProgramHasNoTestSeams()
    {
        // What `strings` would show: the test answers and step script live in the test launcher
        // only, never in the program or the libraries it loads.
        const QList<QByteArray> seams = {
            "QUORIX_TEST_ANSWER", "QUORIX_TEST_SCRIPT", "test-answer:", "test-tabs:", "test-texts:", "test-foreign:"};
        const QStringList files = quorix::test::shippedProgramFiles();
        QVERIFY(files.size() > 1);
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray content = file.readAll();
            for (const QByteArray& seam : seams)
                QVERIFY2(!content.contains(seam), qPrintable(path + QStringLiteral(": ") + QString::fromLatin1(seam)));
        }
        // The scan reads what it should: the launcher does hold them.
        QFile launcher(scriptedProgram());
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        const QByteArray content = launcher.readAll();
        for (const QByteArray& seam : seams)
            QVERIFY2(content.contains(seam), seam.constData());
    }

    // ---- The application object after initApplication (this process) ----

    void applicationObject()
    {
        const CApp* app = CApp::instance();
        QVERIFY(app);
        QVERIFY(app->client());
        QVERIFY(app->mesObject());
        QVERIFY(app->oemObject());
        QCOMPARE(QString::fromLatin1(app->oemObject()->name()), QString("QORV"));
        QCOMPARE(documentExtension(), QString("orzr"));
        QCOMPARE(unnamedDocumentName(), QString("Untitle"));
        QVERIFY(antialiasingOff()); // painterRenderHint 0
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(DrawToolInteractive::instance());
        // Everything a queued device signal carries can cross threads.
        for (const char* name :
             {"DevPar", "MarkState", "int32_t", "uint32_t", "MarkDataType", "CommType", "DatabaseCBDataParam",
              "ZurDocPtr", "ShapeList", "uint64_t", "fpga_comm_temp", "std::map<std::string,DevPar>"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    }

    // The gate itself: only a ticked box and "同意" accept; a missing tick warns and keeps it open.
    void disclaimerDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("agree after the warning") << "agree" << 1;
        QTest::newRow("reject") << "reject" << 0;
        QTest::newRow("escape") << "escape" << 0;
        QTest::newRow("close button") << "close" << 0;
    }

    void disclaimerDialog()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        DisclaimerDialog* dialog = DisclaimerDialog::instance();
        QCOMPARE(DisclaimerDialog::instance(), dialog);
        auto* agree = dialog->findChild<QCheckBox*>("checkBox");
        QVERIFY(agree);
        agree->setChecked(false);

        QStringList warnings;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.box != dialog) {
                warnings << r.title + QLatin1Char('|') + r.text;
                // Back in the disclaimer: tick the box and agree.
                QTimer::singleShot(0, dialog, [dialog, agree] {
                    agree->setChecked(true);
                    dialog->findChild<QPushButton*>("btn_ok")->click();
                });
                return int(CMessageBox::Ok);
            }
            if (how == "agree")
                return int(CMessageBox::Ok); // without the tick first
            if (how == "reject")
                return int(CMessageBox::Cancel);
            if (how == "close")
                r.box->close();
            return 0;
        });
        const int answer = dialog->exec();
        DialogAnswerHook::setForTests(nullptr);

        QCOMPARE(answer, result);
        QVERIFY(!dialog->isVisible());
        if (how == "agree")
            QCOMPARE(warnings, QStringList {"Did not pass|Please read and agree to our disclaimer first"});
        else
            QVERIFY(warnings.isEmpty());
    }

    // The edition's text in the current language, reloaded when the language changes.
    void disclaimerText()
    {
        const auto fileText = [](const char* name) {
            QString text;
            ostrivane::File_ReadAllText(ostrivane::OEMRes_FilePath(QLatin1String(name)), text);
            return text;
        };
        const QString english = fileText("disclaimers_en.txt");
        const QString chinese = fileText("disclaimers_chs.txt");
        QVERIFY(!english.isEmpty() && !chinese.isEmpty() && english != chinese);
        auto* browser = DisclaimerDialog::instance()->findChild<QTextBrowser*>("plainTextEdit");
        QVERIFY(browser);
        QCOMPARE(UserPermission::currentLanguage(), QString("tr_en"));
        QCOMPARE(browser->toPlainText(), english);
        UserPermission::setCurrentLanguage("tr_chs");
        QCOMPARE(browser->toPlainText(), chinese);
        QCOMPARE(DisclaimerDialog::instance()->windowTitle(), QStringLiteral("免责声明"));
        UserPermission::setCurrentLanguage("tr_german"); // every other language reads the English file
        QCOMPARE(browser->toPlainText(), english);
        UserPermission::setCurrentLanguage("tr_en");
    }

    // ---- The real program ----

    // A second start prints the line and ends with 0; the first one stays and is knocked once.
    void secondStartKnocksAndEnds()
    {
        ProgramHome home;
        ProgramRun first(home.environment());
        QVERIFY2(first.waitErr(kReady), first.err().constData());
        // The simulated controller was found and opened by the finder, on the first board type (the
        // finder runs on its own, so the line may come after the window is up).
        QVERIFY2(first.waitErr("openDevice: board 1000 -> 0x0"), first.err().constData());
        // No real-time class was taken.
        QCOMPARE(::sched_getscheduler(pid_t(first.pid())), SCHED_OTHER);

        ProgramRun second(home.environment());
        QVERIFY(second.waitFinished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.err().contains(kAlreadyRunning), second.err().constData());
        QVERIFY(!second.err().contains("CApp::newLocalServer"));
        QVERIFY(!second.err().contains(kReady));

        QVERIFY(first.waitOut("emit signalRunAgain\n"));
        quorix::test::waitPast(200);
        QCOMPARE(first.out().count("emit signalRunAgain"), 1);
        QVERIFY(first.running());
    }

    // The controller opens while the main window is built (at a first start only once the
    // disclaimer is accepted). Whether it answers before the window's pages exist or only long
    // after the window is shown, the wait box comes over the shown window, the controller is
    // opened once, and the device status takes it up after the wait box.
    void controllerOpensWhileTheWindowIsBuilt_data()
    {
        QTest::addColumn<bool>("laterStart");
        QTest::addColumn<QString>("timeScale");
        QTest::newRow("first start, answer before the window is built") << false << QStringLiteral("0.01");
        QTest::newRow("later start, answer before the window is built") << true << QStringLiteral("0.01");
        QTest::newRow("later start, answer after the window is shown") << true << QStringLiteral("5");
    }

    void controllerOpensWhileTheWindowIsBuilt()
    {
        QFETCH(bool, laterStart);
        QFETCH(QString, timeScale);
        ProgramHome home;
        if (laterStart) {
            ProgramRun first(home.environment(QStringLiteral("8"), QStringLiteral("quit")));
            QVERIFY(first.waitFinished());
            QVERIFY(home.uiParams().value("IsDisclaimerStatus").toBool());
        }
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("QUORIX_SIM_TIME_SCALE"), timeScale);
        ProgramRun run(env);
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        QVERIFY2(run.waitErr("the controller is taken up"), run.err().constData());
        const QByteArray err = run.err();
        const int opening = err.indexOf("opening ahead of the wait box");
        QVERIFY2(opening >= 0, err.constData());
        QCOMPARE(err.contains("test-answer: Disclaimer"), !laterStart);
        if (!laterStart)
            QVERIFY2(err.indexOf("test-answer: Disclaimer") < opening, err.constData());
        QCOMPARE(err.count("test-wait: main window shown="), 1);
        const int wait = err.indexOf("test-wait: main window shown=1");
        QVERIFY2(wait >= 0 && wait < err.indexOf("test-answer: Waiting | Devices detected"), err.constData());
        QVERIFY2(wait < err.indexOf("the controller is taken up"), err.constData());
        QVERIFY2(wait < err.indexOf(kReady), err.constData());
        QCOMPARE(err.count("openDevice: board"), 1);
        QCOMPARE(err.count(">> openDevices"), 1);
    }

    // A frozen instance holds its lock: a later start neither kills it nor takes its place.
    void frozenInstanceIsNotKilled()
    {
        ProgramHome home;
        ProgramRun first(home.environment());
        QVERIFY(first.waitErr(kReady));
        QCOMPARE(::kill(pid_t(first.pid()), SIGSTOP), 0);

        ProgramRun second(home.environment());
        QVERIFY(second.waitFinished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.err().contains(kAlreadyRunning), second.err().constData());
        QVERIFY(alive(first.pid()));
        QVERIFY(first.running());

        // Not even answering (its socket gone): the lock still says it is there.
        QVERIFY(QFile::remove(home.lockDir() + QStringLiteral("/daradudurivev")));
        ProgramRun third(home.environment());
        QVERIFY(third.waitFinished());
        QCOMPARE(third.exitCode(), 0);
        QVERIFY2(third.err().contains(kAlreadyRunning), third.err().constData());
        QVERIFY(third.err().contains("did not answer"));
        QVERIFY(!third.err().contains("CApp::newLocalServer"));
        QVERIFY(alive(first.pid()));

        // Thawed, it takes the knock that waited for it.
        QCOMPARE(::kill(pid_t(first.pid()), SIGCONT), 0);
        QVERIFY(first.waitOut("emit signalRunAgain\n"));
    }

    void secondStartInAnotherSession_data()
    {
        QTest::addColumn<bool>("planted");
        QTest::addColumn<bool>("otherCache");
        QTest::newRow("another runtime folder") << false << false;
        QTest::newRow("no runtime folder, its fallback taken by another user") << true << false;
        QTest::newRow("another runtime and cache folder, the same data folder") << false << true;
    }

    // The same user in two sessions (a desktop login, then "su -"): the second start finds the
    // first through the lock beside the data folder and ends; the first keeps running.
    void secondStartInAnotherSession()
    {
        QFETCH(bool, planted);
        QFETCH(bool, otherCache);
        ProgramHome home;
        ProgramRun first(home.environment());
        QVERIFY2(first.waitErr(kReady), first.err().constData());

        QProcessEnvironment env = home.environment();
        if (planted) {
            // Qt's fallback runtime folder for us in the temporary folder, made first by someone else.
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            const passwd* pw = ::getpwuid(::geteuid());
            QVERIFY(pw);
            const QString fallback
                = home.path("tmp") + QStringLiteral("/runtime-") + QString::fromLocal8Bit(pw->pw_name);
            if (::geteuid() == 0) {
                QVERIFY(QDir().mkpath(fallback));
                QCOMPARE(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
            } else {
                QVERIFY(QFile::link(QStringLiteral("/"), fallback));
            }
        } else {
            QVERIFY(QDir().mkpath(home.path("run2")));
            QFile::setPermissions(home.path("run2"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path("run2"));
        }
        if (otherCache)
            env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path("home/.cache2"));
        ProgramRun second(env);
        QVERIFY(second.waitFinished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.err().contains(kAlreadyRunning), second.err().constData());
        QVERIFY(!second.err().contains(kReady));

        // Knocked, not ended: the same process, with whatever it holds.
        QVERIFY(first.waitOut("emit signalRunAgain\n"));
        quorix::test::waitPast(300);
        QVERIFY(alive(first.pid()));
        QVERIFY(first.running());
        QVERIFY(QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev.lock")));
    }

    // The lock and socket of a killed instance are taken over by the next start.
    void staleLockIsTakenOver()
    {
        ProgramHome home;
        {
            ProgramRun crashed(home.environment());
            QVERIFY(crashed.waitErr(kReady));
            crashed.process().kill();
            QVERIFY(crashed.waitFinished());
        }
        QVERIFY(QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev.lock")));
        QVERIFY(QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev")));

        ProgramRun next(home.environment());
        QVERIFY2(next.waitErr(kReady), next.err().constData());
        QVERIFY(!next.err().contains("already running"));

        ProgramRun third(home.environment());
        QVERIFY(third.waitFinished());
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(third.err().contains(kAlreadyRunning));
        QVERIFY(next.waitOut("emit signalRunAgain\n"));
    }

    // The channel lives in the private runtime folder: a server of the same name in the shared
    // temporary folder (anyone's) neither stops a start nor hears from it.
    void foreignSocketInTempIsIgnored()
    {
        ProgramHome home;
        QLocalServer foreign;
        QVERIFY(foreign.listen(home.path("tmp") + QStringLiteral("/daradudurivev")));
        ProgramRun run(home.environment());
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        QVERIFY(!foreign.hasPendingConnections());
        const QFile::Permissions perms = QFileInfo(home.lockDir() + QStringLiteral("/daradudurivev")).permissions();
        QVERIFY(!(perms & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)));
    }

    void unknownOptionEndsWithOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("long") << QStringList {"--zz"} << QByteArray("Unknown option 'zz'");
        QTest::newRow("short") << QStringList {"-z"} << QByteArray("Unknown option 'z'");
        QTest::newRow("with -d") << QStringList {"-dz"} << QByteArray("Unknown option 'z'");
        QTest::newRow("with a document") << QStringList {"job.orzr", "-q"} << QByteArray("Unknown option 'q'");
    }

    // Refused before the single-instance channel, the device client or any window exists.
    void unknownOptionEndsWithOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        ProgramHome home;
        ProgramRun run(home.environment(), args);
        QVERIFY(run.waitFinished());
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(run.err().contains(message), run.err().constData());
        QVERIFY(!run.err().contains("CApp::initLocalConnection"));
        QVERIFY(!run.err().contains("test-answer"));
        QVERIFY(!QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev")));
    }

    void documentFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("opened"); // empty: none
        QTest::newRow("a document") << QStringList {"/tmp/x/job.orzr"} << "/tmp/x/job.orzr";
        QTest::newRow("upper-case suffix") << QStringList {"JOB.ORZR"} << "JOB.ORZR";
        QTest::newRow("a Chinese name") << QStringList {"/tmp/作业/标牌.orzr"} << "/tmp/作业/标牌.orzr";
        QTest::newRow("another suffix") << QStringList {"job.txt"} << "";
        QTest::newRow("two arguments") << QStringList {"a.orzr", "b.orzr"} << "";
        QTest::newRow("the debug option alone") << QStringList {"-d"} << "";
    }

    // Exactly one argument names the document; the window takes it when it is one of ours.
    void documentFromTheCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, opened);
        ProgramHome home;
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        ProgramRun run(env, args);
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        const QString err = QString::fromUtf8(run.err());
        if (opened.isEmpty())
            QVERIFY(!err.contains("document from the command line"));
        else
            QVERIFY2(err.contains("document from the command line: " + opened + "\n"), qPrintable(err));
    }

    // "-d" stores the debug flag and says so once the window is up.
    void debugOptionStoresTheFlag()
    {
        ProgramHome home;
        ProgramRun run(home.environment(), {QStringLiteral("-d")});
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        const QByteArray err = run.err();
        QVERIFY2(err.contains("test-answer: Warning | The debug mode has been written to the file -> 8"),
                 err.constData());
        QVERIFY(err.indexOf("test-answer: Warning") > err.indexOf("test-answer: Disclaimer"));
        QCOMPARE(home.uiParams().value("debugStatus").toBool(), true);
    }

    // With a fresh data folder the disclaimer comes before the main window; "拒绝", Escape and the
    // close button each end the program with 0 before the window is shown, and uiparam.cfg stays
    // as it was (here: not there at all).
    void disclaimerDeclined_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("reject") << "4";
        QTest::newRow("escape") << "0";
        QTest::newRow("close button") << "-1";
    }

    void disclaimerDeclined()
    {
        QFETCH(QString, answer);
        ProgramHome home;
        const QString cfg = home.path("data/config") + QStringLiteral("/uiparam.cfg");
        QVERIFY(!QFileInfo::exists(cfg));
        ProgramRun declined(home.environment(answer));
        QVERIFY(declined.waitFinished());
        QCOMPARE(declined.exitStatus(), QProcess::NormalExit);
        QCOMPARE(declined.exitCode(), 0);
        const QByteArray err = declined.err();
        QVERIFY2(err.contains("test-disclaimer: main window shown=0\ntest-answer: Disclaimer |"), err.constData());
        QVERIFY(!err.contains(kReady));
        QVERIFY(!QFileInfo::exists(cfg));
    }

    // "同意" without the tick warns and keeps the dialog; with it the flag is stored and the next
    // start goes straight to the main window.
    void disclaimerAgreeNeedsTheTick()
    {
        ProgramHome home;
        {
            ProgramRun first(home.environment(QStringLiteral("1,8")));
            QVERIFY2(first.waitErr(kReady), first.err().constData());
            const QByteArray err = first.err();
            const int disclaimer = err.indexOf("test-answer: Disclaimer |");
            const int warning
                = err.indexOf("test-answer: Did not pass | Please read and agree to our disclaimer first -> 8");
            QVERIFY2(disclaimer >= 0 && warning > disclaimer, err.constData());
            QVERIFY(err.indexOf(kReady) > warning);
            QCOMPARE(home.uiParams().value("IsDisclaimerStatus").toBool(false), true);
        }
        {
            ProgramRun later(home.environment(4));
            QVERIFY2(later.waitErr(kReady), later.err().constData());
            QVERIFY(!later.err().contains("test-disclaimer"));
        }
    }

    // Declining ends the program before the window and stores nothing; agreeing is remembered.
    void disclaimerGate()
    {
        ProgramHome home;
        {
            ProgramRun declined(home.environment(4));
            QVERIFY(declined.waitFinished());
            QCOMPARE(declined.exitCode(), 0);
            QVERIFY2(declined.err().contains("test-answer: Disclaimer |"), declined.err().constData());
            QVERIFY(!declined.err().contains(kReady));
            QVERIFY(!declined.err().contains(">> openDevices"));
            QCOMPARE(home.uiParams().value("IsDisclaimerStatus").toBool(false), false);
        }
        {
            ProgramRun agreed(home.environment(8));
            QVERIFY(agreed.waitErr(kReady));
            QVERIFY(agreed.err().contains("test-answer: Disclaimer |"));
            QCOMPARE(home.uiParams().value("IsDisclaimerStatus").toBool(false), true);
        }
        {
            // Accepted once: not shown again, whatever the answer would be.
            ProgramRun later(home.environment(4));
            QVERIFY2(later.waitErr(kReady), later.err().constData());
            QVERIFY(!later.err().contains("test-answer: Disclaimer"));
        }
    }

    // An empty edition code runs the generic edition; a missing main.qss keeps Qt's style.
    void emptyEditionAndMissingStyleSheet()
    {
        ProgramHome home;
        const QString installed = home.path("installed");
        QVERIFY(quorix::test::copyTree(quorix::test::shippedDataDir(), installed));
        QFile appIni(installed + QStringLiteral("/res/ui/app.ini"));
        QVERIFY(appIni.open(QIODevice::ReadOnly));
        QByteArray ini = appIni.readAll();
        appIni.close();
        QVERIFY(ini.contains("\nOEM=QORV"));
        ini.replace("\nOEM=QORV", "\nOEM=");
        QVERIFY(appIni.open(QIODevice::WriteOnly | QIODevice::Truncate));
        appIni.write(ini);
        appIni.close();
        QVERIFY(QFile::remove(installed + QStringLiteral("/res/ui/theme/default/qss/main.qss")));

        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("QUORIX_DEFAULT_DATA_DIR"), installed);
        ProgramRun run(env);
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        QVERIFY(run.err().contains("running the generic edition"));
        QVERIFY(run.err().contains("error: failed to load main.qss!"));
    }

    // The program keeps the machine awake while it runs; a start that finds the program running
    // gives its inhibitor back as it ends.
    // OpenCV comes with the picture library when a picture function is first used: neither is
    // mapped by the program's start-up nor by the post-splash initialisation of this process.
    void pictureLibraryLoadsWhenFirstUsed()
    {
        const auto mapped = [](const char* name) {
            std::pair<const char*, bool> seek {name, false};
            dl_iterate_phdr(
                [](dl_phdr_info* info, size_t, void* data) {
                    auto* s = static_cast<std::pair<const char*, bool>*>(data);
                    s->second = s->second || (info->dlpi_name && std::strstr(info->dlpi_name, s->first));
                    return 0;
                },
                &seek);
            return seek.second;
        };
        ProgramHome home;
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("QUORIX_TEST_SCRIPT"), QStringLiteral("tabs;libs;quit"));
        ProgramRun run(env);
        QVERIFY(run.waitFinished());
        const QByteArray out = run.out();
        const int libs = out.indexOf("test-libs: ");
        QVERIFY2(libs >= 0, out.constData());
        const QByteArray line = out.mid(libs, out.indexOf('\n', libs) - libs);
        QVERIFY2(line.contains("libQt5Widgets") && line.contains("libquorix_app_core"), line.constData());
        QVERIFY2(!line.contains("libopencv") && !line.contains("libquorix_imaging"), line.constData());
        // Nor does a start without a sign-in token load the network library and libcurl.
        QVERIFY2(!line.contains("libcurl") && !line.contains("libquorix_net"), line.constData());
        // The controller's link looked for a camera; without a video device that loads nothing.
        QVERIFY2(run.err().contains("cameraInfos.size() : 0"), run.err().constData());
        if (!platform::videoCaptureDevicesPresent())
            QVERIFY2(!line.contains("libquorix_camera") && !line.contains("libQt5Multimedia"), line.constData());

        QVERIFY(!mapped("libopencv_core") && !mapped("libquorix_imaging"));
        QVERIFY(!Imaging::isLoaded());
        QImage red(4, 3, QImage::Format_ARGB32);
        red.fill(qRgb(255, 0, 0));
        const QImage grey = PictureFilters::version(red, PictureFilters::Grey);
        QVERIFY(Imaging::isLoaded());
        QVERIFY(mapped("libopencv_core") && mapped("libquorix_imaging"));
        QCOMPARE(grey.size(), red.size());
        QCOMPARE(grey.pixel(2, 1), qRgb(76, 76, 76)); // 0.299 of the red
    }

    void keepAwakeWhileRunning()
    {
        if (!quorix::test::PrivateBus::available())
            QSKIP("dbus-daemon is not installed");
        ProgramHome home;
        const quorix::test::PrivateBus bus(home.path("tmp"));
        const QString address = bus.address();
        QVERIFY(!address.isEmpty());

        // The service answers on a thread of its own while this one waits for the program.
        const quorix::test::FakeLogin1Service service(address);
        QVERIFY(service.connected());
        QVERIFY(service.registered());
        const quorix::test::FakeLogin1* fake = service.fake();

        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        ProgramRun first(env);
        QVERIFY2(first.waitErr(kReady), first.err().constData());
        QCOMPARE(fake->calls().size(), 1);
        QCOMPARE(fake->calls().at(0).at(0), QString("sleep:idle"));
        QCOMPARE(fake->calls().at(0).at(1), QString("Quorix"));
        QCOMPARE(fake->calls().at(0).at(3), QString("block"));
        QCOMPARE(quorix::test::pipeClosed(fake->readEnd(0)), 0);

        ProgramRun second(env);
        QVERIFY(second.waitFinished());
        QVERIFY(second.err().contains(kAlreadyRunning));
        QCOMPARE(fake->calls().size(), 2);
        QCOMPARE(quorix::test::pipeClosed(fake->readEnd(1), 10000), 1);
        QCOMPARE(quorix::test::pipeClosed(fake->readEnd(0)), 0); // the running program still holds its own
    }
};

int main(int argc, char** argv)
{
    // This process starts up the way the program does, up to the post-splash initialisation.
    createApplication(argc, argv);
    initApplication();
    TestStartup test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_startup.moc"
