// The bar code and 2-D code pages of the property panel on real widgets over a real document:
// the type lists, selecting writes nothing, every apply tried on a scratch code first (refused
// content leaves object and entries as they were; an unencodable variable-data preview shows the
// library's error and reloads the page), inverted codes and the text offset, the font area and
// glyph warning, the GS1 rule of the 2-D code record, the bar code dialog, and both pages in the
// panel.
#include "CanvasTestKit.h"
#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/BarPropertyDialog.h"
#include "canvas/dialogs/QrCodePropertyDialog.h"
#include "canvas/items/BarCodeObject.h"
#include "canvas/items/QrCodeObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/translations/Translate.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "panels/properties/BarWidget.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/QrCodeWidget.h"
#include "shape/CodeEntities.h"
#include "shape/Fonts.h"
#include "shell/CApp.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using quorix::test::child;

// Takes the first installed TrueType font of that family whose style is "Book" or "Regular", since
// the plain face goes by either name. The result is null when there is none; initTestCase() checks
// for that once, so addBarCode() and addQrCode() use it without asking.
FontPtr dejaVu()
{
    for (const FontPtr& f : FontMgr::instance()->installedFontList(kFontTrueType)) {
        if (f->family() == "DejaVu Sans" && (f->style() == "Book" || f->style() == "Regular"))
            return f;
    }
    return nullptr;
}

// Collects the message boxes a step shows and answers each with OK.
struct Boxes {
    QStringList texts;
    QStringList titles;
    Boxes()
    {
        // The hook captures this object, so the destructor has to remove it before the two lists
        // are gone. Tests put a Boxes in its own block to limit it to one step, and read the lists
        // inside that block.
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            // A request that is no message, such as a property dialog, is answered with 0 and not
            // recorded, so the lists count message boxes alone.
            if (r.kind != BoxRequest::Message)
                return 0;
            texts << r.text;
            titles << r.title;
            return int(CMessageBox::Ok);
        });
    }
    ~Boxes() { DialogAnswerHook::setForTests(nullptr); }
};

// Styles the entity before it enters the document, so the set-up of font, size and text flag does
// not go through the page or the scene object. The default type 20 is Code128, which takes
// letters; a caller passing another type must pass content that type can hold. The text size 5 is
// what fontSizeOutsideListIsKept() expects to find in the size list.
QSharedPointer<BarCodeObject> addBarCode(kit::CanvasFixture& c, const std::wstring& content, int type = 20,
                                         bool text = true)
{
    auto entity = std::make_shared<BarCodeEntity>("b", content);
    entity->changeCodeType(type);
    entity->changeEnableText(text);
    // A local copy of the text style: the font and size reach the entity only with the
    // changeTextParam() call below.
    TextParam style = entity->getTextParam(0);
    style.changeFont(dejaVu());
    style.changeFontSize(5.0f);
    entity->changeTextParam(style, 0);
    c.doc->addShape(ShapeList {entity});
    // The shape was put into the document, not the scene, so the scene has to catch up before
    // objectOf() is asked for its item. The cast gives null if the item is of another class.
    c.scene->syncFromDoc(ObjectList());
    return c.scene->objectOf(entity.get()).dynamicCast<BarCodeObject>();
}

// The 2-D counterpart of addBarCode(), with type 58 (QR) as default. It sets the font but leaves
// the text size and the text flag as the entity has them; qrPageAppliesAndRefuses() relies on the
// text being off at first.
QSharedPointer<QrCodeObject> addQrCode(kit::CanvasFixture& c, const std::wstring& content, int type = 58)
{
    auto entity = std::make_shared<QRcodeEntity>("q", content);
    entity->changeCodeType(type);
    TextParam style = entity->getTextParam(0);
    style.changeFont(dejaVu());
    entity->changeTextParam(style, 0);
    c.doc->addShape(ShapeList {entity});
    c.scene->syncFromDoc(ObjectList());
    return c.scene->objectOf(entity.get()).dynamicCast<QrCodeObject>();
}

// Types into the element list's content box and leaves it, as a user finishes an entry.
void enterContent(QWidget* page, const QString& text)
{
    // A box shown before may have left another window active; focus moves only in the active one.
    QApplication::setActiveWindow(page->window());
    auto* edit = child<QPlainTextEdit>(page, "edit_content");
    edit->setFocus();
    // Clearing with real keys first makes the typed text replace the old content instead of adding
    // to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Losing the focus is what ends the entry and makes the page try to apply it. The type list is
    // just a convenient widget to receive the focus; its choice does not change.
    child<QComboBox>(page, "combo_barType")->setFocus();
}

// An element with constant text. It lets a test give the variable data a content different from
// the code's own, for example "12AB" beside "1234567".
std::shared_ptr<FixedDataEntity> fixedElement(const std::wstring& text)
{
    auto source = std::make_shared<FixedDataEntity>(kDataSourceFixed);
    FixedDataParam fixed;
    fixed.text = text;
    fixed.kind = FixedDataParam::Text;
    source->changeParam(fixed);
    return source;
}

} // namespace

// Each test builds its own document and page, works the page's real controls and then compares
// three things: the object's record, the number of undo steps and the message boxes shown. The
// step count is taken after the set-up, because adding or changing codes may add steps of its own.
class TstCodePages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void typeLists();
    void selectingWritesNothing();
    void refusedContentKeepsObjectAndEntries();
    void unencodablePreviewShowsLibraryError();
    void variableDataWithoutElementsUsesContent();
    void invertSetsQuietZones();
    void textOffsetAndFontArea();
    void fontSizeOutsideListIsKept();
    void glyphWarning();
    void editLeftUnchangedIsNoStep();

    void gs1RuleOfRecord_data();
    void gs1RuleOfRecord();
    void qrPageAppliesAndRefuses();
    void qrStyleDialogCarriesRecord();
    void qrStyleApplyThenCancel();

    void dialogCheckDigit_data();
    void dialogCheckDigit();
    void dialogRefusesAndStaysOpen();
    void styleButtonAppliesDialog();

    void panelShowsCodePages();

private:
    // Created by the test that needs it and destroyed in cleanup(), which runs after the test
    // function has returned. The page therefore outlives the local fixture with its document and
    // scene.
    std::unique_ptr<BarWidget> m_bar;
    std::unique_ptr<QrCodeWidget> m_qr;
};

// Runs once before the tests. If it fails, Qt Test runs none of them, which is why the font check
// belongs here: without the font the helpers would set a null one.
void TstCodePages::initTestCase()
{
    initApplication();
    QVERIFY2(dejaVu(), "a TrueType font is installed by the package list");
}

// Runs after each test and each data row, also after a failed one. The hook goes first, because
// some tests install a lambda that refers to their local variables, and those are gone by now.
void TstCodePages::cleanup()
{
    DialogAnswerHook::setForTests(nullptr);
    m_bar.reset();
    m_qr.reset();
}

// The type list must follow the library's list entry by entry: same order, the type number as item
// data and the translated name as text. The other tests depend on the item data, since they choose
// a type with findData().
void TstCodePages::typeLists()
{
    m_bar = std::make_unique<BarWidget>();
    auto* types = child<CComboBox>(m_bar.get(), "combo_barType");
    const auto list = BarCodeEntity::supportTypeList();
    QCOMPARE(types->count(), int(list.size()));
    for (int i = 0; i < types->count(); ++i) {
        QCOMPARE(types->itemData(i).toInt(), int(list[size_t(i)].type));
        QCOMPARE(types->itemText(i),
                 Translate::barcodeTypeName(list[size_t(i)].type, QString::fromStdString(list[size_t(i)].name)));
    }
    // The loop above takes its expected names from the same translation call as the page may use,
    // so two literal names pin the table itself.
    QCOMPARE(types->itemText(types->findData(20)), QStringLiteral("Code128"));
    QCOMPARE(types->itemText(types->findData(13)), QStringLiteral("EAN8/15"));
    // A number without a table name shows the library's own name.
    QCOMPARE(Translate::barcodeTypeName(5, QStringLiteral("Lib name")), QStringLiteral("Lib name"));

    m_qr = std::make_unique<QrCodeWidget>();
    auto* qrTypes = child<CComboBox>(m_qr.get(), "combo_barType");
    QCOMPARE(qrTypes->count(), int(QRcodeEntity::supportTypeList().size()));
    QCOMPARE(qrTypes->itemText(qrTypes->findData(58)), QStringLiteral("QR"));
    QCOMPARE(qrTypes->itemText(qrTypes->findData(71)), QStringLiteral("DataMatrix"));
    // The hidden commands stay hidden.
    QVERIFY(child<QWidget>(m_bar.get(), "widget")->isHidden());
    // isHidden() tells that a widget was hidden on purpose. isVisible() would prove nothing here,
    // as it is false for each child of a page that was not shown.
    QVERIFY(child<QWidget>(m_bar.get(), "pbtnMoreSettings")->isHidden());
    QVERIFY(child<QWidget>(m_qr.get(), "widget")->isHidden());
}

// Two codes that differ in type, text and inversion are selected in turn. Loading a record changes
// the check boxes and lists, and if those changes were taken for user input, the page would write
// to the object.
void TstCodePages::selectingWritesNothing()
{
    kit::CanvasFixture c;
    const auto plain = addBarCode(c, L"ABC", 20, false);
    const auto shown = addBarCode(c, L"XYZ", 8, true);
    {
        DS_BarCode inverted = shown->barCodeParam();
        inverted.reverse = true;
        shown->setBarCodeParam(inverted);
    }
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    const int steps = c.undoSteps();
    // The second round loads the plain code into controls left by the inverted one, and so covers
    // the change in both directions.
    for (int round = 0; round < 2; ++round) {
        m_bar->setObject(plain);
        QVERIFY(!child<QCheckBox>(m_bar.get(), "ckbText")->isChecked());
        QVERIFY(!child<QWidget>(m_bar.get(), "wg_FontSetting")->isVisible());
        m_bar->setObject(shown);
        QVERIFY(child<QCheckBox>(m_bar.get(), "ckbInvert")->isChecked());
        QVERIFY(child<QWidget>(m_bar.get(), "wg_FontSetting")->isVisible());
        QCOMPARE(child<CComboBox>(m_bar.get(), "combo_barType")->currentData().toInt(), 8);
    }
    QCOMPARE(c.undoSteps(), steps);
    // Inverting through the page sets margins of 0.5, so a margin still at 0 shows that loading
    // did not run that rule on the plain code.
    QCOMPARE(plain->barCodeParam().margin[0], 0.0);
    QCOMPARE(child<QPlainTextEdit>(m_bar.get(), "edit_content")->toPlainText(), QStringLiteral("XYZ"));
    // A null object clears the element list only.
    m_bar->setObject({});
    QCOMPARE(child<QPlainTextEdit>(m_bar.get(), "edit_content")->toPlainText(), QString());
    QVERIFY(child<QCheckBox>(m_bar.get(), "ckbInvert")->isChecked());
}

// Type and content often have to change together, but the user can enter only one at a time. The
// page therefore keeps a refused choice on screen while the object stays valid, and the next entry
// is tried together with it.
void TstCodePages::refusedContentKeepsObjectAndEntries()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"ABC");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    const int steps = c.undoSteps();
    auto* types = child<CComboBox>(m_bar.get(), "combo_barType");
    {
        Boxes boxes;
        // Choosing a type applies at once. Type 13 is an EAN and cannot hold the letters "ABC", so
        // this gives the message and no step.
        types->setCurrentIndex(types->findData(13));
        QCOMPARE(boxes.texts, QStringList {Translate::sdkErrorText(kErrContentNotSupported)});
        QCOMPARE(boxes.titles, QStringList {CMessageBox::titleTip()});
    }
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(int(code->barCodeParam().codeType), 20);
    QVERIFY(code->barCodeParam().content == L"ABC");
    // The list still shows 13 although the object is at 20; the entry below needs this to make a
    // valid pair of 13 and "1234567".
    QCOMPARE(types->currentData().toInt(), 13);
    QCOMPARE(child<QPlainTextEdit>(m_bar.get(), "edit_content")->toPlainText(), QStringLiteral("ABC"));
    // The page's record is the object's again: a later refusal restores the same.
    QCOMPARE(int(m_bar->record().codeType), 20);

    // Content the type can hold applies as one step, with the type still chosen.
    {
        Boxes boxes;
        enterContent(m_bar.get(), QStringLiteral("1234567"));
        QCOMPARE(boxes.texts, QStringList());
    }
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(int(code->barCodeParam().codeType), 13);
    QVERIFY(code->barCodeParam().content == L"1234567");
    // One undo brings back both the type and the content, so they were written in a single step.
    c.scene->undo();
    QCOMPARE(int(code->barCodeParam().codeType), 20);
    QVERIFY(code->barCodeParam().content == L"ABC");
}

// The code's own content "1234567" suits type 13, but its only element gives "12AB". Ticking the
// variable data makes the element's text the content to encode, and the scratch check has to
// refuse that.
void TstCodePages::unencodablePreviewShowsLibraryError()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"1234567", 13);
    DataSourceEntityList elements;
    const auto element = fixedElement(L"12AB");
    elements.append(element->uuid(), element);
    // The elements are attached while the variable data is still off, so the object keeps encoding
    // its own content until the box is clicked.
    code->setDsEntityList(elements);
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    const int steps = c.undoSteps();
    // The expected message comes from the same check with the preview text passed in. The line
    // below makes sure that this really is an error; otherwise the comparison of texts would say
    // nothing about a refusal.
    const SdkError expected = BarCodeObject::checkParam(code->barCodeParam(), std::wstring(L"12AB"));
    QVERIFY(expected != kErrSuccess);
    {
        Boxes boxes;
        child<QCheckBox>(m_bar.get(), "check_variable")->click();
        QCOMPARE(boxes.texts, QStringList {Translate::sdkErrorText(expected)});
    }
    QCOMPARE(c.undoSteps(), steps);
    QVERIFY(!code->barCodeParam().enableDataSource);
    // The page is reloaded from the kept record: the box shows the object's state again.
    QVERIFY(!child<QCheckBox>(m_bar.get(), "check_variable")->isChecked());
}

// With the variable data on and no element in the list, the preview has no text of its own. The
// check then goes by the code's content "1234567", so the tick is accepted as one step without a
// message.
void TstCodePages::variableDataWithoutElementsUsesContent()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"1234567", 13);
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    const int steps = c.undoSteps();
    Boxes boxes;
    child<QCheckBox>(m_bar.get(), "check_variable")->click();
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(code->barCodeParam().enableDataSource);
    QVERIFY(code->barCodeParam().content == L"1234567");
}

// Inverting through the page also writes 0.5 to the four margins, in the same undo step as the
// flag.
void TstCodePages::invertSetsQuietZones()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"ABC");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    const int steps = c.undoSteps();
    auto* invert = child<QCheckBox>(m_bar.get(), "ckbInvert");
    invert->click();
    QCOMPARE(c.undoSteps(), steps + 1);
    const DS_BarCode on = code->barCodeParam();
    QVERIFY(on.reverse);
    QVERIFY((on.margin == std::array<double, 4> {0.5, 0.5, 0.5, 0.5}));
    invert->click();
    const DS_BarCode off = code->barCodeParam();
    QVERIFY(!off.reverse);
    // Switching the inversion off leaves the margins at 0.5; they do not go back to what they were
    // before the first click.
    QVERIFY((off.margin == std::array<double, 4> {0.5, 0.5, 0.5, 0.5}));
}

void TstCodePages::textOffsetAndFontArea()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"ABC");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    auto* text = child<QCheckBox>(m_bar.get(), "ckbText");
    auto* area = child<QWidget>(m_bar.get(), "wg_FontSetting");
    QVERIFY(area->isVisible());
    // addBarCode() shows the text by default, so this click turns it off.
    text->click();
    QVERIFY(!code->barCodeParam().flags.bit(BarCodeFlag::TextShown));
    QVERIFY(!area->isVisible());
    // The page writes its fixed offset of -2 with the apply, even though the text has just been
    // hidden.
    QCOMPARE(code->barCodeParam().textOffset.y(), -2.0);
    // The pen row stays hidden; the font list cuts names before "[".
    QVERIFY(child<QWidget>(m_bar.get(), "cb_PenNum")->isHidden());
    auto* fonts = child<CComboBox>(m_bar.get(), "cb_SelectFont");
    for (int i = 0; i < fonts->count(); ++i)
        QVERIFY(!fonts->itemText(i).contains(QLatin1Char('[')));
}

// The size list works with whole numbers and cannot show 2.5. What it shows may thus differ from
// the record, and the page may write the size only when the user picks one.
void TstCodePages::fontSizeOutsideListIsKept()
{
    kit::CanvasFixture c;
    const auto whole = addBarCode(c, L"ABC");
    const auto odd = addBarCode(c, L"DEF");
    {
        DS_BarCode r = odd->barCodeParam();
        r.textParam.changeFontSize(2.5f);
        odd->setBarCodeParam(r);
    }
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(whole);
    auto* sizes = child<CComboBox>(m_bar.get(), "cb_FontSize");
    QCOMPARE(sizes->currentData().toInt(), 5);
    m_bar->setObject(odd);
    // The list still stands at 5, the size of the code selected before, while this code has 2.5.
    QCOMPARE(sizes->currentData().toInt(), 5);
    // Choosing another type keeps the code's own text size.
    auto* types = child<CComboBox>(m_bar.get(), "combo_barType");
    // This apply writes the type. If it also took the size from the list, 2.5 would turn into 5.
    types->setCurrentIndex(types->findData(8));
    QCOMPARE(int(odd->barCodeParam().codeType), 8);
    QCOMPARE(odd->barCodeParam().textParam.getFontSize(), 2.5f);
    // Picking a size writes it.
    sizes->setCurrentIndex(sizes->findData(7));
    QCOMPARE(odd->barCodeParam().textParam.getFontSize(), 7.0f);
}

void TstCodePages::glyphWarning()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"A");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    auto* warning = child<QLabel>(m_bar.get(), "label_fontValidPrompt");
    auto* edit = child<QPlainTextEdit>(m_bar.get(), "edit_content");
    // A character the font lacks (a private-use one no font draws).
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    // A line break has no glyph to draw either, but it must not raise the warning.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!warning->isVisible());
    const auto commit = [edit] {
        // What an input method commits.
        QInputMethodEvent event;
        event.setCommitString(QString(QChar(0xE000)));
        QApplication::sendEvent(edit, &event);
    };
    commit();
    // The warning follows the text while it is typed; the box has not lost the focus, so nothing
    // needs to be applied for it.
    QVERIFY(warning->isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!warning->isVisible());
    // Without the text shown there is nothing to warn about.
    Boxes boxes;
    // Hiding the text applies the page with the content typed so far, "A" and a line break. The
    // Boxes object records a message if that content is refused, and the last check expects none.
    child<QCheckBox>(m_bar.get(), "ckbText")->click();
    QVERIFY(!code->barCodeParam().flags.bit(BarCodeFlag::TextShown));
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    commit();
    QVERIFY(!warning->isVisible());
    QCOMPARE(boxes.texts, QStringList());
}

// The second entry clears the box and types the same text again, so the box does change on the
// way. What counts is the content when the focus leaves: equal to the applied one, it adds no
// step.
void TstCodePages::editLeftUnchangedIsNoStep()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"ABC");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    enterContent(m_bar.get(), QStringLiteral("ABD"));
    // Counted after the first entry, which does change the code.
    const int steps = c.undoSteps();
    enterContent(m_bar.get(), QStringLiteral("ABD"));
    QCOMPARE(c.undoSteps(), steps);
}

void TstCodePages::gs1RuleOfRecord_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("keepsGs1");
    QTest::newRow("QR") << 58 << false;
    QTest::newRow("Aztec") << 92 << false;
    QTest::newRow("DataMatrix") << 71 << true;
}

// normalizeGs1() returns whether the record may keep its GS1 settings. For type 71 it returns true
// and changes none of the three flags; for 58 and 92 it returns false and clears gs1 and
// gsSeparator. gsBrackets survives in each case.
void TstCodePages::gs1RuleOfRecord()
{
    QFETCH(int, type);
    QFETCH(bool, keepsGs1);
    DS_QrCode record;
    record.codeType = type;
    record.gs1 = record.gsSeparator = record.gsBrackets = true;
    QCOMPARE(record.isDataMatrix(), keepsGs1);
    DS_QrCode copy = record;
    QCOMPARE(copy.normalizeGs1(), keepsGs1);
    QCOMPARE(copy.gs1, keepsGs1);
    QCOMPARE(copy.gsSeparator, keepsGs1);
    QVERIFY(copy.gsBrackets);

    // Written to an object, the rule holds as well.
    kit::CanvasFixture c;
    const auto code = addQrCode(c, L"123", type);
    DS_QrCode written = code->qrCodeParam();
    written.gs1 = written.gsSeparator = written.gsBrackets = true;
    // The flags are set by hand and normalizeGs1() is not called here, so writing the record to
    // the object has to enforce the rule.
    code->setQrCodeParam(written);
    const DS_QrCode read = code->qrCodeParam();
    QCOMPARE(read.gs1, keepsGs1);
    QCOMPARE(read.gsSeparator, keepsGs1);
    QVERIFY(read.gsBrackets);
}

// The 2-D page follows the bar code page with values of its own: its fixed text offset is -1, not
// -2, and its font names are shown whole.
void TstCodePages::qrPageAppliesAndRefuses()
{
    kit::CanvasFixture c;
    const auto code = addQrCode(c, L"hello");
    m_qr = std::make_unique<QrCodeWidget>();
    m_qr->show();
    m_qr->setObject(code);
    auto* area = child<QWidget>(m_qr.get(), "verticalWidget");
    QVERIFY(!area->isVisible());
    const int steps = c.undoSteps();
    child<QCheckBox>(m_qr.get(), "ckbText")->click();
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(area->isVisible());
    QVERIFY(code->qrCodeParam().flags.bit(QRcodeFlag::TextShown));
    QCOMPARE(code->qrCodeParam().textOffset.y(), -1.0);
    child<QCheckBox>(m_qr.get(), "ckbText")->click();
    QVERIFY(!area->isVisible());
    // The font list shows whole names.
    auto* fonts = child<CComboBox>(m_qr.get(), "cb_SelectFont");
    const auto list = FontMgr::instance()->installedFontList();
    QCOMPARE(fonts->itemText(0), QString::fromStdString(list.front()->displayText()));

    // Content beyond what the symbology holds is refused; the entry stays.
    auto* types = child<CComboBox>(m_qr.get(), "combo_barType");
    const int microQr = types->findData(97);
    QVERIFY(microQr >= 0);
    const int before = c.undoSteps();
    const QString tooLong(200, QLatin1Char('x'));
    {
        Boxes boxes;
        // "hello" fits type 97, so the choice is applied at once. That is the one step counted
        // below; the 200 characters typed next are refused and add none.
        types->setCurrentIndex(microQr);
        enterContent(m_qr.get(), tooLong);
        QCOMPARE(boxes.texts, QStringList {Translate::sdkErrorText(kErrContentNotSupported)});
    }
    QCOMPARE(c.undoSteps(), before + 1);
    QCOMPARE(int(code->qrCodeParam().codeType), 97);
    QVERIFY(code->qrCodeParam().content == L"hello");
    QCOMPARE(child<QPlainTextEdit>(m_qr.get(), "edit_content")->toPlainText(), tooLong);
}

// Apply reaches the code at once as one step and the Cancel after it keeps it; the page's hidden
// more-settings button opens the same dialog.
void TstCodePages::qrStyleApplyThenCancel()
{
    kit::CanvasFixture c;
    const auto code = addQrCode(c, L"hello");
    m_qr = std::make_unique<QrCodeWidget>();
    m_qr->show();
    m_qr->setObject(code);
    // Brings the code in line with the page's fixed values first, so that the steps counted from
    // here belong to the dialog.
    m_qr->applyToObject();
    int steps = c.undoSteps();
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        if (!qobject_cast<QrCodePropertyDialog*>(r.box))
            return 0;
        auto* ratio = r.box->findChild<QLineEdit*>(QStringLiteral("edit_ration"));
        ratio->setText(QStringLiteral("60"));
        // Apply is clicked at 60, then the field is changed to 30 and the dialog left with 0,
        // which is Cancel. A ratio of 60 afterwards proves two things: Apply had reached the code,
        // and the later edit was dropped.
        r.box->findChild<QPushButton*>(QStringLiteral("btn_apply"))->click();
        ratio->setText(QStringLiteral("30"));
        return 0;
    });
    child<QPushButton>(m_qr.get(), "pbtnMoreSettings")->click();
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(code->qrCodeParam().ratio, uint8_t(60));

    steps = c.undoSteps();
    // The second time the field is changed without Apply, so the cancelled dialog must leave both
    // the ratio of 60 and the step count alone.
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        if (auto* ratio = r.box->findChild<QLineEdit*>(QStringLiteral("edit_ration")))
            ratio->setText(QStringLiteral("20"));
        return 0;
    });
    child<QToolButton>(m_qr.get(), "btn_style")->click();
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(code->qrCodeParam().ratio, uint8_t(60));
}

void TstCodePages::qrStyleDialogCarriesRecord()
{
    kit::CanvasFixture c;
    const auto code = addQrCode(c, L"hello");
    m_qr = std::make_unique<QrCodeWidget>();
    m_qr->show();
    m_qr->setObject(code);
    // The page's first apply sets its fixed text offset.
    m_qr->applyToObject();
    const int steps = c.undoSteps();
    QStringList shown;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        // The class name of each box is noted before it is looked at, so the comparison below also
        // fails if a message or a second dialog comes up.
        shown << r.box->metaObject()->className();
        auto* dialog = qobject_cast<QrCodePropertyDialog*>(r.box);
        if (!dialog)
            return 0;
        // Starts from the dialog's own record and changes one value, so the rest goes back to the
        // page as the dialog had it. Returning 1 accepts the dialog, and the page then applies the
        // record.
        DS_QrCode changed = dialog->param();
        changed.moduleWidth = 0.5;
        dialog->setParam(changed);
        return 1;
    });
    m_qr->on_btn_style_clicked();
    QCOMPARE(shown, QStringList {"QrCodePropertyDialog"});
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(code->qrCodeParam().moduleWidth, 0.5);
}

void TstCodePages::dialogCheckDigit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("offered");
    QTest::newRow("Code11") << 1 << "12345" << true;
    QTest::newRow("Code39") << 8 << "12345" << true;
    QTest::newRow("Codabar") << 18 << "A12345B" << true;
    QTest::newRow("EAN8/15") << 13 << "1234567" << false;
    QTest::newRow("Code128") << 20 << "12345" << false;
}

// The record always comes in with the check digit flag set. A type that offers the choice shows
// the box and keeps the flag; for the others the dialog hides the box and drops the flag. Code39
// thus gives visible and true, Code128 hidden and false.
void TstCodePages::dialogCheckDigit()
{
    QFETCH(int, type);
    QFETCH(QString, content);
    QFETCH(bool, offered);
    DS_BarCode record;
    record.codeType = type;
    record.content = content.toStdWString();
    record.flags.setBit(BarCodeFlag::CheckDigit, true);
    BarPropertyDialog dialog;
    dialog.setParam(record);
    // The dialog has to be on screen, or isVisible() would be false for its check box whatever the
    // type.
    dialog.show();
    auto* sum = child<QCheckBox>(&dialog, "check_sum");
    QCOMPARE(sum->isVisible(), offered);
    QCOMPARE(dialog.param().flags.bit(BarCodeFlag::CheckDigit), offered);
    QVERIFY(!child<QWidget>(&dialog, "group_fill")->isVisible());
    // Confirmed, a cleared flag stays cleared.
    QSignalSpy applied(&dialog, &BarPropertyDialog::signal_apply);
    Boxes boxes;
    child<QPushButton>(&dialog, "btn_apply")->click();
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(applied.count(), 1);
    // Looks at the record the signal carries, since that is what a receiver would apply, not just
    // at what the dialog holds.
    QCOMPARE(applied.at(0).at(0).value<DS_BarCode>().flags.bit(BarCodeFlag::CheckDigit), offered);
}

void TstCodePages::dialogRefusesAndStaysOpen()
{
    // A record the library cannot build (letters in an EAN): nothing leaves the dialog, which
    // stays open and shows the record again.
    DS_BarCode record;
    record.codeType = 13;
    record.content = L"ABC";
    BarPropertyDialog dialog;
    dialog.setParam(record);
    dialog.show();
    // These two edits make the reload visible: after the refusal the margin must be back from 3 to
    // 0 and the tick gone.
    child<CNumberDoubleEdit>(&dialog, "edit_margin_top")->setValue(3);
    child<QCheckBox>(&dialog, "check_reverse")->setChecked(true);
    QSignalSpy applied(&dialog, &BarPropertyDialog::signal_apply);
    Boxes boxes;
    child<QPushButton>(&dialog, "btn_apply")->click();
    QCOMPARE(applied.count(), 0);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(dialog.isVisible());
    // The expected error is worked out from the untouched record, as neither the margin nor the
    // inversion has a part in the refusal of the letters.
    QCOMPARE(boxes.texts.front(), Translate::sdkErrorText(BarCodeObject::checkParam(record)));
    QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_margin_top")->value(), 0.0);
    QVERIFY(!child<QCheckBox>(&dialog, "check_reverse")->isChecked());
    QCOMPARE(dialog.param().margin[0], 0.0);
}

void TstCodePages::styleButtonAppliesDialog()
{
    kit::CanvasFixture c;
    const auto code = addBarCode(c, L"ABC");
    m_bar = std::make_unique<BarWidget>();
    m_bar->show();
    m_bar->setObject(code);
    // The page's first apply sets its fixed text offset.
    m_bar->applyToObject();
    const int steps = c.undoSteps();
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        if (!qobject_cast<BarPropertyDialog*>(r.box))
            return 0;
        child<CNumberDoubleEdit>(r.box, "edit_margin_left")->setValue(2);
        // An offset of 5 is entered on purpose against the page's fixed -2, to see which of the
        // two reaches the code.
        child<CNumberDoubleEdit>(r.box, "edit_text_offsety")->setValue(5);
        return 1;
    });
    m_bar->on_btn_style_clicked();
    QCOMPARE(c.undoSteps(), steps + 1);
    // The left margin is element 2 of the array.
    QCOMPARE(code->barCodeParam().margin[2], 2.0);
    // The page's own rule for the text offset wins over the dialog's.
    QCOMPARE(code->barCodeParam().textOffset.y(), -2.0);
}

// Sets up document, scene, view and panel by hand, because the panel follows the scene announced
// as current rather than an object passed to it.
void TstCodePages::panelShowsCodePages()
{
    ZurDocPtr doc = std::make_shared<ZurDoc>();
    DocView view;
    DocSceneHandle scene(new DocScene(doc, &view));
    scene->setDocument(1);
    view.setScene(scene.data());
    QWidget window;
    window.resize(1000, 700);
    auto* parent = new QWidget(&window);
    parent->setGeometry(0, 0, 1000, 700);
    auto* panel = new ObjPropertyWidget(parent);
    panel->placeIn(QRect(700, 0, 300, 600), true);
    window.show();
    // From here on the panel takes its selection from this scene; without the announcement,
    // selecting a code would not change its page.
    CurrentDocScene::instance()->announce(scene);

    auto bar = std::make_shared<BarCodeEntity>("b", L"ABC");
    auto qr = std::make_shared<QRcodeEntity>("q", L"hello");
    doc->addShape(ShapeList {bar, qr});
    scene->syncFromDoc(ObjectList());
    // Both pages can be had by object type before anything is selected, and the checks below
    // compare the current page with them.
    QVERIFY(qobject_cast<BarWidget*>(panel->pageFor(BarCodeObject::Type)));
    QVERIFY(qobject_cast<QrCodeWidget*>(panel->pageFor(QrCodeObject::Type)));
    scene->selectObject(scene->objectOf(bar.get()), true);
    // The page may change only after the event loop has run, so the check is retried instead of
    // made once.
    QTRY_COMPARE(panel->currentPage(), panel->pageFor(BarCodeObject::Type));
    QCOMPARE(child<QPlainTextEdit>(panel->currentPage(), "edit_content")->toPlainText(), QStringLiteral("ABC"));
    scene->selectObject(scene->objectOf(qr.get()), true);
    QTRY_COMPARE(panel->currentPage(), panel->pageFor(QrCodeObject::Type));

    // CurrentDocScene outlives this function, so it is given an empty handle before the local
    // scene goes. The scene, declared after the view, is destroyed before it, and the view
    // therefore lets go of it below.
    CurrentDocScene::instance()->announce(DocSceneHandle());
    delete panel;
    view.setScene(nullptr);
}

// The application object has to exist before any widget; the rest of the start-up is left to
// initTestCase(). The result is kept so that destroyAll() can run after the tests and the exit
// code still tells how they ended.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    TstCodePages test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_code_pages.moc"
