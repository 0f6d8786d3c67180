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
// in a row find nothing, the user stops it, or the device refuses or is missing. The loop is
// driven by the device's marking states; Stop is its only input.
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
    // The pulses of a move of `distance` mm on an axis of `pitchPulse` pulses per `screwPitch` mm
    // (none without a pitch); false when they are past what the controller takes.
    static bool movePulses(int pitchPulse, float screwPitch, float distance, int& pulses);

    // Consecutive passes that find nothing end the loop.
    static constexpr int kMaxMisses = 5;
    // The pause after a marking before the next still (ms).
    static constexpr int kSettleMs = 1000;

    void retranslate() override;

public slots:
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void on_btn_Stop_clicked();

private:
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
    bool m_stopRequested = false;
    bool m_ended = false;
    int m_misses = 0;
};

// One pass of vision marking through `panel`: true when copies were placed and their marking
// started; false when there was no still, no match or no design, or the panel refused to mark.
bool VisionMark2(std::shared_ptr<ZurDoc> doc, MarkMgrDlgKEV* panel);
