#pragma once

// The modal dialogs of the machine's attachments: the roller, the clamp (chuck), the carriage
// expansion mode and the Z axis. Each works on a copy of parameter set 0 taken when it is built:
// an "Axis" tab edits the attachment's axis record (and its driver timing and the working set's
// axis test settings), the three mode dialogs add the mode's motion page and a Reset to the
// factory table. OK stores the copy in the parameter manager, the parameter file and the
// controller and re-syncs the work area; a store that fails is named in a message. Cancel leaves
// everything as it was.

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class RotaryModeDialog;
}
class AxisSettingWidget;
class RotaryMotionPage;

class RotaryModeDialog : public CDialog {
    Q_OBJECT

public:
    // The attachments, in the order of their records.
    enum class Kind { Roller, Clamp, Expansion, AxisZ };

    ~RotaryModeDialog() override;

    void loadPages();
    void applyPages();

public slots:
    int exec() override;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();
    void on_btn_reset_clicked();

protected:
    RotaryModeDialog(QWidget* parent, Kind kind);

private:
    ZurRotMoveCtrlData* motionRecord();
    ExtAxisPar& axisRecord();
    ExtAxisDriverPar& driverRecord();

    const Kind m_kind;
    std::unique_ptr<Ui::RotaryModeDialog> ui;
    ZurParam m_param;
    AxisSettingWidget* m_axisPage = nullptr;
    RotaryMotionPage* m_motionPage = nullptr;
};

class RollerDialog : public RotaryModeDialog {
    Q_OBJECT
public:
    explicit RollerDialog(QWidget* parent = nullptr);
};

class ClampDialog : public RotaryModeDialog {
    Q_OBJECT
public:
    explicit ClampDialog(QWidget* parent = nullptr);
};

class WhirlHitDialog : public RotaryModeDialog {
    Q_OBJECT
public:
    explicit WhirlHitDialog(QWidget* parent = nullptr);
};

class AxisZDialog : public RotaryModeDialog {
    Q_OBJECT
public:
    explicit AxisZDialog(QWidget* parent = nullptr);
};
