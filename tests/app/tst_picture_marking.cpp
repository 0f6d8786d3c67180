// Pictures from the draw tool bar to the machine, on the real main window.
//
// Pencil drawings: two strokes drawn with the pencil, the pick tool chosen (the strokes become
// one selected picture), "Gray" and 254 dpi chosen on the picture's property page, then Mark (F2)
// on the simulated controller. The job holds a dot for every pixel of the picture darker than
// white, on a 0.1 mm grid over the strokes, each with the power of the picture's power map for
// its grey level.
//
// A traced picture: a PNG of a black disc opened with the picture tool, "Convert To Vectorgraph"
// chosen from the pick tool's context menu, then Mark: the job holds one closed path as long as
// the disc's circumference.

#include "CommandName.h"
#include "JobSteps.h"
#include "MarkWindowFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/PictureObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "core/translations/Translate.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/properties/ImageWidget.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "ui_ImageWidget_RUX.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace marktest;

namespace {

// The command among the bar's actions and the menus of its buttons.
CAction* barCommand(QToolBar* bar, DrawBarId id)
{
    if (CAction* a = commandAction(bar->actions(), id))
        return a;
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->menu())
            if (CAction* a = commandAction(button->menu()->actions(), id))
                return a;
    return nullptr;
}

} // namespace

class TestPictureMarking : public QObject, OnMarkWindow {
    Q_OBJECT

private slots:
    void initTestCase() { openWindow(); }

    void cleanupTestCase() { Boxes::remove(); }

    void pencilDrawingToTheMachine()
    {
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        view->setTransform(QTransform::fromScale(4, -4));
        view->centerOn(0, 0);
        QToolBar* bar = window->drawToolBar();

        // The pencil of the painting pop-up, two strokes, then the pick tool.
        auto* painting = bar->findChild<QToolButton*>(QStringLiteral("btn_drawPainting"));
        QVERIFY(painting && painting->menu());
        CAction* pencil = commandAction(painting->menu()->actions(), ToolType::Pencil);
        CAction* pick = commandAction(bar->actions(), ToolType::Pick);
        QVERIFY(pencil && pick);
        pencil->trigger();
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pencil);
        leftStroke(view, {QPointF(-10, -5), QPointF(-5, 0), QPointF(0, 3), QPointF(6, 4)});
        leftStroke(view, {QPointF(-8, 6), QPointF(0, 0), QPointF(8, -6)});
        QVERIFY(scene->doc()->getShapeList().empty());
        QTest::mouseClick(bar->widgetForAction(pick), Qt::LeftButton);
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
        QCOMPARE(boxes.seen, QStringList());

        const ShapeList shapes = scene->doc()->getShapeList();
        QCOMPARE(shapes.size(), size_t(1));
        const auto picture = std::dynamic_pointer_cast<ImageEntity>(shapes.front());
        QVERIFY(picture && picture->isSelected());
        const Rect2dConcept range = picture->getRange();
        // Over the strokes: their extent (in the view's pixel points) and 5 mm round it.
        QVERIFY(range.left() < -14.9 && range.left() > -15.3);
        QVERIFY(range.right() > 12.9 && range.right() < 13.3);

        // The picture's page: "Gray" and 254 dpi.
        ObjPropertyWidget* panel = window->docViewDock()->propertyWidget();
        QVERIFY(panel);
        auto* page = qobject_cast<ImageWidget*>(panel->pageFor(PictureObject::Type));
        QVERIFY(page);
        QTRY_COMPARE(panel->currentPage(), static_cast<QWidget*>(page));
        CComboBox* mode = page->form()->combo_segmment;
        QCOMPARE(mode->itemValue(1).toInt(), 1);
        mode->setCurrentIndex(1);
        CNumberIntEdit* accuracy = page->form()->lineEdit_Accuracy;
        accuracy->setFocus();
        accuracy->selectAll();
        QTest::keyClicks(accuracy, QStringLiteral("254"));
        QTest::keyClick(accuracy, Qt::Key_Return);
        QCOMPARE(int(picture->getSegment().method), 1);
        QCOMPARE(int(picture->getMarkMode()), int(kImageMarkGrey));
        QCOMPARE(picture->getDPIX(), 254.0);

        // Mark.
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();
        QVERIFY(!job.redLight);
        QCOMPARE(job.count(JobKind::Mark), size_t(0));

        // One dot per pixel darker than white, at the pixel's centre on the 0.1 mm grid of the
        // picture, with the map's power for its grey level.
        const QImage marked = picture->getImage().toQImage();
        QCOMPARE(marked.width(), picture->getOriginalImage().width());
        const PointPowerMap& map = picture->getPowerMap();
        int expected = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                expected += marked.constScanLine(y)[x] < 255 && std::lround(map[marked.constScanLine(y)[x]]) > 0;
        QVERIFY(expected > 100);
        int dots = 0, dark = 0;
        for (const JobVector& v : quorix::test::stepsOf(job)) {
            if (v.kind != JobKind::Dot)
                continue;
            ++dots;
            const double cx = (v.x0 - range.left()) / 0.1 - 0.5, cy = (range.top() - v.y0) / 0.1 - 0.5;
            const int c = int(std::lround(cx)), r = int(std::lround(cy));
            QVERIFY2(std::abs(cx - c) < 1e-2 && std::abs(cy - r) < 1e-2,
                     qPrintable(QStringLiteral("dot off the grid at %1, %2").arg(v.x0).arg(v.y0)));
            QVERIFY(c >= 0 && c < marked.width() && r >= 0 && r < marked.height());
            const int grey = marked.constScanLine(r)[c];
            QVERIFY(grey < 255);
            QCOMPARE(v.value, int(std::lround(map[grey])));
            dark += grey < 128;
        }
        QCOMPARE(dots, expected);
        // The strokes themselves: black pixels, marked with the low end of the power range.
        QVERIFY(dark > 100);
        QCOMPARE(int(std::lround(map[0])), 1);
    }

    // A picture in a scaled group (a placed page) marks at its own resolution over its placed
    // size: the same dots, pitch and time grouped, after Ungroup and after Undo. Before, the
    // group's picture was processed for its size within the group and stretched: half the dots.
    void groupedPictureMarksAsUngrouped()
    {
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        // 150 x 150 pixels at 200 dpi (19.05 mm), marked in grey at a fixed 200 dpi; a group
        // scales it to 50 mm.
        QImage grey(150, 150, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x + y) % 200);
        auto picture = std::make_shared<ImageEntity>("grey");
        QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(grey, 200, 200)), kErrSuccess);
        QCOMPARE(picture->changeMarkMode(kImageMarkGrey), kErrSuccess);
        PointPowerMap map;
        for (int g = 0; g < 256; ++g)
            map[g] = 60.0f;
        picture->changePowerMap(map);
        auto group = std::make_shared<GroupEntity>("page");
        QCOMPARE(group->changeSubShapeList(ShapeList {picture}), kErrSuccess);
        QCOMPARE(group->scaleEx(50 / picture->widthMM(), 50 / picture->widthMM(), PointF2d(0, 0)), kErrSuccess);
        QCOMPARE(scene->doc()->addShape(ShapeList {group}), kErrSuccess);
        const size_t side = size_t(std::lround(50 / 25.4 * 200)); // 394
        struct Marked {
            size_t dots;
            double pitch;
            uint64_t us;
        };
        const auto mark = [&]() -> Marked {
            if (!markByF2(window, sim))
                return {0, 0, 0};
            const MarkJob job = sim->lastJob();
            if (job.pictures.size() != 1)
                return {0, 0, 0};
            const JobPicture& p = job.pictures.front();
            return {p.dots, std::hypot(p.along.x(), p.along.y()), job.totalUs};
        };
        const Marked grouped = mark();
        QCOMPARE(grouped.dots, side * side);
        QVERIFY2(std::abs(grouped.pitch - 50.0 / double(side)) < 1e-6, qPrintable(QString::number(grouped.pitch)));

        scene->doc()->selectShape(ShapeList {group});
        scene->breakUpShapes();
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
        QCOMPARE(scene->doc()->getShapeList().front()->type(), kShapeImage);
        const Marked alone = mark();
        QCOMPARE(alone.dots, grouped.dots);
        QCOMPARE(alone.pitch, grouped.pitch);
        QCOMPARE(alone.us, grouped.us);

        scene->undo();
        QCOMPARE(scene->doc()->getShapeList().front()->type(), kShapeGroup);
        const Marked back = mark();
        QCOMPARE(back.dots, grouped.dots);
        QCOMPARE(back.us, grouped.us);
    }

    void tracedDiscToTheMachine()
    {
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        QVERIFY(scene->doc()->getShapeList().empty());
        view->setTransform(QTransform::fromScale(4, -4));
        view->centerOn(0, 0);
        QToolBar* bar = window->drawToolBar();

        // A disc filling a transparent 300-pixel square at 254 dpi: 30 mm across.
        QImage image(300, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(0, 0, 300, 300));
        }
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        const QString png = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("disc.png"));
        QVERIFY(image.save(png, "PNG"));
        FilePreviewDialog::setFileNameHookForTests([png](const FilePreviewDialog::FileRequest&) { return png; });
        CAction* picture = barCommand(bar, ToolType::Picture);
        QVERIFY(picture);
        picture->trigger();
        FilePreviewDialog::setFileNameHookForTests({});
        QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
        const ShapeList imported = scene->doc()->getShapeList();
        QCOMPARE(imported.size(), size_t(1));
        QVERIFY(std::dynamic_pointer_cast<ImageEntity>(imported.front()));
        QVERIFY(imported.front()->isSelected());
        const Rect2dConcept range = imported.front()->getRange();
        QVERIFY2(std::abs(range.width() - 30.0) < 1e-3, qPrintable(QString::number(range.width())));

        // The pick tool's context menu on the picture: "Convert To Vectorgraph".
        QStringList offered;
        PickTool::setMenuHookForTests([&](QMenu& menu) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                offered << action->text();
                if (action->property("type").toInt() == PickTool::ConvertToVectors)
                    chosen = action;
            }
            return chosen;
        });
        const QPointF centre(range.center().x(), range.center().y());
        sendMouse(view, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        sendMouse(view, QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
        sendMouse(view, QEvent::MouseButtonRelease, centre, Qt::RightButton, Qt::NoButton);
        PickTool::setMenuHookForTests({});
        QVERIFY2(offered.contains(PickTool::tr("Convert To Vectorgraph")), qPrintable(offered.join(QLatin1Char('|'))));
        QVERIFY2(!boxes.seen.join(QLatin1Char('\n')).contains(Translate::textOperationFailed()),
                 qPrintable(boxes.seen.join(QLatin1Char('\n'))));
        const ShapeList shapes = scene->doc()->getShapeList();
        QCOMPARE(shapes.size(), size_t(1));
        QVERIFY(!std::dynamic_pointer_cast<ImageEntity>(shapes.front()));
        QVERIFY(std::abs(shapes.front()->getRange().width() - 30.0) < 1e-6);

        // Mark.
        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();
        QVERIFY(!job.redLight);
        const std::vector<std::vector<PointF2d>> paths = job.markPaths();
        QCOMPARE(paths.size(), size_t(1));
        const std::vector<PointF2d>& path = paths.front();
        QVERIFY(path.size() > 20);
        double length = 0;
        for (size_t i = 1; i < path.size(); ++i)
            length += std::hypot(path[i].x() - path[i - 1].x(), path[i].y() - path[i - 1].y());
        QVERIFY(std::hypot(path.back().x() - path.front().x(), path.back().y() - path.front().y()) < 1e-3);
        const double circumference = M_PI * 30.0;
        QVERIFY2(std::abs(length - circumference) < 0.01 * circumference,
                 qPrintable(QStringLiteral("%1 against %2").arg(length).arg(circumference)));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPictureMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_picture_marking.moc"
