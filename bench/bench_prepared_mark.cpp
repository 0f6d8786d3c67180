// From Mark to the job a run sends, on a document whose hatches the canvas never drew. Run by
// hand: bench_prepared_mark [hatched rectangles] [marks]
// (100,000 and 3 unless given). The scale document of hatched rectangles is marked `marks` times
// unchanged, each time as the marking panel does: the shapes copied on this thread, the job built
// from the copies on a worker thread, the copies then let go here. Its first vector is sent as
// soon as the job is built. For comparison, a twin document's job built on this thread straight
// from its shapes (the path without copies). Wall-clock times (the build runs on another thread);
// every job's checksum must be the same. Then two moves of every shape, as the canvas draws them.

#include "BenchJobChecksum.h"
#include "BenchScaleDoc.h"
#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int marks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 3;
    const ZurMarkCtrlData ctrl;

    // The path without copies: the job built on this thread from the document's shapes.
    {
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
                        count, m + 1, total, job.vectors.size(), int(e),
                        static_cast<unsigned long long>(jobChecksum(job)));
        }
    }

    // The prepared path: copies here, the build on a worker.
    const ZurDocPtr doc = hatchedDoc(count);
    for (int m = 0; m < marks; ++m) {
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
            vectors = prepared.job().vectors.size();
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
    for (int m = 0; m < 2; ++m) {
        QElapsedTimer t;
        t.start();
        doc->translate(shapes, 0.5, 0.25);
        double sum = 0;
        for (const ShapePtr& s : shapes)
            sum += s->getRange().left() + double(s->logicView().size());
        std::printf("%d hatched rectangles, %s move of all after the Marks: %.0f ms (%g)\n", count,
                    m == 0 ? "first" : "second", ms(t), sum);
    }
    return 0;
}
