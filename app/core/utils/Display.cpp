// Display scaling: the app.ini display table, levels, margins and spacings per direction, point
// to pixel conversions, and the small UI guards.

#include "Display.h"
#include "AppPaths.h"
#include "IniFiles.h"
#include "RunCaches_p.h"
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QThread>

#include <cstring>

namespace ostrivane {

namespace {

// The layout is designed for 96 logical dots per inch at 100 %.
constexpr qreal kBaseLogicalDpi = 96.0;

// `level` is the index of the range that holds the direction's size. Both ends of a range belong
// to it.
struct Direction {
    int level = 0;
    int margin = 0;
    int spacing = 0;
    int rangeMin[3] = {0, 0, 0};
    int rangeMax[3] = {0, 0, 0};
};

// `screenSize` is measured once by Display_Init. `realSize` is the size the levels, margins and
// spacings are computed for, and Display_SetRealSize can change it later.
struct DisplayState {
    QSize screenSize;
    QSize realSize;
    int defaultFontSize = 10;
    int fontStep = 0;
    Direction horizontal;
    Direction vertical;
};

DisplayState s_state;

// The display table in the order of its keys.
enum TableIndex { TableDpi, TableFSize, TableSpacingH, TableMarginH, TableSpacingV, TableMarginV, TableCount };
// The order must match TableIndex, because Display_Init fills s_table[i] from the key at the same
// position.
const char* const kTableKeys[TableCount] = {"DPI", "FSIZE", "SPACING_H", "MARGIN_H", "SPACING_V", "MARGIN_V"};
// The lists are parallel columns: position i of the DPI list is the threshold that selects
// position i of each other list.
DisplayList s_table[TableCount];

struct DpiCache {
    bool known = false;
    qreal overall = kBaseLogicalDpi;
    qreal x = kBaseLogicalDpi;
    qreal y = kBaseLogicalDpi;
};
DpiCache s_dpi;

// The screen is asked once. Without a primary screen the 96 dpi defaults are kept, and they too
// stay until detail::resetDisplayCaches.
const DpiCache& dpi()
{
    if (!s_dpi.known) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            s_dpi.overall = screen->logicalDotsPerInch();
            s_dpi.x = screen->logicalDotsPerInchX();
            s_dpi.y = screen->logicalDotsPerInchY();
        }
        s_dpi.known = true;
    }
    return s_dpi;
}

// The shipped app.ini keeps one table per platform; Linux reads its own group when there is one.
QString displayGroup()
{
#ifdef Q_OS_WIN
    return QStringLiteral("DISPLAY_WIN");
#else
    QSettings settings(Path_AppIni(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    if (settings.status() == QSettings::NoError && settings.childGroups().contains(QStringLiteral("DISPLAY_LINUX")))
        return QStringLiteral("DISPLAY_LINUX");
    return QStringLiteral("DISPLAY_WIN");
#endif
}

// Reads the keys prefix + 0 to 2, such as "H_0", each holding "min,max". A missing key gives 0 to
// 10000, and a missing or non-numeric part reads as 0.
void readRanges(Direction& d, const QString& prefix)
{
    for (int i = 0; i < 3; ++i) {
        const QString text = AppCfg_GetString(QStringLiteral("DISPLAY_DpiLevel"), prefix + QString::number(i),
                                              QStringLiteral("0,10000"));
        const QStringList parts = text.split(QLatin1Char(','));
        d.rangeMin[i] = parts.value(0).trimmed().toInt();
        d.rangeMax[i] = parts.value(1).trimmed().toInt();
    }
}

// `size` is the extent along this direction and `other` the extent across it, which only the
// bracketed refinements use.
void recompute(Direction& d, int size, int other, const DisplayList& spacing, const DisplayList& margin)
{
    for (int i = 0; i < 3; ++i) {
        // Where ranges overlap, the lowest index wins. A size outside all three ranges leaves the
        // level as it was, which is 0 right after Display_Init has reset the direction.
        if (d.rangeMin[i] <= size && size <= d.rangeMax[i]) {
            d.level = i;
            break;
        }
    }
    d.spacing = Display_Lookup(size, other, spacing, 0);
    d.margin = Display_Lookup(size, other, margin, 0);
}

void logLine(const QString& line)
{
    qCDebug(lcOstrivane).noquote() << line;
    UiLog_Append(line, true);
}

} // namespace

// Drops just the dpi values. The display table and the computed margins stay until Display_Init
// runs again.
void detail::resetDisplayCaches()
{
    s_dpi = DpiCache();
}

// Turns "1366[768], 1920" into the values 1366 and 1920 with the brackets "768" and "". Both lists
// grow by one for each item, so an index into one is good for the other.
DisplayList Display_ParseList(const QString& text)
{
    DisplayList list;
    if (text.trimmed().isEmpty())
        return list;
    const QStringList items = text.split(QLatin1Char(','));
    for (QString item : items) {
        item = item.trimmed();
        QString bracket;
        const int open = item.indexOf(QLatin1Char('['));
        const int close = open >= 0 ? item.indexOf(QLatin1Char(']'), open + 1) : -1;
        if (open >= 0 && close > open) {
            // The bracket is cut out of the item before the number is read, since toInt() would
            // give 0 for "1366[768]".
            bracket = item.mid(open + 1, close - open - 1).trimmed();
            item.remove(open, close - open + 1);
        }
        list.values.append(item.trimmed().toInt()); // not a number: 0
        list.brackets.append(bracket);
    }
    return list;
}

// With the DPI list "1366[768],1920[1080]" and the values "10[9],12[11]", size 1920 stops at
// position 1 and gives 12. Another dimension of 1080 fits the bracketed threshold and changes that
// to 11, while 1200 exceeds it and keeps 12.
int Display_Lookup(int size, int other, const DisplayList& values, int fallback)
{
    const DisplayList& thresholds = s_table[TableDpi];
    // The shorter list sets the limit, so a column with fewer entries than the DPI list ends in
    // the fallback instead of an index out of range.
    const int n = qMin(thresholds.values.size(), values.values.size());
    int i = 0;
    // Stops at the first threshold that is not below the size, so the thresholds have to be listed
    // in ascending order.
    while (i < n && thresholds.values.at(i) < size)
        ++i;
    if (i >= n)
        return fallback;
    int result = values.values.at(i);
    const QString otherThresholds = thresholds.brackets.value(i);
    if (!otherThresholds.isEmpty()) {
        const DisplayList others = Display_ParseList(otherThresholds);
        int j = 0;
        while (j < others.values.size() && others.values.at(j) < other)
            ++j;
        const DisplayList otherValues = Display_ParseList(values.brackets.value(i));
        // The refinement needs a matching threshold and a value at the same position; otherwise
        // the unbracketed value stands.
        if (j < others.values.size() && j < otherValues.values.size())
            result = otherValues.values.at(j);
    }
    return result;
}

void Display_Init()
{
    // Clearing the directions first puts both levels back to 0, the level that remains when no
    // range matches.
    s_state.horizontal = Direction();
    s_state.vertical = Direction();
    s_state.fontStep = 0;

    const QScreen* screen = QGuiApplication::primaryScreen();
    // `factor` is the scaling in percent. At 144 dpi it is 150, so a width of 1920 becomes 1280
    // after the multiplication by 100/150. Without a screen the size stays at the invalid -1 x -1.
    const double factor = screen ? screen->logicalDotsPerInch() / kBaseLogicalDpi * 100.0 : 100.0;
    const QSize physical = screen ? screen->size() : QSize();
    const float scale = 100.0f / float(factor);
    s_state.screenSize = QSize(int(physical.width() * scale), int(physical.height() * scale));
    UiLog_Append(
        QString::asprintf("factor: %f; %d,%d;", factor, s_state.screenSize.width(), s_state.screenSize.height()), true);

    const QString group = displayGroup();
    // The table and the ranges have to be read before the font size lookup and Display_SetRealSize
    // below, as both work from them.
    for (int i = 0; i < TableCount; ++i)
        s_table[i] = Display_ParseList(AppCfg_GetString(group, QLatin1String(kTableKeys[i]), QString()));
    s_state.fontStep = AppCfg_GetInt(group, QStringLiteral("FSIZESTEP"), 0);
    readRanges(s_state.horizontal, QStringLiteral("H_"));
    readRanges(s_state.vertical, QStringLiteral("V_"));

    s_state.defaultFontSize
        = Display_Lookup(s_state.screenSize.width(), s_state.screenSize.height(), s_table[TableFSize], 10);
    // Starts with the whole screen as the real size, which computes the first levels, margins and
    // spacings.
    Display_SetRealSize(s_state.screenSize);

    const Direction& h = s_state.horizontal;
    const Direction& v = s_state.vertical;
    logLine(QString::asprintf("RealDisplaySize: %d,%d, ", s_state.realSize.width(), s_state.realSize.height())
            + QString::asprintf("DefaultFontSize: %d; m_nScreeSize: %d x %d; DPI_H: %d, %d, %d; DPI_V: %d, %d, %d",
                                s_state.defaultFontSize, s_state.screenSize.width(), s_state.screenSize.height(),
                                h.level, h.margin, h.spacing, v.level, v.margin, v.spacing));
}

void Display_SetRealSize(const QSize& size)
{
    // An invalid or empty size, including the default argument, goes back to the measured screen
    // size.
    s_state.realSize = (size.isValid() && !size.isEmpty()) ? size : s_state.screenSize;
    const int w = s_state.realSize.width();
    const int h = s_state.realSize.height();
    recompute(s_state.horizontal, w, h, s_table[TableSpacingH], s_table[TableMarginH]);
    // The vertical direction swaps the roles: the height is compared with the DPI thresholds and
    // the width with the bracketed ones.
    recompute(s_state.vertical, h, w, s_table[TableSpacingV], s_table[TableMarginV]);
    const Direction& hd = s_state.horizontal;
    const Direction& vd = s_state.vertical;
    logLine(QString::asprintf("RealDisplaySize: %d,%d, Horz: DpiLevel=%d, Margin=%d, Spacing=%d; "
                              "Vert: DpiLevel=%d, Margin=%d, Spacing=%d;",
                              w, h, hd.level, hd.margin, hd.spacing, vd.level, vd.margin, vd.spacing));
}

QSize Display_RealSize()
{
    return s_state.realSize;
}

QSize Display_ScreenSize()
{
    return s_state.screenSize;
}

int Style_DefaultFontSize()
{
    return s_state.defaultFontSize;
}

int Display_FontSizeStep()
{
    return s_state.fontStep;
}

int Display_DpiLevel(bool horizontal)
{
    return horizontal ? s_state.horizontal.level : s_state.vertical.level;
}

// Low means level 0, the first of the three ranges.
bool Display_IsLowDpiLevel(bool horizontal)
{
    return Display_DpiLevel(horizontal) < 1;
}

int Display_Margin(bool horizontal)
{
    return horizontal ? s_state.horizontal.margin : s_state.vertical.margin;
}

int Display_Spacing(bool horizontal)
{
    return horizontal ? s_state.horizontal.spacing : s_state.vertical.spacing;
}

int Display_PointsToPixels(double points)
{
    // A point is 1/72 inch. The cast drops the fraction: 10 points at 96 dpi are 13.33 and give 13
    // pixels.
    return int(points / 72.0 * dpi().x);
}

int Display_PointsToPixelsY(double points)
{
    return int(points / 72.0 * dpi().y);
}

int Display_PointsToPixelsAvg(double points)
{
    return int(points / 72.0 * dpi().overall);
}

double Display_PixelsToPoints(double pixels, int axis)
{
    const DpiCache& d = dpi();
    // An axis value other than the two directions uses the overall dpi. Since the forward
    // conversions truncate, a round trip can lose a little: 10 points become 13 pixels, and these
    // 9.75 points.
    const qreal value = axis == DpiHorizontal ? d.x : axis == DpiVertical ? d.y : d.overall;
    return pixels * 72.0 / value;
}

bool App_Relaunch(const QString& program, bool viaRunner)
{
    Q_UNUSED(viaRunner) // no separate launcher: the program is started directly, without a shell
    const QString target = program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
    // The new process is detached and gets no arguments. The result tells whether it was started;
    // this instance keeps running until the caller ends it.
    return QProcess::startDetached(target, QStringList());
}

} // namespace ostrivane

// Qt keeps override cursors on a stack, so guards can be nested as long as each one pops exactly
// what it pushed. `m_enabled` remembers whether this one pushed.
WaitCursorGuard::WaitCursorGuard(int delayMs, bool enabled)
    : m_delayMs(delayMs)
    , m_enabled(enabled)
{
    if (m_enabled)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursorGuard::~WaitCursorGuard()
{
    if (!m_enabled)
        return;
    // Keeps the wait cursor up for the extra delay by blocking the calling thread. A negative
    // delay counts as 0.
    if (m_delayMs != 0)
        QThread::msleep(static_cast<unsigned long>(qMax(0, m_delayMs)));
    QGuiApplication::restoreOverrideCursor();
}

MSecsElapseTimer::MSecsElapseTimer(const char* name)
    : m_startMs(QDateTime::currentMSecsSinceEpoch())
{
    // The buffer is zeroed and the copy stops one byte short of its end, so a long name is cut but
    // still terminated. A null name leaves an empty one.
    std::memset(m_name, 0, sizeof(m_name));
    if (name)
        std::strncpy(m_name, name, sizeof(m_name) - 1);
}

qint64 MSecsElapseTimer::elapsed() const
{
    return QDateTime::currentMSecsSinceEpoch() - m_startMs;
}

void MSecsElapseTimer::report() const
{
    qDebug("%s>>MSecsElapse: %dms", m_name, int(elapsed()));
}
