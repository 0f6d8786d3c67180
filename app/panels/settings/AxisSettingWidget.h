#pragma once

// The page of one extension axis: motor, homing, travel limits and driver timing, plus a test
// group that jogs the axis by a distance and calibrates its distance per turn. The owner hands
// the records in, lets the page show them (writeUi), later lets it read its controls back
// (readUi) and takes the records out; the page never touches the parameter manager.
//
// The driver timing reaches a present controller only when the user changed one of its fields:
// a page read back untouched leaves the controller's timing alone. The test run works on a thread
// of its own; the page waits for it when destroyed.

#include "param/DeviceRecords.h"
#include "widgets/controls/CWidget.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Ui {
class AxisSettingWidget;
}

class AxisSettingWidget : public CWidget {
    Q_OBJECT

public:
    explicit AxisSettingWidget(QWidget* parent = nullptr);
    ~AxisSettingWidget() override;

    void setParam(ExtAxisPar param, int axisCount);
    void setTestPar(const AxisTestPar& test);
    void setDriverPar(const ExtAxisDriverPar& driver);
    void writeUi();
    void readUi();
    ExtAxisPar getParam() const { return m_param; }
    AxisTestPar getTestPar() const { return m_test; }
    ExtAxisDriverPar getDriverPar() const { return m_driver; }

    // Pulses of a test move of `distance` in `unit` (0 mm, 1 pulse, 2 angle), truncated, negated
    // for a reverse move. False when the count is past what the controller takes (toAxisPulses).
    static bool testPulses(const ExtAxisPar& axis, double distance, int unit, bool reverse, int& pulses);

signals:
    void signal_updateUI(int state);

private slots:
    void on_btn_test_run_clicked();
    void on_btn_test_stop_clicked();
    void on_btn_test_cal_clicked();
    void slot_updateUI(int state);

private:
    // Sends the driver timing to the current controller when the user changed it.
    void sendDriverTiming() const;
    void testRunThread(ExtAxisPar axis, int pulses);
    void waitForTestRun();

    std::unique_ptr<Ui::AxisSettingWidget> ui;
    ExtAxisPar m_param;
    int m_axisCount = 2;
    AxisTestPar m_test;
    ExtAxisDriverPar m_driver;
    bool m_driverEdited = false;
    std::thread m_testThread;
    std::atomic<uint32_t> m_testResult {0}; // the last test run's SdkError, read once it has ended
};
