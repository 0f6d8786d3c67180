#pragma once

#include <QByteArray>

namespace utils {

// The .xz container at preset 6 with a CRC-64 check. Both return an empty array on any error;
// decompression refuses corrupt, truncated and trailing data.
QByteArray lzmaCompress(const QByteArray& data);
QByteArray lzmaDecompress(const QByteArray& data);

} // namespace utils
