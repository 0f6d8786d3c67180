#pragma once

// Blocking HTTP(S) requests through libcurl, for worker threads: the account query and the
// firmware list. TLS peers are always verified against the system's certificate store; a
// redirect never leaves TLS once a request has it. Nothing here logs an address or a reply.

#include <QString>

#include <cstddef>
#include <string>

struct NetDownload;

// GET `url` (30 s to connect, 30 s in all); the body is appended to `response`, which is not
// cleared. The cookie, when not empty, is sent as the request's cookie. Returns libcurl's result
// code: 0 success, CURLE_FAILED_INIT (2) when no handle can be made (or the network library cannot
// be loaded). The HTTP status is not examined. With `httpsOnly` (a request that carries a secret)
// an address or a redirect that is not https fails it (CURLE_UNSUPPORTED_PROTOCOL, 1) before
// anything is sent there. At most 5 redirects are followed (CURLE_TOO_MANY_REDIRECTS, 47).
int curl_get_req(const std::string& url, std::string& response, const std::string& cookie, bool httpsOnly = false);

// POST the JSON `postParams` to `url` (3 s to connect, 3 s in all); as curl_get_req otherwise.
int curl_post_req(const std::string& url, const std::string& postParams, std::string& response);

// The write callback of both requests: appends the chunk to `target`, returns its size.
size_t curl_write_to_string(void* data, size_t size, size_t count, std::string* target);

namespace ostrivane {

// Runs the download on the calling thread (see NetApi.h); CURLE_FAILED_INIT when the network
// library cannot be loaded.
int Net_Download(NetDownload& job);

// libcurl's text for a result code (English, for logs).
QString Net_ErrorText(int code);

// True once the network library is loaded.
bool Net_IsLoaded();

// For tests only: trust this certificate authority file instead of the system's store (an empty
// path returns to the store); shorten the request time limits (0 restores 30 s); make handle
// creation fail. Verification itself stays on.
void Net_SetCaFileForTests(const QString& path);
void Net_SetTimeLimitForTests(int milliseconds);
void Net_FailHandleCreationForTests(bool fail);
QString Net_CaFile();

} // namespace ostrivane
