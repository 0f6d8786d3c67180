#pragma once

// Drawings the benchmarks write: a DXF of LINE, LWPOLYLINE (with a bulge) and CIRCLE entities on a
// grid, grown until it reaches `target` bytes.

#include <QByteArray>

#include <vector>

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

// A plain CAD drawing of `entities` entities, each in its own cell of a 120 mm grid (520 cells a
// row): lines of 100 mm, arcs and circles of a fifth of `radius` to `radius` and closed polylines
// of four corners, in turn, on layer 0 with their elevation written (some 80 bytes an entity:
// 270,000 of them some 22 MB).
inline QByteArray cadGridDxf(int entities, double radius = 50.0)
{
    QByteArray out;
    out.reserve(entities * 80 + 4096);
    out += "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const auto n = [](double v) { return QByteArray::number(v, 'f', 3); };
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 520) * 120.0, y = (i / 520) * 120.0;
        const double r = radius / 5.0 * (1 + i / 4 % 5);
        switch (i % 4) {
        case 0:
            out += "0\nLINE\n8\n0\n10\n" + n(x) + "\n20\n" + n(y) + "\n30\n0.0\n11\n" + n(x + 100.0) + "\n21\n"
                   + n(y + 40.0) + "\n31\n0.0\n";
            break;
        case 1:
            out += "0\nARC\n8\n0\n10\n" + n(x + 60.0) + "\n20\n" + n(y + 60.0) + "\n30\n0.0\n40\n" + n(r) + "\n50\n"
                   + n(i % 90) + "\n51\n" + n(180.0 + i % 90) + "\n";
            break;
        case 2:
            out += "0\nCIRCLE\n8\n0\n10\n" + n(x + 60.0) + "\n20\n" + n(y + 60.0) + "\n30\n0.0\n40\n" + n(r) + "\n";
            break;
        default:
            out += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" + n(x + 10.0) + "\n20\n" + n(y + 10.0) + "\n10\n"
                   + n(x + 110.0) + "\n20\n" + n(y + 10.0) + "\n10\n" + n(x + 110.0) + "\n20\n" + n(y + 70.0) + "\n10\n"
                   + n(x + 10.0) + "\n20\n" + n(y + 70.0) + "\n";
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

// Small files that draw far more than their size: copies of a block in a DXF, uses of a use in
// an SVG, curves far larger than the place they are drawn at. Each is within the import's counts
// of elements and segments; what they cost once they are shapes, drawn, is what the import must
// weigh. The benchmark of imported drawings' memory and the import's tests read them.
struct ExpandingDrawing {
    const char* name;
    const char* suffix;
    QByteArray data;
};

// A DXF whose entities place block `block` (given whole) in a grid.
inline QByteArray dxfGridOf(const QByteArray& block, int columns, int rows, double spacing)
{
    const QByteArray s = QByteArray::number(spacing);
    return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n" + block
           + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n10\n0\n20\n0\n70\n"
           + QByteArray::number(columns) + "\n71\n" + QByteArray::number(rows) + "\n44\n" + s + "\n45\n" + s
           + "\n0\nENDSEC\n0\nEOF\n";
}

inline std::vector<ExpandingDrawing> expandingDrawings()
{
    const QByteArray circle100 = "0\nCIRCLE\n10\n0\n20\n0\n40\n100\n";
    const QByteArray circle10m = "0\nCIRCLE\n10\n0\n20\n0\n40\n10000\n";
    // A closed polyline of 20 points: a shape of straight segments.
    QByteArray polyline = "0\nLWPOLYLINE\n70\n1\n";
    for (int i = 0; i < 20; ++i)
        polyline += "10\n" + QByteArray::number(i % 2) + "\n20\n" + QByteArray::number(i) + "\n";
    // Block A: a circle; block G: A in a row of 316; the drawing: G in a column of 316.
    const QByteArray nested = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n0\nCIRCLE\n10\n0\n20\n0\n40\n5\n0\nENDBLK\n"
                              "0\nBLOCK\n2\nG\n0\nINSERT\n2\nA\n70\n316\n44\n20\n0\nENDBLK\n0\nENDSEC\n"
                              "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nG\n71\n316\n45\n20\n0\nENDSEC\n0\nEOF\n";
    // A circle used 10 times, that 10 times, ... : 50,000 circles on top of one another.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\"><defs><g id=\"g0\"><circle cx=\"100\" "
                     "cy=\"100\" r=\"100\"/></g>";
    for (int level = 1; level <= 5; ++level) {
        svg += "<g id=\"g" + QByteArray::number(level) + "\">";
        for (int i = 0; i < (level == 5 ? 5 : 10); ++i)
            svg += "<use xlink:href=\"#g" + QByteArray::number(level - 1) + "\"/>";
        svg += "</g>";
    }
    svg += "</defs><use xlink:href=\"#g5\"/></svg>";
    // Plotter circles of 100 mm on one centre, 12 bytes each.
    const QByteArray plt = "IN;SP1;" + QByteArray("PU0,0;CI4000;").repeated(100000) + "PU;SP0;";
    // PostScript curves reaching 1e9 points out: each a curve of the most pieces a curve is drawn in.
    QByteArray ai = "%!PS-Adobe-3.0\n%%Creator: bench\n%%BoundingBox: 0 0 200 200\n%%BeginProlog\n%%EndProlog\n"
                    "%%BeginSetup\n%%EndSetup\n0 G\n";
    for (int i = 0; i < 2000; ++i)
        ai += "0 0 m\n1e9 0 1e9 1e9 0 1e9 c\nS\n";
    ai += "%%PageTrailer\n%%Trailer\n%%EOF\n";
    return {
        {"dxf 200,000 circles r 100 mm", "dxf", dxfGridOf(circle100, 500, 400, 250)},
        {"dxf 100,000 circles r 10 m", "dxf", dxfGridOf(circle10m, 400, 250, 25000)},
        {"dxf 200,000 polylines of 20 points", "dxf", dxfGridOf(polyline, 500, 400, 150)},
        {"dxf 316 x 316 nested inserts", "dxf", nested},
        {"svg 50,000 uses of a circle", "svg", svg},
        {"plt 100,000 circles r 100 mm", "plt", plt},
        {"ai 2,000 curves 1e9 pt out", "ai", ai},
    };
}

// A PDF of one page of `width` x `height` points drawn by `content`, its stream deflated when
// `deflate`; `resources` is the page's resource dictionary (fonts), empty for none.
inline QByteArray onePagePdf(const QByteArray& content, int width, int height, bool deflate = false,
                             const QByteArray& resources = QByteArray())
{
    // qCompress puts the length before the zlib stream that FlateDecode reads.
    const QByteArray stream = deflate ? qCompress(content, 9).mid(4) : content;
    QByteArray out = "%PDF-1.4\n";
    std::vector<int> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out += QByteArray::number(int(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " " + QByteArray::number(height)
           + "] /Contents 4 0 R" + (resources.isEmpty() ? QByteArray() : " /Resources " + resources) + " >>");
    object("<< /Length " + QByteArray::number(stream.size()) + (deflate ? " /Filter /FlateDecode" : "")
           + " >>\nstream\n" + stream + "\nendstream");
    const int xref = out.size();
    out += "xref\n0 " + QByteArray::number(int(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (int o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(int(offsets.size()) + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A one-page PDF of `characters` characters of text (Helvetica, 6 points, lines of 100 on a page
// of 520 x 520 points), as a dense page of a manual; the font is one of the standard 14, which
// every reader has.
inline QByteArray textPagePdf(int characters)
{
    QByteArray content = "BT /F1 6 Tf 7 TL 10 510 Td\n";
    const QByteArray words = "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. ";
    for (int i = 0; i < characters; i += 100) {
        QByteArray line;
        for (int k = 0; k < 100; ++k)
            line += words.at((i + k) % words.size());
        content += "(" + line + ") Tj T*\n";
    }
    content += "ET\n";
    return onePagePdf(content, 520, 520, false,
                      "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
}

// A one-page PDF of `strokes` strokes of a line each, its content deflated: some 14 bytes a stroke
// packed into about one (5,000,000 strokes in some 140 KB).
inline QByteArray deflatedStrokesPdf(int strokes)
{
    QByteArray content;
    content.reserve(strokes * 14);
    for (int i = 0; i < strokes; ++i)
        content += "0 0 m 9 9 l S\n";
    return onePagePdf(content, 200, 200, true);
}

// An SVG of `paths` paths of curves alone, as drawings traced or drawn freehand are: each a closed
// outline of `curves` cubic pieces (absolute numbers of three decimals), without style or transform.
inline QByteArray curvesSvg(int paths, int curves = 8)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" "
                     "height=\"200mm\" viewBox=\"0 0 200 200\">\n";
    const auto n = [](double v) { return QByteArray::number(v, 'f', 3); };
    for (int i = 0; i < paths; ++i) {
        const double x = i % 400 * 0.5, y = i / 400 % 400 * 0.5;
        out += "<path d=\"M" + n(x) + " " + n(y);
        for (int k = 0; k < curves; ++k) {
            const double a = x + 0.05 * k, b = y + 0.03 * (k % 3);
            out += " C" + n(a + 0.011) + " " + n(b + 0.021) + " " + n(a + 0.032) + " " + n(b - 0.013) + " "
                   + n(a + 0.05) + " " + n(b + 0.007);
        }
        out += " Z\"/>\n";
    }
    out += "</svg>\n";
    return out;
}
