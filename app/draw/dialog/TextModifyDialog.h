#pragma once

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class TextModifyDialog;
}

// Asks for a text and the text that replaces it ("edit_source", "edit_des"); the caller makes
// the replacement.
class TextModifyDialog : public CDialog {
    Q_OBJECT

public:
    explicit TextModifyDialog(QWidget* parent = nullptr);
    ~TextModifyDialog() override;

    void setSourceText(const QString& text);
    QString sourceText() const;
    QString changedText() const;

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::TextModifyDialog> ui;
};
