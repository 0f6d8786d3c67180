#include "utils/Uncompress.h"

#include <QtEndian>

namespace utils {

namespace {
// deflate's largest ratio: one byte of a run of equal bytes is 1032 bytes or fewer.
constexpr quint64 kMaxRatio = 1032;
} // namespace

QByteArray uncompressClaimed(const QByteArray& data)
{
    if (data.size() > 4) {
        const quint64 claimed = qFromBigEndian<quint32>(data.constData());
        if (claimed > static_cast<quint64>(data.size() - 4) * kMaxRatio)
            return QByteArray();
    }
    return qUncompress(data);
}

} // namespace utils
