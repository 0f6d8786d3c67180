/*
 * Puts two text fields behind a modal dialog and passes their strings through unchanged. The
 * button slots are connected by name in setupUi(), so they must match the object names in the
 * form.
 */
#include "TextModifyDialog.h"
#include "ui_TextModifyDialog.h"

#include "core/context/AppContext.h"
#include "widgets/controls/DialogAnswerHook.h"

TextModifyDialog::TextModifyDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::TextModifyDialog)
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &TextModifyDialog::onNotifyLanguage);
}

TextModifyDialog::~TextModifyDialog() = default;

void TextModifyDialog::setSourceText(const QString& text)
{
    ui->edit_source->setText(text);
}

QString TextModifyDialog::sourceText() const
{
    return ui->edit_source->text();
}

QString TextModifyDialog::changedText() const
{
    return ui->edit_des->text();
}

int TextModifyDialog::exec()
{
    // A nonzero answer clicks OK and 0 clicks Cancel, so an answer takes the same slots as a
    // user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void TextModifyDialog::retranslate()
{
    ui->retranslateUi(this);
}

void TextModifyDialog::onNotifyLanguage()
{
    retranslate();
}

void TextModifyDialog::on_btn_ok_clicked()
{
    accept();
}

void TextModifyDialog::on_btn_cancel_clicked()
{
    reject();
}
