#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ConfigLaserControlDialog;
}

// The laser source settings of both light sources, one laser page per source over its working
// set. OK stores both sets in the parameter manager (not in the local files) and writes the
// controller copy once, warning when that write failed; Reset shows the stored sets again with
// the CO2 defaults put back, storing nothing; Cancel, Escape and the close button store nothing.
class ConfigLaserControlDialog : public CDialog {
    Q_OBJECT

public:
    explicit ConfigLaserControlDialog(QWidget* parent = nullptr);
    ~ConfigLaserControlDialog() override;

    int exec() override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_btn_reset_clicked();

private:
    QWidget* page(int source) const;

    ZurLaserSet params[5]; // by light source; 0 and 1 are used
    std::unique_ptr<Ui::ConfigLaserControlDialog> ui;
};
