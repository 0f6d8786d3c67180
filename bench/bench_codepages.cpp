// 2-D code property page benchmark (PDF417, Data Matrix, QR), through the page as the user reaches them:
// content near each symbology's capacity is typed into the content box and the box is left (the
// focus-out apply): the page checks the record on a scratch code (zint encode plus outline
// geometry), then the document replaces the code. Also measured: the scratch check alone, and the
// same focus-out with nothing changed (the check runs, no undo step is made).
//
// Run by hand: bench/bench_codepages [rounds]
#include "canvas/items/QrCodeObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "panels/properties/QrCodeWidget.h"
#include "shape/CodeEntities.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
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

void report(const QString& what, const std::function<void()>& work, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-58s %9.3f ms (median of %d)\n", qPrintable(what), median(times), rounds);
}

// Digits, varied by the seed so every round types another content.
std::wstring content(int length, int seed)
{
    std::wstring s;
    for (int i = 0; i < length; ++i)
        s += wchar_t(L'0' + (i * 7 + seed) % 10);
    return s;
}

struct Case {
    const char* name;
    int type;
};

// The longest numeric content the symbology takes with the record's defaults (found on scratch
// codes), so the measured content sits just under it whatever the library's settings are.
int capacity(int type)
{
    DS_QrCode record;
    record.codeType = type;
    int lo = 1, hi = 20000;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (QrCodeObject::checkParam(record, content(mid, 0)) == kErrSuccess)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    ZurDocPtr doc = std::make_shared<ZurDoc>();
    DocView view;
    DocScene scene(doc, &view);
    view.setScene(&scene);

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Case cases[] = {{"PDF417", 55}, {"DataMatrix", 71}, {"QR", 58}};
    QrCodeWidget qrPage;
    qrPage.resize(260, 700);
    qrPage.show();
    for (const Case& base : cases) {
        struct {
            const char* name;
            int type;
            int length;
        } c {base.name, base.type, 0};
        QElapsedTimer probe;
        probe.start();
        const int most = capacity(c.type);
        // Just under the capacity: every round types other digits of the same length.
        c.length = most * 95 / 100;
        std::printf("%s holds %d digits (found in %.0f ms)\n", c.name, most, probe.nsecsElapsed() / 1e6);
        auto entity = std::make_shared<QRcodeEntity>("q", content(c.length, 0));
        entity->changeCodeType(c.type);
        QWidget* page = &qrPage;
        const ShapePtr shape = entity;
        doc->addShape(ShapeList {shape});
        scene.syncFromDoc(ObjectList());
        const auto object = scene.objectOf(shape.get());
        qrPage.setObject(object);
        auto* edit = page->findChild<QPlainTextEdit*>(QStringLiteral("edit_content"));
        auto* other = page->findChild<QComboBox*>(QStringLiteral("combo_barType"));
        QApplication::setActiveWindow(page);
        int seed = 0;
        report(
            QStringLiteral("%1, %2 digits: edit and focus-out apply").arg(QLatin1String(c.name)).arg(c.length),
            [&] {
                edit->setFocus();
                edit->setPlainText(QString::fromStdWString(content(c.length, ++seed)));
                other->setFocus();
            },
            rounds);
        report(
            QStringLiteral("%1: focus-out with nothing changed").arg(QLatin1String(c.name)),
            [&] {
                edit->setFocus();
                other->setFocus();
            },
            rounds);
        const auto qr = object.dynamicCast<QrCodeObject>();
        report(
            QStringLiteral("%1: scratch check alone").arg(QLatin1String(c.name)),
            [&] { QrCodeObject::checkParam(qr->qrCodeParam()); }, rounds);
        std::printf("  undo steps so far: %zu\n", doc->getUndoList().size());
    }
    return 0;
}
