#pragma once

// Edits the content of one text, bar code or 2-D code in a multi-line field. It only edits a
// string; the object that opened it applies the result. Any text is accepted, the empty one too.

#include "widgets/controls/CDialog.h"

#include <QString>

#include <memory>

namespace Ui {
class TextSetDialog;
}

class TextSetDialog : public CDialog {
    Q_OBJECT

public:
    TextSetDialog(QWidget* parent, const QString& text);
    ~TextSetDialog() override;

    // After OK the edited text, otherwise the initial one.
    QString text() const { return m_text; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::TextSetDialog> ui;
    QString m_text;
};
