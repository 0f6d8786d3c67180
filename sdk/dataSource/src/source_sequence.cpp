#include "dataSource/Sources.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using P = SequenceDataParam;

constexpr int32_t kSecondsPerDay = 24 * 3600;

// One step from `value`; false when the result lies beyond the 64-bit range, which is past any end
// (and before any start) the range can have.
bool stepBy(int64_t value, int64_t increment, int64_t& out)
{
    return !__builtin_add_overflow(value, increment, &out);
}

bool stepBack(int64_t value, int64_t increment, int64_t& out)
{
    return !__builtin_sub_overflow(value, increment, &out);
}

bool pastEnd(const P& p, int64_t v)
{
    return p.increment > 0 ? v > p.endIndex : v < p.endIndex;
}

bool beforeStart(const P& p, int64_t v)
{
    return p.increment > 0 ? v < p.startIndex : v > p.startIndex;
}

// The last value of the range that the steps reach from the start.
int64_t lastInRange(const P& p)
{
    const __int128 span = static_cast<__int128>(p.endIndex) - p.startIndex;
    const __int128 steps = span / p.increment;
    return static_cast<int64_t>(p.startIndex + steps * p.increment);
}

// Entries are decimal numbers; "0034" stands for 34. Other text never matches.
bool parseDecimal(const std::wstring& text, int64_t& out)
{
    if (text.empty())
        return false;
    size_t i = 0;
    const bool negative = text[0] == L'-';
    if (negative && text.size() == 1)
        return false;
    if (negative)
        i = 1;
    __int128 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
        if (v > static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int64_t>::min() || v > std::numeric_limits<int64_t>::max())
        return false;
    out = static_cast<int64_t>(v);
    return true;
}

bool isFiltered(const P& p, int64_t v)
{
    if (!p.filterEnabled)
        return false;
    for (const std::wstring& entry : p.filterList) {
        int64_t n = 0;
        if (parseDecimal(entry, n) && n == v)
            return true;
    }
    return false;
}

// The value the next part gets, starting from `v` (`overflowed`: one step past the 64-bit range):
// filtered values skipped, past the end back to the start when looping. kErrAllMarked when
// nothing is left.
SdkError normalise(const P& p, int64_t v, int64_t& out, bool overflowed = false)
{
    bool wrapped = false;
    // Consecutive filtered values are at most as many as the list's entries.
    const size_t limit = 2 * (p.filterList.size() + 2);
    for (size_t guard = 0; guard < limit; ++guard) {
        if (overflowed || pastEnd(p, v)) {
            if (!p.loop || wrapped)
                return kErrAllMarked;
            v = p.startIndex;
            overflowed = false;
            wrapped = true;
        }
        if (!isFiltered(p, v)) {
            out = v;
            return kErrSuccess;
        }
        overflowed = !stepBy(v, p.increment, v);
    }
    return kErrAllMarked;
}

// The value after `v` for the next part (see normalise).
SdkError following(const P& p, int64_t v, int64_t& out)
{
    int64_t next = 0;
    const bool overflowed = !stepBy(v, p.increment, next);
    return normalise(p, next, out, overflowed);
}

// The value the next part gets: the current one, or the one after it when the current value has
// had all its parts (the counter stops there when no value lies beyond the 64-bit range).
SdkError upcoming(const P& p, int64_t& out)
{
    return p.markIndex >= p.markCount ? following(p, p.currentIndex, out) : normalise(p, p.currentIndex, out);
}

// True when a daily reset time lies after the last part and not after `now`.
bool resetDue(const P& p, const QDateTime& now)
{
    if (p.lastMarkTime <= 0)
        return false;
    const QDateTime last = QDateTime::fromSecsSinceEpoch(p.lastMarkTime);
    if (now <= last)
        return false;
    for (const SequenceResetTime& r : p.resetList) {
        if (!r.enabled || r.seconds < 0 || r.seconds >= kSecondsPerDay)
            continue;
        if (last.daysTo(now) > 2)
            return true;
        for (QDate day = last.date(); day <= now.date(); day = day.addDays(1)) {
            const QDateTime at(day, QTime(0, 0).addSecs(r.seconds));
            if (at > last && at <= now)
                return true;
        }
    }
    return false;
}

const wchar_t kBase64Digits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

} // namespace

SequenceDataEntity::SequenceDataEntity(DataSourceType)
{
}

SdkError SequenceDataEntity::formatValue(const SequenceDataParam& p, int64_t value, std::wstring& out)
{
    std::wstring alphabet;
    switch (p.radix) {
    case P::Octal:
        alphabet = L"01234567";
        break;
    case P::Decimal:
        alphabet = L"0123456789";
        break;
    case P::HexLower:
        alphabet = L"0123456789abcdef";
        break;
    case P::HexUpper:
        alphabet = L"0123456789ABCDEF";
        break;
    case P::Base64:
        alphabet = kBase64Digits;
        break;
    case P::Custom:
        alphabet = p.customDigits;
        break;
    default:
        return kErrIllegalParam;
    }
    if (alphabet.size() < 2)
        return kErrIllegalParam;

    const bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const uint64_t base = alphabet.size();
    std::wstring body;
    do {
        body.insert(body.begin(), alphabet[magnitude % base]);
        magnitude /= base;
    } while (magnitude > 0);

    const uint64_t width = std::min<uint64_t>(p.digits, kMaxDigits);
    if (p.leadZero && width > body.size()) {
        const wchar_t pad = p.padChar.empty() ? L'0' : p.padChar[0];
        body.insert(body.begin(), static_cast<size_t>(width - body.size()), pad);
    }
    out = p.prefix + (negative ? std::wstring(L"-") : std::wstring()) + body + p.suffix;
    return kErrSuccess;
}

SdkError SequenceDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const P& p = m_param;
    if (p.increment == 0 || p.markCount < 1)
        return kErrIllegalParam;
    if (pastEnd(p, p.startIndex))
        return kErrIllegalParam; // the range runs against the increment
    if (p.digits > kMaxDigits)
        return kErrOutOfRange;
    std::wstring probe;
    if (const SdkError err = formatValue(p, 0, probe))
        return err;
    for (const SequenceResetTime& r : p.resetList)
        if (r.enabled && (r.seconds < 0 || r.seconds >= kSecondsPerDay))
            return kErrOutOfRange;
    return kErrSuccess;
}

SdkError SequenceDataEntity::previewValue(std::wstring& out) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const SdkError err = validate())
        return err;
    P p = m_param;
    if (resetDue(p, now())) {
        p.currentIndex = p.startIndex;
        p.markIndex = 0;
    }
    int64_t v = 0;
    if (upcoming(p, v) != kErrSuccess)
        v = p.currentIndex; // nothing left to mark: show where the counter stands
    return formatValue(p, v, out);
}

SdkError SequenceDataEntity::fetchValue(std::wstring& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const SdkError err = validate())
        return err;
    if (resetDue(m_param, now())) {
        m_param.currentIndex = m_param.startIndex;
        m_param.markIndex = 0;
    }
    const bool usedUp = m_param.markIndex >= m_param.markCount;
    int64_t v = 0;
    if (const SdkError err = upcoming(m_param, v))
        return err;
    if (usedUp || v != m_param.currentIndex) {
        m_param.currentIndex = v;
        m_param.markIndex = 0;
    }
    return formatValue(m_param, v, out);
}

void SequenceDataEntity::advance()
{
    P& p = m_param;
    p.lastMarkTime = now().toSecsSinceEpoch();
    if (++p.markIndex < p.markCount)
        return;
    int64_t v = 0;
    int64_t next = 0;
    if (!stepBy(p.currentIndex, p.increment, next)) {
        // No value lies past the end: the counter keeps the last one, all its parts had.
        if (normalise(p, next, v, true) == kErrSuccess) {
            p.currentIndex = v;
            p.markIndex = 0;
        }
        return;
    }
    p.markIndex = 0;
    // Past the end without looping the counter stays past the end: the next part fails.
    p.currentIndex = normalise(p, next, v) == kErrSuccess ? v : next;
}

void SequenceDataEntity::stepNext(int n)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (validate() != kErrSuccess)
        return;
    P& p = m_param;
    for (int i = 0; i < n; ++i) {
        int64_t v = 0;
        if (following(p, p.currentIndex, v) != kErrSuccess)
            break; // at the last value, without looping
        p.currentIndex = v;
    }
    p.markIndex = 0;
}

void SequenceDataEntity::stepPrevious(int n)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (validate() != kErrSuccess)
        return;
    P& p = m_param;
    for (int i = 0; i < n; ++i) {
        int64_t v = p.currentIndex;
        bool found = false;
        bool wrapped = false;
        for (size_t guard = 0; guard < 2 * (p.filterList.size() + 2); ++guard) {
            if (!stepBack(v, p.increment, v) || beforeStart(p, v)) {
                if (!p.loop || wrapped)
                    break;
                v = lastInRange(p);
                wrapped = true;
            }
            if (!isFiltered(p, v)) {
                found = true;
                break;
            }
        }
        if (!found)
            break; // at the first value, without looping
        p.currentIndex = v;
    }
    p.markIndex = 0;
}

void SequenceDataEntity::reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_param.currentIndex = m_param.startIndex;
    m_param.markIndex = 0;
}

std::string SequenceDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return "Sequence " + std::to_string(m_param.startIndex) + " to " + std::to_string(m_param.endIndex) + " step "
           + std::to_string(m_param.increment);
}
