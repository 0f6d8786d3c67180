#pragma once

#include "widgets/controls/CWidget.h"

#include <memory>

namespace Ui {
class AxisShowWidget;
}

// One accessory or marking mode on the device settings page: caption, on/off switch, settings
// button and, in editions that want it, a picture. It keeps no state; its owner sets it up and
// listens to its two signals.
class AxisShowWidget : public CWidget {
    Q_OBJECT

public:
    explicit AxisShowWidget(QWidget* parent = nullptr);
    ~AxisShowWidget() override;

    // icon: a theme picture name (empty: the generic accessory picture); shown only when the
    // edition's feature "AxisShowWidget_img" is on.
    void setup(const QString& icon, const QString& caption, bool checked, bool showSetting);
    // Sets the switch without emitting signal_CheckedChange.
    void setChecked(bool checked);

signals:
    void signal_CheckedChange(bool checked);
    void signal_setting_clicked();

private slots:
    void on_isChecked_clicked(bool checked);
    void on_setting_clicked();

private:
    std::unique_ptr<Ui::AxisShowWidget> ui;
};
