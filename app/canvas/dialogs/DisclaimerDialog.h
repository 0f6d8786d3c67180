#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class DisclaimerDialog;
}

// The disclaimer of the current edition in the current language, with an agreement box. Start-up
// runs it modally until it has been accepted once: exec returns 1 only when the box is ticked and
// "同意" is pressed; "同意" without the tick warns and keeps the dialog open; "拒绝", Escape and the
// close button return 0. One dialog for the whole process, a child of the main window.
class DisclaimerDialog : public CDialog {
    Q_OBJECT

public:
    static DisclaimerDialog* instance();
    ~DisclaimerDialog() override;

    // Re-translates the form, then loads the disclaimer file of the current language.
    void retranslate() override;

public slots:
    int exec() override;
    void onNotifyLanguage();

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    explicit DisclaimerDialog(QWidget* parent);
    void loadText();

    std::unique_ptr<Ui::DisclaimerDialog> ui;
};
