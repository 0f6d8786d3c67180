#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QThread;

// Runs a dialog on the GUI thread for a caller on any thread. On the GUI thread the dialog runs at
// once. From another thread the launcher is handed to the GUI thread with a posted event (type 1002,
// ahead of everything else queued there) and the caller blocks until the dialog has finished; the
// GUI thread must be running an event loop (the main loop or a modal dialog's) meanwhile.
//
// A launcher lives on its caller's stack: the GUI thread hands it back to the caller's thread and
// wakes the caller as its very last step, so the caller may destroy it as soon as exec() returns.
// A launcher that already lives in the GUI thread (the shared box's) stays there.
class UILauncherBase : public QObject {
    Q_OBJECT
public:
    static constexpr int LaunchEventType = 1002;

    UILauncherBase();

    // Runs the dialog and returns what launch() returned. Blocks until the dialog has closed.
    virtual int exec();

    // True once the last run is complete; false while a dialog of this launcher runs.
    bool isDone() const { return m_done.load(); }

protected:
    virtual int wait(); // blocks the calling thread until setResult
    virtual void setResult(int result);
    virtual int launch() = 0; // creates and runs the dialog; GUI thread only

    bool event(QEvent* e) override;

private:
    std::atomic<bool> m_done {false};
    std::atomic<int> m_result {-1};
    // Orders the hand-over both ways: the caller's state to the GUI thread, the result back. Plain
    // std primitives, so that ThreadSanitizer can check the ordering as well.
    std::mutex m_mutex;
    std::condition_variable m_finished;
    QThread* m_returnTo = nullptr; // the caller's thread, when the launcher was moved for the run
};
