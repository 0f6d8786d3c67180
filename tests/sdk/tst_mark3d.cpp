// The 3-D marking library: the height-map and STL slicers, the section shape in documents, and a
// section's job: its layers separated by Z moves of the parameter set's Z axis.

#include "TestEnvironment.h"
#include "TestRun.h"
#include "mark/Job.h"
#include "mark3d/Mark3D.h"
#include "mark3d/Section3DEntity.h"
#include "mark3d/Slicers.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <QDataStream>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

using namespace mark3d;

namespace {

// Four bands of 20 × 20 pixels, left to right: white (the surface), grey 200, 120 and 40.
QImage threeSteps()
{
    QImage image(80, 20, QImage::Format_Grayscale8);
    const int greys[4] = {255, 200, 120, 40};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            image.scanLine(y)[x] = uchar(greys[x / 20]);
    return image;
}

// A cube of 10 mm from (0, 0, 0) to (10, 10, 10), twelve triangles facing out.
std::vector<Triangle> cube()
{
    const float c[8][3]
        = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Triangle> out;
    for (const auto& f : faces) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            std::memcpy(t.v[k], c[f[k]], sizeof(t.v[k]));
        out.push_back(t);
    }
    return out;
}

QByteArray binaryStl(const std::vector<Triangle>& model)
{
    QByteArray data(80, ' ');
    QDataStream s(&data, QIODevice::Append);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s << quint32(model.size());
    for (const Triangle& t : model) {
        s << 0.0f << 0.0f << 0.0f;
        for (const auto& v : t.v)
            s << v[0] << v[1] << v[2];
        s << quint16(0);
    }
    return data;
}

QByteArray asciiStl(const std::vector<Triangle>& model)
{
    QByteArray text = "solid cube\n";
    for (const Triangle& t : model) {
        text += "  facet normal 0 0 0\n    outer loop\n";
        for (const auto& v : t.v)
            text += QByteArray("      vertex ") + QByteArray::number(v[0]) + ' ' + QByteArray::number(v[1]) + ' '
                    + QByteArray::number(v[2]) + '\n';
        text += "    endloop\n  endfacet\n";
    }
    return text + "endsolid cube\n";
}

// A square ring of side `side` centred on (0, 0).
Section3DLayer square(double side, double z)
{
    Section3DLayer layer;
    layer.z = z;
    PathF2d p;
    const double h = side / 2;
    p.points = {PointF2d(-h, -h), PointF2d(h, -h), PointF2d(h, h), PointF2d(-h, h)};
    layer.paths.paths.push_back(p);
    return layer;
}

std::shared_ptr<Section3DEntity> threeLayers()
{
    auto s = std::make_shared<Section3DEntity>("relief");
    s->changeLayers({square(30, 0.0), square(20, -0.5), square(10, -1.0)});
    return s;
}

ZurPenArray pens()
{
    ZurPenArray p;
    for (ZurPenParam& pen : p) {
        pen.runSpeed = 100.0f;
        pen.markCount = 1;
    }
    return p;
}

// A Z axis of 200 pulses a millimetre (1000 pulses, 5 mm a turn) as axis 3.
JobContext contextWithZ()
{
    JobContext ctx;
    ctx.zAxis.axset.axisId = 3;
    ctx.zAxis.axset.pitchPulse = 1000;
    ctx.zAxis.axset.screwPitch = 5.0f;
    ctx.zAxis.runS = 10.0f;
    return ctx;
}

// A picture drawn in characters, a pixel each: '#' black, '.' white (the surface), 'g' grey 127,
// 'h' grey 128.
QImage drawn(const QStringList& rows)
{
    QImage image(rows.first().size(), rows.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x].toLatin1();
            image.scanLine(y)[x] = uchar(c == '#' ? 0 : c == 'g' ? 127 : c == 'h' ? 128 : 255);
        }
    return image;
}

// How many times the layer's outlines wind around `p`: non-zero is inside.
int winding(const Section3DLayer& layer, const PointF2d& p)
{
    int wn = 0;
    for (const PathF2d& ring : layer.paths.paths)
        for (size_t k = 0; k < ring.points.size(); ++k) {
            const PointF2d& a = ring.points[k];
            const PointF2d& b = ring.points[(k + 1) % ring.points.size()];
            const double side = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
            if (a.y() <= p.y() && b.y() > p.y() && side > 0)
                ++wn;
            else if (a.y() > p.y() && b.y() <= p.y() && side < 0)
                --wn;
        }
    return wn;
}

} // namespace

class TestMark3D : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mark3d::initialize(); }

    void heightMapLayers_data()
    {
        QTest::addColumn<bool>("bottomUp");
        QTest::addColumn<int>("layer");
        QTest::addColumn<double>("area"); // mm², pixels of 0.5 mm
        QTest::addColumn<double>("z");
        // Layer i holds the pixels darker than 255 (3 - i) / 3: 255 (the surface) never.
        QTest::newRow("surface: three bands") << false << 0 << 300.0 << 0.0;
        QTest::newRow("second: two darker bands") << false << 1 << 200.0 << -0.2;
        QTest::newRow("deepest: the darkest band") << false << 2 << 100.0 << -0.4;
        QTest::newRow("bottom-up: deepest first") << true << 0 << 100.0 << -0.4;
        QTest::newRow("bottom-up: surface last") << true << 2 << 300.0 << 0.0;
    }

    void heightMapLayers()
    {
        QFETCH(bool, bottomUp);
        QFETCH(int, layer);
        QFETCH(double, area);
        QFETCH(double, z);
        SliceParam param;
        param.layerCount = 3;
        param.layerDepth = 0.2;
        param.bottomUp = bottomUp;
        std::vector<Section3DLayer> layers;
        QCOMPARE(sliceHeightMap(threeSteps(), 0.5, param, layers), kErrSuccess);
        QCOMPARE(layers.size(), size_t(3));
        const Section3DLayer& l = layers[size_t(layer)];
        QVERIFY2(std::abs(layerArea(l) - area) < 1e-6, qPrintable(QString::number(layerArea(l))));
        QVERIFY(std::abs(l.z - z) < 1e-9);
        // Neighbouring bands unite into one rectangle, whose right edge is the picture's.
        QCOMPARE(l.paths.paths.size(), size_t(1));
        double right = -1e9;
        for (const PointF2d& p : l.paths.paths[0].points)
            right = std::max(right, p.x());
        QCOMPARE(right, 20.0);
    }

    // A grey exactly on a layer's threshold 255 (n - i) / n is not cut there; one below it is (a
    // truncated threshold once left grey 127 of two layers out of the second).
    void heightMapThresholds_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("layerCount");
        QTest::addColumn<int>("cut"); // layers that hold the pixels
        QTest::newRow("127 of 2") << 127 << 2 << 2;
        QTest::newRow("128 of 2") << 128 << 2 << 1;
        QTest::newRow("191 of 4 (threshold 191.25)") << 191 << 4 << 2;
        QTest::newRow("170 of 3, on the threshold") << 170 << 3 << 1;
        QTest::newRow("169 of 3") << 169 << 3 << 2;
        QTest::newRow("black of 5") << 0 << 5 << 5;
        QTest::newRow("white of 5") << 255 << 5 << 0;
        QTest::newRow("254 of 255") << 254 << 255 << 1;
    }
    void heightMapThresholds()
    {
        QFETCH(int, grey);
        QFETCH(int, layerCount);
        QFETCH(int, cut);
        QImage image(6, 4, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 5; ++x)
                image.scanLine(y)[x] = uchar(grey);
        SliceParam param;
        param.layerCount = layerCount;
        std::vector<Section3DLayer> layers;
        QCOMPARE(sliceHeightMap(image, 0.5, param, layers), kErrSuccess);
        QCOMPARE(int(layers.size()), layerCount);
        for (int i = 0; i < layerCount; ++i) {
            const double area = layerArea(layers[size_t(i)]);
            QVERIFY2(std::abs(area - (i < cut ? 2.0 : 0.0)) < 1e-9,
                     qPrintable(QStringLiteral("layer %1: %2").arg(i).arg(area)));
        }
    }

    // Each layer's area is its pixels' count times a pixel's area, exactly, and a pixel's centre
    // lies in the layer's outlines just when the rule cuts the pixel there. Rings: outer borders
    // and holes each one ring; pixels touching only at a corner apart, holes so touching one.
    void heightMapLayersArePixelExact_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<int>("layerCount");
        QTest::addColumn<QVector<int>>("pixels"); // cut in each layer
        QTest::addColumn<QVector<int>>("rings"); // in each layer
        QTest::newRow("a single pixel") << QStringList {"...", ".#.", "..."} << 1 << QVector<int> {1}
                                        << QVector<int> {1};
        QTest::newRow("the whole picture") << QStringList {"##", "##"} << 1 << QVector<int> {4} << QVector<int> {1};
        QTest::newRow("a ring with a hole")
            << QStringList {"....", ".###", ".#.#", ".###"} << 1 << QVector<int> {8} << QVector<int> {2};
        QTest::newRow("two pixels touching by a corner")
            << QStringList {"#.", ".#"} << 1 << QVector<int> {2} << QVector<int> {2};
        QTest::newRow("two holes touching by a corner")
            << QStringList {"####", "#.##", "##.#", "####"} << 1 << QVector<int> {14} << QVector<int> {2};
        QTest::newRow("a checkerboard") << QStringList {"#.#.#", ".#.#.", "#.#.#", ".#.#."} << 1 << QVector<int> {10}
                                        << QVector<int> {10};
        // 127 · 2 < 255: cut in both layers; 128 only in the first.
        QTest::newRow("grey 127 of 2") << QStringList {"gh.", "ggh"} << 2 << QVector<int> {5, 3} << QVector<int> {1, 1};
        // An island in the hole of a ring, with a hole of its own; the ring is shallower.
        QTest::newRow("nested islands in holes")
            << QStringList {"hhhhhhh", "h.....h", "h.###.h", "h.#.#.h", "h.###.h", "h.....h", "hhhhhhh"} << 2
            << QVector<int> {32, 8} << QVector<int> {4, 2};
    }
    void heightMapLayersArePixelExact()
    {
        QFETCH(QStringList, picture);
        QFETCH(int, layerCount);
        QFETCH(QVector<int>, pixels);
        QFETCH(QVector<int>, rings);
        const QImage image = drawn(picture);
        const double size = 0.5;
        SliceParam param;
        param.layerCount = layerCount;
        std::vector<Section3DLayer> layers;
        QCOMPARE(sliceHeightMap(image, size, param, layers), kErrSuccess);
        QCOMPARE(int(layers.size()), layerCount);
        for (int i = 0; i < layerCount; ++i) {
            const Section3DLayer& layer = layers[size_t(i)];
            const double area = layerArea(layer);
            QVERIFY2(std::abs(area - pixels[i] * size * size) < 1e-9,
                     qPrintable(QStringLiteral("layer %1: %2 mm²").arg(i).arg(area)));
            QCOMPARE(int(layer.paths.paths.size()), rings[i]);
            // Outer borders counter-clockwise, holes clockwise (y up): the signed areas of the
            // rings add up to the layer's area (reversed, to its opposite).
            double signedSum = 0;
            for (const PathF2d& ring : layer.paths.paths)
                signedSum += polygonSignedArea(ring.points);
            QVERIFY2(std::abs(signedSum - area) < 1e-9,
                     qPrintable(QStringLiteral("layer %1: rings %2 mm², area %3 mm²").arg(i).arg(signedSum).arg(area)));
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const PointF2d centre((x + 0.5 - image.width() / 2.0) * size,
                                          (image.height() / 2.0 - y - 0.5) * size);
                    const bool cut = image.constScanLine(y)[x] * layerCount < 255 * (layerCount - i);
                    QVERIFY2((winding(layer, centre) != 0) == cut,
                             qPrintable(QStringLiteral("layer %1, pixel (%2, %3)").arg(i).arg(x).arg(y)));
                }
        }
    }

    // Progress after each layer; false stops the slicing and leaves the layers as they were.
    void slicingReportsProgressAndStops()
    {
        SliceParam param;
        param.layerCount = 4;
        std::vector<int> seen;
        std::vector<Section3DLayer> layers {square(1, 0)};
        QCOMPARE(sliceHeightMap(threeSteps(), 0.5, param, layers,
                                [&](int done, int total) {
                                    seen.push_back(done);
                                    return total == 4 && done < 2;
                                }),
                 kErrUserCancel);
        QCOMPARE(seen, (std::vector<int> {0, 1, 2}));
        QCOMPARE(layers.size(), size_t(1));
        seen.clear();
        QCOMPARE(sliceModel(cube(), param, layers,
                            [&](int done, int) {
                                seen.push_back(done);
                                return true;
                            }),
                 kErrSuccess);
        QCOMPARE(seen, (std::vector<int> {0, 1, 2, 3, 4}));
        QCOMPARE(layers.size(), size_t(4));
    }

    // A large map is asked about cancelling within a layer, not only between layers: a stop asked
    // for in the middle of the only layer ends the slicing there.
    void heightMapStopsWithinALayer()
    {
        QImage image(2048, 2048, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = uchar(((x / 8 + y / 8) % 2) * 255);
        SliceParam param;
        param.layerCount = 1;
        int asked = 0;
        std::vector<Section3DLayer> layers;
        QCOMPARE(sliceHeightMap(image, 0.05, param, layers,
                                [&](int done, int) {
                                    asked += done == 0 ? 1 : 0;
                                    return true;
                                }),
                 kErrSuccess);
        QVERIFY2(asked >= 16, qPrintable(QString::number(asked))); // every sixteenth of the layer at most
        std::vector<int> seen;
        layers = {square(1, 0)};
        QCOMPARE(sliceHeightMap(image, 0.05, param, layers,
                                [&](int done, int) {
                                    seen.push_back(done);
                                    return seen.size() < 2;
                                }),
                 kErrUserCancel);
        QCOMPARE(seen, (std::vector<int> {0, 0}));
        QCOMPARE(layers.size(), size_t(1)); // untouched
    }

    // As the relief dialog slices: on a QThread of its own, from the caller's copy of the picture
    // and of the model, while the caller reads the progress and cancels. Two slicings at once (one
    // cancelled, one of the map the caller goes on reading) give what each gives alone; run under
    // ThreadSanitizer, any data the slicers share between calls or with the caller is a failure.
    void slicingOnThreadsBesideTheCaller()
    {
        SliceParam param;
        param.layerCount = 3;
        const QImage map = threeSteps();
        std::vector<Section3DLayer> alone;
        QCOMPARE(sliceHeightMap(map, 0.5, param, alone), kErrSuccess);
        struct Run {
            std::atomic<bool> cancel {false};
            std::atomic<int> done {0};
            SdkError result = kErrFailed;
            std::vector<Section3DLayer> layers;
        };
        Run ofMap, ofModel;
        const auto progressOf = [](Run& run) {
            return [&run](int done, int) {
                run.done = done;
                return !run.cancel.load();
            };
        };
        ofModel.cancel = true; // asked before the first layer: stops there
        std::unique_ptr<QThread> mapThread(QThread::create([&ofMap, map, param, progress = progressOf(ofMap)] {
            ofMap.result = sliceHeightMap(map, 0.5, param, ofMap.layers, progress);
        }));
        std::unique_ptr<QThread> modelThread(
            QThread::create([&ofModel, model = cube(), param, progress = progressOf(ofModel)] {
                ofModel.result = sliceModel(model, param, ofModel.layers, progress);
            }));
        mapThread->start();
        modelThread->start();
        int lastSeen = 0;
        while (!mapThread->isFinished()) {
            lastSeen = std::max(lastSeen, ofMap.done.load());
            QCOMPARE(map.pixel(0, 0), threeSteps().pixel(0, 0)); // the caller's copy is its own
        }
        QVERIFY(mapThread->wait(10000));
        QVERIFY(modelThread->wait(10000));
        QVERIFY(lastSeen <= 3);
        QCOMPARE(ofMap.result, kErrSuccess);
        QCOMPARE(ofMap.done.load(), 3);
        QCOMPARE(ofMap.layers.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i)
            QCOMPARE(layerArea(ofMap.layers[i]), layerArea(alone[i]));
        QCOMPARE(ofModel.result, kErrUserCancel);
        QVERIFY(ofModel.layers.empty());
    }

    void heightMapRefusals()
    {
        std::vector<Section3DLayer> layers {square(1, 0)};
        SliceParam none;
        none.layerCount = 0;
        QCOMPARE(sliceHeightMap(threeSteps(), 0.5, none, layers), kErrIllegalParam);
        QCOMPARE(sliceHeightMap(QImage(), 0.5, SliceParam(), layers), kErrIllegalParam);
        QCOMPARE(sliceHeightMap(threeSteps(), 0.0, SliceParam(), layers), kErrIllegalParam);
        QCOMPARE(layers.size(), size_t(1)); // untouched
    }

    void stlBinaryAndTextAgree()
    {
        std::vector<Triangle> fromBinary, fromText;
        QCOMPARE(readStl(binaryStl(cube()), fromBinary), kErrSuccess);
        QCOMPARE(readStl(asciiStl(cube()), fromText), kErrSuccess);
        QCOMPARE(fromBinary.size(), size_t(12));
        QCOMPARE(fromText.size(), size_t(12));

        SliceParam param;
        param.layerCount = 0; // as many as the height holds
        param.layerDepth = 2.5;
        std::vector<Section3DLayer> a, b;
        QCOMPARE(sliceModel(fromBinary, param, a), kErrSuccess);
        QCOMPARE(sliceModel(fromText, param, b), kErrSuccess);
        QCOMPARE(a.size(), size_t(4));
        QVERIFY(a == b);
        for (size_t i = 0; i < a.size(); ++i) {
            QVERIFY2(std::abs(layerArea(a[i]) - 100.0) < 1e-6, qPrintable(QString::number(layerArea(a[i]))));
            QCOMPARE(a[i].z, -2.5 * double(i));
            // Centred on the model's middle.
            const Rect2dConcept r = MultiPathsConcept {{a[i].paths}}.bounds();
            QCOMPARE(r.left(), -5.0);
            QCOMPARE(r.width(), 10.0);
        }
    }

    void stlModelSectionsFollowTheShape()
    {
        // A pyramid of base 10 × 10 and height 10: the sections shrink towards the apex.
        const float apex[3] = {5, 5, 10};
        const float base[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        std::vector<Triangle> model;
        for (int i = 0; i < 4; ++i) {
            Triangle t;
            std::memcpy(t.v[0], base[i], sizeof(t.v[0]));
            std::memcpy(t.v[1], base[(i + 1) % 4], sizeof(t.v[1]));
            std::memcpy(t.v[2], apex, sizeof(t.v[2]));
            model.push_back(t);
        }
        for (const auto& f : {std::array<int, 3> {0, 2, 1}, std::array<int, 3> {0, 3, 2}}) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                std::memcpy(t.v[k], base[f[size_t(k)]], sizeof(t.v[k]));
            model.push_back(t);
        }
        SliceParam param;
        param.layerCount = 2;
        param.layerDepth = 5.0;
        std::vector<Section3DLayer> layers;
        QCOMPARE(sliceModel(model, param, layers), kErrSuccess);
        // Planes at heights 7.5 and 2.5: squares of side 2.5 and 7.5.
        QVERIFY(std::abs(layerArea(layers[0]) - 6.25) < 1e-6);
        QVERIFY(std::abs(layerArea(layers[1]) - 56.25) < 1e-6);
    }

    void stlRefusals_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("error");
        QByteArray binary = binaryStl(cube());
        QTest::newRow("binary cut short") << binary.left(binary.size() - 10) << quint32(kErrIllegalLength);
        QByteArray text = asciiStl(cube());
        QTest::newRow("text cut short") << text.left(text.indexOf("endfacet")) << quint32(kErrParser);
        QByteArray twoCorners = text;
        const int corner = twoCorners.indexOf("      vertex");
        twoCorners.remove(corner, twoCorners.indexOf('\n', corner) + 1 - corner);
        QTest::newRow("facet of two corners") << twoCorners << quint32(kErrParser);
        QByteArray word = text;
        word.replace("vertex 0 0 0", "vertex 0 x 0");
        QTest::newRow("a word for a number") << word << quint32(kErrParser);
        QByteArray nan = binary;
        const float notANumber = std::nanf("");
        std::memcpy(nan.data() + 84 + 12, &notANumber, 4);
        QTest::newRow("not finite") << nan << quint32(kErrOutOfRange);
        QTest::newRow("empty solid") << QByteArray("solid x\nendsolid x\n") << quint32(kErrParser);
        QTest::newRow("nothing") << QByteArray() << quint32(kErrParser);
    }

    void stlRefusals()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, error);
        std::vector<Triangle> out(1);
        QCOMPARE(readStl(data, out), SdkError(error));
        QCOMPARE(out.size(), size_t(1));
    }

    void documentRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relief.orzr"));
        auto section = threeLayers();
        section->changeCurrentLayer(1);
        section->translate(4, -2);
        ZurDoc doc;
        QCOMPARE(doc.addShape(ShapeList {section}), kErrSuccess);
        QCOMPARE(doc.saveAs(path.toStdWString()), kErrSuccess);

        ZurDoc opened;
        QCOMPARE(opened.open(path.toStdWString()), kErrSuccess);
        QCOMPARE(opened.getShapeList().size(), size_t(1));
        auto back = std::dynamic_pointer_cast<Section3DEntity>(opened.getShapeList().front());
        QVERIFY(back);
        QVERIFY(back->getLayers() == section->getLayers());
        QCOMPARE(back->getCurrentLayer(), 1);
        QCOMPARE(back->getMatrix(), section->getMatrix());
        QCOMPARE(back->getLogicPath(), section->getLogicPath());
    }

    void malformedRecordIsRefused()
    {
        utils::JsonObject record;
        threeLayers()->save(record);
        SdkError err = kErrSuccess;
        QVERIFY(ShapeMgr::createFromJson(record, err));
        utils::JsonObject broken = record;
        broken.set("Layers", std::string("x"));
        QVERIFY(!ShapeMgr::createFromJson(broken, err));
        QCOMPARE(err, kErrIllegalShape);
    }

    void layersShowOneAtATime()
    {
        auto s = threeLayers();
        QCOMPARE(s->getRange().width(), 30.0);
        s->changeCurrentLayer(2);
        QCOMPARE(s->getRange().width(), 10.0);
        s->changeCurrentLayer(7); // kept within the list
        QCOMPARE(s->getCurrentLayer(), 2);
        std::vector<Section3DLayer> bad {square(1, std::nan(""))};
        QCOMPARE(s->changeLayers(bad), kErrIllegalParam);
        QCOMPARE(s->layerCount(), 3);
    }

    void jobHoldsLayersBetweenZMoves()
    {
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {threeLayers()}, pens(), contextWithZ(), job), kErrSuccess);
        // Marks of layer 1, a Z move, marks of layer 2, a Z move, marks of layer 3.
        std::vector<std::vector<JobVector>> runs(1);
        std::vector<JobVector> moves;
        for (const JobVector& v : job.vectors) {
            if (v.kind == JobKind::AxisMove) {
                moves.push_back(v);
                runs.emplace_back();
            } else if (v.kind == JobKind::Mark) {
                runs.back().push_back(v);
            }
        }
        QCOMPARE(moves.size(), size_t(2));
        QCOMPARE(runs.size(), size_t(3));
        const float half[3] = {15, 10, 5};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(runs[i].size(), size_t(4)); // a square
            float reach = 0;
            for (const JobVector& v : runs[i])
                reach = std::max({reach, std::abs(v.x1), std::abs(v.y1)});
            QCOMPARE(reach, half[i]);
        }
        for (const JobVector& m : moves) {
            QCOMPARE(int(m.pen), 3); // the Z axis
            QCOMPARE(m.value, -100); // 0.5 mm down at 200 pulses a millimetre
            QCOMPARE(m.durUs, 50000u); // 0.5 mm at 10 mm/s
        }
        QCOMPARE(job.zAxisId, 3);
        QCOMPARE(job.zMmPerPulse, 0.005);
    }

    void sectionWithoutZRatioIsRefused()
    {
        JobContext ctx = contextWithZ();
        ctx.zAxis.axset.pitchPulse = 0;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {threeLayers()}, pens(), ctx, job), kErrIllegalParam);
        QVERIFY(job.vectors.empty());
        // One layer needs no move.
        auto single = std::make_shared<Section3DEntity>();
        single->changeLayers({square(10, 0.0)});
        QCOMPARE(JobBuilder::build(ShapeList {single}, pens(), ctx, job), kErrSuccess);
        QCOMPARE(job.count(JobKind::AxisMove), size_t(0));
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
    }
};

QUORIX_TEST_GUILESS_MAIN(TestMark3D)
#include "tst_mark3d.moc"
