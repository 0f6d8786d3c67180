#pragma once

// A worker thread that downloads a queue of HTTP addresses one after the other, each into a file
// and/or a memory buffer, and tells its owner before and after every download.

#include <QList>
#include <QMutex>
#include <QNetworkReply>
#include <QString>
#include <QThread>

#include <atomic>

class QFile;

// One download. Created by the thread's queuing operations and owned by whoever queued it: the
// thread only reads and fills it, and never frees it.
struct TASK {
    QString url;
    QString file; // target file; empty: none
    QByteArray* buffer = nullptr; // received bytes are appended here when set
    int item = 0; // the caller's own value
    int error = 0; // QFileDevice::FileError or QNetworkReply::NetworkError; 0 while none is known
    QString errorString;
};

class HttpReadThread : public QThread {
    Q_OBJECT
public:
    // Phase 0 before a download, 1 after it; false ends the thread.
    using TaskCallback = bool (*)(int phase, TASK* task, QObject* owner);

    // The size of one read from the reply (and of the one buffer a download needs).
    static constexpr int kChunkSize = 1024000;

    HttpReadThread(TaskCallback callback, QObject* owner);

    // Queue a download into `file` (truncated) or into `*buffer`; may be called from any thread,
    // also while the thread runs.
    TASK* Add(const QString& url, const QString& file, int item);
    TASK* AddToBuffer(const QString& url, QByteArray* buffer, int item);
    // Ends the current download at its next pass and takes no further task; callable from any thread.
    void Stop();

protected:
    void run() override;

private slots:
    void httpReadyRead();
    void httpFinished();
    void httpErrorOccurred(QNetworkReply::NetworkError code);
    void httpDataReadProgress(qint64 byteRead, qint64 totalBytes);

private:
    TASK* TakeFirst();
    bool CallTaskCallback(int phase);
    bool Download();
    // Moves what the reply holds into the targets; returns the number of bytes moved.
    qint64 ReadAvailable(QNetworkReply* reply, QFile* file, QByteArray* buffer);
    TASK* Enqueue(TASK* task);

    TaskCallback m_callback = nullptr;
    QObject* m_owner = nullptr;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_finished {false};
    QMutex m_mutex;
    QList<TASK*> m_queue;
    TASK* m_current = nullptr;
};
