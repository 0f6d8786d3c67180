// A leak of ours made in a timer's slot, run by the event loop of a GUI application: Qt's frames
// (the timer, the platform's event dispatcher) lie below it. LeakSanitizer must report it: the
// suppressions of lsan.supp name the outside libraries' own leaks, not every stack through them.
#include <QGuiApplication>
#include <QTimer>

namespace {
char* volatile g_kept = nullptr;

__attribute__((noinline)) void leakInTimerSlot()
{
    g_kept = new char[40];
    g_kept = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leakInTimerSlot();
        app.quit();
    });
    return app.exec();
}
