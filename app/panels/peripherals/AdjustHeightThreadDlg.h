#pragma once

// Auto focus's move of the focus (Z) axis: AdjustHeightThread moves the axis by a pulse count on
// its own thread, once the controller has ended what it was running, and reports 0 (started), 1
// (the move returned) and, once the axis has settled (PeripheralTiming, 2 s), 2.
// AdjustHeightThreadDlg runs it behind a small modal window that the user cannot close: Escape
// and the close request are ignored, only the thread's event 2 ends it.
// With the app.ini setting [UI] DebugMode non-zero the window also reads the distance sensor
// every second and shows the height.

#include <QDialog>
#include <QString>
#include <QThread>

#include <memory>

class QTimer;
class ZurDev;

namespace Ui {
class AdjustHeightThreadDlg;
}

// Set while a focus move window exists (GUI thread only): the auto-focus command does nothing
// while it is set. Set by the window's constructor, cleared by closeDialog and by the callers
// once exec has returned.
extern bool focusDialogActive;

class AdjustHeightThread : public QThread {
    Q_OBJECT
public:
    // The events of finishEvent.
    enum Event { MoveStarting = 0, MoveReturned = 1, Settled = 2 };

    explicit AdjustHeightThread(int pulses);

signals:
    void finishEvent(int event);

protected:
    void run() override;

private:
    // The controller refuses a move while it runs anything, such as the light a window aims as
    // it opens: waits (PeripheralTiming) until it runs nothing. False when it still does at the
    // limit or the thread was asked to stop.
    bool waitUntilIdle(const std::shared_ptr<ZurDev>& dev);

    const int m_pulses;
};

// Builds the focus move form on `dialog` without the close button; outside the debug mode ([UI]
// DebugMode 0) its height row is hidden and its edit read-only.
void setUpFocusMoveForm(QDialog* dialog, Ui::AdjustHeightThreadDlg* ui);

class AdjustHeightThreadDlg : public QDialog {
    Q_OBJECT
public:
    explicit AdjustHeightThreadDlg(QWidget* parent = nullptr);
    ~AdjustHeightThreadDlg() override;

    // The pulses of the move (0 at construction).
    void setMovePulses(int pulses);
    int movePulses() const { return m_pulses; }

    // 0 pulses: 1 at once, nothing shown or moved. Otherwise moves behind the modal window and
    // returns its result once the thread has ended.
    int exec() override;
    // Clears focusDialogActive and closes the window.
    void closeDialog();

signals:
    void sigAutoFocusFinished(QString strMsg, bool bCloseParentDlg);

public slots:
    void onFinishEvent(int event);
    void OnTimer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Reads the sensor once and shows the height, while the value row is shown.
    void readHeight();

    Ui::AdjustHeightThreadDlg* ui = nullptr;
    int m_pulses = 0;
    bool m_closing = false; // closeDialog's own close passes closeEvent
    QTimer* m_timer = nullptr;
    AdjustHeightThread* m_thread = nullptr;
};
