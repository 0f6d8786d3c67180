#include "HttpReadThread.h"

#include "core/utils/HttpGet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcHttpRead, "quorix.homepage.download")

HttpReadThread::HttpReadThread(TaskCallback callback, QObject* owner)
    : m_callback(callback)
    , m_owner(owner)
{
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

TASK* HttpReadThread::Enqueue(TASK* task)
{
    QMutexLocker lock(&m_mutex);
    m_queue.append(task);
    return task;
}

TASK* HttpReadThread::Add(const QString& url, const QString& file, int item)
{
    auto* task = new TASK;
    task->url = url;
    task->file = file;
    task->item = item;
    return Enqueue(task);
}

TASK* HttpReadThread::AddToBuffer(const QString& url, QByteArray* buffer, int item)
{
    auto* task = new TASK;
    task->url = url;
    task->buffer = buffer;
    task->item = item;
    return Enqueue(task);
}

void HttpReadThread::Stop()
{
    m_stop = true;
}

TASK* HttpReadThread::TakeFirst()
{
    QMutexLocker lock(&m_mutex);
    return m_queue.isEmpty() ? nullptr : m_queue.takeFirst();
}

bool HttpReadThread::CallTaskCallback(int phase)
{
    return m_callback ? m_callback(phase, m_current, m_owner) : true;
}

void HttpReadThread::run()
{
    while (!m_stop) {
        m_current = TakeFirst();
        if (!m_current)
            break;
        if (!CallTaskCallback(0))
            break;
        Download();
        if (!CallTaskCallback(1))
            break;
    }
    m_current = nullptr;
}

void HttpReadThread::httpReadyRead()
{
}

void HttpReadThread::httpFinished()
{
    qCDebug(lcHttpRead) << "HttpReadThread::httpFinished()";
    m_finished = true;
}

void HttpReadThread::httpErrorOccurred(QNetworkReply::NetworkError code)
{
    qCDebug(lcHttpRead) << "HttpReadThread::httpErrorOccurred()";
    if (m_current)
        m_current->error = int(code);
}

void HttpReadThread::httpDataReadProgress(qint64, qint64)
{
}

bool HttpReadThread::Download()
{
    TASK* task = m_current;
    task->errorString.clear();
    task->error = 0;
    m_finished = false;

    std::unique_ptr<QFile> file;
    if (!task->file.isEmpty()) {
        file.reset(new QFile(task->file));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            task->error = int(file->error());
            task->errorString = file->errorString();
            return false;
        }
    }

    // Reply and manager live on this thread; the pass loop below drives them by processing this
    // thread's events itself. The slots run here too (direct connections), so they never race the
    // loop for the task's fields.
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = manager->get(QNetworkRequest(QUrl(task->url, QUrl::TolerantMode)));
    if (!reply)
        return false;
    connect(reply, &QNetworkReply::readyRead, this, &HttpReadThread::httpReadyRead, Qt::DirectConnection);
    connect(reply, &QNetworkReply::finished, this, &HttpReadThread::httpFinished, Qt::DirectConnection);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpReadThread::httpErrorOccurred, Qt::DirectConnection);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpReadThread::httpDataReadProgress, Qt::DirectConnection);

    // Ends the transfer early. The task keeps an error it already holds, else gets `code`: a
    // download cut short never reads as complete.
    const auto cutShort = [&](QNetworkReply::NetworkError code, const QString& text) {
        disconnect(reply, nullptr, this, nullptr); // the abort's own report must not replace the code
        if (reply->error() == QNetworkReply::NoError && !reply->isFinished())
            reply->abort();
        if (task->error == 0) {
            task->error = int(code);
            task->errorString = text;
        }
    };
    // A server that stays silent must not hold the queue (and the owner waiting for it) forever:
    // a download without any data for the transfer time limit ends with a time-out error.
    const int idleLimitMs = ostrivane::Http_TransferTimeout();
    QElapsedTimer idle;
    idle.start();
    while (!m_finished) {
        if (m_stop) {
            cutShort(QNetworkReply::OperationCanceledError, QStringLiteral("Download stopped"));
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (m_stop) {
            cutShort(QNetworkReply::OperationCanceledError, QStringLiteral("Download stopped"));
            break;
        }
        if (ReadAvailable(reply, file.get(), task->buffer) > 0)
            idle.restart();
        else
            QThread::yieldCurrentThread();
        if (!m_finished && idle.elapsed() >= idleLimitMs) {
            cutShort(QNetworkReply::TimeoutError,
                     QStringLiteral("Timed out after %1 ms without data").arg(idleLimitMs));
            break;
        }
    }

    if (file && !m_stop && task->error == 0)
        file->flush();
    if (file)
        file->close();
    disconnect(reply, nullptr, this, nullptr);
    delete reply;
    return task->error == 0;
}

qint64 HttpReadThread::ReadAvailable(QNetworkReply* reply, QFile* file, QByteArray* buffer)
{
    TASK* task = m_current;
    qint64 moved = 0;
    if (!m_stop) {
        QByteArray chunk;
        while (reply->error() == QNetworkReply::NoError) {
            const qint64 available = reply->bytesAvailable();
            if (available <= 0)
                break;
            if (chunk.isEmpty())
                chunk.resize(kChunkSize);
            const qint64 got = reply->read(chunk.data(), qMin<qint64>(available, kChunkSize));
            if (got > 0) {
                moved += got;
                if (file && file->write(chunk.constData(), got) != got) {
                    task->error = int(file->error());
                    task->errorString = file->errorString();
                    reply->abort();
                    break;
                }
                if (buffer)
                    buffer->append(chunk.constData(), int(got));
            }
            if (m_stop)
                break;
        }
    }
    if (m_stop)
        return moved;
    // A reply that reports an error finishes by itself; aborting it once more would report a
    // second error, which the network layer refuses with a warning.
    if (reply->error() != QNetworkReply::NoError) {
        task->errorString = reply->errorString();
        task->error = int(reply->error());
    }
    if (reply->isFinished())
        m_finished = true;
    return moved;
}
