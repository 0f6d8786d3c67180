#pragma once

#include <QWidget>

#include <memory>

class UiParam;

namespace Ui {
class GeneralSettingWidget;
}

// The General page of the settings dialog: what the program opens at start, the work area's size
// and colours and the fixed grid. setParam fills the controls, getParam writes them into the same
// fields of a record and leaves every other field alone.
class GeneralSettingWidget : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettingWidget(QWidget* parent = nullptr);
    ~GeneralSettingWidget() override;

    void setParam(UiParam param);
    void getParam(UiParam& param) const;

private:
    std::unique_ptr<Ui::GeneralSettingWidget> ui;
};
