// Illustrator files of the PostScript kind: the path operators of the page (m, l, L, c, C, v, V,
// y, Y, h, H and the painting operators), in points. Files of the PDF kind are refused.

#include "import/vector_builder.h"

#include <cstring>
#include <string>
#include <vector>

namespace sdk::vecimport {

SdkError readAi(const char* data, size_t size, Builder& out)
{
    if (size >= 5 && std::memcmp(data, "%PDF-", 5) == 0)
        return kErrContentNotSupported;
    if (size < 4 || std::memcmp(data, "%!PS", 4) != 0)
        return kErrParser;
    constexpr double kMmPerPoint = 25.4 / 72.0;
    out.matrix = Matrix::fromScale(kMmPerPoint, kMmPerPoint);

    const char* p = data;
    const char* end = data + size;
    int skip = 0; // inside a prolog, setup or resource block
    bool sawEof = false;
    std::vector<double> nums;
    std::vector<std::string> tokens;
    while (p < end) {
        if (out.failed())
            return out.error();
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* le = nl ? nl : end;
        // Old Macintosh files end their lines with a carriage return alone.
        if (const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(le - p))))
            le = cr;
        const std::string line(p, le);
        p = le < end ? le + 1 : end;
        if (line.empty())
            continue;
        if (line[0] == '%') {
            auto starts = [&](const char* s) { return line.compare(0, std::strlen(s), s) == 0; };
            if (starts("%%BeginProlog") || starts("%%BeginSetup") || starts("%%BeginResource")
                || starts("%%BeginProcSet") || starts("%%BeginData") || starts("%%BeginBinary"))
                ++skip;
            else if ((starts("%%EndProlog") || starts("%%EndSetup") || starts("%%EndResource") || starts("%%EndProcSet")
                      || starts("%%EndData") || starts("%%EndBinary"))
                     && skip > 0)
                --skip;
            else if (starts("%%EOF"))
                sawEof = true;
            continue;
        }
        if (skip > 0)
            continue;
        // Page content: one operator a line, its operands before it.
        tokens.clear();
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const size_t s = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > s)
                tokens.emplace_back(line, s, i - s);
        }
        if (tokens.empty())
            continue;
        const std::string& op = tokens.back();
        nums.clear();
        bool numeric = true;
        for (size_t k = 0; k + 1 < tokens.size(); ++k) {
            double v;
            if (!parseNumber(tokens[k].data(), tokens[k].data() + tokens[k].size(), v)) {
                numeric = false;
                break;
            }
            nums.push_back(v);
        }
        if (!numeric)
            continue; // not a path line (text, colours given by name, ...)
        auto pt = [&](size_t k) { return PointF2d(nums[k], nums[k + 1]); };
        const size_t n = nums.size();
        if (op == "m" && n == 2) {
            out.moveTo(pt(0));
        } else if ((op == "l" || op == "L") && n == 2) {
            out.lineTo(pt(0));
        } else if ((op == "c" || op == "C") && n == 6) {
            out.cubicTo(pt(0), pt(2), pt(4));
        } else if ((op == "v" || op == "V") && n == 4) {
            out.cubicTo(out.current(), pt(0), pt(2));
        } else if ((op == "y" || op == "Y") && n == 4) {
            out.cubicTo(pt(0), pt(2), pt(2));
        } else if ((op == "h" || op == "H") && n == 0) {
            out.close();
        } else if (n == 0 && (op == "s" || op == "f" || op == "b" || op == "S" || op == "F" || op == "B")) {
            // Lower-case painting closes the path first.
            if (op == "s" || op == "f" || op == "b")
                out.close();
            out.endElement();
        } else if (n == 0 && (op == "n" || op == "N")) {
            // Unpainted paths (guides, clipping) are not part of the drawing.
            out.dropElement();
        } else if ((op == "m" || op == "l" || op == "L" || op == "c" || op == "C" || op == "v" || op == "V" || op == "y"
                    || op == "Y")) {
            return kErrParser; // a path operator with the wrong operands
        }
    }
    if (!sawEof)
        return kErrReachEof;
    return kErrSuccess;
}

} // namespace sdk::vecimport
