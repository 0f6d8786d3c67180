#pragma once

#include "UiParam.h"
#include "customUi/CDialog.h"
#include "param/DeviceRecords.h"

#include <cstdint>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class SettingDialog;
}

// The settings working copy: the whole UI parameter record and the system part of device
// parameter set 0 (its canvas smoothing level is edited; the integer that follows it in the set
// only travels along).
struct SettingParam {
    UiParam uiParam;
    ZurSysParam sysParam;
    int32_t sysExtraInt = 0;
};

// The program settings dialog: General, Edit and System pages over a SettingParam. It stores
// nothing itself; the caller hands the copy in, runs the dialog and takes the copy back after OK.
class SettingDialog : public CDialog {
    Q_OBJECT

public:
    explicit SettingDialog(QWidget* parent = nullptr);
    ~SettingDialog() override;

    void setParam(const SettingParam& param);
    // The copy as loaded, with the pages' values once OK was pressed.
    SettingParam getParam() const { return m_param; }

public slots:
    int exec() override;

private slots:
    void on_tree_list_itemPressed(QTreeWidgetItem* item, int column);
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    std::unique_ptr<Ui::SettingDialog> ui;
    SettingParam m_param;
};
