// HP-GL plotter files: IN, SP, PU, PD, PA, PR and CI draw; other instructions are passed over.
// One plotter unit is 0.025 mm. Each pen-down stroke becomes one element; a stroke that returns to
// its start is closed.

#include "import/vector_builder.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace sdk::vecimport {

SdkError readHpgl(const char* data, size_t size, Builder& out)
{
    constexpr double kMmPerUnit = 0.025;
    out.matrix = Matrix::fromScale(kMmPerUnit, kMmPerUnit);
    const char* p = data;
    const char* end = data + size;
    PointF2d pos;
    bool penDown = false, relative = false, stroke = false;
    PointF2d strokeStart;
    int strokeSegments = 0;
    bool semicolons = false; // the file ends its instructions with ';'
    bool terminated = true; // the last instruction was ended

    auto endStroke = [&]() {
        if (stroke && strokeSegments >= 2 && pointDistance2d(pos, strokeStart) < 1e-9)
            out.close();
        out.endElement();
        stroke = false;
        strokeSegments = 0;
    };
    auto goTo = [&](PointF2d target) {
        if (penDown) {
            if (!stroke) {
                out.moveTo(pos);
                strokeStart = pos;
                stroke = true;
            }
            out.lineTo(target);
            ++strokeSegments;
        } else if (stroke) {
            endStroke();
        }
        pos = target;
    };

    while (p < end) {
        if (out.failed())
            return out.error();
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ';') {
            semicolons = true;
            terminated = true;
            ++p;
            continue;
        }
        if (std::isspace(c) || c == ',') {
            if (c == '\n')
                terminated = true;
            ++p;
            continue;
        }
        if (c == 0x1b) {
            // A printer-language escape around the plot: up to its closing capital letter.
            ++p;
            while (p < end && !(*p >= 'A' && *p <= 'Z'))
                ++p;
            if (p >= end)
                return kErrReachEof;
            ++p;
            continue;
        }
        if (!std::isalpha(c) || p + 1 >= end || !std::isalpha(static_cast<unsigned char>(p[1])))
            return kErrParser;
        const char a = char(std::toupper(c)), b = char(std::toupper(static_cast<unsigned char>(p[1])));
        p += 2;
        terminated = false;
        if (a == 'L' && b == 'B') {
            // A label runs to the end-of-text character; its text is not drawn.
            while (p < end && *p != '\x03')
                ++p;
            if (p >= end)
                return kErrReachEof;
            ++p;
            terminated = true;
            continue;
        }
        // The parameters: numbers up to the next instruction or terminator.
        std::vector<double> args;
        while (p < end) {
            while (p < end && (*p == ' ' || *p == ',' || *p == '\t'))
                ++p;
            if (p >= end || *p == ';' || *p == '\n' || *p == '\r' || std::isalpha(static_cast<unsigned char>(*p))
                || *p == 0x1b)
                break;
            const char* s = p;
            while (p < end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+'))
                ++p;
            double v;
            if (s == p || !parseNumber(s, p, v)) {
                // A string parameter of an instruction we pass over (a font name and the like).
                if (!(a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R')) && !(a == 'C' && b == 'I')
                    && !(a == 'S' && b == 'P') && !(a == 'I' && b == 'N')) {
                    while (p < end && *p != ';' && *p != '\n')
                        ++p;
                    break;
                }
                return kErrParser;
            }
            args.push_back(v);
        }
        if (a == 'I' && b == 'N') {
            endStroke();
            penDown = false;
            relative = false;
            pos = PointF2d();
        } else if (a == 'S' && b == 'P') {
            endStroke();
        } else if (a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R')) {
            if (args.size() % 2 != 0)
                return kErrParser;
            if (b == 'U' || b == 'D') {
                const bool down = b == 'D';
                if (!down)
                    endStroke();
                penDown = down;
            } else {
                relative = b == 'R';
            }
            for (size_t i = 0; i < args.size(); i += 2) {
                const PointF2d d(args[i], args[i + 1]);
                goTo(relative ? pos + d : d);
            }
        } else if (a == 'C' && b == 'I') {
            if (args.empty() || args.size() > 2)
                return kErrParser;
            const bool wasStroke = stroke;
            const PointF2d centre = pos;
            if (wasStroke)
                endStroke();
            const double r = std::abs(args[0]);
            if (r > 0) {
                out.arc(centre, r, r, 0, 0, 2 * kGeomPi);
                out.close();
                out.endElement();
            }
            pos = centre;
        }
    }
    endStroke();
    if (semicolons && !terminated)
        return kErrReachEof;
    return kErrSuccess;
}

} // namespace sdk::vecimport
