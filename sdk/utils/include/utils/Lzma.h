#pragma once

#include <QByteArray>

#include <climits>
#include <cstddef>

namespace utils {

// The .xz container at preset 6 with a CRC-64 check. Both return an empty array on any error;
// decompression refuses corrupt, truncated and trailing data.
QByteArray lzmaCompress(const QByteArray& data);
// Decompression gives at most maxBytes: a stream that would give more is refused (empty, and
// *tooLarge set) as soon as more comes out, so a small stream cannot make gigabytes.
QByteArray lzmaDecompress(const QByteArray& data, size_t maxBytes = INT_MAX - 1, bool* tooLarge = nullptr);

} // namespace utils
