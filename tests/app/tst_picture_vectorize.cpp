// Pictures traced into vector drawings by the picture tool on a real document view: each picture
// replaced by one drawing centred on it with its width, one undo step each; objects that are not
// pictures left alone; a picture that traces to nothing kept with "Operation failed" while the
// earlier ones stay converted; the pick tool's context entry; the file road in a private folder.

#include "CanvasTestKit.h"
#include "MainWindowTestKit.h"
#include "Near.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "shell/CApp.h"

#include "canvas/items/InteractiveObject.h"
#include "canvas/items/PictureObject.h"
#include "canvas/tools/ImportTools.h"
#include "canvas/tools/PickTool.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "zurDI/ZurClientProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <sys/stat.h>

namespace {

using quorix::test::nearScaled;

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

PictureTool* pictureTool()
{
    return dynamic_cast<PictureTool*>(tools()->tool(ToolType::Picture));
}

// A black disc on a transparent square of `size` pixels at 254 dpi (0.1 mm a pixel), the disc
// `margin` pixels in from every side; an empty `disc` gives a plain white picture.
QString writePng(const QString& name, int size, int margin, bool disc = true)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(disc ? Qt::transparent : Qt::white);
    if (disc) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    }
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    const QString path = QDir(quorix::test::tempRoot()).filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

class TestPictureVectorize : public QObject {
    Q_OBJECT

    kit::Answers answers;

    // A picture of the file added at `at`; its object on the scene.
    QSharedPointer<InteractiveObject> addPicture(kit::CanvasFixture& f, const QString& png, PointF2d at)
    {
        const size_t before = f.shapes().size();
        if (!importPictureFile(png, f.scene.get(), at, true, 0))
            return {};
        f.scene->syncFromDoc({});
        if (f.shapes().size() != before + 1)
            return {};
        return f.scene->objectOf(f.shapes().back().get());
    }

private slots:
    void initTestCase()
    {
        answers.install();
        QVERIFY(pictureTool());
    }

    void init()
    {
        answers.reset();
        tools()->setTool(ToolType::Pick);
    }

    // The disc's drawing: one group of one closed outline, centred where the picture was and as
    // wide as the picture (the disc's own width, not the picture's margin); one undo step, which
    // brings the picture back.
    void discBecomesCentredDrawing()
    {
        kit::CanvasFixture f;
        const auto picture = addPicture(f, writePng(QStringLiteral("disc.png"), 200, 20), PointF2d(12, -7));
        QVERIFY(picture);
        const ShapePtr pictureEntity = picture->sdk_shape();
        const Rect2dConcept r = pictureEntity->getRange();
        QVERIFY(nearScaled(r.width(), 20.0, 1e-3));
        const int steps = f.undoSteps();

        QVERIFY(pictureTool()->convertToVectors(f.scene.get(), {picture}));
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(f.shapes().size(), size_t(1));
        const ShapePtr drawing = f.shapes().front();
        QVERIFY(!std::dynamic_pointer_cast<ImageEntity>(drawing));
        const Rect2dConcept d = drawing->getRange();
        QVERIFY2(nearScaled(d.width(), r.width(), 1e-6), qPrintable(QString::number(d.width())));
        QVERIFY2(nearScaled(d.height(), r.width(), 2e-2), qPrintable(QString::number(d.height())));
        QVERIFY(nearScaled(d.center().x(), 12.0, 1e-6) && nearScaled(d.center().y(), -7.0, 1e-6));
        const MultiPathsConcept paths = ZurDoc::getShapeLogicPath(drawing);
        int outlines = 0;
        for (const PathsConcept& group : paths.groups)
            outlines += int(group.paths.size());
        QCOMPARE(outlines, 1);
        QCOMPARE(f.undoSteps(), steps + 1);
        QCOMPARE(f.scene->objects().size(), size_t(1));

        QCOMPARE(f.doc->undo(), kErrSuccess);
        QCOMPARE(f.shapes(), (ShapeList {pictureEntity}));
    }

    // Two pictures: two drawings and two undo steps; an object that is not a picture stays.
    void twoPicturesTwoSteps()
    {
        kit::CanvasFixture f;
        const auto a = addPicture(f, writePng(QStringLiteral("a.png"), 100, 10), PointF2d(-20, 0));
        const auto b = addPicture(f, writePng(QStringLiteral("b.png"), 60, 0), PointF2d(20, 5));
        auto rect = std::make_shared<RectangleEntity>("keep");
        f.doc->addShape({rect});
        f.scene->syncFromDoc({});
        const auto rectObject = f.scene->objectOf(rect.get());
        QVERIFY(a && b && rectObject);
        const int steps = f.undoSteps();

        QVERIFY(pictureTool()->convertToVectors(f.scene.get(), {a, rectObject, b}));
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(f.undoSteps(), steps + 2);
        const ShapeList shapes = f.shapes();
        QCOMPARE(shapes.size(), size_t(3));
        QVERIFY(std::find(shapes.begin(), shapes.end(), rect) != shapes.end());
        int drawings = 0;
        for (const ShapePtr& s : shapes) {
            QVERIFY(!std::dynamic_pointer_cast<ImageEntity>(s));
            if (s == rect)
                continue;
            ++drawings;
            const Rect2dConcept d = s->getRange();
            const bool left = d.center().x() < 0;
            QVERIFY(nearScaled(d.center().x(), left ? -20.0 : 20.0, 1e-6)
                    && nearScaled(d.center().y(), left ? 0.0 : 5.0, 1e-6));
            QVERIFY2(nearScaled(d.width(), left ? 10.0 : 6.0, 1e-3), qPrintable(QString::number(d.width())));
        }
        QCOMPARE(drawings, 2);
        QCOMPARE(f.doc->undo(), kErrSuccess);
        QCOMPARE(f.shapes().size(), size_t(3));
        QCOMPARE(f.doc->undo(), kErrSuccess);
        QCOMPARE(f.shapes().size(), size_t(3));
        QCOMPARE(f.shapes(), (ShapeList {a->sdk_shape(), b->sdk_shape(), rect}));
    }

    // A white picture traces to no outline: it stays, "Operation failed" is shown once, the
    // picture before it stays converted and the one after it is not tried.
    void pictureWithoutOutlineFails()
    {
        kit::CanvasFixture f;
        const auto first = addPicture(f, writePng(QStringLiteral("first.png"), 80, 5), PointF2d(-20, 0));
        const auto white = addPicture(f, writePng(QStringLiteral("white.png"), 80, 0, false), PointF2d(0, 0));
        const auto last = addPicture(f, writePng(QStringLiteral("last.png"), 80, 5), PointF2d(20, 0));
        QVERIFY(first && white && last);
        const int steps = f.undoSteps();

        QVERIFY(!pictureTool()->convertToVectors(f.scene.get(), {first, white, last}));
        QCOMPARE(answers.messages(), QStringList {Translate::textOperationFailed()});
        QCOMPARE(f.undoSteps(), steps + 1);
        const ShapeList shapes = f.shapes();
        QCOMPARE(shapes.size(), size_t(3));
        QVERIFY(std::find(shapes.begin(), shapes.end(), first->sdk_shape()) == shapes.end());
        QVERIFY(std::find(shapes.begin(), shapes.end(), white->sdk_shape()) != shapes.end());
        QVERIFY(std::find(shapes.begin(), shapes.end(), last->sdk_shape()) != shapes.end());
    }

    // The pick tool's entry converts the one selected picture; on a locked one it does nothing.
    void contextMenuEntryConverts()
    {
        kit::CanvasFixture f;
        const auto picture = addPicture(f, writePng(QStringLiteral("menu.png"), 100, 10), PointF2d(0, 0));
        QVERIFY(picture);
        f.scene->setSelection({picture}, true);
        QList<int> offered;
        PickTool::setMenuHookForTests([&](QMenu& menu) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->property("type").toInt() == PickTool::ConvertToVectors) {
                    offered << PickTool::ConvertToVectors;
                    return action;
                }
            return nullptr;
        });
        auto rightClick = [&] {
            tools()->tool(ToolType::Pick)->quit();
            f.hover(QPointF(0, 0));
            f.send(QEvent::MouseButtonPress, QPointF(0, 0), Qt::RightButton, Qt::RightButton);
            f.send(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::RightButton, Qt::NoButton);
        };
        picture->setLocked(true);
        const int steps = f.undoSteps();
        rightClick();
        QCOMPARE(offered.size(), 1);
        QCOMPARE(f.undoSteps(), steps);
        QVERIFY(std::dynamic_pointer_cast<ImageEntity>(f.shapes().front()));

        picture->setLocked(false);
        rightClick();
        PickTool::setMenuHookForTests({});
        QCOMPARE(offered.size(), 2);
        QCOMPARE(f.undoSteps(), steps + 1);
        QCOMPARE(f.shapes().size(), size_t(1));
        QVERIFY(std::dynamic_pointer_cast<GroupEntity>(f.shapes().front()));
        QVERIFY(answers.messages().isEmpty());
    }

    // A trace larger than the picture tool's old fixed 8 MiB area (a page of 90,000 specks of
    // 3 x 3 pixels) is taken whole.
    void largeTraceIsTakenWhole()
    {
        QImage image(1500, 1500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        for (int y = 1; y < image.height(); y += 5)
            for (int x = 1; x < image.width(); x += 5)
                p.fillRect(x, y, 3, 3, Qt::black);
        p.end();
        QByteArray svg;
        QVERIFY(imageToSvgBytes(image, svg));
        QVERIFY2(svg.size() > 8 * 1024 * 1024, qPrintable(QString::number(svg.size())));
        QVERIFY(svg.endsWith("</g>\n</svg>\n"));
        QCOMPARE(svg.count("<path"), 300 * 300);
    }

    // The file road: each call in a folder of its own that only the user can enter, with the same
    // text as the memory road.
    void fileRoadUsesPrivateFolders()
    {
        kit::CanvasFixture f;
        const auto object = addPicture(f, writePng(QStringLiteral("file.png"), 100, 10), PointF2d(0, 0));
        auto* picture = qobject_cast<PictureObject*>(object.data());
        QVERIFY(picture);
        const QString one = pictureToSvgFile(picture), two = pictureToSvgFile(picture);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        const QString dirOne = QFileInfo(one).absolutePath(), dirTwo = QFileInfo(two).absolutePath();
        QVERIFY(dirOne != dirTwo);
        for (const QString& dir : {dirOne, dirTwo}) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
            // Only the SVG is left.
            QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 1);
        }
        QByteArray bytes;
        QVERIFY(pictureToSvgBytes(picture, bytes));
        QFile file(one);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QVERIFY(bytes.contains("<path d=\"M"));
        QDir(dirOne).removeRecursively();
        QDir(dirTwo).removeRecursively();

        // Nothing to trace without a picture.
        QVERIFY(pictureToSvgFile(nullptr).isEmpty());
        QByteArray none("x");
        QVERIFY(pictureToSvgBytes(nullptr, none));
        QVERIFY(none.isEmpty());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPictureVectorize test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_picture_vectorize.moc"
