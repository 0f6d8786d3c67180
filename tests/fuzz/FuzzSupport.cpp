#include "FuzzSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

struct Scratch {
    QTemporaryDir dir {QDir::tempPath() + QStringLiteral("/quorix-fuzz-XXXXXX")};
    Scratch()
    {
        if (!dir.isValid())
            std::abort();
        const QString data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/config"));
        qputenv("QUORIX_DATA_DIR", QFile::encodeName(data));
        qputenv("QUORIX_CONFIG_DIR", QFile::encodeName(data + QStringLiteral("/config")));
        qputenv("HOME", QFile::encodeName(dir.path()));
        qInstallMessageHandler(dropMessages);
    }
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

// Before main(): the folder overrides must be in place before any loader fixes its folders.
[[maybe_unused]] const bool s_ready = (scratch(), true);

// The string that starts after the quote at `at`, escapes decoded (a broken escape kept as it is);
// `at` ends past the closing quote, or at the end of the text.
QString readString(const QByteArray& json, int& at)
{
    QByteArray raw;
    QString text;
    const auto flush = [&] {
        text += QString::fromUtf8(raw);
        raw.clear();
    };
    while (at < json.size() && json[at] != '"') {
        const char c = json[at++];
        if (c != '\\' || at >= json.size()) {
            raw += c;
            continue;
        }
        const char e = json[at++];
        const char* plain = "\"\\/bfnrt";
        const char* decoded = "\"\\/\b\f\n\r\t";
        if (const char* p = std::strchr(plain, e); p && e) {
            raw += decoded[p - plain];
        } else if (const QByteArray hex = json.mid(at, 4);
                   e == 'u' && hex.size() == 4
                   && std::all_of(hex.begin(), hex.end(), [](char h) { return std::isxdigit(uchar(h)); })) {
            at += 4;
            flush();
            text += QChar(hex.toUShort(nullptr, 16));
        } else {
            raw += '\\';
            raw += e;
        }
    }
    ++at;
    flush();
    return text;
}

} // namespace

namespace quorix::fuzz {

bool repeatsAKey(const QByteArray& json)
{
    // The keys of each open object (null for an open array).
    std::vector<std::unique_ptr<QSet<QString>>> open;
    int at = 0;
    while (at < json.size()) {
        const char c = json[at++];
        if (c == '{') {
            open.push_back(std::make_unique<QSet<QString>>());
        } else if (c == '[') {
            open.push_back(nullptr);
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == '"') {
            const QString text = readString(json, at);
            int next = at;
            while (next < json.size()
                   && (json[next] == ' ' || json[next] == '\t' || json[next] == '\n' || json[next] == '\r'))
                ++next;
            if (next < json.size() && json[next] == ':' && !open.empty() && open.back()) {
                if (open.back()->contains(text))
                    return true;
                open.back()->insert(text);
            }
        }
    }
    return false;
}

QString scratchDir()
{
    return scratch().dir.path();
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace quorix::fuzz
