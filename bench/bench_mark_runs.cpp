// From Mark to the start of the run on the simulated controller, and the memory still in use after
// each Mark. Run by hand: bench_mark_runs [hatched rectangles, comma-separated] [marks] [edit]
// (10000,100000 and 6 unless given). Each document is marked `marks` times, unchanged or, with
// "edit", one shape moved before every Mark but the first; every Mark as the marking panel makes
// it (BenchPanelMark.h), each on its own line, the second one marked "(second)". Every run marks to
// its end at time scale 0 (the simulated times stay exact, no real time is waited). After each
// Mark, once the run is over and its copy let go: the heap in use (malloc's count, live blocks and
// mapped ones) and the resident set. At the end the document is closed and both are read again.

#include "BenchMemory.h"
#include "BenchPanelMark.h"
#include "BenchScaleDoc.h"
#include "zurDI/ZurSim.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

ZurDocPtr hatchedDoc(int count)
{
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(scaleRects(count, true));
    ZurPenArray pens;
    for (ZurPenParam& p : pens)
        p.runSpeed = 1000.0f;
    doc->setZurPenArray(pens);
    return doc;
}

// Memory still in use: the heap's live blocks and its mapped ones (MiB), and the resident set.
double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

double residentMiB()
{
    return double(statusKb("VmRSS:")) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (const QString& s : QString::fromLocal8Bit(argc > 1 ? argv[1] : "10000,100000").split(QLatin1Char(',')))
        sizes.push_back(std::max(1, s.toInt()));
    const int marks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;
    const bool edit = argc > 3 && std::string(argv[3]) == "edit";

    BenchStates states;
    const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&states);
    ZurSim::instance()->setTimeScale(0.0);
    const std::shared_ptr<ZurDev> dev = openBenchDevice(states);
    if (!dev)
        return 1;
    std::printf("start: heap %.1f MiB, resident %.1f MiB\n", heapMiB(), residentMiB());

    const ZurMarkCtrlData ctrl;
    for (const int count : sizes) {
        ZurDocPtr doc = hatchedDoc(count);
        std::printf("%d hatched rectangles: heap %.1f MiB, resident %.1f MiB with the document\n", count, heapMiB(),
                    residentMiB());
        const ShapePtr moved = doc->getShapeList().front();
        for (int m = 1; m <= marks; ++m) {
            const bool edited = edit && m > 1;
            if (edited)
                doc->translate({moved}, 0.5, 0.0); // one edit between: a shape moved
            const PanelMark run = panelMark(*client, dev, states, ctrl, doc);
            if (!run.ok)
                return 1;
            std::printf("%d hatched, mark %d%s%s: %.0f ms Mark to Marking (build %.0f, estimate %.0f, doMark to "
                        "Marking %.0f; processor %.0f ms; %zu vectors); after it heap %.1f MiB, resident %.1f MiB\n",
                        count, m, m == 2 ? " (second)" : "", edited ? " (a shape moved before it)" : "", run.totalMs,
                        run.buildMs, run.estimateMs, run.startMs, run.cpuMs, run.vectors, heapMiB(), residentMiB());
            std::fflush(stdout);
        }
        doc.reset();
        std::printf("%d hatched rectangles closed: heap %.1f MiB, resident %.1f MiB\n", count, heapMiB(),
                    residentMiB());
    }
    ZurClientProcess::destroyAll();
    return 0;
}
