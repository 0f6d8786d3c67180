// From Mark to the job a run sends, on a document whose hatches the canvas never drew. Run by
// hand: bench_prepared_mark [hatched rectangles] [marks] [picture side]
// (100,000, 3 and 5000 unless given; 0 leaves a document out). The scale document of hatched rectangles is marked
// `marks` times unchanged, each time as the marking panel does: the shapes copied on this thread, the job built from
// the copies on a worker thread, the copies then let go here. Its first vector is sent as soon as the job is built. For
// comparison, a twin document's job built on this thread straight from its shapes (the path without copies). Wall-clock
// times (the build runs on another thread); every job's checksum must be the same. Then two moves of every shape, as
// the canvas draws them. Last, the hatched document and a grey picture of side x side pixels at 120 mm marked pixel by
// pixel, each marked `marks` times on the simulated controller as the marking panel runs it behind its wait box
// (BenchPanelMark.h: the copy, the build and the estimate on a worker, the run started and marked to its end), with
// the processor time of both threads beside the wall clock.

#include "BenchGreyPicture.h"
#include "BenchJobChecksum.h"
#include "BenchPanelMark.h"
#include "BenchScaleDoc.h"
#include "mark/Job.h"
#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "shape/ImageEntity.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurSim.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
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

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// A run of `doc` as the marking panel makes it behind its wait box. Prints the times with the
// processor time per million dots (a picture) or vectors (else); returns that figure (0: failed).
double behindTheBox(ZurClientProcess& client, const std::shared_ptr<ZurDev>& dev, BenchStates& states,
                    const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc, const char* name, int m)
{
    const PanelMark run = panelMark(client, dev, states, ctrl, doc);
    if (!run.ok)
        return 0.0;
    const size_t units = run.dots > 0 ? run.dots : run.vectors;
    const double millions = double(units) / 1e6;
    std::printf("%s, mark %d: %zu %s; copy %.0f ms, build %.0f ms (processor %.0f ms -> %.1f ms per M), estimate "
                "%.0f ms, doMark to Marking %.0f ms; Mark to Marking %.0f ms, processor %.1f ms per M (checksum "
                "%016llx)\n",
                name, m + 1, units, run.dots > 0 ? "dots" : "vectors", run.copyMs, run.buildMs, run.buildCpuMs,
                run.buildCpuMs / millions, run.estimateMs, run.startMs, run.totalMs, run.cpuMs / millions,
                static_cast<unsigned long long>(run.checksum));
    std::fflush(stdout);
    return run.cpuMs / millions;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folders;
    qputenv("QUORIX_DATA_DIR", folders.path().toLocal8Bit() + "/data");
    qputenv("QUORIX_CONFIG_DIR", folders.path().toLocal8Bit() + "/data/config");
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int marks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 3;
    const int side = argc > 3 ? std::atoi(argv[3]) : 5000;
    const ZurMarkCtrlData ctrl;

    // The path without copies: the job built on this thread from the document's shapes.
    if (count > 0) {
        const ZurDocPtr doc = hatchedDoc(count);
        JobContext ctx;
        {
            PreparedMark empty(ctrl, std::make_shared<ZurDoc>());
            ctx = empty.context();
        }
        for (int m = 0; m < marks; ++m) {
            QElapsedTimer t;
            t.start();
            MarkJob job;
            const SdkError e = JobBuilder::build(doc->getShapeList(), doc->getZurPenArray(), ctx, job);
            const double total = ms(t);
            std::printf("%d hatched rectangles, job on this thread, mark %d: %.0f ms to the first vector "
                        "(%zu vectors, result %d, checksum %016llx)\n",
                        count, m + 1, total, job.steps(), int(e), static_cast<unsigned long long>(jobChecksum(job)));
        }
    }

    // The prepared path: copies here, the build on a worker.
    const ZurDocPtr doc = hatchedDoc(count);
    for (int m = 0; m < marks && count > 0; ++m) {
        QElapsedTimer t;
        t.start();
        double copyMs = 0, letGoMs = 0;
        size_t vectors = 0;
        uint64_t sum = 0;
        SdkError e = kErrSuccess;
        double total = 0;
        {
            PreparedMark prepared(ctrl, doc);
            copyMs = ms(t);
            std::thread worker([&prepared] { prepared.build(); });
            worker.join();
            total = ms(t);
            e = prepared.result();
            vectors = prepared.job().steps();
            sum = jobChecksum(prepared.job());
            t.restart();
        }
        letGoMs = ms(t);
        std::printf("%d hatched rectangles, prepared job, mark %d: %.0f ms to the first vector (copy %.0f ms; "
                    "%zu vectors, result %d, checksum %016llx); copies let go in %.0f ms\n",
                    count, m + 1, total, copyMs, vectors, int(e), static_cast<unsigned long long>(sum), letGoMs);
    }

    // A move of every shape after the Mark, as the canvas shows it (each shape's range and path):
    // the shapes share their paths with the Mark's copies, so the first move makes paths of
    // their own; the next moves them in place.
    const ShapeList shapes = doc->getShapeList();
    for (int m = 0; m < 2 && count > 0; ++m) {
        QElapsedTimer t;
        t.start();
        doc->translate(shapes, 0.5, 0.25);
        double sum = 0;
        for (const ShapePtr& s : shapes)
            sum += s->getRange().left() + double(s->logicView().size());
        std::printf("%d hatched rectangles, %s move of all after the Marks: %.0f ms (%g)\n", count,
                    m == 0 ? "first" : "second", ms(t), sum);
    }

    // The picture behind the wait box, beside the hatched document's vectors the same way.
    if (side > 0) {
        BenchStates states;
        const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&states);
        ZurSim::instance()->setTimeScale(0.0);
        const std::shared_ptr<ZurDev> dev = openBenchDevice(states);
        if (!dev)
            return 1;
        double vectorMs = 0.0;
        if (count > 0) {
            const ZurDocPtr hatched = hatchedDoc(count);
            for (int m = 0; m < marks; ++m)
                vectorMs = behindTheBox(*client, dev, states, ctrl, hatched, "hatched", m);
        }
        const ZurDocPtr pictures = greyPictureDoc(side);
        for (int m = 0; m < marks; ++m) {
            const double dotMs = behindTheBox(*client, dev, states, ctrl, pictures, "picture", m);
            if (vectorMs > 0.0 && dotMs > 0.0)
                std::printf("  -> %.1fx the hatched job's processor time per M vectors\n", dotMs / vectorMs);
        }
        ZurClientProcess::destroyAll();
    }
    return 0;
}
