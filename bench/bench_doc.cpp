// A document of 20,000 shapes: how long one add, undo and redo take (each must stay well under
// 100 ms for the canvas to feel immediate; a deletion far less than a pass over the document),
// and how long the document takes to save and open.
//
//   bench_doc [shape count]

#include "doc/DocEntity.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Counts the announcements, the way the program's relay would receive them.
class CountingAnnouncer : public DocEntity::Announcer {
public:
    void docShapeChanged(std::shared_ptr<DocEntity>, const ShapeList& shapes) override
    {
        received += shapes.size() + 1;
    }
    void selectedShapeChanged(std::shared_ptr<DocEntity>) override { ++received; }
    size_t received = 0;
};

double ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

double us(qint64 ns)
{
    return static_cast<double>(ns) / 1e3;
}

// Runs `work` `rounds` times and prints the median and the slowest run.
void measure(const char* what, int rounds, const std::function<void()>& work)
{
    std::vector<qint64> times;
    times.reserve(static_cast<size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %12.1f us   max %12.1f us   (%d runs)\n", what, us(times[times.size() / 2]),
                us(times.back()), rounds);
}

std::shared_ptr<RectangleEntity> makeRect(int i)
{
    auto r = std::make_shared<RectangleEntity>("Rectangle" + std::to_string(i));
    r->changeWidth(2.0 + i % 7);
    r->changeHeight(1.0 + i % 5);
    r->translate((i % 200) * 3.0, (i / 200) * 3.0);
    r->changePenNo(static_cast<uint8_t>(i % 32));
    r->getUserData().set("Power", 10 + i % 90);
    r->getUserData().set("Speed", 1000.0 + i % 3);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    CountingAnnouncer announcer;
    DocEntity::setAnnouncer(&announcer);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("bench.orzr");

    ZurDocPtr doc = ZurDocMgr::instance()->createDoc(L"bench");
    ShapeList shapes;
    shapes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        shapes.push_back(makeRect(i));
    {
        QElapsedTimer t;
        t.start();
        doc->addShape(shapes);
        std::printf("%-34s %9.3f ms\n", qPrintable(QString("add %1 shapes in one call").arg(count)),
                    ms(t.nsecsElapsed()));
    }
    // Ranges are computed once, as the canvas would on its first paint.
    for (const ShapePtr& s : shapes)
        s->getRange();

    std::printf("document of %d shapes\n", count);
    int n = 0;
    measure("add one shape", 50, [&] { doc->addShape({makeRect(count + n++)}); });
    measure("undo (removes one shape)", 50, [&] { doc->undo(); });
    measure("redo (adds it again)", 50, [&] { doc->redo(); });
    measure("move one shape", 50, [&] { doc->translate({shapes[static_cast<size_t>(count / 2)]}, 0.5, 0.0); });
    measure("undo the move", 50, [&] { doc->undo(); });
    measure("edit one shape (editShape)", 50, [&] {
        const ShapePtr live = shapes[static_cast<size_t>(count / 3)];
        auto clone = std::static_pointer_cast<RectangleEntity>(live->clone(false));
        clone->changeWidth(clone->getWidth() + 0.1);
        doc->editShape({live}, clone);
    });
    measure("one pass (copy the shape list)", 20, [&] { (void)doc->getShapeList(); });
    measure("delete one shape", 20, [&] { doc->delShape({doc->getShapeList().at(static_cast<size_t>(count / 4))}); });
    measure("undo the delete", 20, [&] { doc->undo(); });
    measure("move all shapes", 3, [&] { doc->translate(shapes, 1.0, 1.0); });
    measure("undo the move of all", 3, [&] { doc->undo(); });

    measure("save", 3, [&] {
        if (doc->saveAs(path.toStdWString()) != kErrSuccess)
            std::printf("save failed\n");
    });
    // At the saved position every shape is looked at for changes made outside the history.
    measure("isContentChanged (unmodified)", 20, [&] { (void)doc->isContentChanged(); });
    std::printf("file size: %.1f MiB\n", static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0));
    measure("open", 3, [&] {
        SdkError err = kErrSuccess;
        ZurDocPtr opened = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
        if (!opened || opened->getShapeList().size() != doc->getShapeList().size())
            std::printf("open failed: 0x%x\n", static_cast<unsigned>(err));
    });
    std::printf("announcements received: %zu\n", announcer.received);
    DocEntity::setAnnouncer(nullptr);
    return 0;
}
