#pragma once

// libcurl and the libraries it brings (TLS, HTTP/2, IDN, Kerberos, LDAP ...) would cost every
// start-up, also one that never goes online: the requests built on it live in a library of their
// own, libquorix_net, which the program loads when the first request is made (CurlRequests.h).
// This is the table that library hands out.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// One request whose whole reply body is collected.
struct NetRequest {
    std::string url;
    std::vector<std::string> headers;
    std::string cookie; // sent as the request's cookie when not empty
    bool post = false;
    std::string body; // the POST body
    std::string caFile; // empty: the system's certificate store
    bool httpsOnly = false; // the request and its redirects over TLS only (it carries a secret)
    long connectTimeoutMs = 30000;
    long totalTimeoutMs = 30000;
    bool failHandleCreation = false; // tests: behave as if no handle could be made
};

// One file download. The callbacks run on the thread that runs the download.
struct NetDownload {
    std::string url;
    std::string userAgent;
    std::string caFile;
    // Takes a received chunk; false fails the transfer with libcurl's write error.
    std::function<bool(const char* data, size_t size)> write;
    // Bytes received so far and the total (0 while unknown).
    std::function<void(double received, double total)> progress;
    // Read at every progress report: a set cancel ends the transfer (libcurl's code 42); pause
    // holds it until cleared.
    const std::atomic<bool>* cancel = nullptr;
    const std::atomic<bool>* pause = nullptr;
    bool failHandleCreation = false;
    // Out: the last HTTP status seen (0 when none).
    long httpStatus = 0;
};

struct NetApi {
    // libcurl's result code of the request (0 success); the body is appended to `reply`. At most
    // kMaxRedirects redirects are followed, for the download too (code 47 past them).
    int (*request)(const NetRequest& request, std::string& reply);
    // libcurl's result code of the download: only https, also for redirects; an HTTP error status
    // fails it (code 22).
    int (*download)(NetDownload& job);
    // libcurl's own text for a result code.
    const char* (*errorText)(int code);
};

constexpr long kMaxRedirects = 5;

// The library's entry point.
extern "C" const NetApi* quorixNetApi();
