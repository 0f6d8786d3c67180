#pragma once

// A large imported drawing shown as the program shows it, for the benchmarks of its paints and
// gestures: the DXF written, parsed and placed in a document the way the program imports it, shown
// by the document scene in an offscreen 1200 x 900 view; the painter's floor beside it (the
// outlines flattened beforehand to a quarter pixel, drawn by a plain QPainter); medians; the
// machine's load.

#include "BenchCpuTimer.h"
#include "BenchMemory.h"
#include "BenchShown.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeEntity.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QProcess>
#include <QRectF>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Runs one drawing of `kind` in a fresh process of this program and prints what it printed.
inline void runChild(const QString& folder, const char* kind, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {folder, QLatin1String(kind), QString::number(count)});
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::printf("%s %d: run failed\n", kind, count);
    std::fflush(stdout);
}

inline std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The points of `in` that a polyline within `tolerance` of it keeps (Douglas-Peucker).
inline void simplified(const std::vector<QPointF>& in, double tolerance, QPolygonF& out)
{
    out.clear();
    if (in.size() < 3) {
        out = QPolygonF(QVector<QPointF>(in.begin(), in.end()));
        return;
    }
    std::vector<char> keep(in.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<size_t, size_t>> spans {{0, in.size() - 1}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        const QPointF d = in[b] - in[a];
        const double length = std::hypot(d.x(), d.y());
        double far = -1;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const QPointF e = in[i] - in[a];
            const double off
                = length > 0 ? std::fabs(d.x() * e.y() - d.y() * e.x()) / length : std::hypot(e.x(), e.y());
            if (off > far) {
                far = off;
                at = i;
            }
        }
        if (far > tolerance) {
            keep[at] = 1;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
    for (size_t i = 0; i < in.size(); ++i)
        if (keep[i])
            out << in[i];
}

// One gesture's events sent to the view, then the frame they ask for; the GUI thread's time.
inline double withItsFrame(const std::function<void()>& events)
{
    BenchCpuTimer t;
    events();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return t.ms();
}

inline void sendMouse(DocView& view, QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pixel, view.viewport()->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
}

// The processor time of a paint of all of `object` through `device` (item to device pixels) into
// `image` (white first), as a view asks it once a zoom dropped its cached picture: all exposed.
inline double paintWholeMs(InteractiveObject* object, const QTransform& device, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setWorldTransform(device);
    QStyleOptionGraphicsItem option;
    option.exposedRect = object->boundingRect();
    BenchCpuTimer t;
    object->paint(&painter, &option, nullptr);
    return t.ms();
}

// The floor of a paint of `object` through `device` (item to device pixels): its outlines, those
// whose rectangle meets `within` (item coordinates; all when null), flattened to a quarter pixel.
// `points` is given the points kept.
inline std::vector<QPolygonF> floorOutlines(InteractiveObject* object, const QTransform& device, const QRectF& within,
                                            size_t* points)
{
    const double pixels = QStyleOptionGraphicsItem::levelOfDetailFromTransform(device);
    std::vector<QPolygonF> floor;
    *points = 0;
    std::vector<QPointF> line;
    QPolygonF kept;
    object->sdk_shape()->forEachMemberPath([&](const ShapeEntity::LogicView& member) {
        for (size_t g = 0; g < member.size(); ++g)
            for (const PathConcept<PointF2d>& path : member.group(g).paths) {
                if (path.kind != kPathLine || path.points.empty())
                    continue;
                line.clear();
                for (const PointF2d& p : path.points) {
                    const PointF2d q = member.point(g, p);
                    line.emplace_back(q.x(), q.y());
                }
                if (!within.isNull()) {
                    QRectF box = QPolygonF(QVector<QPointF>(line.begin(), line.end())).boundingRect();
                    if (box.right() < within.left() || box.left() > within.right() || box.bottom() < within.top()
                        || box.top() > within.bottom())
                        continue;
                }
                simplified(line, 0.25 / pixels, kept);
                *points += size_t(kept.size());
                floor.push_back(kept);
            }
        return true;
    });
    return floor;
}

// The DXF `data` imported as the program imports a file and shown fitted; `object` null (and the
// reason printed) when it failed.
struct ImportedDrawing {
    std::shared_ptr<ZurDoc> doc = std::make_shared<ZurDoc>();
    Shown shown {doc};
    InteractiveObject* object = nullptr;
    size_t members = 0;
    // The process's peak after the import, before the document showed it.
    double importPeakMb = 0;

    ImportedDrawing(const QString& folder, const QString& name, const QByteArray& data)
    {
        const QString path = QDir(folder).filePath(name);
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
                std::printf("cannot write %s\n", qPrintable(path));
                return;
            }
        }
        VectorParse parsed = parseVectorFile(path);
        QFile::remove(path);
        importPeakMb = double(statusKb("VmHWM:")) / 1024.0;
        if (!parsed.group) {
            std::printf("import failed, error 0x%x\n", unsigned(parsed.error));
            return;
        }
        members = parsed.group->members().size();
        DocScene* scene = &shown.scene;
        DrawToolInteractive::setCurrentSceneSource([scene] { return scene; });
        if (!addVectorDrawing(doc, parsed.group, PointF2d())) {
            std::printf("not placed: error 0x%x\n", unsigned(ZurDoc::lastImportError()));
            return;
        }
        parsed = VectorParse();
        shown.scene.syncFromDoc({});
        if (shown.scene.objects().size() != 1) {
            std::printf("%zu objects shown, one wanted\n", shown.scene.objects().size());
            return;
        }
        object = shown.scene.objects().front().data();
    }
    ~ImportedDrawing() { DrawToolInteractive::setCurrentSceneSource({}); }
    ImportedDrawing(const ImportedDrawing&) = delete;
    ImportedDrawing& operator=(const ImportedDrawing&) = delete;
};
