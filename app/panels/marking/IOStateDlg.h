#pragma once

// A monitor of the controllers the device manager knows: a table of them (id, firmware, board
// model) and lamps for inputs 0 to 4, outputs 0 to 2 and four laser status ports of the selected
// one, following its port reports. While the window exists the IO monitor switch of the "default"
// laser set is on (stored in parameter set 0 and its file); it is switched off again when the
// window goes.

#include "mark/DevPar.h"
#include "widgets/controls/CDialog.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZurDev;

namespace Ui {
class IOStateDlg;
}

class IOStateDlg : public CDialog {
    Q_OBJECT

public:
    explicit IOStateDlg(QWidget* parent = nullptr);
    ~IOStateDlg() override;

    // The model name shown for a board type (0 to 14, or -1 for a board not identified); empty for
    // any other type.
    static QString boardModelName(int boardType);

    int selectedIndex() const { return m_selectedIndex; }
    // Redraws the table, the current-device field and the lamps.
    void refresh();

    // Reports of the device relay (connected by pointer: the names would read as form
    // connections).
    void on_devLink(DevPar devPar, bool bOk);
    void on_gpio_changed(DevPar devPar, int type, uint64_t value);
    void on_laserio_changed(DevPar devPar, uint64_t value);

public slots:
    void on_tabWgt_devList_itemSelectionChanged();

private:
    struct DeviceRecord {
        std::string devId;
        std::string version;
        int boardType = -1;
    };

    static void setMonitorSwitch(bool on);
    void loadDevices();
    bool isSelectedDevice(const DevPar& devPar) const;

    std::vector<DeviceRecord> m_records;
    std::vector<std::shared_ptr<ZurDev>> m_devices;
    int m_selectedIndex = 0;
    uint64_t m_inputBits = 0xFFFF;
    uint64_t m_outputBits = 0;
    uint64_t m_laserBits = 0xFFFF;
    Ui::IOStateDlg* ui = nullptr;
    bool m_filling = false;
};
