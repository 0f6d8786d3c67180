#pragma once

// The extension-axis configuration over a copy of a whole device parameter set: one axis page per
// entry of the extension-axis list of the set's working laser set, and a last tab with the
// rotation (carriage expansion) motion page. The caller hands the copy in with setParam, runs the
// dialog and, when exec returned 1, takes getParam.

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>
#include <vector>

namespace Ui {
class AxisSettingDialog;
}
class AxisSettingWidget;
class WhirlHitWidget;

class AxisSettingDialog : public CDialog {
    Q_OBJECT

public:
    explicit AxisSettingDialog(QWidget* parent = nullptr);
    ~AxisSettingDialog() override;

    void setParam(ZurParam param);
    ZurParam getParam() const { return m_param; }

public slots:
    int exec() override;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();

private:
    // One axis tab per entry of the copy's axis list, before the rotation tab.
    void buildAxisTabs();
    void loadTabs();
    void storeTabs();

    std::unique_ptr<Ui::AxisSettingDialog> ui;
    ZurParam m_param;
    std::vector<AxisSettingWidget*> m_axisPages;
    WhirlHitWidget* m_whirlPage = nullptr;
};
