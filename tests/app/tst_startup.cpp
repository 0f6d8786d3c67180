// Start-up of the program. The single instance, the command line, the disclaimer gate and the
// fall-backs are checked on the real binary (bin/Quorix, started with QProcess in folders of its
// own); the application object's post-splash state is checked in this process, which starts up
// through the same createApplication and initApplication.

#include "ShippedProgram.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/editions/IOEMObject.h"
#include "core/users/UserPermission.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "core/utils/Theme.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"
#include "zurDI/ZurClientProcess.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000; // generous: only a failing test waits this long
const QByteArray kReady = "start-up done";
const QByteArray kAlreadyRunning = "daradudurivev already running.\n";

// The program with the test answers to its boxes (the shipped one has none).
QString binary()
{
    return qEnvironmentVariable("QUORIX_TEST_LAUNCHER");
}

// The folders of one user of the program: runtime (sockets, locks), data, configuration, home.
class Home {
public:
    Home()
    {
        for (const char* sub : {"run", "data/config", "home", "tmp"})
            QDir().mkpath(path(sub));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const char* sub) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(sub); }
    // The private folder of the single-instance lock and socket, beside the data it guards.
    QString lockDir() const { return path("data") + QStringLiteral("/run"); }

    // Boxes are answered with `answer` (8 agrees to the disclaimer and confirms, 4 declines).
    QProcessEnvironment environment(int answer = 8) const { return environment(QString::number(answer)); }
    // The codes in order, comma-separated (see the scripted program).
    QProcessEnvironment environment(const QString& answers) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("QUORIX_DATA_DIR"), path("data"));
        env.insert(QStringLiteral("QUORIX_CONFIG_DIR"), path("data/config"));
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("home/.cache"));
        env.insert(QStringLiteral("TMPDIR"), path("tmp"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUORIX_TEST_ANSWER"), answers);
        env.insert(QStringLiteral("QUORIX_SIM_TIME_SCALE"), QStringLiteral("0.01"));
        return env;
    }

    QJsonObject uiParams() const
    {
        QFile f(path("data/config") + QStringLiteral("/uiparam.cfg"));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private:
    QTemporaryDir m_dir {quorix::test::tempRoot() + QStringLiteral("/home-XXXXXX")};
};

// One run of the program; ended (also when frozen) when the test is over.
class Run {
public:
    Run(const QProcessEnvironment& env, const QStringList& args = QStringList())
    {
        m_process.setProcessEnvironment(env);
        m_process.start(binary(), args);
    }
    ~Run()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    QByteArray err()
    {
        m_err += m_process.readAllStandardError();
        return m_err;
    }
    QByteArray out()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }

    // Waits until the standard error stream holds `text`; false when the process ended without.
    bool waitErr(const QByteArray& text, int ms = kStartMs)
    {
        return waitUntil([&] { return err().contains(text); }, ms);
    }
    bool waitOut(const QByteArray& text, int ms = kStartMs)
    {
        return waitUntil([&] { return out().contains(text); }, ms);
    }
    bool waitFinished(int ms = kStartMs)
    {
        const bool done = m_process.waitForFinished(ms);
        err();
        out();
        return done;
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    template <typename F> bool waitUntil(F done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (m_process.state() == QProcess::NotRunning) {
                m_process.waitForFinished(0);
                return done();
            }
            if (t.elapsed() > ms)
                return false;
            m_process.waitForReadyRead(20);
            QCoreApplication::processEvents();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_err;
    QByteArray m_out;
};

bool alive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

// Stands in for logind on a private bus: hands out the write end of a pipe per Inhibit and keeps
// the read end, which sees end-of-file once the inhibitor is given back.
class FakeLogin1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLogin1() override
    {
        for (int fd : m_readEnds)
            ::close(fd);
    }
    QList<QStringList> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int readEnd(int i) const
    {
        QMutexLocker lock(&m_mutex);
        return i < m_readEnds.size() ? m_readEnds.at(i) : -1;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return QDBusUnixFileDescriptor();
        QDBusUnixFileDescriptor writeEnd(fds[1]);
        ::close(fds[1]);
        QMutexLocker lock(&m_mutex);
        m_calls.append({what, who, why, mode});
        m_readEnds.append(fds[0]);
        return writeEnd;
    }

private:
    mutable QMutex m_mutex;
    QList<QStringList> m_calls;
    QList<int> m_readEnds;
};

// 1 once every write end is closed, 0 while one is still open after `waitMs`.
int pipeClosed(int readEnd, int waitMs = 0)
{
    pollfd p {readEnd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) < 0)
        return -1;
    if (p.revents & (POLLHUP | POLLIN)) {
        char c;
        return ::read(readEnd, &c, 1) == 0 ? 1 : -1;
    }
    return 0;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(binary()).isExecutable(), qPrintable(binary() + " is missing (QUORIX_TEST_LAUNCHER)"));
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
        QFile launcher(binary());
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
        Home home;
        Run first(home.environment());
        QVERIFY2(first.waitErr(kReady), first.err().constData());
        // The simulated controller was found and opened by the finder, on the first board type (the
        // finder runs on its own, so the line may come after the window is up).
        QVERIFY2(first.waitErr("openDevice: board 1000 -> 0x0"), first.err().constData());
        // No real-time class was taken.
        QCOMPARE(::sched_getscheduler(pid_t(first.pid())), SCHED_OTHER);

        Run second(home.environment());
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

    // A frozen instance holds its lock: a later start neither kills it nor takes its place.
    void frozenInstanceIsNotKilled()
    {
        Home home;
        Run first(home.environment());
        QVERIFY(first.waitErr(kReady));
        QCOMPARE(::kill(pid_t(first.pid()), SIGSTOP), 0);

        Run second(home.environment());
        QVERIFY(second.waitFinished());
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.err().contains(kAlreadyRunning), second.err().constData());
        QVERIFY(alive(first.pid()));
        QVERIFY(first.running());

        // Not even answering (its socket gone): the lock still says it is there.
        QVERIFY(QFile::remove(home.lockDir() + QStringLiteral("/daradudurivev")));
        Run third(home.environment());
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
        Home home;
        Run first(home.environment());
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
        Run second(env);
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
        Home home;
        {
            Run crashed(home.environment());
            QVERIFY(crashed.waitErr(kReady));
            crashed.process().kill();
            QVERIFY(crashed.waitFinished());
        }
        QVERIFY(QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev.lock")));
        QVERIFY(QFileInfo::exists(home.lockDir() + QStringLiteral("/daradudurivev")));

        Run next(home.environment());
        QVERIFY2(next.waitErr(kReady), next.err().constData());
        QVERIFY(!next.err().contains("already running"));

        Run third(home.environment());
        QVERIFY(third.waitFinished());
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(third.err().contains(kAlreadyRunning));
        QVERIFY(next.waitOut("emit signalRunAgain\n"));
    }

    // The channel lives in the private runtime folder: a server of the same name in the shared
    // temporary folder (anyone's) neither stops a start nor hears from it.
    void foreignSocketInTempIsIgnored()
    {
        Home home;
        QLocalServer foreign;
        QVERIFY(foreign.listen(home.path("tmp") + QStringLiteral("/daradudurivev")));
        Run run(home.environment());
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
        Home home;
        Run run(home.environment(), args);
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
        Home home;
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Run run(env, args);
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
        Home home;
        Run run(home.environment(), {QStringLiteral("-d")});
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
        Home home;
        const QString cfg = home.path("data/config") + QStringLiteral("/uiparam.cfg");
        QVERIFY(!QFileInfo::exists(cfg));
        Run declined(home.environment(answer));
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
        Home home;
        {
            Run first(home.environment(QStringLiteral("1,8")));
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
            Run later(home.environment(4));
            QVERIFY2(later.waitErr(kReady), later.err().constData());
            QVERIFY(!later.err().contains("test-disclaimer"));
        }
    }

    // Declining ends the program before the window and stores nothing; agreeing is remembered.
    void disclaimerGate()
    {
        Home home;
        {
            Run declined(home.environment(4));
            QVERIFY(declined.waitFinished());
            QCOMPARE(declined.exitCode(), 0);
            QVERIFY2(declined.err().contains("test-answer: Disclaimer |"), declined.err().constData());
            QVERIFY(!declined.err().contains(kReady));
            QVERIFY(!declined.err().contains(">> openDevices"));
            QCOMPARE(home.uiParams().value("IsDisclaimerStatus").toBool(false), false);
        }
        {
            Run agreed(home.environment(8));
            QVERIFY(agreed.waitErr(kReady));
            QVERIFY(agreed.err().contains("test-answer: Disclaimer |"));
            QCOMPARE(home.uiParams().value("IsDisclaimerStatus").toBool(false), true);
        }
        {
            // Accepted once: not shown again, whatever the answer would be.
            Run later(home.environment(4));
            QVERIFY2(later.waitErr(kReady), later.err().constData());
            QVERIFY(!later.err().contains("test-answer: Disclaimer"));
        }
    }

    // An empty edition code runs the generic edition; a missing main.qss keeps Qt's style.
    void emptyEditionAndMissingStyleSheet()
    {
        Home home;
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
        Run run(env);
        QVERIFY2(run.waitErr(kReady), run.err().constData());
        QVERIFY(run.err().contains("running the generic edition"));
        QVERIFY(run.err().contains("error: failed to load main.qss!"));
    }

    // The program keeps the machine awake while it runs; a start that finds the program running
    // gives its inhibitor back as it ends.
    void keepAwakeWhileRunning()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        Home home;
        const QString busDir = home.path("tmp");
        QFile conf(busDir + QStringLiteral("/bus.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir="
                   + QFile::encodeName(busDir)
                   + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                     "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                     "</policy></busconfig>\n");
        conf.close();
        QProcess bus;
        bus.start(daemon, {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForStarted(5000));
        struct StopBus {
            QProcess& p;
            ~StopBus()
            {
                p.terminate();
                if (!p.waitForFinished(5000))
                    p.kill();
            }
        } stopBus {bus};
        while (!bus.canReadLine() && bus.waitForReadyRead(5000)) { }
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());

        // The service answers on a thread of its own while this one waits for the program.
        QThread serviceThread;
        serviceThread.start();
        auto* fake = new FakeLogin1;
        fake->moveToThread(&serviceThread);
        struct StopService {
            QThread& t;
            FakeLogin1* f;
            ~StopService()
            {
                QDBusConnection::disconnectFromBus(QStringLiteral("fake-login1"));
                QMetaObject::invokeMethod(
                    f, [f = f] { delete f; }, Qt::BlockingQueuedConnection);
                t.quit();
                t.wait();
            }
        } stopService {serviceThread, fake};
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("fake-login1"));
        QVERIFY(service.isConnected());
        QVERIFY(
            service.registerObject(QStringLiteral("/org/freedesktop/login1"), fake, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        Run first(env);
        QVERIFY2(first.waitErr(kReady), first.err().constData());
        QCOMPARE(fake->calls().size(), 1);
        QCOMPARE(fake->calls().at(0).at(0), QString("sleep:idle"));
        QCOMPARE(fake->calls().at(0).at(1), QString("Quorix"));
        QCOMPARE(fake->calls().at(0).at(3), QString("block"));
        QCOMPARE(pipeClosed(fake->readEnd(0)), 0);

        Run second(env);
        QVERIFY(second.waitFinished());
        QVERIFY(second.err().contains(kAlreadyRunning));
        QCOMPARE(fake->calls().size(), 2);
        QCOMPARE(pipeClosed(fake->readEnd(1), 10000), 1);
        QCOMPARE(pipeClosed(fake->readEnd(0)), 0); // the running program still holds its own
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
