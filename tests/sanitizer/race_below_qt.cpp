// A data race of ours whose one side runs in a timer's slot, under Qt's event loop, and whose
// other side is a thread of ours: ThreadSanitizer must report it. The suppressions of tsan.supp
// name what Qt synchronises inside itself, not every stack that passes through Qt.
#include <QCoreApplication>
#include <QTimer>

#include <thread>

namespace {
int g_shared = 0;

__attribute__((noinline)) void writeInThread()
{
    g_shared = 1;
}

__attribute__((noinline)) void writeInTimerSlot()
{
    g_shared = 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::thread writer(writeInThread);
    QTimer::singleShot(0, &app, [&app] {
        writeInTimerSlot();
        app.quit();
    });
    const int code = app.exec();
    writer.join();
    return code;
}
