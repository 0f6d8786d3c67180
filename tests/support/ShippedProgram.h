#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace quorix::test {

// The files the built program consists of, as a user gets them: the executable and the libraries
// of ours beside it (shared builds) or the program library it was linked from (static builds).
QStringList shippedProgramFiles();

// The built program with the test answers to its boxes and its step script
// ($QUORIX_TEST_LAUNCHER); the shipped one carries neither.
QString scriptedProgram();

// The folders of one user of the program, in a temporary folder of its own below tempRoot():
// runtime (sockets, locks), data, configuration, home and temporary files.
class ProgramHome {
public:
    ProgramHome();
    QString path(const char* sub) const;
    // The private folder of the single-instance lock and socket, beside the data it guards.
    QString lockDir() const;
    QString uiParamFile() const;
    QJsonObject uiParams() const;

    // Boxes are answered with `answer` (8 agrees to the disclaimer and confirms, 4 declines).
    QProcessEnvironment environment(int answer = 8) const;
    // The answer codes in order, comma-separated, and the step script (see the scripted program).
    QProcessEnvironment environment(const QString& answers, const QString& script = QString()) const;

    // A copy of the scripted program in this home under `name`, so that its runs are told apart from
    // other test programs' runs by their process name; empty when it could not be made.
    QString programCopy(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// How long a test waits for the program at most: generous, only a failing test waits this long.
constexpr int kProgramWaitMs = 20000;

// One run of the program; ended (also when stopped or frozen) when the run object goes.
class ProgramRun {
public:
    explicit ProgramRun(const QProcessEnvironment& env, const QStringList& args = QStringList(),
                        const QString& program = scriptedProgram());
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // All the program wrote so far.
    QByteArray err();
    QByteArray out();

    // Waits until the standard error (output) stream holds `text`; false when the program ended
    // without it.
    bool waitErr(const QByteArray& text, int ms = kProgramWaitMs);
    bool waitOut(const QByteArray& text, int ms = kProgramWaitMs);
    bool waitFinished(int ms = kProgramWaitMs);
    // Waits for the end (killing the program after `ms`): true when it ended on its own with exit
    // code 0; otherwise its error stream is printed as a warning.
    bool endsCleanly(int ms);
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    template <typename F> bool waitUntil(F done, int ms);

    QProcess m_process;
    QByteArray m_err;
    QByteArray m_out;
};

} // namespace quorix::test
