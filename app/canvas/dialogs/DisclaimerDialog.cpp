/*
 * Shows the disclaimer text and accepts only when the agreement box is ticked. The constructor and
 * each language change go through retranslate, which renews the form's texts and reloads the file
 * together. exec hands the shown text and the two buttons to an answer hook before it runs the
 * base dialog.
 */
#include "DisclaimerDialog.h"
#include "core/users/UserPermission.h"
#include "ui_DisclaimerDialog.h"
#include "widgets/controls/DialogAnswerHook.h"

#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/utils/AppPaths.h"
#include "core/utils/Files.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

DisclaimerDialog* DisclaimerDialog::instance()
{
    // Initialised on the first call only, so the parent is whatever widgetOrNull returns at that
    // moment; later calls do not change it.
    static DisclaimerDialog* dialog = new DisclaimerDialog(AppShell::widgetOrNull());
    return dialog;
}

DisclaimerDialog::DisclaimerDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::DisclaimerDialog)
{
    ui->setupUi(this);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &DisclaimerDialog::onNotifyLanguage);
    retranslate();
    // Centres the dialog in the screen area left free by task bars: 600 wide in 1920 starts 660
    // from the left. Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

DisclaimerDialog::~DisclaimerDialog() = default;

void DisclaimerDialog::retranslate()
{
    ui->retranslateUi(this);
    loadText();
}

void DisclaimerDialog::onNotifyLanguage()
{
    retranslate();
}

void DisclaimerDialog::loadText()
{
    // Only "tr_chs" selects the Chinese file; every other language gets the English one.
    const QString file = UserPermission::currentLanguage() == QLatin1String("tr_chs")
                             ? QStringLiteral("disclaimers_chs.txt")
                             : QStringLiteral("disclaimers_en.txt");
    QString text;
    // Without the file the text area stays empty; the dialog can still be accepted.
    if (ostrivane::File_ReadAllText(ostrivane::OEMRes_FilePath(file), text))
        ui->plainTextEdit->setPlainText(text);
    else
        ui->plainTextEdit->clear();
}

int DisclaimerDialog::exec()
{
    DialogAnswerHook::armMessage(this, [this] { return ui->plainTextEdit->toPlainText(); },
                                 {{CMessageBox::Ok, ui->btn_ok}, {CMessageBox::Cancel, ui->btn_cancel}});
    return CDialog::exec();
}

void DisclaimerDialog::on_btn_ok_clicked()
{
    if (ui->checkBox->isChecked()) {
        accept();
        return;
    }
    CMessageBox::show(this, tr("Please read and agree to our disclaimer first"), tr("Did not pass"), CMessageBox::Ok);
}

void DisclaimerDialog::on_btn_cancel_clicked()
{
    reject();
}
