/*
 * Converts firmware versions to and from dotted text, and keeps the one process-wide handler that
 * marks layered 3-D sections. A mutex guards each access to the handler's slot. Until something is
 * registered, create() answers kErrNotSupported.
 */
#include "mark/BoardInfo.h"
#include "mark/Job.h"
#include "mark/Section3DMarkCreatorMgr.h"

#include <QString>
#include <QStringList>

#include <mutex>

std::string FirmwareVersion::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]).toStdString();
}

bool FirmwareVersion::fromString(const std::string& text, FirmwareVersion& out)
{
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    // Parsed apart from `out`, so a failure leaves that untouched. Text with fewer parts is
    // accepted: "1.2" sets v[0] and v[1] only.
    FirmwareVersion v;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const uint n = parts.at(i).toUInt(&ok);
        if (!ok || n > 0xFFFF)
            return false;
        v.v[i] = static_cast<uint16_t>(n);
    }
    out = v;
    return true;
}

namespace {
std::mutex s_handlerMutex;
Section3DMarkCreatorMgr::Handler& handler()
{
    static Section3DMarkCreatorMgr::Handler h;
    return h;
}
} // namespace

void Section3DMarkCreatorMgr::registerHandler(Handler h)
{
    std::lock_guard<std::mutex> lock(s_handlerMutex);
    handler() = std::move(h);
}

bool Section3DMarkCreatorMgr::hasHandler()
{
    std::lock_guard<std::mutex> lock(s_handlerMutex);
    return static_cast<bool>(handler());
}

SdkError Section3DMarkCreatorMgr::create(const ShapeEntity& shape, const Section3DMarkStep& step)
{
    // Copied under the lock but called after its release, so a long marking run does not block
    // registerHandler() or hasHandler().
    Handler h;
    {
        std::lock_guard<std::mutex> lock(s_handlerMutex);
        h = handler();
    }
    return h ? h(shape, step) : kErrNotSupported;
}
