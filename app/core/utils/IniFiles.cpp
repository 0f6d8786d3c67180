// Ini settings and resource paths.

#include "IniFiles.h"
#include "AppPaths.h"
#include "Files.h"
#include "RunCaches_p.h"
#include "Theme.h"

#include "zurDI/ZurDirMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <iterator>

Q_LOGGING_CATEGORY(lcOstrivane, "quorix.ui")

namespace ostrivane {

namespace {

// Paths and per-run values, each computed at first use and kept (recomputed only while empty).
// The recursive mutex lets one computation ask for another (the edition oem.ini needs the
// edition code, the theme name needs two ini files).
QRecursiveMutex s_cacheMutex;
QString s_uiResDir;
QString s_appIni;
QString s_commonOemIni;
QString s_editionOemIni;
QString s_uiCacheIni;
QString s_cacheDir;
QString s_materialDir;
QString s_defaultMaterialDir;
QString s_editionCode;
QString s_themeName;

std::atomic<LanguageProvider> s_languageProvider {nullptr};

template <typename Compute> QString cached(QString& slot, Compute compute)
{
    QMutexLocker lock(&s_cacheMutex);
    if (slot.isEmpty())
        slot = compute();
    return slot;
}

QString slashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString dataDir()
{
    return slashes(ZurDirMgr::getDataPath().toQString());
}

QString defaultDataDir()
{
    return slashes(ZurDirMgr::getDefaultDataPath().toQString());
}

// QSettings splits an unquoted value at its commas and drops the blanks around them ("Laser
// Studio, Pro" comes back as {"Laser Studio", "Pro"}). Our values are texts, so such a value is
// read once more from its own line: quotes and escapes undone as Qt undoes them, commas and the
// blanks beside them kept as they stand. The line is found as Qt's reader finds it, and used only
// when splitting it Qt's way gives the list QSettings gave.

bool iniBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next logical line [start, pos) from `pos` on, as Qt's reader cuts it: a quoted part may span
// line breaks, a backslash joins the next line, an unquoted ';' starts a comment. `equals` is the
// first '=' outside quotes, or -1.
bool nextIniLine(const QByteArray& data, int& pos, int& start, int& equals)
{
    const int size = data.size();
    const auto space = [](char c) { return iniBlank(c) || c == '\n' || c == '\r'; };
    bool inQuotes = false;
    equals = -1;
    start = pos;
    while (start < size && space(data.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = data.at(i++);
                if (i < size && ((next == '\n' && data.at(i) == '\r') || (next == '\r' && data.at(i) == '\n')))
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && space(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    return pos > start;
}

// A group or key name as Qt spells it in the file: "%XX" and "%UXXXX" escapes, '\\' for '/'.
QString iniUnescapedName(const QByteArray& name)
{
    QString result;
    int i = 0;
    while (i < name.size()) {
        const char ch = name.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        const int digits = i + 1 < name.size() && name.at(i + 1) == 'U' ? 4 : 2;
        const int first = digits == 4 ? i + 2 : i + 1;
        bool ok = false;
        const int code = ch == '%' && first + digits <= name.size() ? name.mid(first, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

int digitValue(char c, int base)
{
    if (c >= '0' && c <= (base == 8 ? '7' : '9'))
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct IniValue {
    QString text; // the value with its commas
    QStringList items; // the same value split as Qt splits it
};

// Undoes quotes and escapes of the raw value data[from, to) as Qt's reader does, once keeping the
// commas as text and once splitting at them Qt's way.
IniValue iniUnescapedValue(const QByteArray& data, int from, int to)
{
    static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                    {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    IniValue v;
    QString item;
    bool inQuotes = false;
    bool itemQuoted = false;
    // Blanks past these lengths are unquoted and may be trimmed at the end of an item or the text.
    int itemKeep = 0;
    int textKeep = 0;
    int i = from;
    const auto skipBlanks = [&] {
        while (i < to && iniBlank(data.at(i)))
            ++i;
    };
    const auto add = [&](const QString& s) {
        item += s;
        v.text += s;
    };
    const auto keep = [&] {
        itemKeep = item.size();
        textKeep = v.text.size();
    };
    const auto chop = [](QString& s, int limit) {
        while (s.size() > limit && iniBlank(s.at(s.size() - 1).toLatin1()))
            s.chop(1);
    };
    skipBlanks();
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            if (++i >= to) {
                keep(); // a lone backslash at the end: Qt trims nothing
                break;
            }
            const char e = data.at(i++);
            const auto code
                = std::find_if(std::begin(codes), std::end(codes), [e](const char* c) { return c[0] == e; });
            if (code != std::end(codes)) {
                add(QChar::fromLatin1((*code)[1]));
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                // "\x" takes every hexadecimal digit after it, "\<octal>" every octal one.
                const int base = e == 'x' ? 16 : 8;
                uint value = e == 'x' ? 0 : uint(e - '0');
                bool any = e != 'x';
                for (int d; i < to && (d = digitValue(data.at(i), base)) >= 0; ++i) {
                    value = (value * uint(base) + uint(d)) & 0xffffu;
                    any = true;
                }
                if (any)
                    add(QChar(value));
            } else if ((e == '\n' || e == '\r') && i < to && (data.at(i) == '\n' || data.at(i) == '\r')
                       && data.at(i) != e) {
                ++i; // a joined line ends in "\r\n" or "\n\r"
            }
            keep();
        } else if (ch == '"') {
            ++i;
            itemQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                keep();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!itemQuoted)
                chop(item, itemKeep);
            v.items << item;
            item.clear();
            itemQuoted = false;
            const int comma = i++;
            skipBlanks();
            v.text += QString::fromLatin1(data.constData() + comma, i - comma);
            keep();
        } else {
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            add(QString::fromUtf8(data.constData() + i, j - i));
            i = j;
        }
    }
    if (!itemQuoted)
        chop(item, itemKeep);
    v.items << item;
    if (!inQuotes)
        chop(v.text, textKeep);
    // Qt's "@" escape: each list item, and a text as a whole.
    for (QString& s : v.items) {
        if (s.startsWith(QLatin1String("@@")))
            s.remove(0, 1);
    }
    if (v.text.startsWith(QLatin1String("@@")))
        v.text.remove(0, 1);
    return v;
}

// The text of the value `list` that QSettings read for group/key of `file`; the old comma join
// when its line cannot be told.
QString listValueText(const QString& file, const QString& group, const QString& key, const QStringList& list)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return list.join(QLatin1Char(','));
    QByteArray data = f.readAll();
    if (data.startsWith("\xef\xbb\xbf"))
        data.remove(0, 3);
    const QString wanted = group + QLatin1Char('/') + key;
    QString section;
    IniValue found;
    bool any = false;
    int pos = 0, start = 0, equals = -1;
    while (nextIniLine(data, pos, start, equals)) {
        if (data.at(start) == '[') {
            const int close = data.indexOf(']', start);
            const QByteArray name
                = data.mid(start + 1, (close < 0 || close >= pos ? pos : close) - start - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
            else
                section = iniUnescapedName(name) + QLatin1Char('/');
            continue;
        }
        if (equals < 0)
            continue;
        int keyEnd = equals;
        while (keyEnd > start && iniBlank(data.at(keyEnd - 1)))
            --keyEnd;
        if (section + iniUnescapedName(data.mid(start, keyEnd - start)) == wanted) {
            found = iniUnescapedValue(data, equals + 1, pos); // a later line wins, as in Qt
            any = true;
        }
    }
    return any && found.items == list ? found.text : list.join(QLatin1Char(','));
}

QString valueText(const QSettings& settings, const QString& file, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.type() == QVariant::StringList)
        return listValueText(file, settings.group(), key, value.toStringList());
    return value.toString();
}

// A file that exists but cannot be read, holds NUL bytes or an unclosed "[group" line is not
// used: reads give their fallbacks and writes leave it alone. (QSettings reports a broken group
// line only to the instance that parsed the file first, so the check is made on every access.)
bool unusable(const QString& file)
{
    QFile f(file);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray data = f.readAll();
    if (data.contains('\0'))
        return true;
    for (const QByteArray& raw : data.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[') && !line.contains(']'))
            return true;
    }
    return false;
}

bool readable(const QString& file, const QSettings& settings)
{
    return settings.status() == QSettings::NoError && !unusable(file);
}

bool readKey(const QString& file, const QString& group, const QString& key, QString* out)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (!readable(file, settings))
        return false;
    Ini_BeginGroup(settings, group, true);
    if (!settings.contains(key))
        return false;
    *out = valueText(settings, file, key);
    return true;
}

void writeKey(const QString& file, const QString& group, const QString& key, const QString& value)
{
    if (group.isEmpty() || key.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (!readable(file, settings)) {
        // Rewriting would keep only what could be parsed; leave the file for the user to mend.
        qCWarning(lcOstrivane).noquote() << "ini file" << file << "is not readable; value" << group << "/" << key
                                         << "not written";
        return;
    }
    // QSettings writes through QSaveFile: a crash mid-write leaves the previous file whole.
    settings.setAtomicSyncRequired(true);
    Dir_Ensure(QFileInfo(file).absolutePath());
    Ini_BeginGroup(settings, group, false);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcOstrivane).noquote() << "could not write" << file;
}

} // namespace

// ---- Paths -----------------------------------------------------------------------------------

QString Path_UiResDir()
{
    return cached(s_uiResDir, [] { return defaultDataDir() + QStringLiteral("/res/ui"); });
}

QString Path_AppIni()
{
    return cached(s_appIni, [] { return Path_UiResDir() + QStringLiteral("/app.ini"); });
}

QString Path_OemIni(bool common)
{
    if (common)
        return cached(s_commonOemIni, [] { return Path_UiResDir() + QStringLiteral("/OEM/oem.ini"); });
    return cached(s_editionOemIni, [] { return OEMRes_FilePath(QStringLiteral("oem.ini")); });
}

QString Path_UiCacheIni()
{
    return cached(s_uiCacheIni, [] { return dataDir() + QStringLiteral("/uicache.ini"); });
}

QString Path_CacheDir()
{
    return cached(s_cacheDir, [] { return dataDir() + QStringLiteral("/res/cache"); });
}

QString Path_MaterialDir()
{
    return cached(s_materialDir, [] { return dataDir() + QStringLiteral("/res/Material"); });
}

QString Path_DefaultMaterialDir()
{
    return cached(s_defaultMaterialDir, [] { return defaultDataDir() + QStringLiteral("/res/Material"); });
}

QString Path_UiLog()
{
    return dataDir() + QStringLiteral("/logs/ui.log");
}

QString App_EditionCode()
{
    return cached(s_editionCode,
                  [] { return AppCfg_GetString(QStringLiteral("UI"), QStringLiteral("OEM"), QStringLiteral("QORV")); });
}

QString OEMRes_FilePath(const QString& file)
{
    const QString path = QStringLiteral("%1/OEM/%2/%3").arg(Path_UiResDir(), App_EditionCode(), file);
    qCDebug(lcOstrivane).noquote()
        << QStringLiteral("ostrivane::OEMRes_FilePath, line:%1 tmpPath:%2").arg(__LINE__).arg(path);
    return path;
}

QString Theme_GetName()
{
    const QString name = cached(s_themeName, [] {
        // The name becomes a folder below <ui res>/theme: one plain folder name, nothing that
        // leaves it ("..", separators), else the next source's name.
        const auto plainName = [](const QString& n) {
            return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/'))
                   && !n.contains(QLatin1Char('\\'));
        };
        QString oemTheme
            = OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("CurrentTheme"), QStringLiteral("default"));
        if (!plainName(oemTheme)) {
            qCWarning(lcOstrivane).noquote() << "theme name refused:" << oemTheme;
            oemTheme = QStringLiteral("default");
        }
        const QString chosen = UiCache_GetString(QStringLiteral("UI"), QStringLiteral("CurrentTheme"), oemTheme);
        if (plainName(chosen))
            return chosen;
        qCWarning(lcOstrivane).noquote() << "theme name refused:" << chosen;
        return oemTheme;
    });
    qCDebug(lcOstrivane).noquote()
        << QStringLiteral("ostrivane::Theme_GetName, line:%1 strName:%2").arg(__LINE__).arg(name);
    return name;
}

QString Theme_ImagePath(const QString& file)
{
    return QStringLiteral("%1/theme/%2/images/%3").arg(Path_UiResDir(), Theme_GetName(), file);
}

QString Theme_QssPath(const QString& file)
{
    return QStringLiteral("%1/theme/%2/qss/%3").arg(Path_UiResDir(), Theme_GetName(), file);
}

QString App_Title()
{
    QString title = OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("AppTitle"), QString());
    if (title.isEmpty())
        title = OEMCfg_GetString(QStringLiteral("LANG"), QStringLiteral("AppTitle"), QStringLiteral("Morvanta"));
    return title;
}

void Settings_ResetRunCaches()
{
    {
        QMutexLocker lock(&s_cacheMutex);
        for (QString* s : {&s_uiResDir, &s_appIni, &s_commonOemIni, &s_editionOemIni, &s_uiCacheIni, &s_cacheDir,
                           &s_materialDir, &s_defaultMaterialDir, &s_editionCode, &s_themeName})
            s->clear();
    }
    detail::resetStyleCaches();
    detail::resetDisplayCaches();
    detail::resetAppJson();
}

// ---- Generic ini access ----------------------------------------------------------------------

int Ini_ParseInt(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    }
    quint64 magnitude = 0;
    bool any = false;
    bool overflow = false;
    for (; p < end; ++p) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        any = true;
        if (!overflow) {
            magnitude = magnitude * quint64(base) + quint64(digit);
            overflow = magnitude > 0xFFFFFFFFull;
        }
    }
    if (!any)
        return 0;
    // Like an unsigned 32-bit strtoul: too large saturates, a minus sign negates modulo 2^32.
    quint32 value = overflow ? 0xFFFFFFFFu : quint32(magnitude);
    if (negative && !overflow)
        value = 0u - value;
    return static_cast<int>(value);
}

void Ini_SetLanguageProvider(LanguageProvider provider)
{
    s_languageProvider.store(provider);
}

QString Ini_CurrentLanguage()
{
    const LanguageProvider provider = s_languageProvider.load();
    return provider ? provider() : QString();
}

void Ini_BeginGroup(QSettings& settings, const QString& group, bool reading)
{
    QString name = group;
    if (group == QLatin1String("LANG")) {
        name = QStringLiteral("L_") + Ini_CurrentLanguage();
        if (reading && !settings.childGroups().contains(name))
            name = QStringLiteral("L_tr_en");
    }
    settings.beginGroup(name);
}

QString Ini_GetString(const QString& file, const QString& group, const QString& key, const QString& fallback)
{
    if (group.isEmpty() || key.isEmpty())
        return fallback;
    QString value;
    return readKey(file, group, key, &value) ? value : fallback;
}

int Ini_GetInt(const QString& file, const QString& group, const QString& key, int fallback)
{
    if (group.isEmpty() || key.isEmpty())
        return fallback;
    QString value;
    return readKey(file, group, key, &value) ? Ini_ParseInt(value) : fallback;
}

void Ini_SetString(const QString& file, const QString& group, const QString& key, const QString& value)
{
    writeKey(file, group, key, value);
}

void Ini_SetInt(const QString& file, const QString& group, const QString& key, int value)
{
    writeKey(file, group, key, QString::number(value));
}

// ---- Per file --------------------------------------------------------------------------------

QString AppCfg_GetString(const QString& group, const QString& key, const QString& fallback)
{
    return Ini_GetString(Path_AppIni(), group, key, fallback);
}

int AppCfg_GetInt(const QString& group, const QString& key, int fallback)
{
    return Ini_GetInt(Path_AppIni(), group, key, fallback);
}

void AppCfg_SetString(const QString& group, const QString& key, const QString& value)
{
    Ini_SetString(Path_AppIni(), group, key, value);
}

void AppCfg_SetInt(const QString& group, const QString& key, int value)
{
    Ini_SetInt(Path_AppIni(), group, key, value);
}

QString OEMCfg_GetString(const QString& group, const QString& key, const QString& fallback)
{
    if (group.isEmpty() || key.isEmpty())
        return fallback;
    QString value;
    if (readKey(Path_OemIni(false), group, key, &value))
        return value;
    if (readKey(Path_OemIni(true), group, key, &value))
        return value;
    return fallback;
}

int OEMCfg_GetInt(const QString& group, const QString& key, int fallback)
{
    return Ini_ParseInt(OEMCfg_GetString(group, key, QString::number(fallback)));
}

void OEMCfg_SetString(const QString& group, const QString& key, const QString& value)
{
    Ini_SetString(Path_OemIni(false), group, key, value);
}

void OEMCfg_SetInt(const QString& group, const QString& key, int value)
{
    Ini_SetInt(Path_OemIni(false), group, key, value);
}

QString UiCache_GetString(const QString& group, const QString& key, const QString& fallback)
{
    return Ini_GetString(Path_UiCacheIni(), group, key, fallback);
}

int UiCache_GetInt(const QString& group, const QString& key, int fallback)
{
    return Ini_GetInt(Path_UiCacheIni(), group, key, fallback);
}

void UiCache_SetString(const QString& group, const QString& key, const QString& value)
{
    Ini_SetString(Path_UiCacheIni(), group, key, value);
}

void UiCache_SetInt(const QString& group, const QString& key, int value)
{
    Ini_SetInt(Path_UiCacheIni(), group, key, value);
}

} // namespace ostrivane
