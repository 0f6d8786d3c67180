#pragma once

// The main window as the tests that drive it start it: built, shown at a fixed size and past its
// first-show work. The marking panel restores its stored mode half a second after it was made,
// which empties the current document's selection; the start waits for that, so that a test's own
// selection stays.

#include "TestRun.h"
#include "core/utils/Theme.h"
#include "panels/marking/MarkSet.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <QSize>
#include <QString>
#include <QTest>

namespace kit {

// False when the window was not shown or the marking panel's restore never ran.
inline bool startMainWindow(MainWindow* window, QSize size = QSize(1400, 900))
{
    window->initUi();
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->onFirstShow();
    return quorix::test::waitForTimer(window->markSet(), QStringLiteral("markModeRestoreTimer"));
}

// The same in the program's style sheet, as at start-up: for the tests that read what the panels
// look like. False also when the sheet did not load.
inline bool startStyledMainWindow(MainWindow* window, QSize size = QSize(1400, 900))
{
    const QString sheet = ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss")));
    if (sheet.isEmpty())
        return false;
    qApp->setStyleSheet(sheet);
    return startMainWindow(window, size);
}

// Closes every document tab (a "save changes?" box is the caller's to answer) and lets the
// window follow.
inline void closeDocuments(MainWindow* window)
{
    QStringList ids;
    for (const DocTab& tab : window->docViewDock()->tabs())
        if (tab.scene && tab.scene->isDocument() == 1)
            ids << QString::fromStdString(tab.scene->uuid());
    for (const QString& id : ids)
        window->docViewDock()->closeDoc(id);
    QCoreApplication::processEvents();
}

} // namespace kit
