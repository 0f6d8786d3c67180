// Text property page benchmark, through the page as the user reaches it:
// - the font list: scanning every installed font (cold, as at the first text of a run), and the
//   page reloading its font list with all items (selecting a text of the other font type);
// - the glyph check while typing: one keystroke at the end of a 2,000-character text (the whole
//   text is checked on every keystroke). Goal: a keystroke well under 16 ms (one frame).
//
// Run by hand: bench/bench_textpage [rounds]
#include "canvas/items/TextObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "panels/properties/TextFontTools.h"
#include "panels/properties/TextWidget.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* what, const std::function<void()>& work, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-46s %9.3f ms (median of %d)\n", what, median(times), rounds);
}

ShapePtr textWith(const FontPtr& font, const std::wstring& content)
{
    auto entity = std::make_shared<TextEntity>("t", content);
    TextParam style = entity->getTextParam();
    style.changeFont(font);
    entity->changeTextParam(style);
    return entity;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    const std::shared_ptr<FontMgr> fonts = FontMgr::instance();
    report(
        "scan of all installed fonts (cold)",
        [&] {
            fonts->rescan();
            fonts->installedFontList(kFontTrueType);
        },
        3);
    const std::vector<FontPtr> trueType = fonts->installedFontList(kFontTrueType);
    const std::vector<FontPtr> singleLine = fonts->installedFontList(kFontSingleLine);
    std::printf("installed: %zu outline fonts, %zu single-line fonts\n", trueType.size(), singleLine.size());
    if (trueType.empty())
        return 1;
    report(
        "list items of all outline fonts", [&] { textfonts::listItems(trueType); }, rounds);

    ZurDocPtr doc = std::make_shared<ZurDoc>();
    DocView view;
    DocScene scene(doc, &view);
    view.setScene(&scene);
    const FontPtr font = fonts->getDefaultFont();
    // 2,000 characters in lines of 50, every one of which the font has: the check runs to the end.
    std::wstring content;
    for (int i = 0; i < 2000; ++i)
        content += (i % 50 == 49) ? L'\n' : wchar_t(L'a' + i % 26);
    const ShapePtr longText = textWith(font, content);
    ShapePtr other = singleLine.empty() ? textWith(trueType.back(), L"x") : textWith(singleLine.front(), L"x");
    doc->addShape(ShapeList {longText, other});
    scene.syncFromDoc(ObjectList());
    const auto longObject = scene.objectOf(longText.get());
    const auto otherObject = scene.objectOf(other.get());

    TextWidget page;
    page.resize(260, 700);
    page.show();
    if (!singleLine.empty()) {
        bool flip = false;
        report(
            "page: select a text of the other font type",
            [&] {
                flip = !flip;
                page.setObject(flip ? longObject : otherObject);
            },
            rounds);
    }
    report(
        "page: select a text of the listed type", [&] { page.setObject(longObject); }, rounds);

    page.setObject(longObject);
    auto* edit = page.findChild<QPlainTextEdit*>(QStringLiteral("edit_content"));
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    report(
        "keystroke in a 2,000-character text",
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(edit, &release);
        },
        rounds * 5);
    report(
        "glyph check alone, 2,000 characters", [&] { textfonts::lacksGlyph(*font, content); }, rounds * 5);
    return 0;
}
