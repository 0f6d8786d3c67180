// The sources that read the clock: date (3), time (4) and shift (5).

#include "dataSource/Sources.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Exclusive upper bound of a shift's start: seconds 0 to 86399 belong to the day, and
// ShiftDataEntity::validate() refuses 86400.
constexpr int32_t kSecondsPerDay = 24 * 3600;

// The width counts digits only, because the zeros go on before the minus sign: number(-5, 2) gives
// "-05". A width of 0 means no padding, and a longer number is not cut.
std::wstring number(int64_t value, int width)
{
    QString text = QString::number(std::llabs(value));
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text.toStdWString();
}

// A sign from a table, or the number when the sign is empty.
std::wstring signOr(const std::string& sign, int64_t value, int width)
{
    // The width shapes only the number that stands in for an empty sign; a sign from the table
    // goes in as it is, read as UTF-8.
    return sign.empty() ? number(value, width) : QString::fromStdString(sign).toStdWString();
}

// Has to name the same codes as the switch in formatDate: a code handled there but left out here
// would be refused by validate().
bool isDateCode(uint8_t code)
{
    switch (code) {
    case DateElement::Year:
    case DateElement::YearShort:
    case DateElement::YearSign:
    case DateElement::Month:
    case DateElement::MonthSign:
    case DateElement::Day:
    case DateElement::DaySign:
    case DateElement::Weekday:
    case DateElement::WeekdaySign:
    case DateElement::DayOfYear:
    case DateElement::Week:
    case DateElement::WeekSign:
        return true;
    default:
        return false;
    }
}

// The counterpart for formatTime; the two lists of codes have to change together.
bool isTimeCode(uint8_t code)
{
    switch (code) {
    case TimeElement::Hour24:
    case TimeElement::Hour12:
    case TimeElement::PeriodSign:
    case TimeElement::Minute:
    case TimeElement::Second:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Date

DateDataEntity::DateDataEntity(DataSourceType)
{
}

// Joins the elements in list order with nothing between them. The text grows in a local string, so
// on an error `out` keeps its former value.
SdkError DateDataEntity::formatDate(const DateDataParam& p, const QDate& date, std::wstring& out)
{
    QDate d = date;
    // The order matters, since Qt cuts the day to the length of the month reached. With one month
    // and one day added in a common year, 30 January goes to 28 February and then 1 March; adding
    // the day first would end on 28 February.
    if (p.flags & DateDataParam::OffsetEnabled)
        d = d.addYears(p.yearOffset).addMonths(p.monthOffset).addDays(p.dayOffset);
    // Catches an invalid date passed in as well as an offset that leads outside what QDate can
    // hold.
    if (!d.isValid())
        return kErrOutOfRange;

    const bool zeros = p.flags & DateDataParam::LeadingZeros;
    std::vector<DateElement> elements = p.elements;
    // An empty list still prints one element, the default-constructed one.
    if (elements.empty())
        elements.push_back(DateElement {});

    const int year = d.year();
    // abs() comes first because the remainder of a negative year is negative, and this value also
    // serves as a table index from 0 to 99.
    const int shortYear = std::abs(year) % 100;
    int isoYear = 0;
    // ISO 8601 weeks run from 1 to 53 and may cross the new year: 1 January 2021 lies in week 53.
    const int week = d.weekNumber(&isoYear);
    const int weekday = d.dayOfWeek(); // Monday 1 ... Sunday 7

    std::wstring text;
    for (const DateElement& e : elements) {
        switch (e.code) {
        case DateElement::Year:
            text += number(year, 0);
            break;
        case DateElement::YearShort:
            text += number(shortYear, 2); // two digits, as the name says
            break;
        case DateElement::YearSign:
            text += signOr(p.yearSigns[static_cast<size_t>(shortYear)], shortYear, 2);
            break;
        case DateElement::Month:
            text += number(d.month(), zeros ? 2 : 0);
            break;
        case DateElement::MonthSign:
            // Months count from 1 and the table from 0, so March reads index 2. The day and week
            // tables are shifted the same way.
            text += signOr(p.monthSigns[static_cast<size_t>(d.month() - 1)], d.month(), zeros ? 2 : 0);
            break;
        case DateElement::Day:
            text += number(d.day(), zeros ? 2 : 0);
            break;
        case DateElement::DaySign:
            text += signOr(p.daySigns[static_cast<size_t>(d.day() - 1)], d.day(), zeros ? 2 : 0);
            break;
        case DateElement::Weekday:
            text += number(weekday, 0);
            break;
        // Sunday is 7 and 7 % 7 gives index 0, while Monday to Saturday keep 1 to 6. An empty sign
        // still prints Sunday as 7.
        case DateElement::WeekdaySign:
            // The sign table starts on Sunday.
            text += signOr(p.weekdaySigns[static_cast<size_t>(weekday % 7)], weekday, 0);
            break;
        case DateElement::DayOfYear:
            // Three digits, as the count goes up to 366: 5 February is day 36 and prints "036".
            text += number(d.dayOfYear(), zeros ? 3 : 0);
            break;
        case DateElement::Week:
            text += number(week, zeros ? 2 : 0);
            break;
        case DateElement::WeekSign:
            text += signOr(p.weekSigns[static_cast<size_t>(week - 1)], week, zeros ? 2 : 0);
            break;
        default:
            // previewValue() does not call validate() itself, so an unknown code is also stopped
            // here.
            return kErrIllegalParam;
        }
    }
    out = std::move(text);
    return kErrSuccess;
}

// Checks the element codes only. An empty list passes because formatDate puts in a default
// element.
SdkError DateDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const DateElement& e : m_param.elements)
        if (!isDateCode(e.code))
            return kErrIllegalParam;
    return kErrSuccess;
}

SdkError DateDataEntity::previewValue(std::wstring& out) const
{
    return formatDate(m_param, now().date(), out);
}

std::string DateDataEntity::getDescription() const
{
    return "Date";
}

// ---------------------------------------------------------------------------------------------
// Time

TimeDataEntity::TimeDataEntity(DataSourceType)
{
}

SdkError TimeDataEntity::formatTime(const TimeDataParam& p, const QTime& time, std::wstring& out)
{
    if (!time.isValid())
        return kErrOutOfRange;
    const bool zeros = p.flags & TimeDataParam::LeadingZeros;
    const int width = zeros ? 2 : 0;
    std::vector<TimeElement> elements = p.elements;
    if (elements.empty())
        elements.push_back(TimeElement {});

    const int hour = time.hour();
    std::wstring text;
    for (const TimeElement& e : elements) {
        switch (e.code) {
        case TimeElement::Hour24:
            text += number(hour, width);
            break;
        case TimeElement::Hour12:
            // Hours 0 and 12 both read 12, as a 12-hour clock has no 0: 0 gives 12, 13 gives 1 and
            // 23 gives 11.
            text += number(hour % 12 == 0 ? 12 : hour % 12, width);
            break;
        case TimeElement::PeriodSign:
            // The table is indexed by the hour, 0 to 23, not by half-day, so a period may begin at
            // any hour. An empty sign prints the 24-hour number.
            text += signOr(p.periodSigns[static_cast<size_t>(hour)], hour, width);
            break;
        case TimeElement::Minute:
            text += number(time.minute(), width);
            break;
        case TimeElement::Second:
            text += number(time.second(), width);
            break;
        default:
            return kErrIllegalParam;
        }
    }
    out = std::move(text);
    return kErrSuccess;
}

SdkError TimeDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const TimeElement& e : m_param.elements)
        if (!isTimeCode(e.code))
            return kErrIllegalParam;
    return kErrSuccess;
}

SdkError TimeDataEntity::previewValue(std::wstring& out) const
{
    return formatTime(m_param, now().time(), out);
}

std::string TimeDataEntity::getDescription() const
{
    return "Time";
}

// ---------------------------------------------------------------------------------------------
// Shift

ShiftDataEntity::ShiftDataEntity(DataSourceType)
{
}

// previewValue() depends on the check for an empty list, because it takes the last shift without
// looking at the count.
SdkError ShiftDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_param.shifts.empty())
        return kErrIllegalParam;
    for (const ShiftEntry& s : m_param.shifts)
        if (s.startSeconds < 0 || s.startSeconds >= kSecondsPerDay)
            return kErrOutOfRange;
    return kErrSuccess;
}

SdkError ShiftDataEntity::previewValue(std::wstring& out) const
{
    if (const SdkError err = validate())
        return err;
    std::vector<ShiftEntry> shifts = m_param.shifts;
    // Sorts a copy, so the stored list keeps its order. Among equal start times the stable sort
    // keeps the list order, and the loop below then picks the one listed last.
    std::stable_sort(shifts.begin(), shifts.end(),
                     [](const ShiftEntry& a, const ShiftEntry& b) { return a.startSeconds < b.startSeconds; });
    const int seconds = QTime(0, 0).secsTo(now().time());
    // Before the earliest start the last shift of the day before is still running.
    const ShiftEntry* current = &shifts.back();
    // The latest start that has been reached wins. With starts at 21600, 50400 and 79200, 15:00
    // (54000) picks the second; at 03:00 (10800) none matches and the third stays.
    for (const ShiftEntry& s : shifts)
        if (s.startSeconds <= seconds)
            current = &s;
    out = QString::fromStdString(current->sign).toStdWString();
    return kErrSuccess;
}

std::string ShiftDataEntity::getDescription() const
{
    return "Shift";
}
