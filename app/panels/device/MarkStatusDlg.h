#pragma once

#include "mark/MarkState.h"
#include "param/DeviceRecords.h"
#include "utils/SdkError.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QKeyEvent;
class QMovie;
class PreparedMaterialTest;
class QTimer;
class ZurDev;
class ZurDoc;

namespace Ui {
class MarkStatusDlg;
}

// The modal window that follows one run of the laser: a marking run, a red-light preview, a
// material test or a focus run. It shows the device's state line (with an animation while
// marking), the estimate of a simulated run with a running clock, and Stop.
//
//     MarkStatusDlg dlg(this);
//     PreparedMark job(ctrl, doc);
//     PreparedRun::Estimate estimate;
//     if (PreparedRun::build(job, this, {}, client, &estimate) == kErrMarkCancelled)
//         return; // given up in the wait box: nothing starts
//     if (estimate.result == kErrSuccess)
//         dlg.setEstimate(estimate.state, ctrl.count);
//     if (client->doMark(nullptr, job) == kErrSuccess)
//         dlg.exec();
//
// The dialog closes itself when the device reports state 0 or 1 (not during a material test, which
// ends when its worker returns). While any dialog exists s_isOpen is set; the hardware keys read it.
// The serial touch screen gets the estimate (event 24) and, when the dialog goes, events 22 and 24.
class MarkStatusDlg : public CDialog {
    Q_OBJECT
public:
    explicit MarkStatusDlg(QWidget* parent = nullptr);
    ~MarkStatusDlg() override;

    // Shows the time of the simulated run repeated `count` times and starts the clock. A run time
    // of 0 hides the three time lines. A red-light preview repeats one part until it is stopped:
    // once the device reports it, the total is one part and the clock counts from then on.
    void setEstimate(const MarkStateData& state, int count);
    // Keeps the device and the test's built runs, shows their simulated time and runs them on a
    // worker thread; the dialog closes when the worker returns.
    void startMaterialTestMark(std::shared_ptr<ZurDev> dev, std::shared_ptr<PreparedMaterialTest> test);
    // Focus mode (focus != 0): Stop only closes the window, it sends nothing to the device.
    void showFocusIndication(int focus);
    // Safe marking: the run waits for the machine's start switch.
    void showPressSwitchHint();

    // True while a marking status dialog exists.
    static bool s_isOpen;

    // Whole seconds shown for a time in milliseconds (a started second counts from 10 ms on).
    static qint64 displaySeconds(qint64 ms);
    // "<caption>: <seconds>s".
    static QString timeText(const QString& caption, qint64 ms);
    // The text shown when the device refuses a stop request.
    static QString stopErrorText(SdkError result);

signals:
    // Emitted with 0 when the material test's worker has returned.
    void signal_updateUI(int type);

public slots:
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString str);
    void slot_updateUI(int type);
    void onTimeout();
    void on_btn_stop_clicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The clock the times are read from (milliseconds): the program's running time.
    virtual qint64 now() const;

private:
    void startLoadingAnimation();
    bool requestStop(bool reportFailure);
    void setTimeTexts(const QString& need, const QString& elapsed, const QString& remaining);
    QString needCaption() const;
    QString elapsedCaption() const;
    QString remainingCaption() const;
    bool testRunning() const;

    std::unique_ptr<Ui::MarkStatusDlg> ui;
    qint64 m_startTime = 0;
    qint64 m_estimate = 0;
    float m_partMs = 0.0f; // one part of the simulated run
    QTimer* m_tickTimer = nullptr; // the 1000 ms clock, a child of the dialog
    std::unique_ptr<QMovie> m_movie;
    bool m_focusMode = false;
    std::shared_ptr<ZurDev> m_dev;
    std::shared_ptr<PreparedMaterialTest> m_test;
    bool m_preview = false;
    double m_shownTotal = 0.0;

    // Material test: the worker works on its own copies and reports through a connection that
    // dies with the dialog; Stop asks the device to stop and the dialog waits for the worker.
    bool m_testWorkerRunning = false;
    bool m_testCancelled = false;

    static QElapsedTimer s_clock;
};
