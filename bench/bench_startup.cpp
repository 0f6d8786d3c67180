// Start-up benchmark: starts the program as the tests do (the scripted launcher beside the test
// programs, offscreen, in a fresh temporary home and data folder), waits until the main window has
// run its first-show work (the "tabs" step of the test script answers then), and lets it quit.
// Times the start to that answer and reads the process's peak resident memory. The first round
// of each folder shows the disclaimer (answered at once); later rounds start as a user's do: with
// the simulated controller the program has by default, which the start-up opens behind its wait
// box (the controller takes 300 ms to answer), and then once more without a controller.
//
// Run by hand: bench/bench_startup [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    double toWindowMs = -1;
    double totalMs = -1;
    long peakKiB = 0;
    double cpuMs = 0; // processor time of the whole run, quitting included: steadier on a busy machine
    int loadedLibraries = 0;
};

// The scripted launcher prints "test-tabs: ..." once the main window's first-show work is done.
Run startOnce(const std::string& launcher, const QString& root, bool controller)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("QUORIX_", 0) == 0 || kv.rfind("HOME=", 0) == 0 || kv.rfind("XDG_", 0) == 0
            || kv.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    const std::string r = root.toStdString();
    for (const char* sub : {"/home/.config", "/home/.local/share", "/home/.cache", "/data/config", "/runtime"})
        QDir().mkpath(root + QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string bin = launcher.substr(0, launcher.rfind('/'));
    env.push_back("HOME=" + r + "/home");
    env.push_back("XDG_CONFIG_HOME=" + r + "/home/.config");
    env.push_back("XDG_DATA_HOME=" + r + "/home/.local/share");
    env.push_back("XDG_CACHE_HOME=" + r + "/home/.cache");
    env.push_back("XDG_RUNTIME_DIR=" + r + "/runtime");
    env.push_back("QUORIX_DATA_DIR=" + r + "/data");
    env.push_back("QUORIX_CONFIG_DIR=" + r + "/data/config");
    env.push_back("QUORIX_DEFAULT_DATA_DIR=" + bin + "/../bin/data");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("QUORIX_TEST_ANSWER=8");
    env.push_back("QUORIX_TEST_SCRIPT=tabs;libs;quit");
    if (!controller) {
        const QString none = root + QStringLiteral("/no-controller.json");
        QFile file(none);
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"controllers\": []}\n");
        env.push_back("QUORIX_SIM_CONFIG=" + none.toStdString());
    }
    std::vector<char*> envp;
    for (auto& kv : env)
        envp.push_back(kv.data());
    envp.push_back(nullptr);

    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    std::string program = launcher;
    char* argv[] = {program.data(), nullptr};

    Run run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (spawned != 0) {
        close(pipeFd[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(spawned));
        return {};
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeFd[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
        if (run.toWindowMs < 0 && seen.find("test-tabs:") != std::string::npos)
            run.toWindowMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    close(pipeFd[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    run.peakKiB = usage.ru_maxrss;
    run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    const auto libs = seen.find("test-libs: ");
    if (libs != std::string::npos)
        run.loadedLibraries = std::atoi(seen.c_str() + libs + 11);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.toWindowMs < 0) {
        std::fprintf(stderr, "the program did not start and quit cleanly:\n%s\n", seen.c_str());
        run.toWindowMs = -1;
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 9;
    const std::string launcher
        = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/QuorixScripted"))
              .absolutePath()
              .toStdString();
    QTemporaryDir root;
    std::vector<double> toWindow, peak, cpu, bareWindow, barePeak, bareCpu;
    Run first;
    int libraries = 0;
    for (int i = 0; i < rounds; ++i) {
        const Run run = startOnce(launcher, root.path(), true);
        if (run.toWindowMs < 0)
            return 1;
        if (i == 0) {
            first = run;
            continue;
        }
        toWindow.push_back(run.toWindowMs);
        peak.push_back(static_cast<double>(run.peakKiB) / 1024.0);
        cpu.push_back(run.cpuMs);
        libraries = run.loadedLibraries;
        const Run bare = startOnce(launcher, root.path(), false);
        if (bare.toWindowMs < 0)
            return 1;
        bareWindow.push_back(bare.toWindowMs);
        barePeak.push_back(static_cast<double>(bare.peakKiB) / 1024.0);
        bareCpu.push_back(bare.cpuMs);
    }
    std::printf("first start (disclaimer answered)   %8.1f ms to the main window, peak %6.1f MiB\n", first.toWindowMs,
                static_cast<double>(first.peakKiB) / 1024.0);
    std::printf(
        "later starts, median of %d           %8.1f ms to the main window, peak %6.1f MiB, processor %6.1f ms\n",
        rounds - 1, median(toWindow), median(peak), median(cpu));
    std::printf("... without a controller            %8.1f ms to the main window, peak %6.1f MiB, processor %6.1f ms\n",
                median(bareWindow), median(barePeak), median(bareCpu));
    std::printf("shared libraries mapped              %8d\n", libraries);
    return 0;
}
