// The text page of the property panel on real widgets over a real document: selecting writes
// nothing, every edit is one undo step, the font type and font lists (each face an item of its own), the
// single-line switch with its fill and style, arc angles, direction and alignment kept, the glyph
// warning by character, variable data in the font preview, language changes; the replace-text
// dialog and the dialogs behind the page's hidden buttons; and on the real main window a content
// and a spacing edit undone twice give back the saved file byte for byte.
#include "CanvasTestKit.h"
#include "Children.h"
#include "MainWindowStart.h"
#include "MainWindowTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/CFontComboBox.h"
#include "canvas/dialogs/OutputFileDialog.h"
#include "canvas/dialogs/TextModifyDialog.h"
#include "canvas/dialogs/TextPropertyDialog.h"
#include "canvas/items/TextObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/context/MainActionId.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/TextFontTools.h"
#include "panels/properties/TextWidget.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// A single-line font in the Hershey format: every character an empty glyph, "A" drawn.
QByteArray strokeFontFile()
{
    QByteArray data;
    for (int c = 32; c <= 'Z'; ++c) {
        QByteArray rec = QByteArray::number(c).rightJustified(5, ' ');
        rec += c == 'A' ? "  9MWRMJ[ RRMZ[ RLTXT" : "  1JZ";
        data += rec + "\n";
    }
    return data;
}

FontPtr dejaVu()
{
    for (const FontPtr& f : FontMgr::instance()->installedFontList(kFontTrueType)) {
        if (f->family() == "DejaVu Sans" && (f->style() == "Book" || f->style() == "Regular"))
            return f;
    }
    return nullptr;
}

using quorix::test::child;

// The points of a text's marked outline, in the coordinates of its arc's centre.
std::vector<PointF2d> arcPoints(const ShapePtr& text)
{
    text->generateLogicPath();
    const PathTextParam& arc = std::dynamic_pointer_cast<TextEntity>(text)->getPathTextParam();
    std::vector<PointF2d> points;
    for (const auto& group : text->getLogicPath().groups)
        for (const auto& path : group.paths)
            for (const PointF2d& p : path.points)
                points.emplace_back(p.x() - arc.getOffsetX(), p.y() - arc.getOffsetY());
    return points;
}

// The share of the outline's points outside the arc's circle.
double shareOutside(const ShapePtr& text)
{
    const double radius = std::dynamic_pointer_cast<TextEntity>(text)->getPathTextParam().getRadius();
    const std::vector<PointF2d> points = arcPoints(text);
    int outside = 0;
    for (const PointF2d& p : points)
        outside += std::hypot(p.x(), p.y()) > radius ? 1 : 0;
    return points.empty() ? 0.0 : double(outside) / double(points.size());
}

// The angle in degrees between the outline's outermost points as seen from the centre (a
// clockwise text from 90 degrees: no point lies on the far side, across 180 degrees).
double inkSpan(const ShapePtr& text)
{
    double low = 1e9, high = -1e9;
    for (const PointF2d& p : arcPoints(text)) {
        const double a = std::atan2(p.y(), p.x()) * 180.0 / M_PI;
        low = std::min(low, a);
        high = std::max(high, a);
    }
    return high - low;
}

} // namespace

class TstTextPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listNames_data();
    void listNames();
    void itemTexts_data();
    void itemTexts();
    void glyphCheck_data();
    void glyphCheck();

    void selectingWritesNothing();
    void wordSpacingIsOneUndoStep();
    void alignmentLoadedAndKept_data();
    void alignmentLoadedAndKept();
    void singleLineFontSwitch();
    void fontItemsSkipUnnamedFonts();
    void fontItemsNameEachFace_data();
    void fontItemsNameEachFace();
    void arcTextAngle_data();
    void arcTextAngle();
    void arcTextOutwardBox_data();
    void arcTextOutwardBox();
    void arcTextAngleShowsSpread();
    void directionWrittenOnlyWhenChanged();
    void glyphWarningWhileTyping();
    void variableDataPreview();
    void languageChangeRefillsFontTypes();
    void outputButtonStoresRecord();
    void styleDialogApplies();
    void styleDialogApplyThenCancel();
    void fillButtonFills();
    void fontPreview();
    void fontPreviewMadeWhenTheListIsFirstUsed();

    void replaceDialogFollowsLanguage();
    void outputDialogRoundTrip();

    void mainWindowEditsUndoneGiveTheSavedFile();

private:
    struct Canvas;
    QSharedPointer<TextObject> addText(kit::CanvasFixture& c, const std::wstring& content,
                                       const std::function<void(TextEntity&)>& prepare = {});
    void typeAndFinish(QLineEdit* edit, const QString& text);

    std::unique_ptr<TextWidget> m_page;
    FontPtr m_dejaVu;
    QString m_fontFolder;
};

void TstTextPage::initTestCase()
{
    initApplication();
    m_fontFolder = QString::fromStdString(FontMgr::instance()->fontFolder());
    QVERIFY(QDir().mkpath(m_fontFolder));
    for (const char* name : {"Zed.jhf", "[x].jhf", "stroke.jhf"}) {
        QFile f(m_fontFolder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(strokeFontFile());
    }
    FontMgr::instance()->rescan();
    m_dejaVu = dejaVu();
    QVERIFY2(m_dejaVu, "DejaVu Sans is installed by the package list");
}

void TstTextPage::init()
{
    m_page = std::make_unique<TextWidget>();
    m_page->resize(260, 700);
    m_page->show();
}

void TstTextPage::cleanup()
{
    DialogAnswerHook::setForTests(nullptr);
    m_page.reset();
}

QSharedPointer<TextObject> TstTextPage::addText(kit::CanvasFixture& c, const std::wstring& content,
                                                const std::function<void(TextEntity&)>& prepare)
{
    auto entity = std::make_shared<TextEntity>("t", content);
    TextParam style = entity->getTextParam();
    style.changeFont(m_dejaVu);
    entity->changeTextParam(style);
    if (prepare)
        prepare(*entity);
    c.doc->addShape(ShapeList {entity});
    c.scene->syncFromDoc(ObjectList());
    return c.scene->objectOf(entity.get()).dynamicCast<TextObject>();
}

void TstTextPage::typeAndFinish(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// ---- Font names and glyphs ------------------------------------------------------------------------

void TstTextPage::listNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("style suffix") << "Foo [Regular]"
                                  << "Foo";
    QTest::newRow("no space") << "Bar[Bold]"
                              << "Bar";
    QTest::newRow("no bracket") << "Plain"
                                << "Plain";
    QTest::newRow("starts with a bracket") << "[x]"
                                           << "";
    QTest::newRow("two suffixes, spaces") << "  A b [c] [d]"
                                          << "A b";
    QTest::newRow("Chinese") << QStringLiteral("宋体[Regular]") << QStringLiteral("宋体");
}

void TstTextPage::listNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(textfonts::listName(name.toStdString()), shown);
}

void TstTextPage::itemTexts_data()
{
    // Font names (family[style]; "-" for no font) and what a font list shows for each.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("lone faces") << QStringList {"Alpha[Regular]", "Beta[Bold]"} << QStringList {"Alpha", "Beta"};
    QTest::newRow("a family of faces") << QStringList {"Gamma[Bold]", "Gamma[Book]", "Delta[Regular]"}
                                       << QStringList {"Gamma Bold", "Gamma Book", "Delta"};
    QTest::newRow("a lone face that reads like a face of another family")
        << QStringList {"Eps[Bold]", "Eps[Regular]", "Eps Bold[Regular]"}
        << QStringList {"Eps Bold", "Eps Regular", "Eps Bold Regular"};
    QTest::newRow("no family part, no font")
        << QStringList {"[z][Regular]", "-", "Zeta[Italic]"} << QStringList {"", "", "Zeta"};
    QTest::newRow("Chinese") << QStringList {QStringLiteral("宋体[Regular]"), QStringLiteral("宋体[Bold]")}
                             << QStringList {QStringLiteral("宋体 Regular"), QStringLiteral("宋体 Bold")};
}

void TstTextPage::itemTexts()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    std::vector<FontPtr> fonts;
    for (const QString& name : names)
        fonts.push_back(
            name == QLatin1String("-") ? nullptr : FontMgr::instance()->resolveFont(name.toStdString(), kFontTrueType));
    QCOMPARE(CFontComboBox::itemTexts(fonts), shown);
}

void TstTextPage::glyphCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lacks");
    QTest::newRow("latin") << "Hello" << false;
    QTest::newRow("line breaks") << "A\r\nB\n" << false;
    QTest::newRow("CJK") << QStringLiteral("A中") << true;
    // One character beyond the basic plane, which the font has: no false warning for its halves.
    QTest::newRow("emoji the font has") << QString::fromUcs4(U"x\U0001F600") << false;
    QTest::newRow("after a line break") << QStringLiteral("A\n中") << true;
}

void TstTextPage::glyphCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, lacks);
    QCOMPARE(textfonts::lacksGlyph(*m_dejaVu, text.toStdWString()), lacks);
}

// ---- The page ---------------------------------------------------------------------------------------

void TstTextPage::selectingWritesNothing()
{
    // Before the first text the page has listed no fonts.
    QVERIFY(m_page->fontList().empty());
    QCOMPARE(int(m_page->listedFontType()), 255);
    QCOMPARE(child<CFontComboBox>(m_page.get(), "combo_font")->count(), 0);
    kit::CanvasFixture c;
    const auto first = addText(c, L"one");
    const auto second = addText(c, L"two", [](TextEntity& e) {
        PathTextParam arc = e.getPathTextParam();
        arc.changeEnabled(true);
        QVERIFY(arc.setCirclePath(25, false, false, 30, 0.5) == kErrSuccess);
        e.changePathTextParam(arc);
    });
    const int steps = c.undoSteps();
    const DS_Text before = second->textParam();
    m_page->setObject(first);
    m_page->setObject(second);
    m_page->setObject(first);
    m_page->setObject(second);
    QCOMPARE(c.undoSteps(), steps);
    QVERIFY(second->textParam().pathTextParam == before.pathTextParam);
    QVERIFY(second->textParam().textParam == before.textParam);
    QVERIFY(child<QRadioButton>(m_page.get(), "radioButton")->isChecked());
    QCOMPARE(child<QTabWidget>(m_page.get(), "tabWidget")->currentIndex(), 1);
    QCOMPARE(child<QPlainTextEdit>(m_page.get(), "edit_content")->toPlainText(), QStringLiteral("two"));
}

void TstTextPage::wordSpacingIsOneUndoStep()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"abc", [](TextEntity& e) {
        TextContentParam layout = e.getTextContentParam();
        layout.changeCharAlignType(kCharAlignLeft);
        e.changeTextContentParam(layout);
    });
    m_page->setObject(text);
    const int steps = c.undoSteps();
    auto* spacing = child<QLineEdit>(m_page.get(), "le_wordSpacing");
    typeAndFinish(spacing, QStringLiteral("2.5"));
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(text->textParam().textParam.getCharSpace(), 2.5);
    QCOMPARE(int(text->textParam().textContentParam.getCharAlignType()), int(kCharAlignLeft));
    // Leaving the field again changes nothing and is no further step.
    child<QLineEdit>(m_page.get(), "le_lineSpacing")->setFocus();
    QCOMPARE(c.undoSteps(), steps + 1);
    c.scene->undo();
    QCOMPARE(text->textParam().textParam.getCharSpace(), 0.0);
    // A text that is not a number is spacing 0.
    m_page->setObject(text);
    typeAndFinish(spacing, QStringLiteral("1.25"));
    QCOMPARE(text->textParam().textParam.getCharSpace(), 1.25);
    typeAndFinish(spacing, QStringLiteral("x"));
    QCOMPARE(text->textParam().textParam.getCharSpace(), 0.0);
}

void TstTextPage::alignmentLoadedAndKept_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("item");
    QTest::newRow("top (no item)") << 2 << -1;
    QTest::newRow("left (no item)") << 1 << -1;
    QTest::newRow("centre") << 3 << 0;
    QTest::newRow("top right") << 7 << 2;
    QTest::newRow("bottom right") << 9 << 4;
}

void TstTextPage::alignmentLoadedAndKept()
{
    QFETCH(int, align);
    QFETCH(int, item);
    kit::CanvasFixture c;
    const auto text = addText(c, L"abc", [align](TextEntity& e) {
        TextContentParam layout = e.getTextContentParam();
        QVERIFY(layout.changeCharAlignType(align) == kErrSuccess);
        e.changeTextContentParam(layout);
    });
    m_page->setObject(text);
    auto* list = child<CComboBox>(m_page.get(), "cb_alignment");
    QCOMPARE(list->currentIndex(), item);
    typeAndFinish(child<QLineEdit>(m_page.get(), "le_lineSpacing"), QStringLiteral("0.5"));
    QCOMPARE(text->textParam().textContentParam.getLineSpace(), 0.5);
    QCOMPARE(int(text->textParam().textContentParam.getCharAlignType()), align);
    // Picking an item writes it.
    list->setCurrentIndex(3);
    QCOMPARE(int(text->textParam().textContentParam.getCharAlignType()), 8);
}

void TstTextPage::singleLineFontSwitch()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"AB", [](TextEntity& e) {
        TextParam style = e.getTextParam();
        style.changeBold(true);
        style.changeDotted(true);
        e.changeTextParam(style);
        FillParam fill;
        for (FillLayerParam& layer : fill.layers)
            layer.enable = true;
        e.changeFillParam(fill);
    });
    QVERIFY(text->sdk_shape()->getFillParam().isFillEnabled());
    m_page->setObject(text);
    auto* type = child<CComboBox>(m_page.get(), "combo_fontType");
    auto* style = child<CComboBox>(m_page.get(), "cb_style");
    auto* fonts = child<CFontComboBox>(m_page.get(), "combo_font");
    QCOMPARE(style->count(), 3);
    QCOMPARE(style->currentIndex(), 1);
    const int steps = c.undoSteps();

    type->setCurrentIndex(1);
    QCOMPARE(c.undoSteps(), steps + 1);
    const DS_Text now = text->textParam();
    QVERIFY(now.textParam.getFont());
    QCOMPARE(int(now.textParam.getFont()->type()), int(kFontSingleLine));
    // The first listed font of the new type.
    QCOMPARE(now.textParam.getFont()->name(), m_page->fontList().front()->name());
    QCOMPARE(fonts->currentText(), QStringLiteral("Zed"));
    QVERIFY(!now.textParam.getBold());
    QVERIFY(!now.textParam.getDotted());
    QCOMPARE(style->count(), 2);
    QCOMPARE(style->currentIndex(), 0);
    for (const FillLayerParam& layer : text->sdk_shape()->getFillParam().layers)
        QVERIFY(!layer.enable);

    // One Undo: fill, font type and style back together.
    c.scene->undo();
    QVERIFY(text->sdk_shape()->getFillParam().isFillEnabled());
    QCOMPARE(int(text->textParam().textParam.getFont()->type()), int(kFontTrueType));
    QVERIFY(text->textParam().textParam.getBold());

    m_page->setObject(text);
    type->setCurrentIndex(1);
    type->setCurrentIndex(0);
    QCOMPARE(style->count(), 3);
    QCOMPARE(style->itemText(2), QCoreApplication::translate("TextWidget", "点模式"));
    QCOMPARE(int(text->textParam().textParam.getFont()->type()), int(kFontTrueType));
}

void TstTextPage::fontItemsSkipUnnamedFonts()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    m_page->setObject(text);
    child<CComboBox>(m_page.get(), "combo_fontType")->setCurrentIndex(1);
    auto* fonts = child<CFontComboBox>(m_page.get(), "combo_font");
    const std::vector<FontPtr>& list = m_page->fontList();
    QStringList shown;
    for (int i = 0; i < fonts->count(); ++i)
        shown << fonts->itemText(i);
    QVERIFY2(!shown.contains(QString()), qPrintable(shown.join(QLatin1Char(','))));
    QVERIFY(shown.contains(QStringLiteral("Zed")));
    QVERIFY(shown.contains(QStringLiteral("stroke")));
    QCOMPARE(fonts->count(), int(list.size()) - 1);
    QCOMPARE(fonts->fontList().size(), list.size());
    // Every item applies the font it shows, also those listed after the unnamed one.
    for (int i = 0; i < fonts->count(); ++i) {
        fonts->setCurrentIndex(i);
        const FontPtr font = text->textParam().textParam.getFont();
        QVERIFY(font);
        QCOMPARE(textfonts::listName(font->name()), fonts->itemText(i));
    }
}

void TstTextPage::fontItemsNameEachFace_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("regular") << "DejaVu Sans Book"
                             << "DejaVu Sans[Book]";
    QTest::newRow("bold") << "DejaVu Sans Bold"
                          << "DejaVu Sans[Bold]";
    QTest::newRow("other family") << "Liberation Serif Italic"
                                  << "Liberation Serif[Italic]";
}

// The outline font list names every face once, by family and style where the family has several
// faces; choosing one stores the font's family-and-style name as documents always held it.
void TstTextPage::fontItemsNameEachFace()
{
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    m_page->setObject(text);
    auto* fonts = child<CFontComboBox>(m_page.get(), "combo_font");
    const std::vector<FontPtr>& list = m_page->fontList();
    QCOMPARE(fonts->currentText(), QStringLiteral("DejaVu Sans Book"));
    QHash<QString, int> faces;
    for (const FontPtr& f : list)
        ++faces[QString::fromStdString(f->family())];
    QHash<QString, QString> standsFor;
    for (int i = 0; i < fonts->count(); ++i) {
        const FontPtr& font = list.at(size_t(fonts->itemValue(i).toInt()));
        const QString family = QString::fromStdString(font->family());
        const QString face = family + QLatin1Char(' ') + QString::fromStdString(font->style());
        const QString item = fonts->itemText(i);
        QVERIFY2(faces.value(family) > 1 ? item == face : item == family || item == face, qPrintable(item));
        QVERIFY2(!standsFor.contains(item), qPrintable(item + QStringLiteral(" twice")));
        standsFor.insert(item, QString::fromStdString(font->name()));
    }
    const int index = fonts->findText(shown);
    QVERIFY2(index >= 0, qPrintable(shown));
    // From another face first, so that every row is a choice.
    fonts->setCurrentIndex(index == 0 ? 1 : 0);
    QVERIFY(QString::fromStdString(text->textParam().textParam.getFont()->name()) != stored);
    fonts->setCurrentIndex(index);
    QCOMPARE(QString::fromStdString(text->textParam().textParam.getFont()->name()), stored);
    QCOMPARE(standsFor.value(shown), stored);
    // Saved and read back, the document names the same font.
    const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("face.orzr"));
    QCOMPARE(c.doc->saveAs(path.toStdWString()), SdkError(0));
    auto again = std::make_shared<ZurDoc>();
    QCOMPARE(again->open(path.toStdWString()), SdkError(0));
    const auto read = std::dynamic_pointer_cast<TextEntity>(again->getShapeList().back());
    QVERIFY(read);
    QCOMPARE(QString::fromStdString(read->getTextParam().getFont()->name()), stored);
    QVERIFY(!read->getTextParam().getFont()->isSubstitute());
}

void TstTextPage::arcTextAngle_data()
{
    QTest::addColumn<QString>("angle");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("exactly 1") << "1" << false;
    QTest::newRow("1.5") << "1.5" << true;
    QTest::newRow("90") << "90" << true;
}

void TstTextPage::arcTextAngle()
{
    QFETCH(QString, angle);
    QFETCH(bool, fixed);
    kit::CanvasFixture c;
    const auto text = addText(c, L"arc");
    m_page->setObject(text);
    QTest::mouseClick(child<QRadioButton>(m_page.get(), "radioButton"), Qt::LeftButton);
    QCOMPARE(child<QTabWidget>(m_page.get(), "tabWidget")->currentIndex(), 1);
    QVERIFY(text->textParam().pathTextParam.getEnabled());
    typeAndFinish(child<QLineEdit>(m_page.get(), "lineEdit_angleEnd"), angle);
    const PathTextParam arc = text->textParam().pathTextParam;
    QCOMPARE(arc.getEnableFixedAngle(), fixed);
    QCOMPARE(arc.getFixedAngle(), angle.toDouble());
    QTest::mouseClick(child<QRadioButton>(m_page.get(), "radioButton_2"), Qt::LeftButton);
    QVERIFY(!text->textParam().pathTextParam.getEnabled());
    QCOMPARE(child<QTabWidget>(m_page.get(), "tabWidget")->currentIndex(), 0);
}

void TstTextPage::arcTextOutwardBox_data()
{
    QTest::addColumn<bool>("clockwise");
    QTest::newRow("clockwise") << true;
    QTest::newRow("counter-clockwise") << false;
}

void TstTextPage::arcTextOutwardBox()
{
    QFETCH(bool, clockwise);
    kit::CanvasFixture c;
    const auto text = addText(c, L"arc", [clockwise](TextEntity& e) {
        PathTextParam arc = e.getPathTextParam();
        arc.changeClockwise(clockwise);
        e.changePathTextParam(arc);
    });
    m_page->setObject(text);
    QTest::mouseClick(child<QRadioButton>(m_page.get(), "radioButton"), Qt::LeftButton);
    const ShapePtr entity = text->sdk_shape();
    auto* outward = child<QCheckBox>(m_page.get(), "checkBox_direction_2");
    // A new arc text stands outside its circle, and the box says so.
    QVERIFY2(shareOutside(entity) > 0.9, qPrintable(QString::number(shareOutside(entity))));
    QVERIFY(outward->isChecked());
    // Unticked: the text goes inside the circle.
    outward->click();
    QVERIFY(!outward->isChecked());
    QVERIFY2(shareOutside(entity) < 0.1, qPrintable(QString::number(shareOutside(entity))));
    // Loaded again, the box shows what the text does.
    m_page->setObject(text);
    QVERIFY(!outward->isChecked());
    outward->click();
    QVERIFY(shareOutside(entity) > 0.9);
}

void TstTextPage::arcTextAngleShowsSpread()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"arc");
    m_page->setObject(text);
    QTest::mouseClick(child<QRadioButton>(m_page.get(), "radioButton"), Qt::LeftButton);
    const ShapePtr entity = text->sdk_shape();
    auto* angle = child<CNumberDoubleEdit>(m_page.get(), "lineEdit_angleEnd");
    // A new arc text spans what its letters need, not the 180 degrees it would be fixed to.
    QVERIFY(!text->textParam().pathTextParam.getEnableFixedAngle());
    const double ink = inkSpan(entity);
    QVERIFY2(ink < 120.0, qPrintable(QString::number(ink)));
    QVERIFY2(angle->value() >= ink && angle->value() < ink * 1.3,
             qPrintable(QStringLiteral("%1 shown, %2 marked").arg(angle->value()).arg(ink)));
    // Another field applied keeps the span free.
    typeAndFinish(child<QLineEdit>(m_page.get(), "lineEdit_radius"), QStringLiteral("12"));
    QVERIFY(!text->textParam().pathTextParam.getEnableFixedAngle());
    // 180 entered (the number the record already holds) spreads the text over 180 degrees.
    const int steps = c.undoSteps();
    typeAndFinish(angle, QStringLiteral("180"));
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(text->textParam().pathTextParam.getEnableFixedAngle());
    // The letters' centres spread over 180 degrees: the ink covers far more than it did free.
    QVERIFY2(inkSpan(entity) > 2.5 * ink, qPrintable(QStringLiteral("%1 of %2").arg(inkSpan(entity)).arg(ink)));
    QCOMPARE(angle->value(), 180.0);
}

void TstTextPage::directionWrittenOnlyWhenChanged()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"up", [](TextEntity& e) {
        TextContentParam layout = e.getTextContentParam();
        layout.changeVerticalText(true);
        layout.changeTopToBottom(false);
        e.changeTextContentParam(layout);
    });
    m_page->setObject(text);
    auto* vertical = child<QCheckBox>(m_page.get(), "cb_vertical");
    auto* horizontal = child<QCheckBox>(m_page.get(), "cb_horizontal");
    auto* down2up = child<QCheckBox>(m_page.get(), "cb_down2up");
    // The exclusive boxes show one flag only.
    QVERIFY(down2up->isChecked());
    QVERIFY(!vertical->isChecked());
    typeAndFinish(child<QLineEdit>(m_page.get(), "le_wordSpacing"), QStringLiteral("1"));
    QCOMPARE(text->textParam().textParam.getCharSpace(), 1.0);
    QVERIFY(text->textParam().textContentParam.getVerticalText());
    QVERIFY(!text->textParam().textContentParam.getTopToBottom());
    // A direction the user picks is written.
    horizontal->click();
    QVERIFY(!text->textParam().textContentParam.getVerticalText());
    QVERIFY(text->textParam().textContentParam.getTopToBottom());
    QVERIFY(text->textParam().textContentParam.getLeftToRight());
}

void TstTextPage::glyphWarningWhileTyping()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    m_page->setObject(text);
    auto* edit = child<QPlainTextEdit>(m_page.get(), "edit_content");
    auto* warning = child<QLabel>(m_page.get(), "label_fontValidPrompt");
    const int steps = c.undoSteps();
    QVERIFY(!warning->isVisible());
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("b"));
    QVERIFY(!warning->isVisible());
    // What an input method commits.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(edit, &commit);
    QVERIFY(warning->isVisible());
    // Typing alone writes nothing.
    QCOMPARE(c.undoSteps(), steps);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!warning->isVisible());
    // Leaving the box applies the text.
    child<QLineEdit>(m_page.get(), "le_wordSpacing")->setFocus();
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(text->textParam().content == L"A\nb");
}

void TstTextPage::variableDataPreview()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"typed");
    auto source = std::make_shared<FixedDataEntity>(kDataSourceFixed);
    FixedDataParam fixed;
    fixed.text = L"generated";
    fixed.kind = FixedDataParam::Text;
    source->changeParam(fixed);
    DS_Text record = text->textParam();
    record.dataSourceList.append(source->uuid(), source);
    record.enableDataSource = true;
    text->setTextParam(record);
    m_page->setObject(text);
    auto* fonts = child<CFontComboBox>(m_page.get(), "combo_font");
    QCOMPARE(fonts->previewText(), QStringLiteral("generated"));
    record.enableDataSource = false;
    text->setTextParam(record);
    m_page->setObject(text);
    QCOMPARE(fonts->previewText(), QStringLiteral("typed"));
}

void TstTextPage::languageChangeRefillsFontTypes()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    m_page->setObject(text);
    auto* type = child<CComboBox>(m_page.get(), "combo_fontType");
    type->setCurrentIndex(1);
    const size_t listed = m_page->fontList().size();
    const int steps = c.undoSteps();
    emit AppContext::instance()->languageChanged();
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentIndex(), 0);
    QCOMPARE(type->itemData(1).toInt(), 1);
    QCOMPARE(int(m_page->listedFontType()), 1);
    QCOMPARE(m_page->fontList().size(), listed);
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(child<CComboBox>(m_page.get(), "cb_alignment")->itemText(0),
             QCoreApplication::translate("TextWidget", "居中"));
}

void TstTextPage::outputButtonStoresRecord()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    auto* button = child<QToolButton>(m_page.get(), "btn_output");
    QVERIFY(!button->isVisibleTo(m_page.get()));
    // Without an object the hidden command opens nothing.
    int opened = 0;
    DialogAnswerHook::setForTests([&](const BoxRequest&) {
        ++opened;
        return 0;
    });
    button->click();
    QCOMPARE(opened, 0);

    m_page->setObject(text);
    const int steps = c.undoSteps();
    QStringList shown;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        shown << r.box->metaObject()->className();
        child<QGroupBox>(r.box, "group_enable")->setChecked(true);
        child<QCheckBox>(r.box, "check_outputContent")->setChecked(true);
        return 1;
    });
    button->click();
    QCOMPARE(shown, QStringList {"OutputFileDialog"});
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(text->textParam().dataRecordParam.enable);
    QVERIFY(text->textParam().dataRecordParam.outputText);
}

void TstTextPage::styleDialogApplies()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"A");
    m_page->setObject(text);
    const int steps = c.undoSteps();
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        auto* dialog = qobject_cast<TextPropertyDialog*>(r.box);
        if (!dialog)
            return 0;
        DS_Text changed = dialog->getParam();
        changed.textParam.changeFontSize(12.0f);
        dialog->setParam(changed);
        return 1;
    });
    child<QPushButton>(m_page.get(), "pbtnMoreSettings")->click();
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(text->textParam().textParam.getFontSize(), 12.0f);
}

// Apply reaches the text at once as one step; the Cancel after it keeps what Apply sent, and a
// Cancel alone changes nothing.
void TstTextPage::styleDialogApplyThenCancel()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"AB");
    m_page->setObject(text);
    int steps = c.undoSteps();
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        if (!qobject_cast<TextPropertyDialog*>(r.box))
            return 0;
        auto* space = r.box->findChild<QLineEdit*>(QStringLiteral("edit_charWidthScale"));
        space->selectAll();
        QTest::keyClicks(space, QStringLiteral("0.5"));
        r.box->findChild<QPushButton*>(QStringLiteral("btn_apply"))->click();
        space->selectAll();
        QTest::keyClicks(space, QStringLiteral("3"));
        return 0;
    });
    child<QToolButton>(m_page.get(), "btn_style")->click();
    QCOMPARE(c.undoSteps(), steps + 1);
    QCOMPARE(text->textParam().textParam.getCharWidthFactor(), 0.5);
    QCOMPARE(text->textParam().textParam.getItalicAngle(), 15.0);
    QVERIFY(text->textParam().content == L"AB");

    steps = c.undoSteps();
    DialogAnswerHook::setForTests([](const BoxRequest& r) {
        if (auto* space = r.box->findChild<QLineEdit*>(QStringLiteral("edit_charWidthScale")))
            space->setText(QStringLiteral("4"));
        return 0;
    });
    child<QToolButton>(m_page.get(), "btn_style")->click();
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(text->textParam().textParam.getCharWidthFactor(), 0.5);
}

void TstTextPage::fillButtonFills()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"AB");
    m_page->setObject(text);
    const int steps = c.undoSteps();
    QStringList shown;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        shown << r.box->metaObject()->className();
        // The first layer's page is the one shown when the dialog opens.
        for (QGroupBox* box : r.box->findChildren<QGroupBox*>(QStringLiteral("group_fillEnable"))) {
            if (box->isVisibleTo(r.box)) {
                box->setChecked(true);
                break;
            }
        }
        return 1;
    });
    child<QToolButton>(m_page.get(), "btn_fill")->click();
    QCOMPARE(shown, QStringList {"FillDialog"});
    QCOMPARE(c.undoSteps(), steps + 1);
    QVERIFY(text->sdk_shape()->getFillParam().isFillEnabled());
    c.scene->undo();
    QVERIFY(!text->sdk_shape()->getFillParam().isFillEnabled());
}

void TstTextPage::fontPreview()
{
    CFontComboBox box;
    box.show();
    std::vector<FontPtr> fonts {m_dejaVu};
    box.addValueItem(QVariant(0), QStringLiteral("DejaVu Sans"));
    box.addValueItem(QVariant(1), QStringLiteral("no font"));
    box.setFontList(fonts);
    box.setPreviewText(QStringLiteral("Abc"));
    box.slot_selectedItemChanged(0);
    QCOMPARE(box.previewView()->size(), QSize(200, 40));
    QVERIFY(box.previewView()->isVisible());
    QCOMPARE(box.previewScene()->objects().size(), size_t(1));
    const auto sample = box.previewScene()->objects().front().dynamicCast<TextObject>();
    QVERIFY(sample);
    QVERIFY(sample->textParam().content == L"Abc");
    QCOMPARE(sample->textParam().textParam.getFontSize(), 10.0f);
    QCOMPARE(sample->textParam().textParam.getFont(), m_dejaVu);
    // An item without a font only clears the sample.
    box.slot_selectedItemChanged(1);
    QVERIFY(box.previewScene()->objects().empty());
    box.hidePopup();
    QVERIFY(!box.previewView()->isVisible());
}

// The page's font list makes its preview canvas only once the list is used: opened with the mouse,
// it shows the object's text in the highlighted font beside the list, follows the keyboard to the
// next font, and hides when the list closes.
void TstTextPage::fontPreviewMadeWhenTheListIsFirstUsed()
{
    kit::CanvasFixture c;
    const auto text = addText(c, L"Qx");
    m_page->setObject(text);
    auto* fonts = child<CFontComboBox>(m_page.get(), "combo_font");
    QVERIFY(fonts->count() >= 2);
    QVERIFY(!fonts->previewView());

    const auto shownFont = [fonts]() -> FontPtr {
        DocView* view = fonts->previewView();
        if (!view || !view->isVisible() || fonts->previewScene()->objects().size() != 1)
            return nullptr;
        const auto sample = fonts->previewScene()->objects().front().dynamicCast<TextObject>();
        if (!sample || sample->textParam().content != L"Qx")
            return nullptr;
        return sample->textParam().textParam.getFont();
    };
    QTest::mouseClick(fonts, Qt::LeftButton);
    QAbstractItemView* list = fonts->view();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 30000);
    const int from = fonts->currentIndex();
    QTRY_COMPARE_WITH_TIMEOUT(shownFont(), m_page->fontList().at(size_t(from)), 30000);
    QCOMPARE(fonts->previewView()->size(), QSize(200, 40));

    const int to = from + 1 < fonts->count() ? from + 1 : from - 1;
    QTest::keyClick(list, to > from ? Qt::Key_Down : Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(shownFont(), m_page->fontList().at(size_t(to)), 30000);

    fonts->hidePopup();
    QTRY_VERIFY_WITH_TIMEOUT(!fonts->previewView()->isVisible(), 30000);
}

// ---- Dialogs ----------------------------------------------------------------------------------------

void TstTextPage::replaceDialogFollowsLanguage()
{
    TextModifyDialog dialog;
    dialog.setSourceText(QStringLiteral(" AB "));
    child<QLineEdit>(&dialog, "edit_des")->setText(QStringLiteral("x"));
    // Neither string is trimmed.
    QCOMPARE(dialog.sourceText(), QStringLiteral(" AB "));
    QCOMPARE(dialog.changedText(), QStringLiteral("x"));
    dialog.setWindowTitle(QStringLiteral("stale"));
    emit AppContext::instance()->languageChanged();
    QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("TextModifyDialog", "文本修改"));
    QVERIFY(child<QWidget>(&dialog, "widget")->findChild<QPushButton*>(QStringLiteral("btn_ok")));
}

void TstTextPage::outputDialogRoundTrip()
{
    DataRecordParam record;
    record.enable = true;
    record.checkRepeat = true;
    record.overwrite = true;
    record.timerClear = true;
    QVERIFY(record.clearTime.setTime(0, 0, 0) == kErrSuccess);
    record.filePath = QStringLiteral("/tmp/标记/out.txt").toStdString();
    OutputFileDialog dialog;
    dialog.setParam(record);
    QCOMPARE(child<QLineEdit>(&dialog, "edit_filePath")->text(), QStringLiteral("/tmp/标记/out.txt"));
    QVERIFY(!child<QLineEdit>(&dialog, "edit_filePath")->isEnabled());
    child<QTimeEdit>(&dialog, "timeEdit")->setTime(QTime(23, 5, 9));
    child<QCheckBox>(&dialog, "check_outputTime")->setChecked(true);
    // Switching the output off keeps the settings inside.
    child<QGroupBox>(&dialog, "group_enable")->setChecked(false);
    child<QPushButton>(&dialog, "btn_ok")->click();
    const DataRecordParam out = dialog.getParam();
    QVERIFY(!out.enable);
    QVERIFY(out.checkRepeat && out.overwrite && out.timerClear && out.outputTime && !out.outputText);
    QCOMPARE(int(out.clearTime.hour()), 23);
    QCOMPARE(int(out.clearTime.minute()), 5);
    QCOMPARE(int(out.clearTime.second()), 9);
    QCOMPARE(QString::fromStdString(out.filePath), QStringLiteral("/tmp/标记/out.txt"));
    // Cancel keeps the loaded record.
    OutputFileDialog again;
    again.setParam(record);
    child<QCheckBox>(&again, "check_repeat")->setChecked(false);
    child<QPushButton>(&again, "btn_cancel")->click();
    QVERIFY(again.getParam() == record);
}

// ---- The real main window ---------------------------------------------------------------------------

void TstTextPage::mainWindowEditsUndoneGiveTheSavedFile()
{
    // Every question answered "No" (the window asks nothing here; closing leaves the file alone).
    DialogAnswerHook::setForTests(
        [](const BoxRequest& r) { return int((r.buttons & CMessageBox::No) ? CMessageBox::No : 0); });
    MainWindow* window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(window));

    window->docViewDock()->openDoc(QString(), false);
    const DocSceneHandle scene = window->docViewDock()->currentDoc();
    QVERIFY(scene && scene->doc());
    auto entity = std::make_shared<TextEntity>("t", L"Hello");
    TextParam style = entity->getTextParam();
    style.changeFont(m_dejaVu);
    entity->changeTextParam(style);
    QCOMPARE(scene->doc()->addShape(ShapeList {entity}), kErrSuccess);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.orzr"));
    QVERIFY(window->docViewDock()->saveAsPath(scene, path));
    const auto bytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = bytes();
    QVERIFY(!saved.isEmpty());

    // Selecting the text shows the text page in the dock and writes nothing.
    const int steps = int(scene->doc()->getUndoList().size());
    scene->doc()->selectShape(ShapeList {entity});
    TextWidget* page = nullptr;
    QTRY_VERIFY((page = window->findChild<TextWidget*>()) && page->isVisible());
    auto* content = child<QPlainTextEdit>(page, "edit_content");
    QTRY_COMPARE(content->toPlainText(), QStringLiteral("Hello"));
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps);

    // The content, then the word spacing: two edits.
    QApplication::setActiveWindow(window);
    content->setFocus();
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, QStringLiteral(" world"));
    auto* spacing = child<QLineEdit>(page, "le_wordSpacing");
    spacing->setFocus();
    QTRY_VERIFY(entity->getContent(0) == L"Hello world");
    spacing->selectAll();
    QTest::keyClicks(spacing, QStringLiteral("2.5"));
    QTest::keyClick(spacing, Qt::Key_Return);
    QTRY_COMPARE(entity->getTextParam().getCharSpace(), 2.5);
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps + 2);

    emit window->signal_mainAct(idOf(MainActionId::Undo));
    emit window->signal_mainAct(idOf(MainActionId::Undo));
    QCoreApplication::processEvents();
    QVERIFY(entity->getContent(0) == L"Hello");
    QVERIFY(window->docViewDock()->saveDocument(scene));
    QCOMPARE(bytes(), saved);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    TstTextPage test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_text_page.moc"
