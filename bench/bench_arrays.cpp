// Array and contour benchmark on a document scene shown on an offscreen view, as the editing
// commands run them:
// - a 100 x 100 array of one text shape (real copies), measured with the scene's re-read of the
//   10,000 new objects that the document's announcement starts inside the call, then its undo;
// - a 1 mm contour (outside, round corners) of a 200-character text, and outside and inside
//   together.
// The size warning is answered Yes without a window.
//
// Run by hand: bench/bench_arrays [columns] [rows] [rounds]
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

std::shared_ptr<TextEntity> makeText(const std::wstring& content)
{
    auto text = std::make_shared<TextEntity>("T", content);
    TextParam param = text->getTextParam();
    FontPtr font = FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
    param.changeFont(font ? font : FontMgr::instance()->getDefaultFont());
    param.changeFontSize(3.0f);
    text->changeTextParam(param);
    return text;
}

// One document on its view, as a document tab shows it.
struct Tab {
    ZurDocPtr doc = std::make_shared<ZurDoc>();
    DocView view {nullptr, false};
    DocScene scene {doc, &view};

    Tab()
    {
        view.resize(1200, 900);
        view.setScene(&scene);
        view.show();
    }
    ~Tab() { view.setScene(nullptr); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int columns = argc > 1 ? std::atoi(argv[1]) : 100;
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    int warnings = 0;
    DialogAnswerHook::setForTests([&warnings](const BoxRequest&) {
        ++warnings;
        return int(CMessageBox::Yes);
    });

    // ---- Array
    Figures array, undo;
    size_t shown = 0;
    for (int round = 0; round < rounds; ++round) {
        Tab tab;
        const auto text = makeText(L"LOT-2026");
        tab.doc->addShape(ShapeList {text});
        tab.scene.syncFromDoc(ObjectList());
        tab.doc->selectShape(ShapeList {text});
        ArrayParam p;
        p.enable = 1;
        p.type = 0;
        p.horCount = uint16_t(columns);
        p.verCount = uint16_t(rows);
        p.horSpace = 20.0;
        p.verSpace = 5.0;
        p.setFlag(ArrayParam::kSpaceByCenter, true);
        QElapsedTimer t;
        t.start();
        tab.scene.arraySelected(p, false);
        array.add(elapsedMs(t));
        shown = tab.scene.objects().size();
        if (tab.doc->getShapeList().size() != size_t(columns) * size_t(rows) || shown != size_t(columns) * size_t(rows))
            std::printf("round %d: %zu shapes, %zu objects shown (expected %d)\n", round,
                        tab.doc->getShapeList().size(), shown, columns * rows);
        t.restart();
        tab.scene.undo();
        undo.add(elapsedMs(t));
    }
    std::printf("array %d x %d of a text (%zu objects shown), %d rounds, size warnings answered: %d\n", columns, rows,
                shown, rounds, warnings);
    std::printf("array + scene re-read: median %.1f ms, worst %.1f ms\n", array.median(), array.worst());
    std::printf("undo of it + re-read:  median %.1f ms, worst %.1f ms\n", undo.median(), undo.worst());

    // ---- Contour of a long text
    std::wstring content;
    static const wchar_t alphabet[] = L"The quick brown fox jumps over the lazy dog 0123456789 ";
    for (int i = 0; i < 200; ++i)
        content.push_back(alphabet[size_t(i) % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)]);
    for (int sides : {1, 3}) {
        Figures contour;
        size_t made = 0;
        for (int round = 0; round < rounds; ++round) {
            Tab tab;
            const auto text = makeText(content);
            tab.doc->addShape(ShapeList {text});
            tab.scene.syncFromDoc(ObjectList());
            tab.doc->selectShape(ShapeList {text});
            const size_t before = tab.doc->getShapeList().size();
            QElapsedTimer t;
            t.start();
            tab.scene.contourSelected(1.0f, false, 0, 1, sides);
            contour.add(elapsedMs(t));
            made = tab.doc->getShapeList().size() - before;
        }
        std::printf("1 mm contour (%s) of a %zu-character text: %zu shapes made, median %.1f ms, worst %.1f ms\n",
                    sides == 1 ? "outside" : "outside and inside", content.size(), made, contour.median(),
                    contour.worst());
    }
    DialogAnswerHook::setForTests(nullptr);
    ZurClientProcess::destroyAll();
    return 0;
}
