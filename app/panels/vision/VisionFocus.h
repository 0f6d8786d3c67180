#pragma once

// Vision auto focus: brings the work plane into focus with the Z axis. VisionFocus carries the
// completion signal and the two entry routines; the focus check prepares camera and preview
// light, validates the Z range against the stored best focal distance and reports the outcome.
// Height measurement does not exist yet, so after all validations the check says so: nothing in
// the program starts these routines, and the Z-move window below is created but never run by
// them (nothing computes its pulse count yet).

#include <QDialog>
#include <QObject>

class AdjustHeightThread;

namespace Ui {
class AdjustHeightThreadDlg;
}

class VisionFocus : public QObject {
    Q_OBJECT
public:
    // The one instance, a child of the main window.
    static VisionFocus* instance();

    // Aim the preview light at the field centre, put the camera to automatic exposure, and once
    // it had time to settle run the check and emit focusingCompleted from `target`.
    static void startFocus(VisionFocus* target);
    static void startModuleCheck(VisionFocus* target);

    // The bodies the entry routines run; each ends in a message box (or none when the module
    // check passes).
    static void runFocusCheck(QObject* target);
    static void runModuleCheck(QObject* target);

signals:
    void focusingCompleted();

private:
    explicit VisionFocus(QObject* parent)
        : QObject(parent)
    {
    }
    static void start(VisionFocus* target, void (*body)(QObject*));
    // What the focus check reports: the first validation that fails, or that height measurement
    // is not enabled.
    static QString focusCheckMessage();
};

// The window in front of a Z move by a pulse count (the focus move worker of the accessories);
// unlike theirs it can be closed or left with Escape, which stops the move and waits for the
// worker to end.
class VisionAdjustHeightThreadDlg : public QDialog {
    Q_OBJECT
public:
    explicit VisionAdjustHeightThreadDlg(QWidget* parent = nullptr);
    ~VisionAdjustHeightThreadDlg() override;

    void setMovePulses(int pulses) { m_pulses = pulses; }

    // 0 pulses: 1 at once, nothing shown or moved. Otherwise 0 once the move has ended (or was
    // stopped) and its worker has finished.
    int exec() override;

public slots:
    // 2 (settled after the move) accepts; the others change nothing.
    void onFinishEvent(int event);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Tells the device to stop and waits for the worker, when there is one.
    void stopAndWait();

    Ui::AdjustHeightThreadDlg* ui = nullptr;
    int m_pulses = 0;
    AdjustHeightThread* m_thread = nullptr;
};
