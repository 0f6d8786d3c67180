/*
 * Fills the editor with the initial text and takes the edited text back only on OK.
 */
#include "TextSetDialog.h"
#include "ui_TextSetDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

#include <QTextCursor>

TextSetDialog::TextSetDialog(QWidget* parent, const QString& text)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::TextSetDialog)
    , m_text(text)
{
    ui->setupUi(this);
    ui->edit_content->setPlainText(m_text);
    // Typing goes on after the last character.
    ui->edit_content->moveCursor(QTextCursor::End);
    ui->edit_content->setFocus();
}

TextSetDialog::~TextSetDialog() = default;

int TextSetDialog::exec()
{
    // Answers go through the buttons, so a positive one also stores the text.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void TextSetDialog::on_btn_ok_clicked()
{
    // Stored before accept(), so text() is current once exec() returns.
    m_text = ui->edit_content->toPlainText();
    accept();
}

void TextSetDialog::on_btn_cancel_clicked()
{
    reject();
}
