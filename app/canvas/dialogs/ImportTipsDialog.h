#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ImportTipsDialog;
}

// Asks whether a picture larger than the canvas is shrunk to fit it or shown at its own size.
// "Yes" accepts, "No" rejects; with "remember" ticked the answer is stored as "IsTips" (1 shrink,
// 2 keep) in uiparam.cfg, so the question does not come again. Escape and the close button answer
// "keep" and store nothing.
class ImportTipsDialog : public CDialog {
    Q_OBJECT

public:
    explicit ImportTipsDialog(QWidget* parent = nullptr);
    ~ImportTipsDialog() override;

    // The remembered answer when there is one, else the dialog's: 1 shrink, 2 keep.
    static int ask();

public slots:
    int exec() override;

private slots:
    void on_pbt_yes_clicked();
    void on_pbt_no_clicked();

private:
    void remember(int answer);

    std::unique_ptr<Ui::ImportTipsDialog> ui;
};
