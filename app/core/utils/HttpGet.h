#pragma once

// A plain, blocking HTTP(S) GET for code that runs step by step on a worker thread (the forum
// requests of the home page). The request runs on the calling thread's own event loop.

#include <QByteArray>
#include <QString>

#include <string>

namespace ostrivane {

// Fetches `url` and returns when the transfer has ended. On success the response body is
// appended to `*body` and true is returned; on failure (network or protocol error, an HTTP error
// status, a malformed URL, the time limit) `*body` is left as it was, `*errorText` (when given)
// receives the error text and false is returned. Error texts never carry a URL's query or user
// information, so a caller may log them.
bool Http_GetBlocking(const QString& url, QByteArray* body, QString* errorText);

// Http_GetBlocking into an empty buffer; on success the bytes replace `out`, on failure `out`
// is untouched.
bool Http_GetBlockingString(const QString& url, std::string& out, QString* errorText);

// The longest time one request may go without any data moving before it is aborted and reported
// as a failure; 30 s unless changed (tests shorten it). Applies to later requests of any thread.
void Http_SetTransferTimeout(int milliseconds);
int Http_TransferTimeout();

// `text` with the query, fragment and user information removed from every URL in it.
QString Http_RedactUrls(const QString& text);

} // namespace ostrivane
