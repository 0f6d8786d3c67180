#pragma once

#include <QByteArray>

namespace utils {

// qUncompress for bytes from outside. qUncompress allocates the size the data's first four bytes
// claim before it looks at the rest; here a claim that the data could never hold (zlib makes at
// most 1032 bytes of one) is refused first, empty as qUncompress refuses damage.
QByteArray uncompressClaimed(const QByteArray& data);

} // namespace utils
