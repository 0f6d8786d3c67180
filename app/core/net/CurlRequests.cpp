/*
 * Forwards blocking requests and downloads to a function table obtained on first use, either
 * linked in or loaded from a library beside this one. The GET and POST functions fill a
 * NetRequest, and sendRequest adds the time limits, certificate file and test switch before
 * calling the table. Downloads take a separate path that sets no time limit. The settings are
 * process-wide and read as a request starts, so a change affects later requests only.
 */
#include "CurlRequests.h"
#include "NetApi.h"

#include <QLoggingCategory>
#include <QMutex>

#include <atomic>

#ifndef QUORIX_NET_LINKED
#include "core/utils/SideLibrary.h"
#endif

Q_LOGGING_CATEGORY(lcNet, "quorix.net")

namespace {

// Spelled out as a number so that this file needs no libcurl header.
constexpr int kCurlFailedInit = 2; // CURLE_FAILED_INIT

std::atomic<bool> s_loaded {false};
std::atomic<int> s_timeLimitMs {0};
std::atomic<bool> s_failHandles {false};
QMutex s_caLock;
QString s_caFile;

const NetApi* load()
{
#ifdef QUORIX_NET_LINKED
    const NetApi* api = quorixNetApi();
#else
    // Beside this library, where the build and the installation put it.
    QString error;
    const NetApi* api = ostrivane::Library_TableBeside<NetApi>(QStringLiteral("libquorix_net"), "quorixNetApi", &error);
    if (!api) {
        qCWarning(lcNet).noquote() << "the network requests are not available:" << error;
        return nullptr;
    }
#endif
    s_loaded = true;
    return api;
}

const NetApi* api()
{
    // The static initialiser runs once even when several threads arrive together. A failed load is
    // kept as null too, so later requests fail at once without another attempt.
    static const NetApi* const table = load();
    return table;
}

int sendRequest(NetRequest& request, std::string& response, long defaultLimitMs)
{
    const NetApi* a = api();
    if (!a)
        return kCurlFailedInit;
    // A positive limit replaces the default for both timeouts: 200 turns a POST's 3000 ms into
    // 200, while 0 keeps 3000.
    const int limit = s_timeLimitMs.load();
    request.connectTimeoutMs = limit > 0 ? limit : defaultLimitMs;
    request.totalTimeoutMs = request.connectTimeoutMs;
    request.caFile = ostrivane::Net_CaFile().toStdString();
    request.failHandleCreation = s_failHandles.load();
    return a->request(request, response);
}

} // namespace

int curl_get_req(const std::string& url, std::string& response, const std::string& cookie, bool httpsOnly)
{
    NetRequest request;
    request.url = url;
    request.httpsOnly = httpsOnly;
    request.headers = {"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;"
                       "q=0.8,application/signed-exchange;v=b3;q=0.9",
                       "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
                       "Gecko) Chrome/81.0.4044.113 Safari/537.36"};
    request.cookie = cookie;
    return sendRequest(request, response, 30000);
}

int curl_post_req(const std::string& url, const std::string& postParams, std::string& response)
{
    NetRequest request;
    request.url = url;
    request.post = true;
    request.body = postParams;
    request.headers = {"Accept: application/json", "Content-Type: application/json", "charset: utf-8",
                       "Content-Length: " + std::to_string(postParams.size())};
    return sendRequest(request, response, 3000);
}

size_t curl_write_to_string(void* data, size_t size, size_t count, std::string* target)
{
    // libcurl treats any count other than the one it delivered as a write error, so the full size
    // is returned.
    const size_t bytes = size * count;
    target->append(static_cast<const char*>(data), bytes);
    return bytes;
}

namespace ostrivane {

int Net_Download(NetDownload& job)
{
    const NetApi* a = api();
    if (!a)
        return kCurlFailedInit;
    job.caFile = Net_CaFile().toStdString();
    // Either the job's own flag or the process-wide switch is enough to make the download fail.
    job.failHandleCreation = job.failHandleCreation || s_failHandles.load();
    return a->download(job);
}

QString Net_ErrorText(int code)
{
    const NetApi* a = api();
    // Asking for a text may itself load the library; if that fails, the bare number is reported.
    return a ? QString::fromUtf8(a->errorText(code)) : QStringLiteral("error %1").arg(code);
}

bool Net_IsLoaded()
{
    // Reads the flag without going through api(), so asking never triggers the load.
    return s_loaded;
}

void Net_SetCaFileForTests(const QString& path)
{
    QMutexLocker lock(&s_caLock);
    s_caFile = path;
}

QString Net_CaFile()
{
    QMutexLocker lock(&s_caLock);
    return s_caFile;
}

void Net_SetTimeLimitForTests(int milliseconds)
{
    s_timeLimitMs = milliseconds;
}

void Net_FailHandleCreationForTests(bool fail)
{
    s_failHandles = fail;
}

} // namespace ostrivane
