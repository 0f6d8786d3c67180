#pragma once

#include "customUi/UiPropertyObj.h"

#include <QMainWindow>
#include <QString>

class QCloseEvent;

// The program's one top-level window, a process-wide singleton: the parent of message boxes and
// the bounds of remembered dialog positions. Start-up constructs it (instance), places it, builds
// it (initUi), shows it maximised (showMaximizedEx) and tells it once that it is shown
// (onFirstShow). Closing it shuts the device clients down; the event loop ends afterwards.
class MainWindow : public QMainWindow, public CUiPropertyObj {
    Q_OBJECT

public:
    // Constructed without parent on the first call (any thread may call it once it exists) and
    // kept for the life of the process.
    static MainWindow* instance();
    // The window when it has been constructed, else null; for threads that must not construct it.
    static MainWindow* existingInstance();

    // Builds the window's content after construction. Among its last steps it hands the
    // document named on the command line on (signal_docOpen) when its suffix is the document
    // extension.
    void initUi();
    // showMaximized, remembering that the window is maximised.
    void showMaximizedEx();
    // Called once after the window has been shown: marks it shown and hands its frame size to
    // the display metrics.
    void onFirstShow();

    bool isMaximizedEx() const { return m_maximized; }
    // True once onFirstShow has run.
    static bool hasBeenShown();
    // True when the process runs inside a development environment (variable "DevEnvDir"); the
    // touch screen is then left alone.
    static bool isDevEnvRun();

    void retranslate() override;

signals:
    // A document to open (the command line, later the recent files and the home page).
    void signal_docOpen(QString filePath);

public slots:
    // A later start of the program knocked: show the window again.
    void onSignalRunAgain();
    void onNotifyLanguage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainWindow();
    ~MainWindow() override;

    bool m_maximized = true;
};
