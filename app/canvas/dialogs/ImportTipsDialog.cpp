/*
 * Gets the answer, 1 or 2, from the stored setting or else from a modal dialog. Each button passes
 * its number to remember before closing, and ask derives the same number from the dialog's result.
 */
#include "ImportTipsDialog.h"
#include "ui_ImportTipsDialog.h"

#include "core/settings/UiParam.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QCoreApplication>
#include <QThread>

ImportTipsDialog::ImportTipsDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::ImportTipsDialog)
{
    ui->setupUi(this);
    show();
    adjustSize();
    setFixedSize(sizeHint());
}

ImportTipsDialog::~ImportTipsDialog() = default;

int ImportTipsDialog::ask()
{
    const int remembered = UiParam::get().IsTips;
    if (remembered != 0)
        return remembered;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Widgets live on the GUI thread only: a worker waits there for the answer.
        int answer = 2;
        // The blocking call keeps the captured local alive until it is written. The GUI thread
        // must be free to process events: if it were waiting for this worker, both would hang. The
        // nested call reads the setting again, so an answer remembered meanwhile is used.
        QMetaObject::invokeMethod(
            app, [&answer] { answer = ask(); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    ImportTipsDialog dialog(nullptr);
    // Closing without a button is not Accepted and so gives 2.
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

int ImportTipsDialog::exec()
{
    DialogAnswerHook::armMessage(this, [this] { return ui->label->text(); },
                                 {{CMessageBox::Yes, ui->pbt_yes}, {CMessageBox::No, ui->pbt_no}});
    return CDialog::exec();
}

void ImportTipsDialog::remember(int answer)
{
    if (!ui->remain->isChecked())
        return;
    UiParam::update([answer](UiParam& p) { p.IsTips = answer; });
    UiParam::instance()->save();
}

void ImportTipsDialog::on_pbt_yes_clicked()
{
    remember(1);
    accept();
}

void ImportTipsDialog::on_pbt_no_clicked()
{
    remember(2);
    reject();
}
