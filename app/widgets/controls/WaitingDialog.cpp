#include "WaitingDialog.h"
#include "DialogAnswerHook.h"
#include "ui_WaitingDialog.h"

#include "CMessageBox.h"
#include "WorkerBase.h"

WaitingDialog::WaitingDialog(QWidget* parent)
    : DelegateDlg(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::WaitingDialog)
{
    ui->setupUi(this);
    initStyle();
}

WaitingDialog::~WaitingDialog() = default;

void WaitingDialog::setMessage(const QString& message)
{
    ui->label_hint->setText(message);
}

void WaitingDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
}

int WaitingDialog::execWorker(WorkerBase* worker, const QString& message, const QString& title, QWidget* parent)
{
    WaitingDialog dialog(parent);
    dialog.setTitle(title);
    if (!message.isEmpty())
        dialog.setMessage(message);
    dialog.setWorker(worker);
    const int result = dialog.exec();
    // The completion is reported from inside the thread's run(); the caller may destroy the worker
    // as soon as we return, so the thread must have left run() by then.
    worker->wait();
    return result;
}

int WaitingDialog::exec()
{
    DialogAnswerHook::armBox(
        this,
        [this] {
            BoxRequest r;
            r.kind = BoxRequest::Wait;
            r.box = this;
            r.title = windowTitle();
            r.text = ui->label_hint->text();
            return r;
        },
        [](int) { return true; }); // no buttons: only Escape can be tried, and the worker ends the box
    return DelegateDlg::exec();
}

QString WaitingDialog::trWaiting()
{
    return tr("Waiting");
}

QString WaitingDialog::trPleaseWait()
{
    return tr("Please wait for completion");
}
