// The status strip of the real main window after a run on the simulated controller: it shows from
// the start, and once Mark (F2) has marked three parts it says 3 parts, a marking time, that the run
// is done and a Total counted on by three, so that the user sees that the job ran although the
// marking window closes by itself.

#include "MarkWindowFixture.h"

#include "DeviceRecorder.h"
#include "TestRun.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/MesObject.h"
#include "shell/StatusDock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

#include <atomic>

using namespace marktest;

class TestStatusStrip : public QObject, OnMarkWindow {
    Q_OBJECT

    QLineEdit* field(const char* name) const
    {
        auto* edit = window->statusDock()->findChild<QLineEdit*>(QLatin1String(name));
        if (!edit)
            qFatal("no field %s", name);
        return edit;
    }

private slots:
    void initTestCase() { openWindow(3); }

    void cleanupTestCase() { Boxes::remove(); }

    void shownFromTheStart()
    {
        QVERIFY(window->statusBar()->isVisible());
        QVERIFY(window->statusDock()->isVisible());
        QVERIFY(field("edit_Part")->isVisible());
    }

    void threePartsMarkedShowThree()
    {
        DocViewDock* dock = window->docViewDock();
        QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        ZurPenArray pens = scene->doc()->getZurPenArray();
        for (ZurPenParam& p : pens) {
            p.runSpeed = 2000.0f;
            p.openDelay = p.shutDelay = p.endDelay = p.cornerDelay = 0;
        }
        scene->doc()->setZurPenArray(pens);
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(10);
        r->changeHeight(5);
        scene->doc()->addShape(ShapeList {r});

        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        const int total = field("edit_Count")->text().toInt();
        QVERIFY(markByF2(window, sim));
        // What the strip shows once the run is over: the parts, that the run is done, and the
        // total counted on by the run's parts.
        QTRY_COMPARE(field("edit_Part")->text(), QStringLiteral("3"));
        QCOMPARE(window->statusDock()->findChild<QLabel*>(QStringLiteral("label_msg"))->text(),
                 StatusDock::tr("标刻完成"));
        QTRY_COMPARE(field("edit_Count")->text(), QString::number(total + 3));
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).partTotal, total + 3);
        QVERIFY(window->statusDock()->isVisible());
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join('\n')));

        // A run in a second document counts on the same Total, shown once the run is done.
        DocSceneHandle second;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, second, view));
        QVERIFY(second != scene);
        second->doc()->setZurPenArray(pens);
        auto r2 = std::make_shared<RectangleEntity>("r2");
        r2->changeWidth(8);
        r2->changeHeight(4);
        second->doc()->addShape(ShapeList {r2});
        QVERIFY(markByF2(window, sim));
        QTRY_COMPARE(field("edit_Part")->text(), QStringLiteral("6"));
        QTRY_COMPARE(ZurParamMgr::instance()->getZurParam(0).partTotal, total + 6);
        QCOMPARE(field("edit_Count")->text(), QString::number(total + 6));

        // Its reset starts the count again.
        QTest::mouseClick(window->statusDock()->findChild<QPushButton*>(QStringLiteral("btn_Reset")), Qt::LeftButton);
        QCOMPARE(field("edit_Part")->text(), QStringLiteral("0"));
    }

    // A run of three parts read after each part: the strip counts the parts and says the marking
    // is done only once the run has ended, and never for a run stopped after its first part.
    void doneOnlyWhenTheRunEnds_data()
    {
        QTest::addColumn<bool>("stopAfterFirst");
        QTest::newRow("three parts") << false;
        QTest::newRow("stopped after the first part") << true;
    }
    void doneOnlyWhenTheRunEnds()
    {
        QFETCH(bool, stopAfterFirst);
        const DocSceneHandle scene = window->docViewDock()->currentDoc();
        QVERIFY(scene && scene->doc() && !scene->doc()->getShapeList().empty());
        QLabel* message = window->statusDock()->findChild<QLabel*>(QStringLiteral("label_msg"));
        QVERIFY(message);
        // The line moves on every 3 s: an earlier run's message has gone within two steps.
        QTRY_VERIFY_WITH_TIMEOUT(message->text().isEmpty(), 10000);
        QTest::mouseClick(window->statusDock()->findChild<QPushButton*>(QStringLiteral("btn_Reset")), Qt::LeftButton);

        // The stop comes from the controller's thread as the first part ends, before the second
        // begins, however busy the machine is.
        quorix::test::DeviceRecorder recorder;
        const std::shared_ptr<ZurClientProcess> listener = ZurClientProcess::createClient(&recorder);
        std::atomic<bool> stopped {false};
        if (stopAfterFirst)
            recorder.setHook([&](const quorix::test::DeviceEvent& e) {
                if (e.kind == quorix::test::DeviceEvent::Data && !stopped.exchange(true))
                    listener->stopMark(nullptr);
            });
        const auto unhook = qScopeGuard([&recorder] { recorder.setHook(nullptr); });

        // Read after each part and at the run's end, after the strip took the same event.
        MesObject* mes = CApp::instance()->mesObject();
        QStringList afterPart;
        QStringList partsShown;
        bool ended = false;
        const QMetaObject::Connection parts
            = connect(mes, &MesObject::signal_devMarkDataChanged, this, [&](DevPar, MarkDataType type) {
                  if (type != MarkDataType(1))
                      return;
                  afterPart << message->text();
                  partsShown << field("edit_Part")->text();
              });
        const QMetaObject::Connection end
            = connect(mes, &MesObject::signal_devMarkState, this,
                      [&](DevPar, MarkState state, MarkState, QString) { ended = ended || state == MarkStateReady; });
        const auto disconnectAll = qScopeGuard([&] {
            disconnect(parts);
            disconnect(end);
        });

        QVERIFY(markByF2(window, sim));
        QTRY_VERIFY(ended);
        const QString done = StatusDock::tr("标刻完成");
        // The strip shows the controller's count when it takes an event, which may already be
        // a later part's: one event a part, and the last shows them all.
        QCOMPARE(partsShown.size(), stopAfterFirst ? 1 : 3);
        QCOMPARE(partsShown.last(), stopAfterFirst ? QStringLiteral("1") : QStringLiteral("3"));
        if (stopAfterFirst)
            QVERIFY2(message->text() != done, qPrintable(message->text()));
        else
            QCOMPARE(message->text(), done);
        for (const QString& text : afterPart)
            QVERIFY2(text != done, "the strip said the run was done after a part");
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join('\n')));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestStatusStrip test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}
#include "tst_status_strip.moc"
