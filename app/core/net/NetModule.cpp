// The network library's entry: the requests of CurlRequests.h, made with libcurl's easy interface
// (one handle per request, used by the thread that makes it).

#include "CurlRequests.h"
#include "NetApi.h"

#include <curl/curl.h>

#include <cstring>

namespace {

// Verification always on; the system's store unless a test names its own authority. A redirect
// never leaves TLS once a request has it, and only so many are followed.
void setTransport(CURL* handle, const std::string& url, const std::string& caFile, bool httpsOnly)
{
    const bool tls = url.compare(0, 8, "https://") == 0;
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, httpsOnly ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, httpsOnly || tls ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects); // a peer that redirects forever ends
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
}

size_t writeToString(char* data, size_t size, size_t count, void* target)
{
    return curl_write_to_string(data, size, count, static_cast<std::string*>(target));
}

int request(const NetRequest& r, std::string& reply)
{
    curl_slist* headers = nullptr;
    for (const std::string& h : r.headers)
        headers = curl_slist_append(headers, h.c_str());
    CURL* handle = r.failHandleCreation ? nullptr : curl_easy_init();
    if (!handle) {
        curl_slist_free_all(headers);
        return CURLE_FAILED_INIT;
    }
    if (r.post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, r.body.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (!r.cookie.empty())
        curl_easy_setopt(handle, CURLOPT_COOKIE, r.cookie.c_str());
    setTransport(handle, r.url, r.caFile, r.httpsOnly);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeToString);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    return code;
}

struct DownloadState {
    NetDownload* job;
    CURL* handle;
    bool paused;
};

size_t writeChunk(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<DownloadState*>(user);
    const size_t bytes = size * count;
    if (state->job->write && !state->job->write(data, bytes))
        return bytes == 0 ? 1 : bytes - 1; // short: libcurl ends with its write error
    return bytes;
}

int progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* state = static_cast<DownloadState*>(user);
    NetDownload* job = state->job;
    if (job->cancel && job->cancel->load())
        return 1;
    const bool wantPaused = job->pause && job->pause->load();
    if (wantPaused != state->paused) {
        // libcurl goes on calling this while the transfer is held, so resume and cancel still act.
        curl_easy_pause(state->handle, wantPaused ? CURLPAUSE_ALL : CURLPAUSE_CONT);
        state->paused = wantPaused;
    }
    if (job->progress)
        job->progress(static_cast<double>(received), static_cast<double>(total));
    return 0;
}

int download(NetDownload& job)
{
    job.httpStatus = 0;
    CURL* handle = job.failHandleCreation ? nullptr : curl_easy_init();
    if (!handle)
        return CURLE_FAILED_INIT;
    DownloadState state {&job, handle, false};
    setTransport(handle, job.url, job.caFile, true);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, job.userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    job.httpStatus = status;
    curl_easy_cleanup(handle);
    return code;
}

const char* errorText(int code)
{
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

} // namespace

extern "C" const NetApi* quorixNetApi()
{
    // Once, before any thread makes a request: the global set-up is not thread-safe.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    static const NetApi table {&request, &download, &errorText};
    return &table;
}
