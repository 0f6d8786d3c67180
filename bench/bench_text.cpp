// Text outlines and code generation throughput.
//
// A 10,000-character text block (100 lines of 100 characters) laid out to outlines, cold (glyphs
// read from the font the first time) and warm; then codes per second for the common symbologies,
// each code with its own content, as a serial-number job builds them.
//
//   bench_text [code count]

#include "shape/CodeEntities.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

// Both benchmarks measure their output with this. A path of several points counts one segment
// fewer than its points, so 5 points give 4; a path of a single point counts as 1 and an empty one
// as 0.
size_t segmentCount(const MultiPathsConcept& paths)
{
    size_t n = 0;
    for (const PathsConcept& g : paths.groups)
        for (const PathF2d& p : g.paths)
            n += p.points.size() > 1 ? p.points.size() - 1 : p.points.size();
    return n;
}

std::wstring textBlock()
{
    static const wchar_t alphabet[] = L"The quick brown fox jumps over the lazy dog 0123456789 LOT-2026/";
    // The array's size includes the closing null, so 1 is taken off to keep that null out of the
    // text; n is 64 here.
    const size_t n = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
    std::wstring s;
    for (int line = 0; line < 100; ++line) {
        for (int c = 0; c < 100; ++c)
            s.push_back(alphabet[size_t(line * 7 + c) % n]);
        if (line != 99)
            s.push_back(L'\n');
    }
    return s;
}

void benchText()
{
    const std::wstring text = textBlock();
    TextParam p;
    p.changeFont(FontMgr::instance()->getDefaultFont());
    p.changeFontSize(3.0f);
    // This has to come before the name is printed below, which dereferences the font.
    if (!p.getFont()) {
        std::printf("no font installed: text benchmark skipped\n");
        return;
    }
    // The 99 line breaks are taken off, which leaves the 10,000 characters laid out.
    std::printf("font %s, %zu characters in 100 lines\n", p.getFont()->name().c_str(), text.size() - 99);
    for (int round = 0; round < 4; ++round) {
        // A new entity each round, so a warm round can gain only from what outlives the entity.
        // Its parameters are set before the clock starts.
        TextEntity t("block", text);
        t.changeTextParam(p);
        QElapsedTimer timer;
        timer.start();
        const SdkError e = t.generateLogicPath();
        const qint64 ns = timer.nsecsElapsed();
        const size_t segments = segmentCount(t.getLogicPath());
        // The 1e4 is the character count of textBlock() and must change with it. A round of 10 ms
        // gives 1e4 / 0.01 = 1,000,000 characters/s.
        std::printf("text block %-5s %8.1f ms  %9zu segments  %12.0f segments/s  %10.0f characters/s  (error %u)\n",
                    round == 0 ? "cold" : "warm", ms(ns), segments, segments / (ns / 1e9), 1e4 / (ns / 1e9), e);
    }
}

void benchCodes(int count)
{
    struct Case {
        const char* name;
        bool twoD;
        int type;
        int mode;
    };
    const Case cases[] = {
        {"Code 128", false, 20, 0},
        {"EAN-13", false, 13, 0},
        {"QR, fill", true, 58, kQrModeFill},
        {"QR, squares", true, 58, kQrModeRectangle},
        {"QR, dots", true, 58, kQrModeDot},
        {"Data Matrix, fill", true, 71, kQrModeFill},
        {"PDF417, fill", true, 55, kQrModeFill},
    };
    for (const Case& c : cases) {
        size_t segments = 0;
        QElapsedTimer timer;
        // The time covers building each content string and entity and counting the segments, as
        // well as the encoding.
        timer.start();
        for (int i = 0; i < count; ++i) {
            // EAN-13 gets 12 digits, a number too large for a 32-bit int, hence the LL. The others
            // get SN-1000000, SN-1000001 and so on, of equal length until i reaches 9,000,000.
            std::wstring content
                = c.type == 13 ? std::to_wstring(100000000000LL + i) : L"SN-" + std::to_wstring(1000000 + i);
            std::shared_ptr<CodeEntity> code;
            if (c.twoD) {
                // The mode is set through the derived type before the pointer is stored as the
                // base; bar codes leave c.mode unread.
                auto qr = std::make_shared<QRcodeEntity>("c", content);
                qr->changeMode(c.mode);
                code = qr;
            } else {
                code = std::make_shared<BarCodeEntity>("c", content);
            }
            code->changeCodeType(c.type);
            if (code->generateLogicPath()) {
                std::printf("%s: content %ls not encoded\n", c.name, content.c_str());
                break;
            }
            segments += segmentCount(code->getLogicPath());
        }
        const qint64 ns = timer.nsecsElapsed();
        std::printf("%-18s %6d codes %9.1f ms  %10.0f codes/s  %12.0f segments/s\n", c.name, count, ms(ns),
                    count / (ns / 1e9), segments / (ns / 1e9));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Outline fonts come through the platform's font machinery, which needs a GUI application.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so at least one code of each kind
    // is tried.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    // Text goes first, as its round 0 is cold only if nothing earlier in the process has read the
    // font's glyphs.
    benchText();
    benchCodes(count);
    return 0;
}
