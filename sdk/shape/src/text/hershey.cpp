// Single-line (stroke) fonts in the Hershey ".jhf" format: one glyph per record, "NNNNNCCC"
// (glyph number, vertex count including the left/right pair) followed by coordinate pairs
// written as characters offset by 'R'; " R" lifts the pen. Records may wrap onto continuation
// lines. The records of a file are the printable ASCII characters from the space on.

#include "font_face.h"
#include "utils/SafeFile.h"

#include <QFile>

#include <mutex>
#include <unordered_map>

namespace sdk::detail {

namespace {

// Hershey units: the capital height of the roman faces is 21 units (from -12 to the baseline at
// 9, y down). 29 units per em gives a capital height of 0.72 em, as in common outline fonts.
constexpr double kUnitsPerEm = 29.0;
constexpr double kBaseline = 9.0;

class HersheyFace final : public FontFace {
public:
    explicit HersheyFace(std::string file)
        : m_file(std::move(file))
    {
    }

    bool isStroke() const override { return true; }

    bool valid() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked();
    }

    bool hasGlyph(char32_t c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked() && m_glyphs.count(c) != 0;
    }

    const Glyph* glyph(char32_t c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!loadLocked())
            return nullptr;
        auto it = m_glyphs.find(c);
        if (it == m_glyphs.end())
            it = m_glyphs.find(U'?');
        if (it == m_glyphs.end())
            it = m_glyphs.begin();
        return &it->second;
    }

    double kerning(char32_t, char32_t) override { return 0.0; }
    double ascent() override { return 0.8; }
    double descent() override { return 0.2; }

private:
    bool loadLocked()
    {
        if (m_tried)
            return !m_glyphs.empty();
        m_tried = true;
        QFile f(QString::fromStdString(m_file));
        if (!utils::openRegularFile(f) || f.size() > (8 << 20))
            return false;
        parse(f.readAll());
        return !m_glyphs.empty();
    }

    void parse(const QByteArray& data)
    {
        int p = 0;
        const int n = data.size();
        auto skipBreaks = [&] {
            while (p < n && (data[p] == '\n' || data[p] == '\r'))
                ++p;
        };
        char32_t code = U' ';
        while (true) {
            skipBreaks();
            if (p + 8 > n)
                break;
            bool ok = false;
            const int count = data.mid(p + 5, 3).trimmed().toInt(&ok);
            if (!ok || count < 1)
                break; // not a glyph record: stop at what was read
            p += 8;
            std::vector<char> pairs;
            pairs.reserve(size_t(count) * 2);
            while (int(pairs.size()) < count * 2 && p < n) {
                if (data[p] != '\n' && data[p] != '\r')
                    pairs.push_back(data[p]);
                ++p;
            }
            if (int(pairs.size()) < count * 2)
                break; // truncated record
            m_glyphs.emplace(code, makeGlyph(pairs));
            ++code;
            // The rest of the record's line (nothing, in well-formed files).
            while (p < n && data[p] != '\n')
                ++p;
        }
    }

    static Glyph makeGlyph(const std::vector<char>& pairs)
    {
        Glyph g;
        const double left = pairs[0] - 'R', right = pairs[1] - 'R';
        g.advance = (right - left) / kUnitsPerEm;
        std::vector<PointF2d> stroke;
        auto flush = [&] {
            if (stroke.size() > 1)
                g.contours.push_back(stroke);
            else if (stroke.size() == 1) // a dot: a zero-length stroke stays visible as two points
                g.contours.push_back({stroke.front(), stroke.front()});
            stroke.clear();
        };
        for (size_t i = 2; i + 1 < pairs.size(); i += 2) {
            if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
                flush();
                continue;
            }
            const double x = (pairs[i] - 'R' - left) / kUnitsPerEm;
            const double y = (kBaseline - (pairs[i + 1] - 'R')) / kUnitsPerEm;
            stroke.emplace_back(x, y);
        }
        flush();
        double minX = 0.0, maxX = 0.0;
        for (const auto& s : g.contours)
            for (const PointF2d& p : s) {
                if (!g.hasInk) {
                    minX = maxX = p.x();
                    g.hasInk = true;
                }
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
            }
        g.inkLeft = g.hasInk ? minX : 0.0;
        g.inkRight = g.hasInk ? maxX : g.advance;
        return g;
    }

    std::string m_file;
    std::mutex m_mutex;
    bool m_tried = false;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

} // namespace

std::shared_ptr<FontFace> makeHersheyFace(const std::string& file)
{
    return std::make_shared<HersheyFace>(file);
}

} // namespace sdk::detail
