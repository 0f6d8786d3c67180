#pragma once

// The program's application for a benchmark: data and configuration in a throw-away folder,
// offscreen, initialised as at start-up.

#include "shell/CApp.h"
#include "shell/MainWindowKEV.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

inline void startBenchApplication(const QTemporaryDir& folders, int& argc, char** argv)
{
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
}

// The main window at 1600 x 900, shown and past its first-show work, as a user finds it.
inline MainWindow* showBenchMainWindow()
{
    MainWindow* window = MainWindow::instance();
    window->resize(1600, 900);
    window->initUi();
    window->show();
    window->onFirstShow();
    return window;
}

// The drawing sizes of a benchmark's first argument ("1000,100000"), else of `fallback`; each at
// least `least`.
inline std::vector<int> benchSizes(int argc, char** argv, const char* fallback, int least)
{
    std::vector<int> sizes;
    for (const QString& s : QString::fromLocal8Bit(argc > 1 ? argv[1] : fallback).split(QLatin1Char(',')))
        sizes.push_back(std::max(least, s.toInt()));
    return sizes;
}
