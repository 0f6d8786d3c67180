// A rectangle from the property dock and the Fill command to the machine, on the real main window:
// the corner radius typed in the dock, two hatch layers of different pens confirmed in the fill
// dialog, Mark on the simulated controller; the job holds the rounded outline and both layers'
// lines at their pens' speeds. Undo takes the fill off first, then the rounding.

#include "Children.h"
#include "MarkWindowFixture.h"
#include "core/context/MainActionId.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/FillDialog.h"
#include "canvas/dialogs/FillWidget.h"
#include "canvas/items/RectObject.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/RectWidget.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CNumberDoubleEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>
#include <map>

using namespace marktest;

namespace {

constexpr double kPi = 3.14159265358979323846;

using quorix::test::child;

struct PenRun {
    double length = 0.0; // mm
    double us = 0.0;
    int vectors = 0;
    int horizontal = 0;
    int vertical = 0;
    double speed() const { return us > 0 ? length / us * 1e6 : 0.0; }
};

} // namespace

class TestPropertyMarking : public QObject, OnMarkWindow {
    Q_OBJECT

private slots:
    void initTestCase() { openWindow(); }

    void cleanupTestCase() { Boxes::remove(); }

    void roundedFilledRectangleToTheMachine()
    {
        DocViewDock* dock = window->docViewDock();
        QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        const ZurDocPtr doc = scene->doc();

        // The outline's pen and two hatch pens of clearly different speeds.
        ZurPenArray pens = doc->getZurPenArray();
        const float speeds[3] = {1000.0f, 250.0f, 2000.0f};
        for (size_t i = 0; i < pens.size(); ++i) {
            pens[i].runSpeed = i < 3 ? speeds[i] : 1000.0f;
            pens[i].openDelay = pens[i].shutDelay = pens[i].endDelay = pens[i].cornerDelay = 0;
            pens[i].markCount = 1;
        }
        doc->setZurPenArray(pens);

        // A 20 x 10 mm rectangle, selected: the dock slides in its page.
        auto rect = std::make_shared<RectangleEntity>("r");
        rect->changeWidth(20);
        rect->changeHeight(10);
        const Rect2dConcept r0 = rect->getRange();
        rect->translate(-10 - r0.left(), -5 - r0.bottom());
        doc->addShape(ShapeList {rect});
        const auto object = scene->objectOf(rect.get());
        QVERIFY(object);
        ObjPropertyWidget* panel = dock->propertyWidget();
        scene->selectObject(object, true);
        QTRY_VERIFY(panel->isVisible());
        auto* page = qobject_cast<RectWidget*>(panel->currentPage());
        QVERIFY(page && page->isVisible());
        QCOMPARE(child<QLabel>(panel, QStringLiteral("label_5"))->text(),
                 QCoreApplication::translate("ObjPropertyWidget", "图形属性"));

        // Corner radius 30 % of half the shorter side, on all four corners.
        const size_t undoBefore = doc->getUndoList().size();
        auto* radius = child<CNumberDoubleEdit>(page, QStringLiteral("edit_radius0"));
        QVERIFY(radius->isEnabled());
        radius->setFocus();
        radius->selectAll();
        QTest::keyClicks(radius, QStringLiteral("30"));
        QTest::keyClick(radius, Qt::Key_Return);
        const double r = 1.5; // mm
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::abs(rect->getArcRadius()[size_t(i)].x() - r) < 1e-6);
        QCOMPARE(doc->getUndoList().size(), undoBefore + 1);

        // The Fill command: layer 1 horizontal lines with pen 1, layer 2 vertical with pen 2, the
        // outline kept.
        CAction* fill = window->findAction(MainActionId::Fill, true);
        if (!fill)
            fill = window->findAction(MainActionId::Fill, false);
        QVERIFY(fill && fill->isEnabled());
        bool dialogSeen = false;
        DialogAnswerHook::setForTests([&](const BoxRequest& req) {
            auto* d = qobject_cast<FillDialog*>(req.box);
            if (!d)
                return int(CMessageBox::Ok);
            dialogSeen = true;
            auto* stack = child<QStackedWidget>(d, QStringLiteral("stackedWidget"));
            const struct {
                int pen;
                double angle;
            } layers[2] = {{1, 0.0}, {2, 90.0}};
            for (int i = 0; i < 2; ++i) {
                QWidget* layer = stack->widget(i);
                child<QGroupBox>(layer, QStringLiteral("group_fillEnable"))->setChecked(true);
                auto* pen = child<QComboBox>(layer, QStringLiteral("combo_penId"));
                pen->setCurrentIndex(pen->findData(layers[i].pen));
                auto* type = child<QComboBox>(layer, QStringLiteral("tool_type"));
                type->setCurrentIndex(type->findData(2)); // single-line: every line runs the same way
                child<CNumberDoubleEdit>(layer, QStringLiteral("edit_angle"))->setValue(layers[i].angle);
                child<CNumberDoubleEdit>(layer, QStringLiteral("edit_space"))->setValue(1.0);
            }
            child<QCheckBox>(d, QStringLiteral("check_outlineEnable"))->setChecked(true);
            return 1;
        });
        fill->trigger();
        boxes.install();
        QVERIFY(dialogSeen);
        QVERIFY(rect->getFillParam().layers[0].enable && rect->getFillParam().layers[1].enable);
        QCOMPARE(int(rect->getFillParam().layers[1].penId), 2);
        QCOMPARE(doc->getUndoList().size(), undoBefore + 2);

        // Mark.
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        QCOMPARE(markPanel->currentDoc(), scene);
        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();
        QVERIFY(!job.redLight);

        std::map<int, PenRun> byPen;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            PenRun& run = byPen[v.pen];
            const double dx = double(v.x1) - v.x0;
            const double dy = double(v.y1) - v.y0;
            run.length += std::hypot(dx, dy);
            run.us += v.durUs;
            ++run.vectors;
            if (std::abs(dy) < 1e-4 && std::abs(dx) > 1e-3)
                ++run.horizontal;
            if (std::abs(dx) < 1e-4 && std::abs(dy) > 1e-3)
                ++run.vertical;
        }
        QCOMPARE(byPen.size(), size_t(3));

        // The outline, rounded: four straight sides shortened by 2r each and four quarter arcs.
        const double perimeter = 2 * (20 + 10) - 8 * r + 2 * kPi * r;
        QVERIFY2(std::abs(byPen[0].length - perimeter) < 0.05,
                 qPrintable(QStringLiteral("outline %1 of %2").arg(byPen[0].length).arg(perimeter)));
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark || v.pen != 0)
                continue;
            for (const QPointF& corner : {QPointF(-10, -5), QPointF(10, -5), QPointF(10, 5), QPointF(-10, 5)})
                QVERIFY2(std::hypot(v.x0 - corner.x(), v.y0 - corner.y()) > 0.4, "the outline passes a sharp corner");
        }

        // Both layers: horizontal lines of pen 1, vertical ones of pen 2, each at its pen's speed.
        QVERIFY(byPen[1].vectors >= 8);
        QCOMPARE(byPen[1].horizontal, byPen[1].vectors);
        QVERIFY(byPen[2].vectors >= 18);
        QCOMPARE(byPen[2].vertical, byPen[2].vectors);
        for (int pen : {0, 1, 2}) {
            const double expected = speeds[pen];
            QVERIFY2(std::abs(byPen[pen].speed() - expected) < 0.02 * expected,
                     qPrintable(QStringLiteral("pen %1: %2 mm/s").arg(pen).arg(byPen[pen].speed())));
        }

        // One Undo takes the fill off, the next the rounding.
        CAction* undo = window->findAction(MainActionId::Undo, true);
        if (!undo)
            undo = window->findAction(MainActionId::Undo, false);
        QVERIFY(undo);
        undo->trigger();
        QVERIFY(!rect->getFillParam().isFillEnabled());
        QVERIFY(std::abs(rect->getArcRadius()[0].x() - r) < 1e-6);
        undo->trigger();
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::abs(rect->getArcRadius()[size_t(i)].x()) < 1e-9);
        // Selected again, the dock shows what the rectangle now holds.
        scene->selectObject(scene->objectOf(rect.get()), true);
        QVERIFY(qobject_cast<RectWidget*>(panel->currentPage()));
        QCOMPARE(child<CNumberDoubleEdit>(panel->currentPage(), QStringLiteral("edit_radius0"))->text(),
                 QStringLiteral("0.0"));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPropertyMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_property_marking.moc"
