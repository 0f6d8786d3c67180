// Texts, bar codes and 2-D codes on the canvas and the tools that place them: the objects' records
// against their entities and the document (one undo step per edit, variable data sent only when
// enabled, GS1 normalised, a scratch check that changes nothing), the text content dialog opened by
// a double click, the text, code, delay, axis and circle tools, and the seal and component tools
// with missing, corrupt and foreign files.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/AxisObject.h"
#include "canvas/items/BarCodeObject.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/TextObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/CircleTool.h"
#include "canvas/tools/ComponentTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "canvas/tools/SealTool.h"
#include "canvas/tools/TextTool.h"
#include "core/translations/Translate.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/dialogs/TextSetDialog.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::near;
using quorix::test::rangeOf;

// Every test here works on this one shared tool registry. The current tool and the file paths
// given to the seal and component tools outlive a test's document, so init() and cleanup() have to
// put them back.
DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

// A document in a view at zoom 4; the registry activates tools on its scene. `at` is the scene
// point the tools see for a mouse position (the pixel's point).
struct DocCanvas : kit::CanvasFixture {
    // Delivers the double-click event by itself, without the press and release a real mouse sends
    // before it. The tests that use it therefore cover the reaction to the double click and not
    // the selection made by a first click.
    void doubleClick(const QPointF& p) { send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton); }
    // Adds the object's entity through the scene (named, default pen) and returns the object the
    // scene shows for it.
    QSharedPointer<InteractiveObject> add(const QSharedPointer<InteractiveObject>& object)
    {
        scene->addObject(object, false);
        // The lookup goes by the entity's address. Callers must go on with the returned object,
        // because that is the one the scene keeps for the entity, whether or not it is the one
        // passed in.
        return scene->objectOf(object->sdk_shape().get());
    }
};

// The one new shape of a creating gesture: of the kind, named after it, the only selected shape,
// added in one undo step, with the pick tool current again.
ShapePtr checkAdded(const DocCanvas& canvas, int undoBefore, ShapeType type)
{
    const ShapeList list = canvas.shapes();
    // The QtTest check macros leave a function with a plain return, which does not fit a function
    // that returns a shape. Problems are therefore logged and reported as null, and the caller has
    // to verify the result. Exactly one shape is accepted, so the helper suits only the first
    // shape placed in an empty document.
    if (list.size() != 1) {
        qWarning() << "shapes:" << list.size();
        return nullptr;
    }
    const ShapePtr e = list.front();
    const QString name = QString::fromStdString(e->getName());
    const QString prefix = Translate::shapeTypeName(type);
    // The name is compared by its beginning, so a suffix after the kind's name is allowed. The
    // selection is checked from both sides: the shape says it is selected, and the document counts
    // one selected shape. The last term turns the shared pointer into a bool and fails if the
    // scene has no object for the entity.
    const bool ok = e->type() == type && name.startsWith(prefix) && canvas.undoSteps() == undoBefore + 1
                    && e->isSelected() && canvas.doc->getSelectedShapes().size() == 1
                    && tools()->currentType() == ToolType::Pick && canvas.scene->objectOf(e.get());
    if (!ok) {
        qWarning() << "type" << e->type() << "name" << name << "undo" << canvas.undoSteps() << undoBefore << "tool"
                   << toolValue(tools()->currentType());
        return nullptr;
    }
    return e;
}

// Creates the object on its own, outside any scene or document. A kind other than these three
// gives null, which DocCanvas::add() would dereference, so the data rows must stay within text,
// bar code and 2-D code.
QSharedPointer<InteractiveObject> makeReadable(int shapeType)
{
    switch (shapeType) {
    case kShapeText:
        return QSharedPointer<TextObject>::create(nullptr);
    case kShapeBarcode:
        return QSharedPointer<BarCodeObject>::create(nullptr);
    case kShapeQRcode:
        return QSharedPointer<QrCodeObject>::create(nullptr);
    default:
        return nullptr;
    }
}

QString contentOf(const ShapePtr& e)
{
    // The cast fails for shapes without content, such as rectangles, and the result is then an
    // empty string. A caller cannot tell that apart from a readable shape whose content is empty.
    const auto readable = std::dynamic_pointer_cast<VeriableEntity>(e);
    return readable ? QString::fromStdWString(readable->getContent(0)) : QString();
}

// A fixed-text source under a fresh key.
std::shared_ptr<DataSourceEntity> fixedSource()
{
    SdkError err = 0;
    return ZurDoc::createDataSource(kDataSourceFixed, err);
}

// A document file of three rectangles side by side: 10 x 5 at x = 0, 20, 40.
QString writeThreeRectangles(const QString& path)
{
    auto source = std::make_shared<ZurDoc>();
    for (int i = 0; i < 3; ++i) {
        // The names R0, R1 and R2 tell the rectangles apart after loading: a placed copy called R0
        // must have come from the first one.
        auto r = std::make_shared<RectangleEntity>("R" + std::to_string(i));
        r->changeWidth(10);
        r->changeHeight(5);
        r->translate(20.0 * i, 0);
        source->addShape(ShapeList {r});
    }
    // An empty string reports a failed save. Callers check for it first, since an empty path given
    // to a tool would mean that no file was chosen and would test something else.
    return source->saveAs(path.toStdWString()) == kErrSuccess ? path : QString();
}

// The range of the first shape of a document file, read on its own.
QRectF firstShapeRange(const QString& path)
{
    SdkError err = 0;
    const ZurDocPtr doc = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
    if (!doc || doc->getShapeList().empty())
        return QRectF();
    // The range is copied out before the document is closed. Closing matters to the callers:
    // placesFirstShapeAsCopy() later goes through the open documents and fails if one still has
    // this path.
    const QRectF r = rangeOf(doc->getShapeList().front());
    ZurDocMgr::instance()->closeDoc(doc);
    return r;
}

// The tools that place the first shape of a document file.
QString filePathOf(ToolType tool)
{
    if (auto* seal = dynamic_cast<SealTool*>(tools()->tool(tool)))
        return seal->filePath();
    if (auto* component = dynamic_cast<ComponentTool*>(tools()->tool(tool)))
        return component->filePath();
    // A text that is neither empty nor a usable path. If the registry holds no seal or component
    // tool under this type, comparisons with a path or with an empty string both fail and the
    // message shows why.
    return QStringLiteral("<no tool>");
}

void setFilePathOf(ToolType tool, const QString& path)
{
    // The two tools are tried by their own classes, each with its own setter. For any other tool
    // type neither cast succeeds and the call does nothing.
    if (auto* seal = dynamic_cast<SealTool*>(tools()->tool(tool)))
        seal->setFilePath(path);
    if (auto* component = dynamic_cast<ComponentTool*>(tools()->tool(tool)))
        component->setFilePath(path);
}

QString missingText(ToolType tool)
{
    // The expected text goes through the same translation lookup in the QObject context, so the
    // comparison does not depend on the language loaded. Every type other than Seal gets the
    // component text.
    return tool == ToolType::Seal ? QObject::tr("Seal file does not exist!")
                                  : QObject::tr("Component file does not exist!");
}

// Message boxes answered with their first button and recorded.
struct Boxes {
    QList<BoxRequest> seen;
    // The hook keeps a pointer to this object, so the object must stay alive while boxes can still
    // open. cleanup() takes the hook out again after the test.
    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen << r;
            // The buttons form a bit mask, and the order of this list decides the answer: a box
            // with Yes and No is answered Yes, one with Ok and Cancel is answered Ok. A request
            // with none of the four gets 0, the value the content dialog test uses for cancelling.
            for (int code : {CMessageBox::Ok, CMessageBox::Yes, CMessageBox::No, CMessageBox::Cancel})
                if (r.buttons & code)
                    return code;
            return 0;
        });
    }
};

} // namespace

// Tests that need a document build their own DocCanvas, so shapes and undo steps start afresh for
// each data row. What they share is the tool registry, the dialog hook, the panel handlers and the
// temporary directory. Expected undo counts are either absolute on a fresh canvas or relative to a
// count taken just before the edit.
class TestTextObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructedAlone_data();
    void constructedAlone();
    void setContentIsOneUndoStep_data();
    void setContentIsOneUndoStep();
    void textRecordPlacesAndSendsSources();
    void codeRecordSendsSourcesOnlyWhenEnabled_data();
    void codeRecordSendsSourcesOnlyWhenEnabled();
    void gs1KeptForDataMatrixOnly_data();
    void gs1KeptForDataMatrixOnly();
    void codeWithoutDocument_data();
    void codeWithoutDocument();
    void codeEditReportsTheDocumentsRefusal_data();
    void codeEditReportsTheDocumentsRefusal();
    void checkParamChangesNothing_data();
    void checkParamChangesNothing();

    void doubleClickEditsContent_data();
    void doubleClickEditsContent();
    void doubleClickOnVariableTextOpensNothing();

    void textTool();
    void qrCodeTool();
    void barCodeTool();
    void iconTools_data();
    void iconTools();
    void circleDrag();

    void placesFirstShapeAsCopy_data();
    void placesFirstShapeAsCopy();
    void missingFileKeepsTool_data();
    void missingFileKeepsTool();
    void unreadableOrForeignFile_data();
    void unreadableOrForeignFile();
    void droppedComponent();

private:
    // One directory serves the whole run and is removed with the test object. Files written by
    // earlier rows stay in it, so a test that needs a missing file must use a name no other row
    // writes.
    QTemporaryDir m_dir;
};

void TestTextObjects::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip all the tests, which is wanted here: without
    // the directory or one of the tools they would fail later with less telling messages. A
    // missing tool is reported by its number.
    QVERIFY(m_dir.isValid());
    for (ToolType type : {ToolType::Text, ToolType::QRBar, ToolType::Bar, ToolType::Circle, ToolType::Delay,
                          ToolType::Axis, ToolType::Seal, ToolType::Component})
        QVERIFY2(tools()->tool(type), qPrintable(QString::number(toolValue(type))));
    // The pick tool's context menu (after a right click ends a gesture) never opens.
    PickTool::setMenuHookForTests([](QMenu&) { return nullptr; });
}

void TestTextObjects::init()
{
    // QtTest calls this before each data row as well as before each plain test, so choosing a tool
    // at the start of a test is a real change away from the pick tool.
    tools()->setTool(ToolType::Pick);
}

void TestTextObjects::cleanup()
{
    tools()->setTool(ToolType::Pick);
    // Hooks and handlers installed by a test capture its local variables by reference. They must
    // not be left in place for the next test, when those variables no longer exist.
    DialogAnswerHook::setForTests({});
    SealTool::setPanelVisibilityHandler({});
    ComponentTool::setPanelVisibilityHandler({});
    // The paths belong to the shared tools and not to a document. missingFileKeepsTool() begins
    // with a click that counts on there being no path, so a path left over from an earlier row
    // would change its result.
    setFilePathOf(ToolType::Seal, QString());
    setFilePathOf(ToolType::Component, QString());
}

// ---- Objects -------------------------------------------------------------------------------------

void TestTextObjects::constructedAlone_data()
{
    QTest::addColumn<int>("shapeType");
    // The expected item types are written as plain numbers instead of being read from the classes,
    // so a changed type number fails here.
    QTest::addColumn<int>("itemType");
    QTest::newRow("text") << int(kShapeText) << 65543;
    QTest::newRow("bar code") << int(kShapeBarcode) << 65544;
    QTest::newRow("2-D code") << int(kShapeQRcode) << 65545;
}

void TestTextObjects::constructedAlone()
{
    QFETCH(int, shapeType);
    QFETCH(int, itemType);
    const QSharedPointer<InteractiveObject> object = makeReadable(shapeType);
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    QVERIFY(readable);
    QCOMPARE(object->type(), itemType);
    // Kept so that the two refused changes below can be checked by address: the object must still
    // hold this very entity, not an equal one.
    const ShapePtr own = object->sdk_shape();
    QVERIFY(own);
    QCOMPARE(int(own->type()), shapeType);
    // Outside a document the name is exactly the name of the kind. checkAdded() compares only the
    // beginning for shapes that a tool has put into a document.
    QCOMPARE(QString::fromStdString(own->getName()), Translate::shapeTypeName(quint8(shapeType)));
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));

    // Outside a document a content change changes nothing.
    readable->setContent(QStringLiteral("OTHER"));
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));
    QCOMPARE(object->sdk_shape(), own);

    // An entity of another kind is refused.
    object->sdk_setShape(std::make_shared<RectangleEntity>("r"));
    QCOMPARE(object->sdk_shape(), own);
}

void TestTextObjects::setContentIsOneUndoStep_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::newRow("text") << int(kShapeText);
    QTest::newRow("bar code") << int(kShapeBarcode);
    QTest::newRow("2-D code") << int(kShapeQRcode);
}

void TestTextObjects::setContentIsOneUndoStep()
{
    QFETCH(int, shapeType);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(makeReadable(shapeType));
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    QVERIFY(readable);
    const ShapePtr entity = object->sdk_shape();
    // Adding the object may itself count as a step, so the expectations below are relative to this
    // number.
    const int steps = canvas.undoSteps();

    // The same string is still an edit of its own.
    readable->setContent(QStringLiteral("TEXT"));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));

    readable->setContent(QStringLiteral("NEW42"));
    QCOMPARE(canvas.undoSteps(), steps + 2);
    QCOMPARE(readable->content(), QStringLiteral("NEW42"));
    // Read from the document's own shape list and not through the object, which shows that the
    // edit reached the document.
    QCOMPARE(contentOf(canvas.shapes().front()), QStringLiteral("NEW42"));
    // The object stays bound to the entity the document holds.
    QCOMPARE(object->sdk_shape(), entity);
    QCOMPARE(canvas.scene->objectOf(entity.get()), object);

    // Two edits were made, to TEXT and then to NEW42. One undo takes back the second, which leaves
    // the content of the first.
    canvas.scene->undo();
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));
}

void TestTextObjects::textRecordPlacesAndSendsSources()
{
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(QSharedPointer<TextObject>::create(nullptr));
    auto* text = qobject_cast<TextObject*>(object.data());
    const auto entity = std::static_pointer_cast<TextEntity>(object->sdk_shape());
    const int steps = canvas.undoSteps();

    // Size, content and data source are all changed in this local record and handed over together
    // by setTextParam(). That is why three changes add up to one undo step.
    DS_Text record = text->textParam();
    QCOMPARE(QString::fromStdWString(record.content), QStringLiteral("TEXT"));
    QVERIFY(record.textParam.changeFontSize(8) == kErrSuccess);
    record.content = L"Placed";
    const std::shared_ptr<DataSourceEntity> source = fixedSource();
    QVERIFY(source);
    // The list is keyed by the source's uuid, and the same uuid is used below to find the source
    // in the document. The record's enableDataSource is left as it was read; for codes that flag
    // decides whether sources are sent, as codeRecordSendsSourcesOnlyWhenEnabled() checks.
    record.dataSourceList.append(source->uuid(), source);
    text->setTextParam(record, QPointF(12, 7));

    QCOMPARE(canvas.undoSteps(), steps + 1);
    QCOMPARE(entity->getFontSize(), 8.0f);
    QCOMPARE(QString::fromStdWString(entity->getContent()), QStringLiteral("Placed"));
    // The anchor lands on the point after the new size was applied.
    QVERIFY(near(entity->getAnchorPoint(), QPointF(12, 7), 1e-6));
    // The entity names the record's sources; the document holds them.
    QCOMPARE(entity->getDataSources(), record.dataSourceList.getDsIdList());
    QVERIFY(canvas.doc->getDataSource(source->uuid()));
    QCOMPARE(canvas.doc->getDsEntityList(entity).getDsIdList(), record.dataSourceList.getDsIdList());
    // The object reads them back with its entity.
    QCOMPARE(text->dsEntityList().getDsIdList(), record.dataSourceList.getDsIdList());
    QCOMPARE(text->textParam().dataSourceList.getDsIdList(), record.dataSourceList.getDsIdList());
}

void TestTextObjects::codeRecordSendsSourcesOnlyWhenEnabled_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<bool>("enable");
    QTest::newRow("bar code, variable data off") << int(kShapeBarcode) << false;
    QTest::newRow("bar code, variable data on") << int(kShapeBarcode) << true;
    QTest::newRow("2-D code, variable data off") << int(kShapeQRcode) << false;
    QTest::newRow("2-D code, variable data on") << int(kShapeQRcode) << true;
}

void TestTextObjects::codeRecordSendsSourcesOnlyWhenEnabled()
{
    QFETCH(int, shapeType);
    QFETCH(bool, enable);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(makeReadable(shapeType));
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    const std::shared_ptr<DataSourceEntity> source = fixedSource();
    DataSourceEntityList list;
    list.append(source->uuid(), source);
    // Gives the source to the object before the record is read. Whether it reaches the document is
    // decided by the record written below, and the step count is taken afterwards so that this
    // call cannot affect it.
    readable->setDsEntityList(list);
    const int steps = canvas.undoSteps();

    if (shapeType == kShapeBarcode) {
        auto* code = static_cast<BarCodeObject*>(readable);
        DS_BarCode record = code->barCodeParam();
        record.enableDataSource = enable;
        QCOMPARE(code->setBarCodeParam(record), kErrSuccess);
    } else {
        auto* code = static_cast<QrCodeObject*>(readable);
        DS_QrCode record = code->qrCodeParam();
        record.enableDataSource = enable;
        QCOMPARE(code->setQrCodeParam(record), kErrSuccess);
    }
    // Writing the record is one step in both cases, also when the flag is off and no source goes
    // along.
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // With the flag off the lookup by uuid must come back empty: the source stays with the object
    // and the document does not learn of it.
    QCOMPARE(bool(canvas.doc->getDataSource(source->uuid())), enable);
    QCOMPARE(std::static_pointer_cast<VeriableEntity>(object->sdk_shape())->getEnableDataSource(), enable);
}

void TestTextObjects::gs1KeptForDataMatrixOnly_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("kept");
    // Both rows use the same valid GS1 content, so only the code type can make the difference.
    // Identifier 01 takes 14 digits, the last one a check digit: weighting 1234567890123 by 3, 1,
    // 3 and so on gives 109, and 1 completes it to 110.
    QTest::newRow("QR") << 58 << "[01]12345678901231" << false;
    QTest::newRow("Data Matrix") << 71 << "[01]12345678901231" << true;
}

void TestTextObjects::gs1KeptForDataMatrixOnly()
{
    QFETCH(int, codeType);
    QFETCH(QString, content);
    QFETCH(bool, kept);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(QSharedPointer<QrCodeObject>::create(nullptr));
    auto* code = qobject_cast<QrCodeObject*>(object.data());
    DS_QrCode record = code->qrCodeParam();
    record.codeType = codeType;
    record.content = content.toStdWString();
    record.gs1 = true;
    record.gsSeparator = true;
    record.gsBrackets = true;
    code->setQrCodeParam(record);
    const auto entity = std::static_pointer_cast<QRcodeEntity>(object->sdk_shape());
    QCOMPARE(entity->getCodeType(), codeType);
    // All three flags were set in the record. For a QR code the GS1 flag and the separator flag
    // are cleared together, while the bracket flag stays set for both code types.
    QCOMPARE(entity->isGS1(), kept);
    QCOMPARE(entity->isGSSepar(), kept);
    QVERIFY(entity->isGSBrackets());
    // The record read back shows the adjusted value and not the one written, so an editor that
    // reloads it sees what the entity really holds.
    QCOMPARE(code->qrCodeParam().gs1, kept);
}

namespace {

// Writes a record with the content "OTHER" through the object's own kind; the object's result.
SdkError writeOtherContent(ReadableObject* readable)
{
    // The object's class selects the record type. Whatever is not a bar code is taken for a 2-D
    // code without another check, so a text object must not be passed in.
    if (auto* bar = qobject_cast<BarCodeObject*>(readable)) {
        DS_BarCode record = bar->barCodeParam();
        record.content = L"OTHER";
        return bar->setBarCodeParam(record);
    }
    auto* qr = qobject_cast<QrCodeObject*>(readable);
    DS_QrCode record = qr->qrCodeParam();
    record.content = L"OTHER";
    return qr->setQrCodeParam(record);
}

} // namespace

void TestTextObjects::codeWithoutDocument_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::newRow("bar code") << int(kShapeBarcode);
    QTest::newRow("2-D code") << int(kShapeQRcode);
}

void TestTextObjects::codeWithoutDocument()
{
    QFETCH(int, shapeType);
    // Used as created and not added to a canvas, so there is no document to carry out the edit.
    // The write must return an error and leave the content alone.
    const QSharedPointer<InteractiveObject> object = makeReadable(shapeType);
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    QCOMPARE(writeOtherContent(readable), SdkError(0x230005));
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));
}

void TestTextObjects::codeEditReportsTheDocumentsRefusal_data()
{
    // QtTest finds the rows by the function's name, so sharing them with another test takes a data
    // function of its own that forwards the call.
    codeWithoutDocument_data();
}

// A code the document does not hold (here the object was handed a loose one) cannot be edited:
// the document's refusal comes back, and no undo step is made.
void TestTextObjects::codeEditReportsTheDocumentsRefusal()
{
    QFETCH(int, shapeType);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(makeReadable(shapeType));
    const QSharedPointer<InteractiveObject> loose = makeReadable(shapeType);
    // The object stays in the scene, but its entity is now one the document does not know. The
    // loose entity has to be of the same kind, because sdk_setShape() refuses any other, as
    // constructedAlone() checks.
    object->sdk_setShape(loose->sdk_shape());
    // Confirms that the swap was accepted. Otherwise the write below would go to the entity the
    // document holds and would say nothing about the refusal.
    QCOMPARE(object->sdk_shape(), loose->sdk_shape());
    const int steps = canvas.undoSteps();
    QCOMPARE(writeOtherContent(qobject_cast<ReadableObject*>(object.data())), kErrNotFound);
    QCOMPARE(canvas.undoSteps(), steps);
}

void TestTextObjects::checkParamChangesNothing_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("viaArgument"); // the content as the check's argument, not in the record
    QTest::addColumn<bool>("variable");
    QTest::addColumn<bool>("valid");
    QTest::newRow("Code 128") << int(kShapeBarcode) << 20 << "ABC-12" << false << false << true;
    QTest::newRow("EAN-13 letters") << int(kShapeBarcode) << 13 << "12A" << false << false << false;
    QTest::newRow("EAN-13 letters as argument") << int(kShapeBarcode) << 13 << "12A" << true << false << false;
    // An EAN-13 code has twelve data digits and a check digit, so twelve digits are complete
    // input. For 123456789012 the weighted sum is 92 and the check digit 8.
    QTest::newRow("EAN-13 digits as argument") << int(kShapeBarcode) << 13 << "123456789012" << true << false << true;
    // Turning variable data on does not excuse the fixed content: letters in an EAN-13 stay
    // invalid, and so does the empty QR content in the last row.
    QTest::newRow("EAN-13 letters, variable data on") << int(kShapeBarcode) << 13 << "12A" << false << true << false;
    QTest::newRow("QR") << int(kShapeQRcode) << 58 << "Quorix" << false << false << true;
    // The largest QR symbol takes 4296 alphanumeric characters, so 8000 letters cannot fit
    // whatever size or error correction is chosen.
    QTest::newRow("QR too long") << int(kShapeQRcode) << 58 << QString(8000, QLatin1Char('A')) << false << false
                                 << false;
    QTest::newRow("QR too long as argument")
        << int(kShapeQRcode) << 58 << QString(8000, QLatin1Char('A')) << true << false << false;
    QTest::newRow("QR empty, variable data on") << int(kShapeQRcode) << 58 << "" << false << true << false;
}

void TestTextObjects::checkParamChangesNothing()
{
    QFETCH(int, shapeType);
    QFETCH(int, codeType);
    QFETCH(QString, content);
    QFETCH(bool, viaArgument);
    QFETCH(bool, variable);
    QFETCH(bool, valid);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(makeReadable(shapeType));
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    const ShapePtr entity = object->sdk_shape();
    // Taken before the check, together with the step count and the changed flag, to compare
    // against afterwards. The flag is compared with its earlier value and not with false, because
    // adding the object may already have set it.
    const QRectF rangeBefore = rangeOf(entity);
    const int steps = canvas.undoSteps();
    const bool modified = canvas.doc->isContentChanged();

    SdkError result = kErrSuccess;
    // An absent argument is different from an empty one: nullopt makes the check use the record's
    // own content. In argument rows the record keeps TEXT, which is no EAN-13, so the row with
    // 123456789012 can pass only if the argument takes the place of the record's content.
    const std::optional<std::wstring> argument
        = viaArgument ? std::optional<std::wstring>(content.toStdWString()) : std::nullopt;
    if (shapeType == kShapeBarcode) {
        DS_BarCode record = static_cast<BarCodeObject*>(readable)->barCodeParam();
        record.codeType = codeType;
        record.enableDataSource = variable;
        if (!viaArgument)
            record.content = content.toStdWString();
        result = BarCodeObject::checkParam(record, argument);
    } else {
        DS_QrCode record = static_cast<QrCodeObject*>(readable)->qrCodeParam();
        record.codeType = codeType;
        record.enableDataSource = variable;
        if (!viaArgument)
            record.content = content.toStdWString();
        result = QrCodeObject::checkParam(record, argument);
    }
    // Only success or failure is compared. The particular error code of a refused record is not
    // fixed by this test.
    QCOMPARE(result == kErrSuccess, valid);
    // Object, entity and document stay as they were.
    QCOMPARE(object->sdk_shape(), entity);
    QCOMPARE(readable->content(), QStringLiteral("TEXT"));
    // 20 and 58 are the code types the new objects start with. The EAN-13 rows put 13 into the
    // record, so a check that wrote through to the entity would show up here.
    QCOMPARE(std::static_pointer_cast<CodeEntity>(entity)->getCodeType(), shapeType == kShapeBarcode ? 20 : 58);
    QVERIFY(!std::static_pointer_cast<VeriableEntity>(entity)->getEnableDataSource());
    QCOMPARE(rangeOf(entity), rangeBefore);
    QCOMPARE(canvas.undoSteps(), steps);
    QCOMPARE(canvas.doc->isContentChanged(), modified);
    QCOMPARE(canvas.shapes().size(), size_t(1));
}

// ---- Text content dialog -------------------------------------------------------------------------

void TestTextObjects::doubleClickEditsContent_data()
{
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<QString>("typed"); // "\n" presses Return
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text, a second line") << int(kShapeText) << "\nline 2" << true << "TEXT\nline 2";
    QTest::newRow("text, unchanged") << int(kShapeText) << "" << true << "TEXT";
    QTest::newRow("text, cancelled") << int(kShapeText) << "XYZ" << false << "TEXT";
    QTest::newRow("bar code") << int(kShapeBarcode) << "-7" << true << "TEXT-7";
    QTest::newRow("2-D code") << int(kShapeQRcode) << "\nQuorix" << true << "TEXT\nQuorix";
}

void TestTextObjects::doubleClickEditsContent()
{
    QFETCH(int, shapeType);
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QString, expected);
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(makeReadable(shapeType));
    const int steps = canvas.undoSteps();

    // The checks inside the hook run in a lambda that has to return a number, where the QtTest
    // macros cannot be used. Findings are collected here and verified once the double click has
    // returned.
    QStringList problems;
    int dialogs = 0;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        ++dialogs;
        auto* dialog = qobject_cast<TextSetDialog*>(r.box);
        auto* edit = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("edit_content")) : nullptr;
        if (!edit) {
            problems << QStringLiteral("no text content dialog");
            // Without the expected field there is nothing to type into. The dialog is cancelled,
            // and the recorded problem fails the test afterwards.
            return 0;
        }
        if (dialog->windowTitle() != QCoreApplication::translate("TextSetDialog", "修改文字"))
            problems << QStringLiteral("title %1").arg(dialog->windowTitle());
        if (edit->toPlainText() != QStringLiteral("TEXT"))
            problems << QStringLiteral("shown %1").arg(edit->toPlainText());
        // The caret after the last character, nothing selected, the keys going to the field.
        if (edit->textCursor().position() != 4 || edit->textCursor().hasSelection())
            problems << QStringLiteral("caret %1").arg(edit->textCursor().position());
        // Asks the dialog for its own focus child and not the application for the focused widget,
        // so the answer does not depend on the window being active.
        if (dialog->focusWidget() != edit)
            problems << QStringLiteral("focus elsewhere");
        const QStringList lines = typed.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
        // The value stands for the dialog's result, 1 for accepted and 0 for rejected. In the
        // cancelled row XYZ has been typed by then and must be dropped.
        return confirm ? 1 : 0;
    });
    // The hook answers the dialog while this call is running, so the results can be checked
    // straight after it without waiting for events.
    canvas.doubleClick(object->sceneRect().center());

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QCOMPARE(dialogs, 1);
    auto* readable = qobject_cast<ReadableObject*>(object.data());
    QCOMPARE(readable->content(), expected);
    // A confirmed dialog is one undo step, also when nothing was changed.
    QCOMPARE(canvas.undoSteps(), steps + (confirm ? 1 : 0));
}

void TestTextObjects::doubleClickOnVariableTextOpensNothing()
{
    DocCanvas canvas;
    const QSharedPointer<InteractiveObject> object = canvas.add(QSharedPointer<TextObject>::create(nullptr));
    auto* text = qobject_cast<TextObject*>(object.data());
    DS_Text record = text->textParam();
    const std::shared_ptr<DataSourceEntity> source = fixedSource();
    record.dataSourceList.append(source->uuid(), source);
    record.enableDataSource = true;
    text->setTextParam(record);
    // Makes sure the source and the flag together really turned the text into variable content.
    // Without that, the missing dialog would prove nothing about variable texts.
    QVERIFY(std::static_pointer_cast<TextEntity>(object->sdk_shape())->hasVariableContent());
    const int steps = canvas.undoSteps();

    int dialogs = 0;
    // If a dialog did open it would be accepted at once and would not block the run. The counter
    // would show it, and so would the undo step that a confirmed dialog makes.
    DialogAnswerHook::setForTests([&](const BoxRequest&) {
        ++dialogs;
        return 1;
    });
    canvas.doubleClick(object->sceneRect().center());
    QCOMPARE(dialogs, 0);
    QCOMPARE(canvas.undoSteps(), steps);
}

// ---- Placing tools -------------------------------------------------------------------------------

void TestTextObjects::textTool()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Text);
    canvas.click(QPointF(12, -7));
    const ShapePtr e = checkAdded(canvas, 0, kShapeText);
    QVERIFY(e);
    const auto text = std::static_pointer_cast<TextEntity>(e);
    // Without the edition setting.
    QCOMPARE(QString::fromStdWString(text->getContent()), QStringLiteral("Hello"));
    QCOMPARE(text->getFontSize(), 5.0f);
    QVERIFY(!text->getEnableDataSource());
    // Arial where a font answers to that file name, else the library's default font.
    SdkError err = 0;
    // The test repeats the choice of font so that it also passes on machines without Arial. The
    // error code is not looked at; a null font is what leads to the default one.
    FontPtr expected = FontMgr::instance()->loadFontByFileName("arial.ttf", 0, err);
    if (!expected)
        expected = FontMgr::instance()->getDefaultFont();
    QVERIFY(expected && text->getFont());
    QCOMPARE(QString::fromStdString(text->getFont()->name()), QString::fromStdString(expected->name()));
    // Compared with at() and not with the plain coordinates, because mouse positions are whole
    // pixels. At zoom 4 one pixel is a quarter of a scene unit, far more than the tolerance of
    // 1e-6.
    QVERIFY(near(text->getAnchorPoint(), canvas.at(QPointF(12, -7)), 1e-6));
    QVERIFY(canvas.scene->objectOf(e.get())->isSizeLocked());
    QVERIFY(qobject_cast<TextObject*>(canvas.scene->objectOf(e.get()).data()));
    QVERIFY(!rangeOf(e).isEmpty());
}

void TestTextObjects::qrCodeTool()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::QRBar);
    canvas.click(QPointF(-15, 10));
    const ShapePtr e = checkAdded(canvas, 0, kShapeQRcode);
    QVERIFY(e);
    const auto code = std::static_pointer_cast<QRcodeEntity>(e);
    // The defaults of a newly placed code are written out as literals, so changing one in the tool
    // has to be matched here. 58 is the type that the QR rows above use.
    QCOMPARE(code->getCodeType(), 58);
    QCOMPARE(QString::fromStdWString(code->getContent()), QStringLiteral("TEXT"));
    QCOMPARE(code->getModuleWidth(), 0.66);
    // 65001 is the code page number of UTF-8.
    QCOMPARE(int(code->getCodePage()), 65001);
    QCOMPARE(code->getTextParam().getFontSize(), 3.0f);
    QCOMPARE(code->getPathTextParam().getOffsetY(), -1.0);
    QCOMPARE(int(code->getTextPenNo()), 0);
    QCOMPARE(int(code->getMode()), 8);
    QVERIFY(!code->getEnableDataSource());
    QVERIFY(near(code->getAnchorPoint(), canvas.at(QPointF(-15, 10)), 1e-6));
    QVERIFY(canvas.scene->objectOf(e.get())->isSizeLocked());
    QVERIFY(qobject_cast<QrCodeObject*>(canvas.scene->objectOf(e.get()).data()));
}

void TestTextObjects::barCodeTool()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Bar);
    canvas.click(QPointF(8, 8));
    const ShapePtr e = checkAdded(canvas, 0, kShapeBarcode);
    QVERIFY(e);
    const auto code = std::static_pointer_cast<BarCodeEntity>(e);
    // The same type number as in the Code 128 row of checkParamChangesNothing_data(). TEXT
    // contains letters, so a digits-only type such as EAN-13 could not hold this default content.
    QCOMPARE(code->getCodeType(), 20);
    QCOMPARE(QString::fromStdWString(code->getContent()), QStringLiteral("TEXT"));
    QCOMPARE(code->getTextParam().getFontSize(), 3.0f);
    QCOMPARE(code->getPathTextParam().getOffsetY(), -1.0);
    QCOMPARE(int(code->getTextPenNo()), 0);
    QVERIFY(!code->getEnableDataSource());
    QVERIFY(near(code->getAnchorPoint(), canvas.at(QPointF(8, 8)), 1e-6));
    QVERIFY(canvas.scene->objectOf(e.get())->isSizeLocked());
    QVERIFY(qobject_cast<BarCodeObject*>(canvas.scene->objectOf(e.get()).data()));
}

void TestTextObjects::iconTools_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<int>("shapeType");
    QTest::newRow("delay") << ToolType::Delay << int(kShapeTimer);
    QTest::newRow("axis") << ToolType::Axis << int(kShapeAxis);
}

void TestTextObjects::iconTools()
{
    QFETCH(ToolType, tool);
    QFETCH(int, shapeType);
    DocCanvas canvas;
    tools()->setTool(tool);
    // The icon lands where the mouse was released.
    canvas.press(QPointF(-20, -20));
    // The release is 25 units to the right of the press and 29 above or below it, so an icon
    // placed at the press point would clearly miss the expected anchor.
    canvas.moveHeld(QPointF(5, 9));
    canvas.release(QPointF(5, 9));
    const ShapePtr e = checkAdded(canvas, 0, ShapeType(shapeType));
    QVERIFY(e);
    QVERIFY(near(e->getAnchorPoint(), canvas.at(QPointF(5, 9)), 1e-6));
    if (shapeType == kShapeTimer)
        QCOMPARE(std::static_pointer_cast<TimerEntity>(e)->getTime(), uint32_t(10));
    else
        QVERIFY(std::static_pointer_cast<AxisEntity>(e)->getAxisParam() == AxisEntityParam());
}

void TestTextObjects::circleDrag()
{
    DocCanvas canvas;
    tools()->setTool(ToolType::Circle);
    auto* tool = dynamic_cast<CircleTool*>(tools()->tool(ToolType::Circle));
    QVERIFY(tool);
    canvas.press(QPointF(0, 0));
    canvas.moveHeld(QPointF(1.5, 2));
    // The preview belongs to the scene only while the button is held; after the release it must
    // have left, or it would remain as a second circle. The cast is there because QCOMPARE needs
    // both sides to have the same type.
    QCOMPARE(tool->preview()->scene(), static_cast<QGraphicsScene*>(canvas.scene.get()));
    canvas.moveHeld(QPointF(3, 4));
    canvas.release(QPointF(3, 4));
    QVERIFY(!tool->preview()->scene());
    const ShapePtr e = checkAdded(canvas, 0, kShapeEllipse);
    QVERIFY(e);
    const QPointF c = canvas.at(QPointF(0, 0));
    // The radius comes from the two pixel points the tool really saw, so the size can be compared
    // closely below. The ideal drag from (0, 0) to (3, 4) has length 5, and each end may be off by
    // part of a pixel, hence the loose bound on the next line.
    const double r = QLineF(c, canvas.at(QPointF(3, 4))).length();
    QVERIFY(near(r, 5.0, 0.5)); // the pixel grid at zoom 4
    const QRectF range = rangeOf(e);
    // The press point is the centre of the circle and not a corner of its box. With a radius of 5
    // the range is 10 by 10 around it.
    QVERIFY2(near(range.center().x(), c.x(), 1e-4) && near(range.center().y(), c.y(), 1e-4),
             qPrintable(QStringLiteral("%1 %2").arg(range.center().x()).arg(range.center().y())));
    QVERIFY(near(range.width(), 2 * r, 1e-3) && near(range.height(), 2 * r, 1e-3));
    QVERIFY(canvas.scene->objectOf(e.get())->isSizeLocked());
}

// ---- Seal and component tools --------------------------------------------------------------------

void TestTextObjects::placesFirstShapeAsCopy_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QString>("file");
    QTest::newRow("seal") << ToolType::Seal << "seal.orzr";
    QTest::newRow("component") << ToolType::Component << "component.orzr";
    // The suffix is to be accepted in any case. On a file system that ignores case this is the
    // same file as in the row before, simply written again.
    QTest::newRow("component, suffix in capitals") << ToolType::Component << "COMPONENT.ORZR";
}

void TestTextObjects::placesFirstShapeAsCopy()
{
    QFETCH(ToolType, tool);
    QFETCH(QString, file);
    const QString path = writeThreeRectangles(m_dir.filePath(file));
    QVERIFY(!path.isEmpty());
    // The file's bytes before any tool has touched it, for the comparison at the end of the test.
    const QByteArray sourceBytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QRectF first = firstShapeRange(path);
    QVERIFY(!first.isEmpty());
    QList<bool> panel;
    SealTool::setPanelVisibilityHandler([&](bool v) { panel << v; });
    ComponentTool::setPanelVisibilityHandler([&](bool v) { panel << v; });
    DocCanvas canvas;
    Boxes boxes;
    boxes.install();

    // Placed twice: two shapes of their own, each one undo step, where the first shape stands in
    // the file, whatever the click.
    for (int round = 1; round <= 2; ++round) {
        // The tool and its path are set again in each round, because a completed placement goes
        // back to the pick tool and clears the path.
        tools()->setTool(tool);
        setFilePathOf(tool, path);
        // Emptied after the tool was chosen, so whatever choosing it reported is dropped and the
        // list holds only what the click causes.
        panel.clear();
        // The clicks are at (30, -30) and (60, -30), yet both copies must end up with the range
        // the shape has in the file.
        canvas.click(QPointF(30 * round, -30));
        QCOMPARE(canvas.shapes().size(), size_t(round));
        QCOMPARE(canvas.undoSteps(), round);
        QCOMPARE(tools()->currentType(), ToolType::Pick);
        QCOMPARE(filePathOf(tool), QString());
        QVERIFY(panel.contains(false)); // the tool's end hides its panel
    }
    QCOMPARE(boxes.seen.size(), 0);
    const ShapeList placed = canvas.shapes();
    QVERIFY(placed[0] != placed[1]);
    QVERIFY(placed[0]->uuid() != placed[1]->uuid());
    for (const ShapePtr& e : placed) {
        QCOMPARE(int(e->type()), int(kShapeRectangle));
        // The name is taken over unchanged, so both copies are called R0. They differ by uuid, not
        // by name.
        QCOMPARE(QString::fromStdString(e->getName()), QStringLiteral("R0"));
        QCOMPARE(rangeOf(e), first);
        QVERIFY(canvas.scene->objectOf(e.get()));
    }
    // No document of the file stays open.
    for (const ZurDocPtr& d : ZurDocMgr::instance()->docs())
        QVERIFY(d->getFilePath().toQString() != path);

    // Editing one copy changes neither the other nor, once both documents are saved, the file.
    QCOMPARE(canvas.doc->translate(ShapeList {placed[0]}, 7, 0), kErrSuccess);
    QCOMPARE(rangeOf(placed[1]), first);
    QCOMPARE(canvas.doc->saveAs(m_dir.filePath(QStringLiteral("target-%1.orzr").arg(toolValue(tool))).toStdWString()),
             kErrSuccess);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), sourceBytes);
}

void TestTextObjects::missingFileKeepsTool_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::newRow("seal") << ToolType::Seal;
    QTest::newRow("component") << ToolType::Component;
}

void TestTextObjects::missingFileKeepsTool()
{
    QFETCH(ToolType, tool);
    DocCanvas canvas;
    Boxes boxes;
    boxes.install();

    // Without a path the tool only hands over.
    tools()->setTool(tool);
    canvas.click(QPointF(0, 0));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QCOMPARE(boxes.seen.size(), 0);

    // The tool's number is part of the name because the test writes this file at its end. With a
    // shared name the second row would find the first row's file and get no warning.
    const QString gone = m_dir.filePath(QStringLiteral("gone-%1.orzr").arg(toolValue(tool)));
    // Needed again, since the click without a path has handed over to the pick tool.
    tools()->setTool(tool);
    setFilePathOf(tool, gone);
    // Two clicks show that the warning does not use up the attempt: each brings one more box, and
    // both tool and path stay for another try.
    for (int release = 1; release <= 2; ++release) {
        canvas.click(QPointF(0, 0));
        QCOMPARE(boxes.seen.size(), release);
        QCOMPARE(boxes.seen.last().text, missingText(tool));
        QCOMPARE(boxes.seen.last().title, CMessageBox::titleWarning());
        QCOMPARE(boxes.seen.last().buttons, int(CMessageBox::Yes));
        QCOMPARE(tools()->currentType(), tool);
        QCOMPARE(filePathOf(tool), gone);
    }
    // The file is back: the next release places its first shape.
    QVERIFY(!writeThreeRectangles(gone).isEmpty());
    // Neither the tool nor the path is set again here, so the placement works only if both were
    // kept through the warnings.
    canvas.click(QPointF(0, 0));
    QCOMPARE(canvas.shapes().size(), size_t(1));
    QCOMPARE(tools()->currentType(), ToolType::Pick);
}

void TestTextObjects::unreadableOrForeignFile_data()
{
    QTest::addColumn<ToolType>("tool");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("failed");
    QTest::newRow("seal, corrupt") << ToolType::Seal << "bad.orzr" << QByteArray("{not a document") << true;
    QTest::newRow("component, empty file") << ToolType::Component << "empty.orzr" << QByteArray() << true;
    // A file with a foreign suffix is passed over without a message, whereas a file with the right
    // suffix that cannot be read is reported.
    QTest::newRow("seal, another kind of file") << ToolType::Seal << "notes.txt" << QByteArray("hello") << false;
}

void TestTextObjects::unreadableOrForeignFile()
{
    QFETCH(ToolType, tool);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, failed);
    const QString path = m_dir.filePath(file);
    {
        // The block ends the file object's life before the tool runs, so the bytes are written out
        // and the file is closed when the tool opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    DocCanvas canvas;
    Boxes boxes;
    boxes.install();
    tools()->setTool(tool);
    setFilePathOf(tool, path);
    canvas.click(QPointF(0, 0));

    QVERIFY(canvas.shapes().empty());
    QCOMPARE(canvas.undoSteps(), 0);
    // Here the tool gives up: it returns to the pick tool and forgets the path. A missing file, by
    // contrast, keeps both, as missingFileKeepsTool() checks.
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QCOMPARE(filePathOf(tool), QString());
    QCOMPARE(boxes.seen.size(), failed ? 1 : 0);
    if (failed)
        QCOMPARE(boxes.seen.first().text, Translate::textOperationFailed());
}

void TestTextObjects::droppedComponent()
{
    const QString path = writeThreeRectangles(m_dir.filePath(QStringLiteral("dropped.orzr")));
    QVERIFY(!path.isEmpty());
    DocCanvas canvas;
    // The result is an error code, so false means success. Both drops must succeed, and they must
    // give two separate shapes although the file is the same.
    QVERIFY(!importComponentFile(path, canvas.scene.get(), QPointF(40, 40), 0));
    QVERIFY(!importComponentFile(path, canvas.scene.get(), QPointF(-40, 0), 0));
    const ShapeList list = canvas.shapes();
    QCOMPARE(list.size(), size_t(2));
    QVERIFY(list[0] != list[1]);
    // The drop point does not move it.
    QCOMPARE(rangeOf(list[1]), firstShapeRange(path));
    QVERIFY(canvas.scene->objectOf(list[1].get()));
    // Nowhere to put it.
    QVERIFY(importComponentFile(path, nullptr, QPointF(), 0));
}

int main(int argc, char** argv)
{
    // The application object has to exist before the test object and any widget. The test result
    // is kept in a variable so that destroyAll() can run after the last test and the exit code is
    // still that of the tests.
    createApplication(argc, argv);
    initApplication();
    TestTextObjects test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_text_objects.moc"
