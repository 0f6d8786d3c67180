/*
 * getInput runs the dialog through UILauncher and turns its result into 2 or 1. exec first gives
 * DialogAnswerHook two callbacks, one that describes the box and one that presses a button by
 * code, so both work on the live widgets. Code 1 means btn_no and 2 means btn_yes throughout, and
 * the same numbers serve as bits in the button mask.
 */
#include "CInputDialog.h"
#include "DialogAnswerHook.h"
#include "ui_CInputDialog.h"

#include "CMessageBox.h"
#include "UILauncher.h"
#include "core/translations/Translate.h"

#include <QCoreApplication>

CInputDialog::InputSet::InputSet()
    : noText(Translate::textCancel())
    , yesText(Translate::textConfirm())
    , hint(QCoreApplication::translate("CInputDialog", "Please input:"))
{
}

CInputDialog::CInputDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::CInputDialog)
{
    ui->setupUi(this);
    initStyle();
}

CInputDialog::CInputDialog(const InputSet& set, QString* textOut, QWidget* parent)
    : CInputDialog(parent)
{
    applyInputSet(set);
    // Kept until Confirm writes through it, so the string must outlive the dialog; null is
    // allowed.
    m_textOut = textOut;
}

// Defined here because unique_ptr needs the complete Ui::CInputDialog to delete it.
CInputDialog::~CInputDialog() = default;

void CInputDialog::applyInputSet(const InputSet& set)
{
    setWindowTitle(set.title);
    ui->label_hint->setText(set.hint);
    ui->edit_text->setText(set.text);
    ui->edit_text->setEchoMode(set.password ? QLineEdit::Password : QLineEdit::Normal);
    ui->btn_no->setText(set.noText);
    ui->btn_no->setVisible(set.buttons & 1);
    ui->btn_yes->setText(set.yesText);
    ui->btn_yes->setVisible(set.buttons & 2);
    if (set.geometry.isValid())
        setGeometry(set.geometry);
    if (!set.inputMask.isEmpty())
        ui->edit_text->setInputMask(set.inputMask);
}

QString CInputDialog::inputText() const
{
    return ui->edit_text->text();
}

void CInputDialog::retranslate()
{
    ui->retranslateUi(this);
}

void CInputDialog::on_btn_yes_clicked()
{
    // Code and text are stored before accept(), so that whatever it triggers already sees them.
    m_resultCode = 2;
    if (m_textOut)
        *m_textOut = inputText();
    accept();
}

void CInputDialog::on_btn_no_clicked()
{
    m_resultCode = 1;
    reject();
}

int CInputDialog::getInput(const InputSet& set, QString* textOut, QWidget* parent)
{
    UILauncher<CInputDialog, InputSet, QString*, QWidget*> launcher(set, textOut, parent);
    return launcher.exec() == QDialog::Accepted ? 2 : 1;
}

int CInputDialog::exec()
{
    DialogAnswerHook::armBox(
        this, [this] { return request(); }, [this](int code) { return press(code); });
    return CDialog::exec();
}

BoxRequest CInputDialog::request() const
{
    BoxRequest r;
    r.kind = BoxRequest::Input;
    r.box = const_cast<CInputDialog*>(this);
    r.title = windowTitle();
    r.text = ui->label_hint->text();
    // isHidden() reflects what applyInputSet chose, while isVisible() would be false for both
    // buttons until the dialog is on screen.
    r.buttons = (ui->btn_no->isHidden() ? 0 : 1) | (ui->btn_yes->isHidden() ? 0 : 2);
    r.input = ui->edit_text->text();
    r.inputMask = ui->edit_text->inputMask();
    r.password = ui->edit_text->echoMode() == QLineEdit::Password;
    return r;
}

bool CInputDialog::press(int code)
{
    QPushButton* button = code == 2 ? ui->btn_yes : code == 1 ? ui->btn_no : nullptr;
    if (!button || button->isHidden())
        return false;
    // Takes the same path as a user's click, so the slot sets the result code and the text.
    button->click();
    return true;
}
