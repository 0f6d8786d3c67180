#pragma once

// Drawings the benchmarks write: a DXF of LINE, LWPOLYLINE (with a bulge) and CIRCLE entities on a
// grid, grown until it reaches `target` bytes.

#include <QByteArray>

inline QByteArray bigDxf(qint64 target)
{
    QByteArray out;
    out.reserve(int(target + 4096));
    out += "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; out.size() < target; ++i) {
        const double x = (i % 500) * 0.4, y = (i / 500 % 500) * 0.4;
        switch (i % 3) {
        case 0:
            out += "0\nLINE\n8\n0\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n" + QByteArray::number(y, 'f', 4)
                   + "\n30\n0.0\n11\n" + QByteArray::number(x + 0.3, 'f', 4) + "\n21\n"
                   + QByteArray::number(y + 0.2, 'f', 4) + "\n31\n0.0\n";
            break;
        case 1:
            out += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n"
                   + QByteArray::number(y, 'f', 4) + "\n10\n" + QByteArray::number(x + 0.3, 'f', 4) + "\n20\n"
                   + QByteArray::number(y, 'f', 4) + "\n42\n0.5\n10\n" + QByteArray::number(x + 0.3, 'f', 4) + "\n20\n"
                   + QByteArray::number(y + 0.3, 'f', 4) + "\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n"
                   + QByteArray::number(y + 0.3, 'f', 4) + "\n";
            break;
        default:
            out += "0\nCIRCLE\n8\n0\n10\n" + QByteArray::number(x, 'f', 4) + "\n20\n" + QByteArray::number(y, 'f', 4)
                   + "\n40\n0.15\n";
            break;
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}
