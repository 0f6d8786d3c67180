#pragma once

#include <functional>

class MainWindow;

// Points where a caller may join the start-up sequence; the program itself sets none.
struct StartupHooks {
    // Once the application object exists and before the first box (the disclaimer) can show.
    std::function<void()> beforeFirstBox;
    // Once start-up is done, with the shown main window, just before the event loop runs.
    std::function<void(MainWindow*)> started;
};

// Starts the program and runs its event loop; returns the exit code.
int runQuorix(int argc, char** argv, const StartupHooks& hooks = {});
