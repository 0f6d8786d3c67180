#pragma once

#include <QWidget>

#include <memory>

class UiParam;

namespace Ui {
class SystemSettingWidget;
}

// The System Setting page: the language the program loads at its next start, chosen from the
// translations it carries. The network group is part of the form but never shown.
class SystemSettingWidget : public QWidget {
    Q_OBJECT

public:
    explicit SystemSettingWidget(QWidget* parent = nullptr);
    ~SystemSettingWidget() override;

    void setParam(UiParam param);
    void getParam(UiParam& param) const;
    // What the language list shows for a language code ("tr_en" is "English").
    static QString languageName(const QString& code);

private slots:
    void on_btn_set_network_clicked();

private:
    std::unique_ptr<Ui::SystemSettingWidget> ui;
};
