/*
 * Downloads the firmware file on a worker thread while a nested event loop keeps the progress
 * dialog usable. The dialog's signals only set the atomic pause and cancel flags, whose addresses
 * the transfer job holds. downloadFile prepares the file and dialog, runs the job, waits for the
 * thread and turns the result into an Outcome. The running flag covers the whole call, the
 * transfer flag only the worker's life.
 */
#include "FpgaUpdate.h"

#include "CurlErrorBox.h"
#include "core/net/CurlRequests.h"
#include "core/net/NetApi.h"
#include "core/settings/UiParam.h"
#include "core/utils/HttpGet.h"
#include "widgets/controls/DownloadProgressDialog.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcFirmwareDownload, "quorix.firmware")

FpgaUpdate::FpgaUpdate(QObject* parent)
    : QObject(parent)
    , m_progressDialog(new DownloadProgressDialog(nullptr))
{
    connect(m_progressDialog, &DownloadProgressDialog::signal_PauseButton_clicked, this, &FpgaUpdate::on_pauseDownload);
    connect(m_progressDialog, &DownloadProgressDialog::signal_ResumeButton_clicked, this,
            &FpgaUpdate::on_resumeDownload);
    connect(m_progressDialog, &DownloadProgressDialog::singal_CloseDownloadProgressDialog, this,
            &FpgaUpdate::on_CloseDownloadProgressDialog);
}

FpgaUpdate::~FpgaUpdate()
{
    // The dialog was created without a parent, so no other widget deletes it.
    delete m_progressDialog;
}

QString FpgaUpdate::downloadFolder()
{
    return QDir(ZurDirMgr::getDataPath().toQString()).filePath(QStringLiteral("download"));
}

FpgaUpdate::Outcome FpgaUpdate::downloadFile()
{
    // The nested loop below still delivers events, so this method can be entered again before the
    // first call returns.
    if (m_running) {
        qCWarning(lcFirmwareDownload) << "a firmware download is already running; the second start is refused";
        return Outcome::Failed;
    }
    m_running = true;
    // Flags left by an earlier download, or by closing the dialog while none ran, must not stop or
    // stall this one.
    m_paused = false;
    m_cancel = false;
    m_downloadUrl = QString::fromStdString(UiParam::get().fpgaAppVerUrl);
    qCDebug(lcFirmwareDownload).noquote() << ostrivane::Http_RedactUrls(m_downloadUrl);

    const QString folder = downloadFolder();
    QDir().mkpath(folder);
    m_filePath = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("new.brbf")));
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCCritical(lcFirmwareDownload).noquote() << "Failed to open file for writing:" << m_filePath;
        m_running = false;
        return Outcome::Failed;
    }

    m_progressDialog->reset();
    // Modal while it runs: the owner cannot close under the transfer, nor start a second one.
    m_progressDialog->setWindowModality(Qt::ApplicationModal);
    m_progressDialog->show();

    NetDownload job;
    job.url = m_downloadUrl.toStdString();
    job.userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                    "Chrome/121.0.0.0 Safari/537.36";
    // A short write, as on a full disk, counts as a failure and is reported to the transfer as
    // false.
    job.write = [&file](const char* data, size_t size) {
        if (file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size))
            return true;
        qCDebug(lcFirmwareDownload) << "Failed to write to file!";
        return false;
    };
    DownloadProgressDialog* dialog = m_progressDialog;
    job.progress = [dialog](double received, double total) {
        // Without a known total there is no percentage and the bar stays put; 512 of 2048 bytes
        // give 25.
        if (total > 0)
            dialog->setProgressValue(static_cast<float>(received * 100.0 / total));
    };
    job.cancel = &m_cancel;
    job.pause = &m_paused;

    int code = 0;
    m_transferActive = true;
    // The job, the result code and the open file live on this stack frame and the thread uses them
    // by reference, so the method must not return before the thread has ended.
    QThread* transfer = QThread::create([&job, &code] { code = ostrivane::Net_Download(job); });
    QEventLoop loop;
    // Connected before the start, so a very quick transfer cannot finish unnoticed. The signal is
    // queued to this thread and ends the loop even if it was emitted before exec.
    connect(transfer, &QThread::finished, &loop, &QEventLoop::quit);
    transfer->start();
    loop.exec();
    // The finished signal comes slightly before the thread is really gone; deleting a QThread that
    // still runs would abort the program.
    transfer->wait();
    delete transfer;
    m_transferActive = false;

    // Closing flushes buffered data, so the file is written out before the caller gets its
    // Outcome.
    file.close();
    m_progressDialog->hide();
    m_running = false;
    if (code == 42)
        return Outcome::Cancelled;
    // A finished transfer is not enough: a 404 page also arrives with code 0 but fails on its
    // status.
    if (code == 0 && job.httpStatus >= 200 && job.httpStatus < 300)
        return Outcome::Ok;
    qCCritical(lcFirmwareDownload).noquote()
        << "curl_easy_perform() failed:" << ostrivane::Net_ErrorText(code) << "HTTP status" << job.httpStatus;
    // With code 0 only the HTTP status was bad, so -1 is passed to get the general error text.
    curl_show_error(m_progressDialog, code == 0 ? -1 : code);
    return Outcome::Failed;
}

void FpgaUpdate::on_pauseDownload()
{
    if (!m_transferActive) {
        qCDebug(lcFirmwareDownload) << "CURL handle is not initialized.";
        return;
    }
    m_paused = true;
}

void FpgaUpdate::on_resumeDownload()
{
    if (!m_transferActive) {
        qCDebug(lcFirmwareDownload) << "CURL handle is not initialized.";
        return;
    }
    m_paused = false;
}

void FpgaUpdate::on_CloseDownloadProgressDialog()
{
    m_cancel = true;
}

void FpgaUpdate::on_downloadFile_finish()
{
    qCCritical(lcFirmwareDownload).noquote() << QStringLiteral("Failed to launch the executable: ") + m_filePath;
}
