#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class TextModifyDialog;
}

// Asks for a text and the text that replaces it ("edit_source", "edit_des"); the caller makes
// the replacement. Neither string is checked or trimmed here. Follows language changes.
class TextModifyDialog : public CDialog {
    Q_OBJECT

public:
    explicit TextModifyDialog(QWidget* parent = nullptr);
    ~TextModifyDialog() override;

    void setSourceText(const QString& text);
    QString sourceText() const;
    QString changedText() const;

    void retranslate() override;

public slots:
    int exec() override;
    void onNotifyLanguage();

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::TextModifyDialog> ui;
};
