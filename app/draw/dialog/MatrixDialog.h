#pragma once

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class MatrixDialog;
}

// The transform window. The main window keeps one for the whole run and shows it without
// blocking; closing only hides it.
class MatrixDialog : public CDialog {
    Q_OBJECT

public:
    explicit MatrixDialog(QWidget* parent = nullptr);
    ~MatrixDialog() override;

private slots:
    void on_btn_close_clicked();

private:
    std::unique_ptr<Ui::MatrixDialog> ui;
};
