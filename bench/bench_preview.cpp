// File preview benchmark: the open command's preview dialog (offscreen) with the preview on, and
// saved documents of many rectangles selected in turn, as a click in the file list selects them.
// A selection opens the file into the preview's document, rebuilds the preview scene and fits
// the view, all on the GUI thread inside the selection signal; the figure is that time, then the
// first paint of the preview. Switching between two large documents is the worst case: every
// object of the previous one is dropped and every new one made.
//
// Run by hand: bench/bench_preview [shapes] [rounds] [dxf: 0 leaves the 20 MB drawing out]
#include "BenchDrawings.h"
#include "canvas/dialogs/DocPreviewDialog.h"
#include "canvas/dialogs/DocPreviewWidget.h"
#include "canvas/dialogs/DxfPreviewDialog.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

bool writeDocument(const QString& path, int shapes, double offset)
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList list;
    list.reserve(static_cast<size_t>(shapes));
    for (int i = 0; i < shapes; ++i) {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % 200) * 5.0 - 500 + offset, (i / 200) * 5.0 - 250);
        Variant data;
        data.set("Power", 60);
        data.set("Times", 1);
        data.set("LightId", 1);
        data.set("Speed", 2000.0);
        list.push_back(r);
        r->changeUserData(data);
    }
    doc->addShape(list);
    return doc->saveAs(path.toStdWString()) == kErrSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int shapes = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.orzr"));
    const QString b = dir.filePath(QStringLiteral("b.orzr"));
    if (!writeDocument(a, shapes, 0) || !writeDocument(b, shapes, 1)) {
        std::fprintf(stderr, "cannot write the documents\n");
        return 1;
    }
    std::printf("documents: %d shapes, %.1f MB each\n", shapes, QFileInfo(a).size() / 1e6);

    DocPreviewDialog dialog(nullptr, QString(), QStringLiteral("Jobs (*.orzr)"), dir.path());
    dialog.setPreviewEnabled(true);
    dialog.resize(900, 700);
    dialog.show();
    QCoreApplication::processEvents();
    DocView* view = dialog.previewPane()->view();

    Figures select;
    Figures paint;
    QElapsedTimer t;
    for (int i = 0; i < rounds * 2; ++i) {
        const QString& path = (i % 2) ? b : a;
        t.start();
        emit dialog.currentChanged(path);
        select.add(elapsedMs(t));
        t.start();
        view->viewport()->repaint();
        paint.add(elapsedMs(t));
        if (int(dialog.previewPane()->scene()->objects().size()) != shapes) {
            std::fprintf(stderr, "the preview shows %d objects\n",
                         int(dialog.previewPane()->scene()->objects().size()));
            return 1;
        }
    }
    // The document library's share: the same files opened into a document no scene shows.
    Figures open;
    auto alone = std::make_shared<ZurDoc>();
    for (int i = 0; i < rounds * 2; ++i) {
        t.start();
        alone->open(((i % 2) ? b : a).toStdWString());
        open.add(elapsedMs(t));
    }
    std::printf("select a document (open, rebuild, fit): median %.1f ms, worst %.1f ms\n", select.median(),
                select.worst());
    std::printf("of which opening the file alone:        median %.1f ms, worst %.1f ms\n", open.median(), open.worst());
    std::printf("first paint of the preview:            median %.1f ms, worst %.1f ms\n", paint.median(),
                paint.worst());
    dialog.setPreviewEnabled(false);

    // A drawing of about 20 MB in the vector preview (once: the import dominates).
    if (!(argc > 3 && std::atoi(argv[3]) == 0)) {
        const QString dxf = dir.filePath(QStringLiteral("big.dxf"));
        QFile file(dxf);
        if (!file.open(QIODevice::WriteOnly) || file.write(bigDxf(20 * 1000 * 1000)) < 0) {
            std::fprintf(stderr, "cannot write the drawing\n");
            return 1;
        }
        file.close();
        DxfPreviewDialog vector(nullptr, QString(), QStringLiteral("VectorFile (*.dxf)"), dir.path());
        vector.setPreviewEnabled(true);
        vector.resize(900, 700);
        vector.show();
        QCoreApplication::processEvents();
        t.start();
        emit vector.currentChanged(dxf);
        const double selectDxf = elapsedMs(t);
        t.start();
        vector.previewPane()->view()->viewport()->repaint();
        std::printf("select a %.1f MB DXF in the vector preview: %.0f ms (first paint %.0f ms, %d objects)\n",
                    QFileInfo(dxf).size() / 1e6, selectDxf, elapsedMs(t),
                    int(vector.previewPane()->scene()->objects().size()));
        vector.setPreviewEnabled(false);
    }
    ZurClientProcess::destroyAll();
    return 0;
}
