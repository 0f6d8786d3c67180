/*
 * Creates the single main window and follows the application's language and second-start signals.
 * The constructor publishes the window and connects the signals, and initUi later fills it and
 * passes on the command-line document. Two process-wide atomics, the window pointer and the shown
 * flag, can be read from other threads. The frame size reaches the display metrics first through
 * onFirstShow and then with each resize.
 */
#include "MainWindowKEV.h"

#include "CApp.h"
#include "Utils/ostrivaneapi.h"
#include "zurDI/ZurClientProcess.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QWidget>

#include <atomic>

Q_LOGGING_CATEGORY(lcMainWindow, "quorix.mainwindow")

namespace {

std::atomic<bool> s_shown{false};
// Set at the start of the constructor's body, so it is non-null while the rest of the constructor
// still runs.
std::atomic<MainWindow*> s_window{nullptr};

} // namespace

MainWindow* MainWindow::instance()
{
    // Created on first use and never destroyed: windows and worker threads may reach it until the
    // process ends.
    static MainWindow* window = new MainWindow();
    return window;
}

MainWindow* MainWindow::existingInstance()
{
    return s_window.load();
}

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    s_window = this;
    setObjectName(QStringLiteral("MainWindow"));
    resize(1000, 600);
    // Without a CApp the window still works, but it gets neither signal.
    if (CApp* app = CApp::instance()) {
        connect(app, &CApp::signalLanguageChanage, this, &MainWindow::onNotifyLanguage);
        connect(app, &CApp::signalRunAgain, this, &MainWindow::onSignalRunAgain);
    }
    setWindowTitle(ostrivane::App_Title());
    setAttribute(Qt::WA_StyledBackground);
}

MainWindow::~MainWindow() = default;

void MainWindow::initUi()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    // The document named on the command line opens when it is one of ours.
    const CApp* app = CApp::instance();
    const QString file = app ? app->fileToOpen() : QString();
    if (!file.isEmpty() && QFileInfo(file).suffix().toLower() == documentExtension()) {
        qCDebug(lcMainWindow).noquote() << "document from the command line:" << file;
        // Emitted directly, so a receiver has to be connected before initUi runs to get this
        // document.
        emit signal_docOpen(file);
    }
}

void MainWindow::showMaximizedEx()
{
    showMaximized();
    m_maximized = true;
}

void MainWindow::onFirstShow()
{
    s_shown = true;
    ostrivane::Display_SetRealSize(frameGeometry().size());
}

bool MainWindow::hasBeenShown()
{
    return s_shown;
}

bool MainWindow::isDevEnvRun()
{
    // The variable's presence counts, even when its value is empty.
    return qEnvironmentVariableIsSet("DevEnvDir");
}

void MainWindow::retranslate()
{
    setWindowTitle(ostrivane::App_Title());
}

void MainWindow::onSignalRunAgain()
{
    showNormal();
    // showNormal has just ended the maximised state, so the flag must follow.
    m_maximized = false;
    raise();
    activateWindow();
}

void MainWindow::onNotifyLanguage()
{
    retranslate();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // No device callback may arrive once the window is gone.
    ZurClientProcess::destroyAll();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes during start-up are not reported. onFirstShow sets the flag and hands over the size
    // reached by then.
    if (s_shown)
        ostrivane::Display_SetRealSize(frameGeometry().size());
}
