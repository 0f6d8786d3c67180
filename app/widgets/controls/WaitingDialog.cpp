#include "WaitingDialog.h"
#include "DialogAnswerHook.h"
#include "ui_WaitingDialog.h"

#include "CMessageBox.h"
#include "WorkerBase.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

WaitingDialog::WaitingDialog(QWidget* parent)
    : DelegateDlg(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , ui(new Ui::WaitingDialog)
{
    ui->setupUi(this);
    initStyle();
    // The worker's progress is read, not sent: it may tell it at any pace from its own thread.
    auto* poll = new QTimer(this);
    poll->setInterval(100);
    connect(poll, &QTimer::timeout, this, &WaitingDialog::showProgress);
    poll->start();
}

WaitingDialog::~WaitingDialog() = default;

void WaitingDialog::showProgress()
{
    const int done = worker() ? worker()->progress() : -1;
    if (done < 0)
        return; // the busy bar until the work tells more
    if (ui->progressBar->maximum() != 1000) {
        ui->progressBar->setRange(0, 1000);
        ui->progressBar->setTextVisible(true);
    }
    ui->progressBar->setValue(std::min(done, 1000));
}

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
    return run(worker, message, title, parent, false);
}

int WaitingDialog::execCancellableWorker(WorkerBase* worker, const QString& message, const QString& title,
                                         QWidget* parent)
{
    return run(worker, message, title, parent, true);
}

int WaitingDialog::execCancellableWorkerAfter(int graceMs, WorkerBase* worker, const QString& message,
                                              const QString& title, QWidget* parent)
{
    WaitingDialog dialog(parent);
    dialog.setTitle(title);
    if (!message.isEmpty())
        dialog.setMessage(message);
    dialog.addCancel();
    dialog.watchStartedWorker(worker);
    {
        QEventLoop grace;
        connect(worker, &QThread::finished, &grace, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(graceMs, &grace, &QEventLoop::quit);
        worker->start(QThread::InheritPriority);
        grace.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // isFinished() holds from before QThread::finished is sent: while it is false, the box's end
    // is still to come.
    const int result = worker->isFinished() ? 1 : dialog.exec();
    worker->wait();
    return result;
}

void WaitingDialog::addCancel()
{
    auto* button = new QPushButton(tr("Cancel"), ui->widget);
    button->setObjectName(QStringLiteral("btn_cancel"));
    if (auto* grid = qobject_cast<QGridLayout*>(ui->widget->layout()))
        grid->addWidget(button, 2, 1, Qt::AlignRight);
    m_cancel = button;
    connect(button, &QPushButton::clicked, this, [this, button] {
        if (worker())
            worker()->requestCancel();
        // The work stops at its next step; the box ends with the thread as always.
        button->setEnabled(false);
        setMessage(tr("Cancelling..."));
    });
}

int WaitingDialog::run(WorkerBase* worker, const QString& message, const QString& title, QWidget* parent,
                       bool cancellable)
{
    WaitingDialog dialog(parent);
    dialog.setTitle(title);
    if (!message.isEmpty())
        dialog.setMessage(message);
    if (cancellable)
        dialog.addCancel();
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
        [this](int code) {
            // Cancel presses the cancellable box's button; otherwise only Escape can be tried, and
            // the worker ends the box.
            if (code == CMessageBox::Cancel && m_cancel && m_cancel->isEnabled())
                m_cancel->click();
            return true;
        });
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
