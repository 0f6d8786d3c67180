// A 2-D code with variable data from its property page to the machine, on the real main window:
// a QR code whose element list is one serial number from 1, shown by the property panel's 2-D
// code page, Mark (F2) with a count of 3 on the simulated controller; the
// last part's marked vectors, drawn as a picture, decode to "3".
// A text and a QR code placed with their tools get a serial number only through their property
// page (the flag ticked, the element added in the element dialog): the canvas shows it, the file
// keeps it, three marks send 1, 2 and 3 to the controller, and the reopened file goes on with 4.

#include "MarkWindowFixture.h"
#include "MarkedCode.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/QrCodeWidget.h"
#include "panels/properties/TextWidget.h"
#include "panels/properties/VarintSettingDialog.h"
#include "shape/CodeEntities.h"
#include "shape/TextEntity.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <cmath>

using namespace marktest;

namespace {

// The number a job marked with the text: the one of 1 to 9 whose outline, in the text's own font
// and place, is as long as the marked vectors.
QString markedNumber(const MarkJob& job, const ShapePtr& text)
{
    double marked = 0.0;
    for (const JobVector& v : job.vectors)
        if (v.kind == JobKind::Mark)
            marked += std::hypot(double(v.x1) - v.x0, double(v.y1) - v.y0);
    for (int n = 1; n <= 9; ++n) {
        auto probe = std::dynamic_pointer_cast<TextEntity>(text->clone(false));
        probe->changeEnableDataSource(false);
        probe->changeContent(std::to_wstring(n), 0);
        const double expected = outlineLength(probe);
        if (std::abs(expected - marked) <= 1e-3 * expected + 1e-2)
            return QString::number(n);
    }
    return QStringLiteral("<%1 mm marked>").arg(marked);
}

// The QR code a job marked, read back.
QString markedCode(const MarkJob& job, const ShapePtr&)
{
    uint32_t shape = job.vectors.empty() ? 0 : job.vectors.front().shape;
    for (const JobVector& v : job.vectors) {
        if (v.kind == JobKind::Mark) {
            shape = v.shape;
            break;
        }
    }
    return decode(renderOutlines(markedPaths(job, shape)));
}

QStringList rows(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

class TestCodePageMarking : public QObject, OnMarkWindow {
    Q_OBJECT

private slots:
    void initTestCase() { openWindow(3); }

    void cleanupTestCase() { Boxes::remove(); }

    void serialNumberCodeMarkedThreeTimes()
    {
        DocViewDock* dock = window->docViewDock();
        QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());

        auto code = std::make_shared<QRcodeEntity>("q", L"fixed");
        code->changeHeight(20);
        scene->doc()->addShape(ShapeList {code});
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
        QVERIFY(markByF2(window, sim));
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

    void serialNumberThroughThePage_data()
    {
        QTest::addColumn<ToolType>("tool");
        QTest::addColumn<bool>("isText");
        QTest::newRow("text") << ToolType::Text << true;
        QTest::newRow("qr code") << ToolType::QRBar << false;
    }

    // The user's way: the tool places the object, its page shows, "Enable variable text" is
    // ticked and a serial number from 1 to 9999 is added in the element dialog.
    void serialNumberThroughThePage()
    {
        QFETCH(ToolType, tool);
        QFETCH(bool, isText);
        const auto marked = isText ? &markedNumber : &markedCode;
        // One part a mark.
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        const int partsBefore = set.markCtrl.count;
        set.markCtrl.count = 1;
        ZurParamMgr::instance()->setZurParam(set, 0);

        DocViewDock* dock = window->docViewDock();
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        DrawToolInteractive::instance()->setTool(tool);
        leftClick(view, QPointF(-10, 5));
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
        const ShapePtr shape = scene->doc()->getShapeList().front();
        const QSharedPointer<InteractiveObject> object = scene->objectOf(shape.get());
        QVERIFY(object);
        const auto readable = std::dynamic_pointer_cast<VeriableEntity>(shape);
        QVERIFY(readable);
        // What the canvas draws and the machine marks.
        const auto shown
            = [](const std::shared_ptr<VeriableEntity>& e) { return QString::fromStdWString(e->getShowContent()); };

        scene->selectObject(object, true);
        ObjPropertyWidget* panel = dock->propertyWidget();
        QTRY_VERIFY(isText ? bool(qobject_cast<TextWidget*>(panel->currentPage()))
                           : bool(qobject_cast<QrCodeWidget*>(panel->currentPage())));
        QWidget* page = panel->currentPage();
        auto* variable = page->findChild<QCheckBox*>(QStringLiteral("check_variable"));
        auto* add = page->findChild<QPushButton*>(QStringLiteral("btn_var_add"));
        auto* list = page->findChild<QListWidget*>(QStringLiteral("list_variant"));
        QVERIFY(variable && add && list);
        QTest::mouseClick(variable, Qt::LeftButton, Qt::NoModifier, QPoint(6, variable->height() / 2));
        QVERIFY(variable->isChecked());
        // Shown and laid out: a click lands on the button only once it has its size.
        QTRY_VERIFY(add->isVisible() && !add->size().isEmpty());

        QStringList dialogs;
        DialogAnswerHook::setForTests([&dialogs](const BoxRequest& r) {
            auto* dialog = qobject_cast<VarintSettingDialog*>(r.box);
            if (!dialog)
                return int(CMessageBox::Ok);
            dialogs << dialog->windowTitle();
            const QList<QRadioButton*> types = dialog->findChildren<QRadioButton*>();
            for (QRadioButton* type : types)
                if (type->text() == QLatin1String("Sequence"))
                    QTest::mouseClick(type, Qt::LeftButton, Qt::NoModifier, QPoint(6, type->height() / 2));
            QWidget* numbers = dialog->findChild<QWidget*>(QStringLiteral("VariantSerialNumberWidget"));
            if (!numbers || !numbers->isVisible())
                return 0;
            for (const auto& [name, value] : {std::pair<const char*, const char*> {"edit_startIndex", "1"},
                                              {"edit_currentIndex", "1"},
                                              {"edit_increment", "1"},
                                              {"edit_endIndex", "9999"}}) {
                auto* edit = numbers->findChild<QLineEdit*>(QLatin1String(name));
                if (!edit)
                    return 0;
                edit->selectAll();
                QTest::keyClicks(edit, QLatin1String(value));
            }
            return 1;
        });
        QTest::mouseClick(add, Qt::LeftButton);
        boxes.install();
        QCOMPARE(dialogs.size(), 1);

        // The list, the canvas and the document hold the number.
        QCOMPARE(rows(list), QStringList {QStringLiteral("Sequence:1")});
        QCOMPARE(shown(readable), QStringLiteral("1"));
        QCOMPARE(scene->doc()->getDsEntityList(shape).size(), size_t(1));
        // Selecting it again shows the element again.
        scene->selectObject(object, false);
        scene->selectObject(object, true);
        QTRY_COMPARE(rows(list), QStringList {QStringLiteral("Sequence:1")});

        // The file keeps the source the shape names.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("serial.orzr"));
        QVERIFY(dock->saveAsPath(scene, path));
        const QJsonObject file = readJson(path);
        const QJsonArray sources = file.value(QStringLiteral("dataSources")).toArray();
        QCOMPARE(sources.size(), 1);
        const QJsonObject record = file.value(QStringLiteral("shapes")).toArray().at(0).toObject();
        QCOMPARE(record.value(QStringLiteral("EnableDataSource")).toBool(), true);
        const QByteArray key = QByteArray::fromStdString(scene->doc()->getDsEntityList(shape)[0].first);
        QVERIFY(!key.isEmpty());
        QVERIFY2(QJsonDocument(record).toJson().contains(key), "the shape names its source");
        QVERIFY2(QJsonDocument(sources.at(0).toObject()).toJson().contains(key), "the source has its key");

        // Three marks: the controller gets 1, 2 and 3; the canvas shows the next number.
        const auto markOnce = [this]() -> MarkJob {
            sim->clearRunJobs();
            OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
            QTest::keyClick(window, Qt::Key_F2);
            if (!waitFor([this] { return !sim->runJobs().empty() && sim->markState() == int(MarkStateReady); }))
                return MarkJob();
            QCoreApplication::processEvents();
            return sim->lastJob();
        };
        QStringList values;
        for (int i = 0; i < 3; ++i)
            values << marked(markOnce(), shape);
        QCOMPARE(values, (QStringList {"1", "2", "3"}));
        QTRY_COMPARE(shown(readable), QStringLiteral("4"));
        QTRY_COMPARE(rows(list), QStringList {QStringLiteral("Sequence:4")});

        // Saved and opened again, the count goes on.
        QVERIFY(dock->saveDocument(scene));
        QVERIFY(dock->closeDoc(QString::fromStdString(scene->uuid())));
        QVERIFY(dock->openDoc(path, false));
        const DocSceneHandle reopened = dock->currentDoc();
        QVERIFY(reopened && reopened->doc() && reopened->doc() != scene->doc());
        const auto again = std::dynamic_pointer_cast<VeriableEntity>(reopened->doc()->getShapeList().front());
        QVERIFY(again);
        QCOMPARE(shown(again), QStringLiteral("4"));
        QCOMPARE(marked(markOnce(), again), QStringLiteral("4"));

        set.markCtrl.count = partsBefore;
        ZurParamMgr::instance()->setZurParam(set, 0);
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
