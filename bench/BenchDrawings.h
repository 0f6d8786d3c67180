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

// An SVG of `paths` paths, each with a style, every tenth with its own transform, in groups of 100
// under a transform, with a rectangle and a circle every 50 paths (the SVG import benchmark's, and
// the drawing whose import a test keeps as it stands).
inline QByteArray manyPathsSvg(int paths)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" "
                     "height=\"200mm\" viewBox=\"0 0 200 200\">\n";
    for (int i = 0; i < paths; ++i) {
        if (i % 100 == 0) {
            if (i > 0)
                out += "</g>\n";
            out += "<g transform=\"translate(" + QByteArray::number(i % 7 * 0.25)
                   + " 0.5) scale(0.98)\" "
                     "style=\"stroke:#000000;stroke-width:0.1mm\">\n";
        }
        const double x = i % 400 * 0.5, y = i / 400 % 400 * 0.5;
        out += "<path style=\"fill:none;stroke:#1a1a1a;stroke-width:0.26458\"";
        if (i % 10 == 0)
            out += " transform=\"rotate(" + QByteArray::number(i % 90) + " " + QByteArray::number(x) + " "
                   + QByteArray::number(y) + ")\"";
        out += " d=\"M" + QByteArray::number(x) + " " + QByteArray::number(y)
               + " c0.1 -0.2 0.3 -0.2 0.4 0 l-0.2 0.3 z\"/>\n";
        if (i % 50 == 25)
            out += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y)
                   + "\" width=\"0.4mm\" height=\"0.3\" rx=\"0.05\"/>\n<circle cx=\"" + QByteArray::number(x)
                   + "\" cy=\"" + QByteArray::number(y) + "\" r=\"0.2\"/>\n";
    }
    if (paths > 0)
        out += "</g>\n";
    out += "</svg>\n";
    return out;
}
