// Style engine: built-in variables, screen blocks and calc() of the program's style sheets, the
// standard font's measures, theme variables, colour parsing, style classes and logs/ui.log.

#include "Theme.h"
#include "AppPaths.h"
#include "Display.h"
#include "ExprEval.h"
#include "Files.h"
#include "IniFiles.h"
#include "RunCaches_p.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <optional>

namespace ostrivane {

namespace {

// Zero means not measured yet. No mutex guards it: measuring builds a QLabel, which belongs on the
// GUI thread.
int s_oneEmSize = 0;

QMutex s_uiLogMutex;
// True until ui.log has been opened once: that open truncates the file, later ones append. Guarded
// by s_uiLogMutex.
bool s_uiLogFirstWrite = true;

// main.qss is read once per run; each variable is looked up once.
struct ThemeVariables {
    bool loaded = false;
    QString text;
    // An empty optional records a name that main.qss lacks, so the miss is not searched again and
    // each caller still gets its own fallback.
    QHash<QString, std::optional<QString>> values;
};
QMutex s_themeMutex;
ThemeVariables s_themeVariables;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The index of the character that closes the bracket at `open`, counting nested pairs; -1 if none.
int matchingClose(const QString& text, int open, QChar opening, QChar closing)
{
    // `open` must point at the opening character, which raises the depth to 1. For "((a)b)" from 0
    // the depth goes 1, 2, 1, 0 and the result is 5.
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == opening) {
            ++depth;
        } else if (c == closing) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

// The size a layout gives a label with this style. The label is polished but never shown: a
// shown popup would grab the mouse and keyboard for every measurement.
QSize measuredLabel(const QString& text, QString style, bool topLeft)
{
    // Fonts only, because the full pass may call Style_OneEmSize, which comes back here to
    // measure.
    Style_ApplyVariables(style, true);
    QLabel label(text);
    label.setStyleSheet(style);
    if (topLeft)
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.ensurePolished();
    // The maximum is applied last, so it wins over a larger minimum.
    return label.sizeHint().expandedTo(label.minimumSize()).boundedTo(label.maximumSize());
}

// Takes the first place where the name is directly followed by a colon. The value ends before a
// semicolon or line end: "Gap: 4px;" gives "4px". No value at all differs from an empty one.
std::optional<QString> findThemeVariable(const QString& text, const QString& name)
{
    const int at = text.indexOf(name + QLatin1Char(':'));
    if (at < 0)
        return std::nullopt;
    int i = at + name.size() + 1;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    int end = i;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            break;
        ++end;
    }
    return text.mid(i, end - i);
}

// A number inside a colour text: leading blanks skipped, decimal or hexadecimal after "0x".
int colourNumber(const QString& text, int& pos)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
    int end = pos;
    if (end + 1 < text.size() && text.at(end) == QLatin1Char('0')
        && (text.at(end + 1) == QLatin1Char('x') || text.at(end + 1) == QLatin1Char('X')))
        end += 2;
    // Letters count as part of the number, which covers hexadecimal digits; `pos` ends just past
    // the token, ready for skipPast.
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('-')))
        ++end;
    const int value = Ini_ParseInt(text.mid(pos, end - pos));
    pos = end;
    return value;
}

// Reads up to the first character that is no hexadecimal digit and leaves `pos` there. The limit
// in each step makes an overlong run stay at 0xFFFFFFFF instead of wrapping; no digits give 0.
uint hexNumber(const QString& text, int& pos)
{
    quint64 value = 0;
    while (pos < text.size()) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(text.at(pos).toLower());
        if (d < 0)
            break;
        value = qMin<quint64>(value * 16 + quint64(d), 0xFFFFFFFFull);
        ++pos;
    }
    return uint(value);
}

// Without a further `c` the position moves to the end of the text, so the reads that follow see
// empty text and stay in bounds.
void skipPast(const QString& text, int& pos, QChar c)
{
    const int at = text.indexOf(c, pos);
    pos = at < 0 ? text.size() : at + 1;
}

// Uses the low 24 bits only: 0xFF8000 gives red 255, green 128, blue 0.
QColor fromRgbBits(uint bits, int alpha)
{
    return QColor(int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF), alpha);
}

// QColor becomes invalid when a component is out of range, so 300 is taken as 255 and -5 as 0.
int channel(int v)
{
    return qBound(0, v, 255);
}

} // namespace

void detail::resetStyleCaches()
{
    s_oneEmSize = 0;
    {
        // The inner scope releases this lock before the log's is taken. Theme_GetVar holds both,
        // theme first; code that needs both must keep that order to avoid a deadlock.
        QMutexLocker lock(&s_themeMutex);
        s_themeVariables = ThemeVariables();
    }
    QMutexLocker lock(&s_uiLogMutex);
    s_uiLogFirstWrite = true;
}

// ---- Built-in variables, screen blocks and calc() --------------------------------------------

void Style_ApplyVariables(QString& text, bool fontsOnly)
{
    const int b = Style_FontSize();
    text.replace(QLatin1String("$(FontSize)"), QString::number(b));
    // The distance to the base size grows with it: base 11 gives small 10 and base 12 also 10;
    // below, base 9 gives large 10 and base 10 gives 12.
    text.replace(QLatin1String("$(SmallFontSize)"), QString::number(b <= 11 ? b - 1 : b - 2));
    text.replace(QLatin1String("$(LargeFontSize)"), QString::number(b < 10 ? b + 1 : b + 2));
    text.replace(QLatin1String("$(FontName)"),
                 UiCache_GetString(QStringLiteral("UI"), QStringLiteral("FontName"), QStringLiteral("Arial")));
    if (fontsOnly)
        return;
    // The em size needs a widget to measure; only sheets that use it pay for it.
    if (text.contains(QLatin1String("$(EmSize)")))
        text.replace(QLatin1String("$(EmSize)"), QString::number(Style_OneEmSize()));
    if (text.contains(QLatin1String("$(THEMERES)/")))
        text.replace(QLatin1String("$(THEMERES)/"), Theme_ImagePath(QString()));
    if (text.contains(QLatin1String("$(OEMRES)/")))
        text.replace(QLatin1String("$(OEMRES)/"), OEMRes_FilePath(QString()));
    // Runs after the replacements because conditions and expressions may contain variables, and
    // before calc() so that expressions in dropped blocks are not evaluated.
    Style_ApplyScreenBlocks(text);
    Style_ApplyCalc(text);
}

bool Style_ParseScreenBlock(const QString& text, int from, ScreenBlock* block)
{
    const int start = text.indexOf(QLatin1String(".SCREEN"), from);
    if (start < 0)
        return false;
    int open = start + 7;
    while (open < text.size() && isBlank(text.at(open)))
        ++open;
    if (open >= text.size() || text.at(open) != QLatin1Char('('))
        return false;
    const int close = matchingClose(text, open, QLatin1Char('('), QLatin1Char(')'));
    if (close < 0)
        return false;
    const QSize real = Display_RealSize();
    QString condition = text.mid(open + 1, close - open - 1);
    // The names are replaced as plain text: on a 1920 x 1080 display "width > 1000" reaches the
    // evaluator as "1920 > 1000".
    condition.replace(QLatin1String("width"), QString::number(real.width()));
    condition.replace(QLatin1String("height"), QString::number(real.height()));
    // `block` may be null when the caller only wants to know whether there is a block.
    if (block) {
        block->start = start;
        block->conditionEnd = close;
        block->value = Expr_EvalBool(condition, false);
    }
    return true;
}

// Unwraps or deletes one block per pass: ".SCREEN(c){A}" becomes "A" when c holds and nothing
// otherwise. A block without its braces ends the work and leaves the remaining text as it is.
void Style_ApplyScreenBlocks(QString& text)
{
    int from = 0;
    for (;;) {
        ScreenBlock block;
        if (!Style_ParseScreenBlock(text, from, &block))
            return;
        const int open = text.indexOf(QLatin1Char('{'), block.conditionEnd + 1);
        if (open < 0)
            return;
        const int close = matchingClose(text, open, QLatin1Char('{'), QLatin1Char('}'));
        if (close < 0)
            return;
        if (block.value) {
            // The closing brace goes first; removing the head before it would shift the text and
            // make `close` stale.
            text.remove(close, 1);
            text.remove(block.start, open - block.start + 1);
        } else {
            text.remove(block.start, close - block.start + 1);
        }
        // Blocks inside a kept block start where this one stood.
        from = block.start;
    }
}

void Style_ApplyCalc(QString& text)
{
    static const QString marker = QStringLiteral(": calc(");
    for (;;) {
        const int at = text.indexOf(marker);
        if (at < 0)
            return;
        // Skips the colon and space of the marker, which stay in the sheet.
        const int callStart = at + 2;
        const int exprStart = at + marker.size();
        const int close = text.indexOf(QLatin1Char(')'), exprStart);
        const int callEnd = close < 0 ? text.size() : close + 1;
        const QString expression = text.mid(exprStart, (close < 0 ? text.size() : close) - exprStart);
        // With the call cut out, whatever followed it, such as the unit, now stands at callStart,
        // where the check below looks. If "10/4" evaluates to "2.5", "calc(10/4)px" becomes "2px"
        // and "calc(10/4)em" becomes "2.5em".
        text.remove(callStart, callEnd - callStart);
        QString result = Expr_EvalString(expression, QString());
        // Pixel values are whole numbers; other units keep their decimals.
        if (text.size() - callStart >= 2 && text.at(callStart) == QLatin1Char('p')
            && text.at(callStart + 1) == QLatin1Char('x')) {
            const int dot = result.indexOf(QLatin1Char('.'));
            if (dot >= 1)
                result.truncate(dot);
        }
        text.insert(callStart, result);
    }
}

// ---- Fonts and measures ----------------------------------------------------------------------

int Style_FontSize()
{
    // Level 2 is the neutral one. With a step of 2 and a default size of 10, level 3 gives 12 and
    // level 1 gives 8.
    const int level = UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("FontSize"), 2);
    return (level - 2) * Display_FontSizeStep() + Style_DefaultFontSize();
}

int Style_UserFontSize()
{
    return Style_FontSize();
}

int Style_CurrentFontSize()
{
    return Style_FontSize();
}

int Style_OneEmSize()
{
    if (s_oneEmSize > 0)
        return s_oneEmSize;
    // The label is empty, so its height comes from the three 1em rules in the sheet and not from
    // any text.
    const QSize size = measuredLabel(
        QString(),
        QStringLiteral(
            "font-size: $(FontSize)pt; font-family: $(FontName); height:1em; min-height:1em;max-height:1em;"),
        false);
    s_oneEmSize = size.height();
    qCDebug(lcOstrivane).noquote() << "===========OneEmSize : " << s_oneEmSize;
    return s_oneEmSize;
}

QSize Style_TextSize(const QString& text)
{
    // An empty label could still report a height, so empty text is answered without measuring.
    if (text.isEmpty())
        return QSize(0, 0);
    return measuredLabel(text, QStringLiteral("font-size: $(FontSize)pt; font-family: $(FontName);"), true);
}

int Style_TextWidth(const QString& text)
{
    return Style_TextSize(text).width();
}

// ---- Colours ---------------------------------------------------------------------------------

QColor Style_ParseColor(const QString& input)
{
    const QString text = input.left(127);
    // Empty text is opaque black, while text that no branch recognises ends in QColor(text), which
    // is invalid unless Qt knows the name.
    if (text.isEmpty())
        return QColor(0, 0, 0);
    int pos = 0;
    if (text.startsWith(QLatin1Char('#'))) {
        pos = 1;
        return fromRgbBits(hexNumber(text, pos), 255);
    }
    if (text.startsWith(QLatin1String("rgba("))) {
        pos = 5;
        // The two rgba forms scale alpha differently: after "#rrggbb" it is a fraction from 0 to
        // 1, after three numbers an integer from 0 to 255.
        if (pos < text.size() && text.at(pos) == QLatin1Char('#')) {
            ++pos;
            const uint bits = hexNumber(text, pos);
            skipPast(text, pos, QLatin1Char(','));
            while (pos < text.size() && isBlank(text.at(pos)))
                ++pos;
            const int close = text.indexOf(QLatin1Char(')'), pos);
            // A length of -1 takes the rest when the bracket is missing. Text that is no number
            // converts to 0, which makes the colour fully transparent.
            const double alpha = text.mid(pos, close < 0 ? -1 : close - pos).trimmed().toDouble();
            QColor colour = fromRgbBits(bits, 255);
            colour.setAlphaF(qBound(0.0, alpha, 1.0));
            return colour;
        }
        const int r = colourNumber(text, pos);
        skipPast(text, pos, QLatin1Char(','));
        const int g = colourNumber(text, pos);
        skipPast(text, pos, QLatin1Char(','));
        const int b = colourNumber(text, pos);
        skipPast(text, pos, QLatin1Char(','));
        const int a = colourNumber(text, pos);
        return QColor(channel(r), channel(g), channel(b), channel(a));
    }
    if (text.startsWith(QLatin1String("rgb("))) {
        pos = 4;
        if (pos < text.size() && text.at(pos) == QLatin1Char('#')) {
            ++pos;
            return fromRgbBits(hexNumber(text, pos), 255);
        }
        const int r = colourNumber(text, pos);
        skipPast(text, pos, QLatin1Char(','));
        const int g = colourNumber(text, pos);
        skipPast(text, pos, QLatin1Char(','));
        const int b = colourNumber(text, pos);
        return QColor(channel(r), channel(g), channel(b));
    }
    return QColor(text);
}

// ---- Theme variables -------------------------------------------------------------------------

QString Theme_GetVar(const QString& name, const QString& fallback)
{
    // Held for the whole lookup, so concurrent first callers read main.qss once and log each name
    // once.
    QMutexLocker lock(&s_themeMutex);
    ThemeVariables& vars = s_themeVariables;
    if (!vars.loaded) {
        QString text;
        if (File_ReadText(Theme_QssPath(QStringLiteral("main.qss")), text))
            vars.text = text;
        // Set even when the read failed: the text then stays empty, lookups give their fallbacks
        // and the file is not tried again until detail::resetStyleCaches.
        vars.loaded = true;
    }
    auto it = vars.values.find(name);
    if (it != vars.values.end())
        return it.value() ? *it.value() : fallback;
    const std::optional<QString> found = findThemeVariable(vars.text, name);
    // Stores the search result, not the fallback, since the next caller may pass a different one.
    vars.values.insert(name, found);
    const QString result = found ? *found : fallback;
    UiLog_Append(name + QLatin1Char('=') + result, true);
    return result;
}

int Theme_GetVarInt(const QString& name, int fallback)
{
    // The fallback stands in only for a missing variable; a value that is present goes to
    // Ini_ParseInt whatever it holds.
    return Ini_ParseInt(Theme_GetVar(name, QString::number(fallback)));
}

// ---- logs/ui.log -----------------------------------------------------------------------------

void UiLog_Append(const QString& text, bool newline)
{
    // Covers the open and the write, so one thread alone performs the truncating first open and
    // lines do not mix.
    QMutexLocker lock(&s_uiLogMutex);
    const QString path = Path_UiLog();
    Dir_Ensure(QFileInfo(path).absolutePath());
    QFile file(path);
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | QIODevice::Text | (s_uiLogFirstWrite ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        return;
    // The user's alone, like the rest of the private data: narrowed before anything is written
    // (also a file of an earlier run made with the default permissions).
    if (s_uiLogFirstWrite)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Cleared only after a successful open, so a failed first attempt leaves truncation and
    // permissions to the next call.
    s_uiLogFirstWrite = false;
    QTextStream out(&file);
    out << text;
    if (newline)
        out << '\n';
}

} // namespace ostrivane
