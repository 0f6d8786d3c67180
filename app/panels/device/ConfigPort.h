#pragma once

#include "ParaBase.h"

#include "mark/DevPar.h"

#include <QList>

#include <cstdint>
#include <memory>

class CComboBox;
class CImageButton;
class QGroupBox;

namespace Ui {
class ConfigPort;
}

// The IO port page: which of the controller's numbered inputs and outputs serve which machine
// function (start marking, safety door, red-light preview, marking and marking-end signals,
// light source and focus control, flame sensor, focus failure, auto focus), the active level of
// some of them, and live which assigned inputs are low. It edits the IO blocks of the working
// set and the laser-alarm check of its laser record.
//
// The port lists come from the current controller's port masks when the page is built (all 14
// ports without a controller). A stored port the list cannot offer is shown as "not available"
// and kept until the user picks another. Within the inputs, and within the outputs, no two
// functions may hold the same port: a second pick of a port falls back to "Close" with a warning.
// Saving normalises what the controller expects: the buzzer on output index 3, the numbered stop
// inputs off, and the fixed levels of the focus, flame, light source and red-light ports.
class ConfigPort : public ParaBase {
    Q_OBJECT

public:
    explicit ConfigPort(QWidget* parent = nullptr);
    ~ConfigPort() override;

    // The laser-alarm check, the basic IO block (marking-end to start input) and the whole
    // extended IO block, named records the page does not show included.
    void exportParam(ZurLaserSet& target) override;
    void loadParam() override;
    void saveParam() override;

private slots:
    void on_chkMarkSuspend_stateChanged(int state);
    void on_gbChkLaserAlarm_clicked();
    void slot_cmbInputGroupCurIndexChanged(int index);
    void slot_cmbOutputGroupCurIndexChanged(int index);
    // Input states of a controller (type 0): bit p low marks the inputs on port p.
    void slot_gpio_changed(DevPar devPar, int type, uint64_t value);

private:
    void initPorts();
    void buildGroup(QList<CComboBox*>& group, const QList<QPair<CComboBox*, const char*>>& members,
                    void (ConfigPort::*slot)(int));
    // Selects the stored port; one the list cannot offer gets an item of its own.
    void showPort(CComboBox* box, int32_t index, bool input);
    void checkConflict(CComboBox* sender, const QList<CComboBox*>& group);
    // The laser connector pins 16, 21, 11 and 12 of the alarm check: box and level button.
    static constexpr int kAlarmPins = 4;
    QGroupBox* alarmPin(int i) const;
    CImageButton* alarmPinLevel(int i) const;

    QList<CComboBox*> m_inputGroup;
    QList<CComboBox*> m_outputGroup;
    std::unique_ptr<Ui::ConfigPort> ui;
};
