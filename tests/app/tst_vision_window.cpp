// Batch vision marking on the real main window with canned vision results: a rectangle drawn, the
// batch marking mode chosen on the marking panel, three workpieces found, Mark (F2). The job the
// controller ran holds the three copies and nothing of the design, and afterwards the document
// saves exactly as it did before the marking.

#include "MarkWindowFixture.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "VisionScript.h"
#include "core/settings/UiParam.h"
#include "mark/Job.h"
#include "panels/marking/MarkSet.h"
#include "panels/marking/VisionMarkStatusDlg.h"
#include "widgets/controls/CComboBox.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

using namespace marktest;
using visiontest::match;

class TestVisionWindow : public QObject, OnMarkWindow {
    Q_OBJECT

    visiontest::VisionScript vision;

private slots:
    void initTestCase()
    {
        // Loaded before the window: the marking panel then finds the module there.
        vision.load();
        editDefaultSet([](ZurLaserSet& l) {
            l.bVision = true;
            l.startMarkGpi = GpiPar();
        });
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.extMarkerPar.rotMoveParExt.axset.pitchPulse = 1000;
        set.extMarkerPar.rotMoveParExt.axset.screwPitch = 4.0f;
        set.extMarkerPar.rotMoveParExt.axset.lEnable = false;
        set.extMarkerPar.rotMoveParExt.runS = 2000.0f;
        ZurParamMgr::instance()->setZurParam(set, 0);
        openWindow();
    }

    void cleanupTestCase() { Boxes::remove(); }

    void markThreeWorkpieces()
    {
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        dragRectangle(view); // (-10, -5) to (10, 5)
        const ZurDocPtr doc = scene->doc();
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        const QRectF design(-10, -5, 20, 10);

        MarkSet* panel = window->markSet();
        panel->refreshMarkModes();
        auto* modes = panel->findChild<CComboBox*>(QStringLiteral("comboMark"));
        QVERIFY(modes->findData(5) >= 0);
        modes->setCurrentIndex(modes->findData(5));
        QCOMPARE(UiParam::get().markType, 5);

        const QDir folder(quorix::test::tempRoot());
        const QString before = folder.filePath(QStringLiteral("before.orzr"));
        const QString after = folder.filePath(QStringLiteral("after.orzr"));
        QCOMPARE(doc->saveAs(before.toStdWString()), kErrSuccess);

        // Three workpieces at the first still, none after.
        const QList<QPointF> at {{30, 0}, {-30, 0}, {0, 30}};
        vision.script({{match(30, 0, 0), match(-30, 0, 0), match(0, 30, 0)}});
        for (int i = 0; i < VisionMarkStatusDlg::kMaxMisses; ++i)
            quorix::test::expectCritical(
                QRegularExpression(QStringLiteral("VisionMark2, line:\\d+ MatchTarget error\\.")));
        sim->clearRunJobs();
        boxes.seen.clear();
        QString ended;
        // The loop runs inside the dialog's modal loop (stills wait in loops of their own): the
        // dialog is watched from a timer, not from a loop of the test's.
        OnModal<VisionMarkStatusDlg> loop([&](VisionMarkStatusDlg* d) {
            auto* watch = new QTimer(d);
            QObject::connect(watch, &QTimer::timeout, d, [d, &ended] {
                if (!d->isLoopEnded())
                    return;
                ended = d->findChild<QLabel*>(QStringLiteral("lb_status"))->text();
                d->reject();
            });
            watch->start(20);
        });
        vision.camera->exposureAuto = true;

        QTest::keyClick(window, Qt::Key_F2);

        QVERIFY(loop.seen());
        QCOMPARE(ended, QCoreApplication::translate("VisionMarkStatusDlg", "连续5次未找到数据自动停止打标"));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        const std::vector<MarkJob> jobs = sim->runJobs();
        QCOMPARE(jobs.size(), size_t(1));
        QList<int> perCopy {0, 0, 0};
        for (const JobVector& v : jobs.back().vectors) {
            if (v.kind != JobKind::Mark && v.kind != JobKind::Dot)
                continue;
            const QPointF a(v.x0, v.y0), b(v.x1, v.y1);
            int copy = -1;
            for (int i = 0; i < at.size(); ++i) {
                const QRectF box = design.translated(at[i]).adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
                if (box.contains(a) && box.contains(b))
                    copy = i;
            }
            QVERIFY2(copy >= 0,
                     qPrintable(QStringLiteral("marked %1,%2 - %3,%4").arg(v.x0).arg(v.y0).arg(v.x1).arg(v.y1)));
            ++perCopy[copy];
        }
        QVERIFY(perCopy[0] > 0);
        QCOMPARE(perCopy, (QList<int> {perCopy[0], perCopy[0], perCopy[0]}));
        QCOMPARE(boxes.seen, QStringList());

        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(doc->saveAs(after.toStdWString()), kErrSuccess);
        QFile first(before), second(after);
        QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        QVERIFY(first.size() > 0);
        QVERIFY(first.readAll() == second.readAll());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionWindow test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_window.moc"
