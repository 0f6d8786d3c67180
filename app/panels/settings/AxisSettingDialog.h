#pragma once

// The extension-axis configuration over a copy of a whole device parameter set. The caller
// hands the copy in with setParam, runs the dialog and, when exec returned 1, takes getParam.
// The axis and rotation pages are not built yet: the dialog says so, and confirming hands the
// set back as it was given.

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class AxisSettingDialog;
}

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
    std::unique_ptr<Ui::AxisSettingDialog> ui;
    ZurParam m_param;
};
