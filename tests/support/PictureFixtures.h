#pragma once

// Pictures made for tests, byte by byte where Qt writes no such file.

#include <QByteArray>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtGlobal>

#include <zlib.h>

namespace quorix::test {

// A GIF of two colours (red and white) on a logical screen of screenW x screenH, with one frame
// of w x h at (left, top) all red: its pixels written as a clear code and a red one each, codes
// of three bits, so that any decoder reads them however large the frame.
inline QByteArray redGif(int screenW, int screenH, int left, int top, int w, int h, bool transparent = false)
{
    QByteArray gif("GIF89a");
    const auto le16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    le16(screenW);
    le16(screenH);
    gif.append(char(0x80)).append('\0').append('\0'); // a table of two colours
    gif.append("\xc8\x1e\x1e\xff\xff\xff", 6);
    if (transparent)
        gif.append("\x21\xf9\x04\x01\x00\x00\x01\x00", 8); // white is transparent
    gif.append(',');
    le16(left);
    le16(top);
    le16(w);
    le16(h);
    gif.append('\0').append('\x02'); // no table of its own; codes start at two bits a colour
    QByteArray data;
    quint32 bits = 0;
    int held = 0;
    const auto code = [&](quint32 c) {
        bits |= c << held;
        held += 3;
        while (held >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            held -= 8;
        }
    };
    for (qint64 i = 0; i < qint64(w) * h; ++i) {
        code(4); // clear
        code(0); // red
    }
    code(5); // end
    if (held > 0)
        data.append(char(bits & 0xff));
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append('\0').append(';');
    return gif;
}

// One PNG chunk: length, type, data and the CRC of type and data.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk.append(type, 4).append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
    const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), typed, uInt(4 + data.size())));
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(crc, tail.data());
    return chunk + tail;
}

// A PNG of w x h in the PNG colour type `type` at `depth` bits a sample, its rows (or, interlaced,
// the rows of each of its seven passes) of random samples under random filters, so that every
// sample value and every filter is read; `chunks` (PLTE, tRNS, gAMA, pHYs ...) go before the pixels.
inline QByteArray randomPng(QRandomGenerator& random, int w, int h, int type, int depth, bool interlaced,
                            const QByteArray& chunks = QByteArray())
{
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(w), header.data());
    qToBigEndian<quint32>(quint32(h), header.data() + 4);
    header[8] = char(depth);
    header[9] = char(type);
    header[12] = char(interlaced ? 1 : 0);
    // Adam7: each pass's first column and row and its steps across and down.
    static const int passes[7][4]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const int whole[1][4] = {{0, 0, 1, 1}};
    QByteArray raw;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const int* pass = interlaced ? passes[p] : whole[p];
        const int passW = w > pass[0] ? (w - pass[0] + pass[2] - 1) / pass[2] : 0;
        const int passH = h > pass[1] ? (h - pass[1] + pass[3] - 1) / pass[3] : 0;
        if (passW == 0)
            continue;
        const int rowBytes = (passW * channels * depth + 7) / 8;
        for (int y = 0; y < passH; ++y) {
            raw.append(char(random.bounded(5)));
            for (int x = 0; x < rowBytes; ++x)
                raw.append(char(random.bounded(256)));
        }
    }
    QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    packed.resize(int(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + chunks + pngChunk("IDAT", packed)
           + pngChunk("IEND", QByteArray());
}

} // namespace quorix::test
