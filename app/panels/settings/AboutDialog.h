#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class AboutDialog;
}

// The about box: the edition's logo, the product title and the program's build date. The form
// also holds the software and firmware versions and the two upgrade buttons, hidden as built.
class AboutDialog : public CDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The build date as the compiler writes it ("Nov 26 2025").
    static QString buildDate();
    // The product title: oem.ini "About" "Label", else the language's "AboutLabel", else "Morvanta".
    static QString title();

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closes like Close; the form has no button of that name, so it is no slot.
    void on_btn_ok_clicked();

public slots:
    int exec() override;

private slots:
    void on_buttonClose_clicked();
    void on_btn_fpga_update_clicked();
    void on_btn_app_update_clicked();

private:
    void showVersions();

    std::unique_ptr<Ui::AboutDialog> ui;
};
