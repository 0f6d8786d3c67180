#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class DownloadProgressDialog;

// Downloads the controller firmware named by "fpgaAppVerUrl" into "download/new.brbf" under the
// data folder, with the progress dialog's pause, resume and cancel. The transfer runs on a worker
// thread; downloadFile waits for it in an event loop, so the windows stay alive meanwhile.
class FpgaUpdate : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Ok, // a complete transfer with a 2xx status: the file holds what the server sent
        Cancelled, // stopped by the user; nothing shown
        Failed, // shown to the user (except a refused second start), or the file could not be opened
    };

    explicit FpgaUpdate(QObject* parent = nullptr);
    ~FpgaUpdate() override;

    // Fetches the file; returns when the transfer has ended. Only an https address is fetched
    // (also after redirects), with the peer verified; an HTTP error status fails it. A call while
    // a download runs is refused (Failed, nothing shown).
    Outcome downloadFile();
    // Alias used by the device settings.
    Outcome download() { return downloadFile(); }

    // The folder downloads land in: "download" under the data folder.
    static QString downloadFolder();

    bool isDownloading() const { return m_running; }
    DownloadProgressDialog* progressDialog() const { return m_progressDialog; }

    QString m_filePath; // native path of the downloaded file, set by each download
    QString m_downloadUrl;
    QString m_version; // kept for the version parser, which nothing calls

public slots:
    void on_pauseDownload();
    void on_resumeDownload();
    void on_CloseDownloadProgressDialog();
    // Downloads are never run: firmware goes to the controller through the device client.
    void on_downloadFile_finish();

private:
    std::atomic<bool> m_paused {false};
    std::atomic<bool> m_cancel {false};
    DownloadProgressDialog* m_progressDialog = nullptr;
    bool m_transferActive = false; // the transfer handle exists
    bool m_running = false;
};
