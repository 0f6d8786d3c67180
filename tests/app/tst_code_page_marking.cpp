// A 2-D code with variable data from its property page to the machine, on the real main window:
// a QR code whose element list is one serial number from 1, shown by the property panel's 2-D
// code page, Mark (F2) with a count of 3 on the simulated controller; the
// last part's marked vectors, drawn as a picture, decode to "3".

#include "MarkWindowFixture.h"
#include "MarkedCode.h"

#include "DocViewDock.h"
#include "MainWindowKEV.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "draw/QrCodeObject.h"
#include "draw/drawtool/DrawToolInteractive.h"
#include "kev/MarkMgrDlgKEV.h"
#include "kev/MarkStatusDlg.h"
#include "mark/Job.h"
#include "property/ObjPropertyWidget.h"
#include "property/QrCodeWidget.h"
#include "shape/CodeEntities.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <cmath>

using namespace marktest;

class TestCodePageMarking : public QObject {
    Q_OBJECT

    MainWindow* window = nullptr;
    std::shared_ptr<ZurSimController> sim;
    Boxes boxes;

private slots:
    void initTestCase()
    {
        boxes.install();
        openWindowOnSimulator(window, sim, 3);
    }

    void cleanupTestCase() { Boxes::remove(); }

    void serialNumberCodeMarkedThreeTimes()
    {
        DocViewDock* dock = window->docViewDock();
        QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());

        auto code = std::make_shared<QRcodeEntity>("q", L"fixed");
        code->changeHeight(20);
        scene->doc()->addShape(ShapeList{code});
        scene->syncFromDoc(ObjectList());
        const auto object = scene->objectOf(code.get()).dynamicCast<QrCodeObject>();
        QVERIFY(object);
        auto serial = std::make_shared<SequenceDataEntity>(kDataSourceSequence);
        SequenceDataParam numbers = serial->getParam();
        numbers.startIndex = numbers.currentIndex = 1;
        numbers.leadZero = false;
        serial->changeParam(numbers);
        DataSourceEntityList elements;
        elements.append(serial->uuid(), serial);
        object->setDsEntityList(elements);
        DS_QrCode record = object->qrCodeParam();
        record.enableDataSource = true;
        object->setQrCodeParam(record);
        // The edit replaced the document's code with its new version.
        QCOMPARE(QString::fromStdWString(scene->doc()->getDsEntityList(object->sdk_shape()).getContent()),
                 QStringLiteral("1"));

        // The property panel's 2-D code page shows the variable data, and finishing the content
        // box there changes nothing.
        const int steps = int(scene->doc()->getUndoList().size());
        scene->selectObject(object, true);
        ObjPropertyWidget* panel = dock->propertyWidget();
        QVERIFY(panel);
        QTRY_VERIFY(qobject_cast<QrCodeWidget*>(panel->currentPage()));
        auto* variable = panel->currentPage()->findChild<QCheckBox*>(QStringLiteral("check_variable"));
        QVERIFY(variable && variable->isChecked());
        auto* edit = panel->currentPage()->findChild<QPlainTextEdit*>(QStringLiteral("edit_content"));
        QVERIFY(edit);
        edit->setFocus();
        window->setFocus();
        QVERIFY(object->qrCodeParam().enableDataSource);
        QVERIFY(int(scene->doc()->getUndoList().size()) <= steps + 1);

        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel && markPanel->isEnabled());
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        QTest::keyClick(window, Qt::Key_F2);
        QVERIFY(status.seen());
        QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateReady); }));
        const MarkJob job = sim->lastJob();
        QVERIFY(!job.vectors.empty());
        uint32_t shape = job.vectors.front().shape;
        for (const JobVector& v : job.vectors) {
            if (v.kind == JobKind::Mark) {
                shape = v.shape;
                break;
            }
        }
        QCOMPARE(decode(renderOutlines(markedPaths(job, shape))), QStringLiteral("3"));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestCodePageMarking test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_code_page_marking.moc"
