/*
 * Compresses a buffer into one .xz stream and unpacks such a stream again within a caller's size
 * limit. Both directions work in memory through liblzma and answer failure with an empty array;
 * decompression also sets tooLarge when the size limit was the cause.
 */
#include "utils/Lzma.h"

#include <lzma.h>

#include <algorithm>
#include <climits>

namespace utils {

namespace {
constexpr uint32_t kPreset = 6;
constexpr uint64_t kDecoderMemoryLimit = 256u * 1024u * 1024u;
} // namespace

QByteArray lzmaCompress(const QByteArray& data)
{
    const size_t bound = lzma_stream_buffer_bound(static_cast<size_t>(data.size()));
    // liblzma answers 0 for input it cannot bound; the upper check keeps the casts to int in
    // range.
    if (bound == 0 || bound > static_cast<size_t>(INT_MAX))
        return QByteArray();
    QByteArray out(static_cast<int>(bound), Qt::Uninitialized);
    size_t written = 0;
    const lzma_ret ret = lzma_easy_buffer_encode(
        kPreset, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.constData()),
        static_cast<size_t>(data.size()), reinterpret_cast<uint8_t*>(out.data()), &written, bound);
    if (ret != LZMA_OK)
        return QByteArray();
    out.truncate(static_cast<int>(written));
    return out;
}

QByteArray lzmaDecompress(const QByteArray& data, size_t maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    // Never more than a QByteArray can hold.
    maxBytes = std::min(maxBytes, static_cast<size_t>(INT_MAX) - 1);
    if (data.isEmpty())
        return QByteArray();
    lzma_stream strm = LZMA_STREAM_INIT;
    // No flag for concatenated streams is given, so a second stream counts as leftover input and
    // fails the call.
    if (lzma_stream_decoder(&strm, kDecoderMemoryLimit, 0) != LZMA_OK)
        return QByteArray();

    QByteArray out;
    strm.next_in = reinterpret_cast<const uint8_t*>(data.constData());
    strm.avail_in = static_cast<size_t>(data.size());
    char chunk[64 * 1024];
    lzma_ret ret = LZMA_OK;
    bool ok = false;
    while (true) {
        strm.next_out = reinterpret_cast<uint8_t*>(chunk);
        strm.avail_out = sizeof chunk;
        // All input is already there: LZMA_FINISH lets a cut stream report itself as an error.
        ret = lzma_code(&strm, LZMA_FINISH);
        const size_t produced = sizeof chunk - strm.avail_out;
        if (produced > 0) {
            // Checked before appending, so the output never passes maxBytes: with a limit of
            // 100000, a first full chunk of 65536 is kept and a second is refused.
            if (static_cast<size_t>(out.size()) + produced > maxBytes) {
                if (tooLarge)
                    *tooLarge = true;
                break;
            }
            out.append(chunk, static_cast<int>(produced));
        }
        if (ret == LZMA_STREAM_END) {
            ok = strm.avail_in == 0; // anything after the stream is garbage
            break;
        }
        // LZMA_OK means there is more to decode, so the loop goes round with an emptied chunk.
        if (ret != LZMA_OK)
            break;
    }
    lzma_end(&strm);
    return ok ? out : QByteArray();
}

} // namespace utils
