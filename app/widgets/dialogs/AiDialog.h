#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class AiDialog;
}

// The AI painting window, one for the whole run, over the main window.
class AiDialog : public CDialog {
    Q_OBJECT

public:
    // Made on first use with the main window as parent.
    static AiDialog* instance();
    ~AiDialog() override;

private slots:
    void on_btn_close_clicked();

private:
    explicit AiDialog(QWidget* parent);

    std::unique_ptr<Ui::AiDialog> ui;
};
