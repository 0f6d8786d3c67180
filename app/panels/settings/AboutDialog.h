#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class AboutDialog;
}

// The about box: the edition's logo, the product title and the program's build date.
class AboutDialog : public CDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The build date as "yyyy-MM-dd".
    static QString buildDate();

public slots:
    int exec() override;

private slots:
    void on_pushButton_close_clicked();

private:
    std::unique_ptr<Ui::AboutDialog> ui;
};
