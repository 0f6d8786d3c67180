#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class DeviceSettings;
}

// The device information dialog: the current controller and the installed software version.
class DeviceSettings : public CDialog {
    Q_OBJECT

public:
    explicit DeviceSettings(QWidget* parent = nullptr);
    ~DeviceSettings() override;

public slots:
    int exec() override;

private slots:
    void on_btn_close_clicked();

private:
    std::unique_ptr<Ui::DeviceSettings> ui;
};
