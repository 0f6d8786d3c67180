#pragma once

#include "ParaPageDialog.h"

#include <memory>

namespace Ui {
class ConfigPortDialog;
}

// The IO port page alone, for light source 0. Reset shows the stored set with the machine's
// standard port assignment (start IN1, door IN2, marking OUT4, light source OUT3, red light
// OUT1, focus OUT2, the other functions off), storing nothing until OK.
class ConfigPortDialog : public ParaPageDialog {
    Q_OBJECT

public:
    explicit ConfigPortDialog(QWidget* parent = nullptr);
    ~ConfigPortDialog() override;

    // Loads the working set of parameter set `source` into the page.
    void loadParam(int source) { loadSource(source); }
    // Stores the page into parameter set `source` and the controller copy; false when the
    // controller copy could not be written.
    bool saveParam(int source) { return storeSource(source); }

private slots:
    void on_btn_reset_clicked();

private:
    std::unique_ptr<Ui::ConfigPortDialog> ui;
};
