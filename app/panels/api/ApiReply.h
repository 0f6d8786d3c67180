#pragma once

#include <QJsonObject>
#include <QLoggingCategory>

#include <string>

// Sends one GET (curl_get_req) over https only, redirects included, and reads its reply as a JSON
// object. Logs into `category` only the result code ("<who> curl_get_req error:"), the reply's
// length and the parse failures ("Failed to parse JSON:", "Received JSON is not an object."),
// never the address or the reply. False on any failure.
bool api_getJsonObject(const char* who, const std::string& url, QJsonObject* object, const QLoggingCategory& category);

// A well-formed https address with a host.
bool api_isHttps(const QString& address);
