// File, path and version helpers, the JSON path reader and two small text tools.

#include "Files.h"
#include "IniFiles.h"
#include "RunCaches_p.h"
#include "TextTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTextStream>

#include <climits>
#include <cmath>
#include <cwchar>

namespace ostrivane {

namespace {

// Gives the later of the two positions. lastIndexOf returns -1 for a missing character, so the
// result is -1 only when neither separator occurs.
int lastSeparator(const QString& path)
{
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// Version parts: the tail split at ".", each part a number (anything else counts as 0).
QVector<qlonglong> versionParts(const QString& text)
{
    // Text with no version tail still yields one part, because splitting an empty string with
    // KeepEmptyParts gives one empty text, which counts as 0. "v1..2" gives 1, 0, 2.
    QVector<qlonglong> parts;
    const QStringList texts = Version_Tail(text).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    parts.reserve(texts.size());
    for (const QString& t : texts) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        parts.append(ok ? n : 0);
    }
    return parts;
}

// A double operand taken as a 32-bit integer; values outside the range give INT_MIN.
qint32 toInt32(double v)
{
    // The test is written negated so that NaN, for which both comparisons are false, also ends up
    // as INT_MIN. The lower bound is open at -2147483649 because -2147483648.5 still truncates to
    // a valid integer.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<qint32>(v);
}

constexpr quint32 kDefaultScrambleKey = 0x5A3C96E1u;

quint32 scrambleKey()
{
    // The setting is read on each call and parsed as hexadecimal; text that is not a 32-bit hex
    // number falls back to the default key.
    const QString text = AppCfg_GetString(QStringLiteral("Security"), QStringLiteral("ScrambleKey"),
                                          QString::number(kDefaultScrambleKey, 16));
    bool ok = false;
    const quint32 key = text.trimmed().toUInt(&ok, 16);
    return ok ? key : kDefaultScrambleKey;
}

QByteArray xorWithKey(QByteArray bytes, quint32 key)
{
    // Key bytes are taken from the highest down by shifting, so the result does not depend on the
    // machine's byte order. XOR is its own inverse, so the same call scrambles and restores.
    const quint8 k[4] = {quint8(key >> 24), quint8(key >> 16), quint8(key >> 8), quint8(key)};
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(quint8(bytes[i]) ^ k[i % 4]);
    return bytes;
}

} // namespace

// ---- Files and paths -------------------------------------------------------------------------

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString fileNameOfPath(const QString& path)
{
    const int sep = lastSeparator(path);
    return sep < 0 ? path : path.mid(sep + 1);
}

bool File_IsSamePath(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

bool File_Remove(const QString& path, QString* errorText)
{
    QFile file(path);
    // A file that was not there to begin with counts as removed; only one that still exists
    // afterwards is an error.
    if (file.remove() || !file.exists())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

namespace {

// Moves or copies `from` onto `to`, replacing what is there. Removing the target first would
// delete the source itself when both name the same file.
bool transferReplacing(const QString& from, const QString& to, QString* errorText,
                       bool (QFile::*transfer)(const QString&))
{
    // The existence check comes first because canonicalFilePath is empty for a missing path, so
    // two missing paths would compare as the same file.
    if (QFileInfo::exists(from) && File_IsSamePath(from, to))
        return true;
    // QFile::rename and QFile::copy both refuse to overwrite, so an existing target has to go
    // before the transfer.
    if (QFileInfo::exists(to)) {
        QFile target(to);
        if (!target.remove()) {
            if (errorText)
                *errorText = target.errorString();
            return false;
        }
    }
    QFile source(from);
    if (!(source.*transfer)(to)) {
        if (errorText)
            *errorText = source.errorString();
        return false;
    }
    return true;
}

} // namespace

bool File_MoveReplacing(const QString& from, const QString& to, QString* errorText)
{
    // The parameter type of transferReplacing picks the one-argument member overload; QFile also
    // has static two-argument versions of rename and copy.
    return transferReplacing(from, to, errorText, &QFile::rename);
}

bool File_CopyReplacing(const QString& from, const QString& to, QString* errorText)
{
    return transferReplacing(from, to, errorText, &QFile::copy);
}

bool Dir_Ensure(const QString& path)
{
    // mkpath creates missing parents as well and also succeeds when the directory already exists.
    return QDir().mkpath(path);
}

bool File_IsValidName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (!c.isPrint() || forbidden.contains(c))
            return false;
    }
    return true;
}

QString File_Suffix(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString File_BaseName(const QString& path)
{
    const int sep = lastSeparator(path);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last separator, so a dotted folder name does not cut the result:
    // "a.b/file" gives "file", and "dir/x.tar.gz" gives "x.tar".
    if (sep >= 0)
        return dot > sep ? path.mid(sep + 1, dot - sep - 1) : path.mid(sep + 1);
    return dot >= 0 ? path.left(dot) : path;
}

QString File_DirPath(const QString& path)
{
    const int sep = lastSeparator(path);
    return sep < 0 ? QString() : path.left(sep);
}

bool File_ReadText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Our text files are UTF-8 whatever the locale; a byte-order mark still wins.
    QTextStream in(&file);
    in.setCodec("UTF-8");
    in.setAutoDetectUnicode(true);
    text = in.readAll();
    return true;
}

bool File_ReadAllText(const QString& path, QString& text)
{
    return File_ReadText(path, text);
}

QString Icon_FileSuffix()
{
    // Qt reads .ico on every platform; .icns would be macOS only.
    return QStringLiteral("ico");
}

// ---- Versions --------------------------------------------------------------------------------

QString Version_Tail(const QString& text)
{
    // Walks back from the end over digits and dots: "App 1.2.3" gives "1.2.3", while "1.2 beta"
    // gives an empty text because its last character is neither.
    int start = text.size();
    while (start > 0 && (text.at(start - 1).isDigit() || text.at(start - 1) == QLatin1Char('.')))
        --start;
    return text.mid(start);
}

int Version_Compare(const QString& a, const QString& b)
{
    const QVector<qlonglong> pa = versionParts(a);
    const QVector<qlonglong> pb = versionParts(b);
    // Parts missing on the shorter side count as 0, so "1.2" equals "1.2.0". Parts compare as
    // numbers, which puts "1.10" after "1.9".
    const int n = qMax(pa.size(), pb.size());
    for (int i = 0; i < n; ++i) {
        const qlonglong x = i < pa.size() ? pa.at(i) : 0;
        const qlonglong y = i < pb.size() ? pb.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool Version_HasPrefix(const QString& a, const QString& b)
{
    const QVector<qlonglong> pa = versionParts(a);
    const QVector<qlonglong> pb = versionParts(b);
    // `a` is the prefix and `b` the longer version: "1.2" matches "1.2.5" but not "1.20", since
    // whole parts are compared.
    if (pb.size() < pa.size())
        return false;
    for (int i = 0; i < pa.size(); ++i) {
        if (pa.at(i) != pb.at(i))
            return false;
    }
    return true;
}

QString Version_Placeholder()
{
    // Ends in no digit or dot, so Version_Tail finds nothing and the version functions treat it as
    // 0.
    return QStringLiteral("-.-.-");
}

// ---- JSON ------------------------------------------------------------------------------------

bool Json_ReadFile(const QString& path, QJsonObject* root)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcOstrivane).noquote() << "fail to open" << file.fileName();
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(lcOstrivane).noquote() << error.errorString();
        return false;
    }
    if (!doc.isObject()) {
        qCDebug(lcOstrivane).noquote() << "configure.json is not a json file!";
        return false;
    }
    // `*root` is written only after every check has passed, so a failure leaves it as it was. With
    // a null `root` the call just tests that the file holds a JSON object.
    if (root)
        *root = doc.object();
    return true;
}

namespace {

// The path walk shared by the string and object lookups: "/" or "\" descends into the member
// named so far, "name[i]" selects an array element.
struct JsonWalk {
    QJsonObject current;
    // Member name collected since the last step and not yet looked up; the callers decide what to
    // do with the one left at the end.
    QString key;
    bool failed = false;
    QString stringResult; // set when an index selected a string as the last step
    bool stringEnd = false;
};

JsonWalk walkPath(const QJsonObject& start, const QString& path)
{
    JsonWalk w;
    w.current = start;
    const int n = path.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            // A missing member or one that is not an object turns into an empty object, so the
            // walk goes on and ends with an empty result instead of `failed`.
            w.current = w.current.value(w.key).toObject();
            w.key.clear();
        } else if (c == QLatin1Char('[')) {
            const QJsonArray array = w.current.value(w.key).toArray();
            const int close = path.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                w.failed = true;
                return w;
            }
            bool ok = false;
            // An index that is not a number selects the first element, so "list[]" means
            // "list[0]". An index outside the array fails the walk.
            int index = path.mid(i + 1, close - i - 1).toInt(&ok);
            if (!ok)
                index = 0;
            if (index < 0 || index >= array.size()) {
                w.failed = true;
                return w;
            }
            const QJsonValue element = array.at(index);
            if (element.isString()) {
                // A string has nothing to descend into, so it is accepted only when the closing
                // bracket ends the path.
                if (close == n - 1) {
                    w.stringEnd = true;
                    w.stringResult = element.toString();
                } else {
                    w.failed = true;
                }
                return w;
            }
            // The next member name must follow the bracket directly, as in "list[0]name", because
            // the key is empty again here. Setting `i` to the bracket lets the loop's increment
            // move on to the character after it.
            w.current = element.toObject();
            w.key.clear();
            i = close;
        } else {
            w.key.append(c);
        }
    }
    return w;
}

} // namespace

QString Json_StringAtPath(const QJsonObject& start, const QString& path)
{
    const JsonWalk w = walkPath(start, path);
    if (w.failed)
        return QString();
    if (w.stringEnd)
        return w.stringResult;
    // Nothing is left to look up when the path ended with a separator or with an index that
    // selected an object.
    if (w.key.isEmpty())
        return QString();
    return w.current.value(w.key).toString();
}

QJsonObject Json_ObjectAtPath(const QJsonObject& start, const QString& path)
{
    const JsonWalk w = walkPath(start, path);
    if (w.failed || w.stringEnd)
        return QJsonObject();
    // The name after the last separator is not followed: "a/b" gives the object at "a", and "a/b/"
    // gives the one at "b".
    return w.current;
}

// ---- Small text tools ------------------------------------------------------------------------

double Calc_Simple(const wchar_t* text)
{
    if (!text)
        return 0;
    while (*text == L' ' || *text == L'\t')
        ++text;
    const std::wstring s(text);
    // Operators are tried in this order, not by their position in the text, and the first one
    // found splits it once. "-5+2" splits at "+" and gives -3; "-5" splits at "-" with an empty
    // left side that reads as 0, giving -5.
    for (const wchar_t op : {L'*', L'+', L'-', L'/', L'|', L'&'}) {
        const size_t at = s.find(op);
        if (at == std::wstring::npos)
            continue;
        const std::wstring left = s.substr(0, at);
        const std::wstring right = s.substr(at + 1);
        const double a = std::wcstod(left.c_str(), nullptr);
        const double b = std::wcstod(right.c_str(), nullptr);
        switch (op) {
        case L'*':
            return a * b;
        case L'+':
            return a + b;
        case L'-':
            return a - b;
        case L'/':
            // Division by zero gives 0, not infinity or NaN.
            return b == 0 ? 0 : a / b;
        case L'|':
            return double(toInt32(a) | toInt32(b));
        default:
            return double(toInt32(a) & toInt32(b));
        }
    }
    // Text without an operator gives 0, even when it is a plain number.
    return 0;
}

QString Text_Scramble(const QString& text, quint32 key)
{
    const QByteArray bytes = xorWithKey(text.toUtf8(), key);
    QString hex;
    hex.reserve(bytes.size() * 2);
    // The cast to quint8 keeps bytes from 0x80 up at two digits; a signed char would be
    // sign-extended to eight.
    for (const char b : bytes)
        hex += QString::asprintf("%02X", unsigned(quint8(b)));
    return hex;
}

QString Text_Unscramble(const QString& hex, quint32 key)
{
    // Each byte takes two hex digits, so an odd length cannot come from Text_Scramble. It gives an
    // empty text, as does a pair that is not hex.
    if (hex.size() % 2 != 0)
        return QString();
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (int i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        const uint b = hex.midRef(i, 2).toUInt(&ok, 16);
        if (!ok)
            return QString();
        bytes.append(char(b));
    }
    return QString::fromUtf8(xorWithKey(bytes, key));
}

QString Text_Scramble(const QString& text)
{
    return Text_Scramble(text, scrambleKey());
}

QString Text_Unscramble(const QString& hex)
{
    // Restores the text only if the configured key is still the one that was in force when it was
    // scrambled.
    return Text_Unscramble(hex, scrambleKey());
}

} // namespace ostrivane
