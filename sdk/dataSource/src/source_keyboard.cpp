/*
 * Asks the operator for a value through one callback shared by all keyboard sources. fetchValue()
 * copies the settings and the callback under their locks, asks after releasing them, and stores
 * the answer in m_last only if checkAnswer() accepts it. previewValue() shows that last answer and
 * never asks.
 */
#include "dataSource/Sources.h"

#include <QString>

#include <limits>
#include <mutex>

namespace {

std::mutex s_callbackMutex;
KeyboardDataEntity::InputCallback s_callback;

} // namespace

KeyboardDataEntity::KeyboardDataEntity(DataSourceType)
{
}

void KeyboardDataEntity::setInputCallback(InputCallback callback)
{
    std::lock_guard<std::mutex> lock(s_callbackMutex);
    s_callback = std::move(callback);
}

SdkError KeyboardDataEntity::validate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const KeyboardDataParam& p = m_param;
    if (p.minEnabled && p.maxEnabled && p.minValue > p.maxValue)
        return kErrIllegalParam;
    return kErrSuccess;
}

SdkError KeyboardDataEntity::checkAnswer(const KeyboardDataParam& p, const std::wstring& answer)
{
    if (p.fixedCharCountEnabled && answer.size() != p.fixedCharCount)
        return kErrIllegalLength;
    // Without limits any text passes, even an empty one; with either limit set the answer must
    // consist of digits.
    if (!p.minEnabled && !p.maxEnabled)
        return kErrSuccess;
    if (answer.empty())
        return kErrIllegalParam;
    uint64_t value = 0;
    for (const wchar_t c : answer) {
        if (c < L'0' || c > L'9')
            return kErrIllegalParam;
        const uint64_t digit = static_cast<uint64_t>(c - L'0');
        // Tested before multiplying, so the value cannot wrap: 18446744073709551615 still passes,
        // one more is out of range.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return kErrOutOfRange;
        value = value * 10 + digit;
    }
    if ((p.minEnabled && value < p.minValue) || (p.maxEnabled && value > p.maxValue))
        return kErrOutOfRange;
    return kErrSuccess;
}

SdkError KeyboardDataEntity::previewValue(std::wstring& out) const
{
    out = m_last; // the last answer
    return kErrSuccess;
}

SdkError KeyboardDataEntity::fetchValue(std::wstring& out)
{
    KeyboardDataParam request;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (const SdkError err = validate())
            return err;
        // The answer is later checked against this copy, the same settings the operator was shown,
        // even if m_param changes meanwhile.
        request = m_param;
    }
    InputCallback ask;
    {
        std::lock_guard<std::mutex> lock(s_callbackMutex);
        ask = s_callback;
    }
    if (!ask)
        return kErrCallbackNotSet;
    // The operator answers on the program's thread, which may read this source meanwhile.
    std::wstring answer;
    if (!ask(request, answer))
        return kErrUserCancel;
    if (const SdkError err = checkAnswer(request, answer))
        return err;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_last = answer;
    out = std::move(answer);
    return kErrSuccess;
}

std::string KeyboardDataEntity::getDescription() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return "Keyboard \"" + m_param.prompt + "\"";
}
