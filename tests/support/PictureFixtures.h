#pragma once

// Pictures made for tests, byte by byte where Qt writes no such file.

#include <QByteArray>
#include <QtGlobal>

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

} // namespace quorix::test
