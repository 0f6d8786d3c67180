#pragma once

#include <QWidget>

#include <memory>

struct SettingParam;

namespace Ui {
class EditSettingWidget;
}

// The Edit page of the settings dialog: paste offsets, canvas smoothing, drawing mode, autosave
// and the keyboard steps for moving, rotating and scaling. setParam fills the controls, getParam
// writes them into the same fields of a record and leaves every other field alone.
class EditSettingWidget : public QWidget {
    Q_OBJECT

public:
    explicit EditSettingWidget(QWidget* parent = nullptr);
    ~EditSettingWidget() override;

    void setParam(SettingParam param);
    void getParam(SettingParam& param) const;

private:
    std::unique_ptr<Ui::EditSettingWidget> ui;
};
