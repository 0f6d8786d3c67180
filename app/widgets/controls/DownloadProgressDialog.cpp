/*
 * Shows a download's progress and speed and turns its buttons into signals for the code that runs
 * the transfer. Progress and speed calls only emit signals, whose slots then touch the widgets on
 * the dialog's thread. The dialog itself stops or pauses nothing: it tracks the paused state for
 * its texts and leaves the rest to the listeners.
 */
#include "DownloadProgressDialog.h"
#include "ui_DownloadProgressDialog.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

const QString kNoSpeed = QStringLiteral("0 MB/s");

} // namespace

DownloadProgressDialog::DownloadProgressDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::DownloadProgressDialog)
{
    // setupUi() also connects the on_..._clicked slots by name, so a slot and its button must be
    // renamed together.
    ui->setupUi(this);
    setWindowTitle(tr("Downloading"));
    reset();
    // Automatic connections: the update calls may come from the transfer's thread.
    connect(this, &DownloadProgressDialog::signal_DownloadProgress_valueChanged, this,
            &DownloadProgressDialog::onProgressChanged);
    connect(this, &DownloadProgressDialog::signal_updateDownloadSpeed_valueChanged, this,
            &DownloadProgressDialog::onSpeedChanged);
}

DownloadProgressDialog::~DownloadProgressDialog()
{
    delete ui;
}

void DownloadProgressDialog::reset()
{
    ui->DownloadProgress->reset();
    m_paused = false;
    ui->CancelButton->setText(tr("Cancel"));
    ui->PauseButton->setText(tr("Pause"));
    ui->label->setText(tr("Downloading"));
}

void DownloadProgressDialog::setProgressValue(float percent)
{
    emit signal_DownloadProgress_valueChanged(percent);
}

void DownloadProgressDialog::setSpeed(float value)
{
    emit signal_updateDownloadSpeed_valueChanged(value);
}

void DownloadProgressDialog::setSpeedValue(float value)
{
    setSpeed(value);
}

void DownloadProgressDialog::hideControls()
{
    ui->CancelButton->hide();
    ui->PauseButton->hide();
    ui->updateDownloadSpeed->hide();
}

void DownloadProgressDialog::onProgressChanged(float value)
{
    // The fraction is cut off, so 99.9 shows as 99, and 150 is held at 100.
    ui->DownloadProgress->setValue(std::clamp(int(value), 0, 100));
}

void DownloadProgressDialog::onSpeedChanged(float value)
{
    // For example, 800 shows as 1.00 MB/s.
    ui->updateDownloadSpeed->setText(QString::number(value / 100 * 0.125, 'f', 2) + QStringLiteral(" MB/s"));
}

void DownloadProgressDialog::onWaitingStatus()
{
    ui->DownloadProgress->setMaximum(0);
}

void DownloadProgressDialog::on_PauseButton_clicked()
{
    ui->updateDownloadSpeed->setText(kNoSpeed);
    // The button names the next action, and m_paused still holds the state before the click.
    ui->PauseButton->setText(m_paused ? tr("Pause") : tr("Resume"));
    if (m_paused)
        emit signal_ResumeButton_clicked();
    else
        emit signal_PauseButton_clicked();
    m_paused = !m_paused;
    // A listener may have reported a speed while the signal ran, so the text is cleared again.
    if (m_paused)
        ui->updateDownloadSpeed->setText(kNoSpeed);
}

void DownloadProgressDialog::on_CancelButton_clicked()
{
    emit singal_CloseDownloadProgressDialog();
    // close() leads to closeEvent(), which emits the signal again, so listeners must accept it
    // twice for one Cancel.
    close();
}

void DownloadProgressDialog::closeEvent(QCloseEvent* event)
{
    emit singal_CloseDownloadProgressDialog();
    QDialog::closeEvent(event); // rejects, unlike a plain CDialog
}
