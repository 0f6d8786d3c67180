#pragma once

// The program's application for a benchmark: data and configuration in a throw-away folder,
// offscreen, initialised as at start-up.

#include "shell/CApp.h"

#include <QTemporaryDir>

inline void startBenchApplication(const QTemporaryDir& folders, int& argc, char** argv)
{
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
}
