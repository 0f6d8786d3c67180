#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "widgets/controls/CDialog.h"

#include <QPointer>

#include <memory>

class MarkMgrDlgKEV;
class QLabel;
class QPushButton;
class ZurDoc;

// The status dialog of batch vision marking: the marking panel opens it modally with itself and
// the current document. It runs the loop: a vision marking pass, then (when the device is ready
// again) a new still and an axis move of about one field, then the next pass, until five passes
// in a row find nothing, the user stops it (Stop, or closing the window), or the device refuses or
// is missing. The loop is driven by the device's marking states.
class VisionMarkStatusDlg : public CDialog {
    Q_OBJECT

public:
    VisionMarkStatusDlg(QWidget* parent, MarkMgrDlgKEV* panel, std::shared_ptr<ZurDoc> doc);
    ~VisionMarkStatusDlg() override;

    MarkMgrDlgKEV* panel() const;
    std::shared_ptr<ZurDoc> document() const { return m_doc; }
    // The loop stopped (five misses, Stop, a refusal or no device).
    bool isLoopEnded() const { return m_ended; }

    // How far the axis moves between passes: the work size less the match length and 5 mm, at
    // least a quarter of the work size.
    static float moveDistance(float workSize, float matchLength);
    // The pulses of a move of `distance` mm on an axis of `pitchPulse` pulses per `screwPitch` mm;
    // false, with the reason for the user, when the axis has no positive pulse count or distance
    // per turn or the count is past what the controller takes: the loop cannot move on then.
    static bool movePulses(int pitchPulse, float screwPitch, float distance, int& pulses, QString* refusal = nullptr);

    // Consecutive passes that find nothing end the loop.
    static constexpr int kMaxMisses = 5;
    // The pause after a marking before the next still (ms).
    static constexpr int kSettleMs = 1000;

    void retranslate() override;

public slots:
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void on_btn_Stop_clicked();
    // Closing the window (its close button, Escape) ends the loop as Stop does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stop: no move starts after it, a move going on is stopped; the loop ends at once when
    // nothing runs, else when the device reports ready. False without a device.
    bool requestStop();
    // After a marking and the pause that lets the parts settle: a new still, then the move.
    void afterSettling();
    void markCycle();
    void startAxisMove();
    float moveDistance() const;
    // Runs on a pool thread; the result of the move request.
    static int moveAxis(int pulses);
    void onMoveRefused(int error);
    // Ends the loop with `label` (and a box with `message` when given).
    void endLoop(const QString& label, const QString& message = QString());

    QPointer<MarkMgrDlgKEV> m_panel;
    std::shared_ptr<ZurDoc> m_doc;
    QLabel* m_status = nullptr;
    QPushButton* m_stop = nullptr;
    bool m_moving = false;
    bool m_settling = false; // the pause after a marking
    bool m_stopRequested = false;
    bool m_ended = false;
    int m_misses = 0;
};

// One pass of vision marking through `panel`: true when copies were placed and their marking
// started; false when there was no still, no match or no design, or the panel refused to mark.
bool VisionMark2(std::shared_ptr<ZurDoc> doc, MarkMgrDlgKEV* panel);
