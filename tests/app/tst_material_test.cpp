// The material test: its settings dialog on real widgets, the parameter test array the document
// scene builds from the selected shape (values, geometry, names, marking values, labels, fill,
// one undo step), and the whole road on the real main window: command 121, Mark with the
// simulated controller, Undo and save.

#include "Children.h"
#include "MainWindowTestKit.h"
#include "MarkWindowFixture.h"
#include "Shapes.h"
#include "core/context/MainActionId.h"

#include "MainWindowStart.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/MaterialTestArrayDlg.h"
#include "canvas/items/RectObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "mark/Job.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkSet.h"
#include "param/DefaultParamMgr.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/QSpinLabelBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace marktest;

namespace {

using quorix::test::rangeOf;
using quorix::test::readBytes;

QString dlgText(const char* source)
{
    return QCoreApplication::translate("MaterialTestArrayDlg", source);
}

QString sceneText(const char* source)
{
    return QCoreApplication::translate("DocScene", source);
}

using quorix::test::child;

MaterialTestParam testParam(int speedMin, int speedMax, int rows, int powerMin, int powerMax, int columns)
{
    MaterialTestParam p;
    p.redLight = true;
    p.fillTexts = true;
    p.colMin = speedMin;
    p.colMax = speedMax;
    p.rowCount = rows;
    p.rowMin = powerMin;
    p.rowMax = powerMax;
    p.colCount = columns;
    return p;
}

ShapePtr shapeNamed(const ZurDocPtr& doc, const std::string& name)
{
    for (const ShapePtr& s : doc->getShapeList())
        if (s && s->getName() == name)
            return s;
    return nullptr;
}

std::vector<std::shared_ptr<TextEntity>> texts(const ZurDocPtr& doc)
{
    std::vector<std::shared_ptr<TextEntity>> out;
    for (const ShapePtr& s : doc->getShapeList())
        if (auto t = std::dynamic_pointer_cast<TextEntity>(s))
            out.push_back(t);
    return out;
}

std::shared_ptr<TextEntity> textWith(const ZurDocPtr& doc, const QString& content)
{
    for (const auto& t : texts(doc))
        if (QString::fromStdWString(t->getContent()) == content)
            return t;
    return nullptr;
}

int intData(const ShapePtr& s, const char* key, int def = -12345)
{
    int v = def;
    return s->getUserData().get(key, v) == 0 ? v : def;
}

double doubleData(const ShapePtr& s, const char* key, double def = -12345.0)
{
    double v = def;
    return s->getUserData().get(key, v) == 0 ? v : def;
}

bool boolData(const ShapePtr& s, const char* key)
{
    bool v = false;
    return s->getUserData().get(key, v) == 0 && v;
}

QRectF rangeOfAll(const ShapeList& shapes)
{
    QRectF all;
    for (const ShapePtr& s : shapes)
        all = all.isNull() ? rangeOf(s) : all.united(rangeOf(s));
    return all;
}

std::shared_ptr<PolylineEntity> verticalLine(double length)
{
    auto line = std::make_shared<PolylineEntity>("line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {PointF2d(0, 0), PointF2d(0, length)};
    paths.paths.push_back(path);
    line->changePaths(paths);
    line->changeClosed(false);
    return line;
}

// Message boxes confirmed and recorded as "title|text", dialogs accepted and recorded by class
// name; `onBox` runs first, inside the box or dialog.
struct Answers {
    QStringList seen;
    std::function<void(const BoxRequest&)> onBox;

    void install()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            if (onBox)
                onBox(r);
            if (r.kind == BoxRequest::Dialog) {
                seen << QString::fromLatin1(r.box ? r.box->metaObject()->className() : "dialog");
                return 1;
            }
            seen << r.title + QLatin1Char('|') + r.text;
            for (int code : {CMessageBox::Ok, CMessageBox::Yes, CMessageBox::No, CMessageBox::Cancel})
                if (r.buttons & code)
                    return code;
            return 0;
        });
    }
    static void remove() { DialogAnswerHook::setForTests(nullptr); }
};

// The default fill stored with the settings goes, so that the next build makes its own.
void forgetDefaultFill()
{
    QFile::remove(DefaultParamMgr::instance()->storePath().toQString());
}

} // namespace

class TestMaterialTest : public QObject {
    Q_OBJECT

    Answers boxes;

    // A canvas with a 20 x 10 rectangle selected, its range starting at (left, bottom).
    std::unique_ptr<Canvas> canvasWithRect(ShapePtr* rect = nullptr, double left = -10, double bottom = -5)
    {
        auto c = std::make_unique<Canvas>();
        const ShapePtr r = c->addRect(left, bottom, 20, 10);
        c->doc->selectShape(ShapeList {r});
        if (rect)
            *rect = r;
        return c;
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // ---- Dialog
    void dialogForm();
    void dialogSpacingFromTheSettings();
    void dialogValidation_data();
    void dialogValidation();
    void dialogCancelAndEscape();

    // ---- Scene
    void steps_data();
    void steps();
    void gridOfARectangle();
    void labels();
    void fillFollowsTheFlag_data();
    void fillFollowsTheFlag();
    void storedDefaultFillIsUsed();
    void textShapeTakesTheTallerSpeedFont();
    void flatShapeGivesFiniteCells();
    void oneUndoRestoresTheDocument();
    void nothingSelected();
    void countsNotPositive_data();
    void countsNotPositive();
    void onlyTheFirstSelectedShapeIsCopied();
    void measureAndRectangleCells();

    // ---- Main window
    void commandMarkUndoSaveOnTheMainWindow();
    void acceptedWithoutDocumentDoesNothing();
};

void TestMaterialTest::initTestCase()
{
    const CApp* app = CApp::instance();
    QVERIFY(app && app->client());
    boxes.install();
}

void TestMaterialTest::init()
{
    boxes.seen.clear();
    boxes.onBox = nullptr;
}

void TestMaterialTest::cleanupTestCase()
{
    Answers::remove();
}

// ---- Dialog --------------------------------------------------------------------------------------

void TestMaterialTest::dialogForm()
{
    MaterialTestArrayDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("MaterialTestArrayDlg"));
    QCOMPARE(dlg.windowTitle(), dlgText("材质测试阵列"));
    struct Box {
        const char* name;
        int min, max, value;
        const char* unit;
    };
    const Box expected[] = {
        {"spinBox_Col_Max", 1, 15000, 3000, "mm/s"},
        {"spinBox_Col_Min", 1, 15000, 100, "mm/s"},
        {"spinBox_Row_Max", 1, 100, 100, "%"},
        {"spinBox_Row_Min", 1, 100, 10, "%"},
        {"spinBox_ColNum", 1, 10, 4, ""},
        {"spinBox_RowNum", 1, 10, 4, ""},
        {"spinBox_Col_Space", 0, 99, 5, "mm"},
        {"spinBox_Row_Space", 0, 99, 5, "mm"},
    };
    for (const Box& b : expected) {
        auto* box = child<QSpinLabelBox>(&dlg, b.name);
        QVERIFY(box);
        QCOMPARE(box->minimum(), b.min);
        QCOMPARE(box->maximum(), b.max);
        QCOMPARE(box->value(), b.value);
        QCOMPARE(box->label()->text(), QString::fromLatin1(b.unit));
    }
    auto* colParam = child<QComboBox>(&dlg, "comboBox_Col_Param");
    auto* rowParam = child<QComboBox>(&dlg, "comboBox_Row_Param");
    QCOMPARE(colParam->count(), 1);
    QCOMPARE(colParam->itemText(0), dlgText("速度mm/s"));
    QCOMPARE(rowParam->count(), 1);
    QCOMPARE(rowParam->itemText(0), dlgText("功率%"));
    QVERIFY(child<QRadioButton>(&dlg, "radioButton_Red")->isChecked());
    QVERIFY(!child<QRadioButton>(&dlg, "radioButton_Blue")->isChecked());
    auto* kind = child<QComboBox>(&dlg, "comboBox_ShapeType");
    QCOMPARE(kind->count(), 3);
    QCOMPARE(kind->itemText(2), QStringLiteral("Selected Shape"));
    QVERIFY(kind->isHidden());
    QCOMPARE(dlg.shapeType(), 2);
    QCOMPARE(dlg.spacing(), QSize(5, 5));
}

// The spacings come from uicache.ini at every opening, limited to what the fields allow.
void TestMaterialTest::dialogSpacingFromTheSettings()
{
    const QString group = QStringLiteral("MaterialTestArrayDlg");
    ostrivane::UiCache_SetInt(group, QStringLiteral("RowSpace"), 150);
    ostrivane::UiCache_SetInt(group, QStringLiteral("ColSpace"), 7);
    {
        MaterialTestArrayDlg dlg;
        QCOMPARE(child<QSpinLabelBox>(&dlg, "spinBox_Row_Space")->value(), 99);
        QCOMPARE(child<QSpinLabelBox>(&dlg, "spinBox_Col_Space")->value(), 7);
        // Width: the row spacing, height: the column spacing.
        QCOMPARE(dlg.spacing(), QSize(99, 7));
        child<QSpinLabelBox>(&dlg, "spinBox_Col_Space")->setValue(3);
        child<QPushButton>(&dlg, "pushButton_Ok")->click();
    }
    // Never written back.
    QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("ColSpace"), 0), 7);
    ostrivane::UiCache_SetInt(group, QStringLiteral("RowSpace"), 5);
    ostrivane::UiCache_SetInt(group, QStringLiteral("ColSpace"), 5);
}

void TestMaterialTest::dialogValidation_data()
{
    QTest::addColumn<int>("colMin");
    QTest::addColumn<int>("colMax");
    QTest::addColumn<int>("rowMin");
    QTest::addColumn<int>("rowMax");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("speed minimum above maximum") << 500 << 400 << 10 << 100 << false;
    QTest::newRow("power minimum above maximum") << 100 << 3000 << 80 << 20 << false;
    QTest::newRow("equal ends") << 700 << 700 << 40 << 40 << true;
    QTest::newRow("ordinary") << 100 << 3000 << 10 << 100 << true;
}

void TestMaterialTest::dialogValidation()
{
    QFETCH(int, colMin);
    QFETCH(int, colMax);
    QFETCH(int, rowMin);
    QFETCH(int, rowMax);
    QFETCH(bool, accepted);
    MaterialTestArrayDlg dlg;
    dlg.show();
    child<QSpinLabelBox>(&dlg, "spinBox_Col_Min")->setValue(colMin);
    child<QSpinLabelBox>(&dlg, "spinBox_Col_Max")->setValue(colMax);
    child<QSpinLabelBox>(&dlg, "spinBox_Row_Min")->setValue(rowMin);
    child<QSpinLabelBox>(&dlg, "spinBox_Row_Max")->setValue(rowMax);
    child<QSpinLabelBox>(&dlg, "spinBox_ColNum")->setValue(3);
    child<QSpinLabelBox>(&dlg, "spinBox_RowNum")->setValue(6);
    child<QRadioButton>(&dlg, "radioButton_Blue")->setChecked(true);
    child<QCheckBox>(&dlg, "checkBox_Fill")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&dlg, "pushButton_Ok"), Qt::LeftButton);

    if (!accepted) {
        QCOMPARE(boxes.seen, QStringList {CMessageBox::titleTip() + QLatin1Char('|') + dlgText("输入数据不正确")});
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        return;
    }
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const MaterialTestParam p = dlg.settings();
    QVERIFY(!p.redLight);
    QVERIFY(!p.fillTexts);
    QCOMPARE(p.colMin, colMin);
    QCOMPARE(p.colMax, colMax);
    QCOMPARE(p.rowMin, rowMin);
    QCOMPARE(p.rowMax, rowMax);
    QCOMPARE(p.colCount, 3);
    QCOMPARE(p.rowCount, 6);
}

void TestMaterialTest::dialogCancelAndEscape()
{
    {
        MaterialTestArrayDlg dlg;
        dlg.show();
        QTest::mouseClick(child<QPushButton>(&dlg, "pushButton_Cancel"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }
    {
        MaterialTestArrayDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    QVERIFY(boxes.seen.isEmpty());
}

// ---- Scene ---------------------------------------------------------------------------------------

void TestMaterialTest::steps_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("even steps") << 100 << 1000 << 4 << QList<int> {100, 400, 700, 1000};
    QTest::newRow("truncated step, last is the maximum") << 100 << 1001 << 3 << QList<int> {100, 550, 1001};
    QTest::newRow("dialog defaults") << 100 << 3000 << 4 << QList<int> {100, 1066, 2032, 3000};
    QTest::newRow("one step is the maximum") << 100 << 1000 << 1 << QList<int> {1000};
    QTest::newRow("equal ends") << 40 << 40 << 3 << QList<int> {40, 40, 40};
    QTest::newRow("two steps") << 10 << 90 << 2 << QList<int> {10, 90};
}

void TestMaterialTest::steps()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    const std::vector<int> got = DocScene::testSteps(minimum, maximum, count);
    QCOMPARE(QList<int>(got.begin(), got.end()), expected);
}

// A 20 x 10 rectangle with gaps of 5: rows 15 apart, columns 25 apart, cells of the shape's size,
// each with its own speed and power; everything selected and centred on the origin.
void TestMaterialTest::gridOfARectangle()
{
    ShapePtr rect;
    const auto c = canvasWithRect(&rect, 30, 20);
    // The labels carry the test shape's own marking values.
    rect->getUserData().set("Power", 33);
    rect->getUserData().set("Speed", 640.0);
    rect->getUserData().set("LightId", 1);
    MaterialTestParam p = testParam(100, 1000, 4, 10, 50, 3);
    c->scene->createParameterTestArray(p, 2, QSize(5, 5));
    QVERIFY(boxes.seen.isEmpty());
    QVERIFY(c->scene->isParameterTestArray());

    const ZurDocPtr doc = c->doc;
    QVERIFY(!shapeNamed(doc, "__copyShape01__"));
    const ShapeList shapes = doc->getShapeList();
    QVERIFY(std::find(shapes.begin(), shapes.end(), rect) == shapes.end());
    const QList<int> speeds {100, 400, 700, 1000};
    const QList<int> powers {10, 30, 50};
    std::map<std::pair<int, int>, ShapePtr> cells;
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 4; ++k) {
            const ShapePtr cell = shapeNamed(doc, QStringLiteral("var%1_%2").arg(j).arg(k).toStdString());
            QVERIFY2(cell, qPrintable(QStringLiteral("var%1_%2").arg(j).arg(k)));
            QCOMPARE(cell->type(), ShapeType(kShapeRectangle));
            const QRectF r = rangeOf(cell);
            QVERIFY(std::abs(r.width() - 20) < 1e-6 && std::abs(r.height() - 10) < 1e-6);
            QCOMPARE(intData(cell, "Power"), powers[j]);
            QCOMPARE(doubleData(cell, "Speed"), double(speeds[k]));
            QCOMPARE(intData(cell, "LightId"), 1);
            QVERIFY(boolData(cell, "WHLock"));
            QVERIFY(!cell->getFillParam().isFillEnabled());
            QVERIFY(cell->isSelected());
            cells[{j, k}] = cell;
        }
    }
    // Columns 25 apart across, rows 15 apart upward.
    const QPointF origin = rangeOf(cells[{0, 0}]).center();
    for (const auto& [jk, cell] : cells) {
        const QPointF at = rangeOf(cell).center() - origin;
        QVERIFY(std::abs(at.x() - 25.0 * jk.first) < 1e-6);
        QVERIFY(std::abs(at.y() - 15.0 * jk.second) < 1e-6);
    }
    QCOMPARE(doc->getShapeList().size(), size_t(12 + 4 + 3 + 2));
    // Every shape selected, and the whole array moved to the origin.
    QCOMPARE(doc->getSelectedShapes().size(), doc->getShapeList().size());
    const QPointF centre = rangeOfAll(doc->getShapeList()).center();
    QVERIFY2(std::abs(centre.x()) < 1e-6 && std::abs(centre.y()) < 1e-6,
             qPrintable(QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y())));
    // Every shape has its object on the canvas.
    QCOMPARE(c->scene->objects().size(), doc->getShapeList().size());
    for (const auto& t : texts(doc)) {
        QCOMPARE(intData(t, "Power"), 33);
        QCOMPARE(doubleData(t, "Speed"), 640.0);
        QCOMPARE(intData(t, "LightId"), 1);
    }
}

// Value labels left of the rows and under the columns, the titles, their sizes and pens.
void TestMaterialTest::labels()
{
    ShapePtr rect;
    const auto c = canvasWithRect(&rect);
    QCOMPARE(intData(rect, "Power"), -12345); // no marking values of its own
    c->scene->createParameterTestArray(testParam(100, 300, 3, 20, 60, 2), 2, QSize(5, 5));
    const ZurDocPtr doc = c->doc;
    QCOMPARE(texts(doc).size(), size_t(3 + 2 + 2));

    const auto speedTitle = textWith(doc, QStringLiteral("speed mm/s"));
    const auto powerTitle = textWith(doc, QStringLiteral("power %"));
    QVERIFY(speedTitle && powerTitle);
    // Title font: (15 x 3) / 8; value fonts: 10 x 0.6 and 20 / 3.
    QCOMPARE(speedTitle->getFontSize(), 5.0f);
    QCOMPARE(powerTitle->getFontSize(), 6.0f);
    // The speed title stands upright.
    QVERIFY(std::abs(std::abs(speedTitle->getRotatedAngle()) - 90.0) < 1e-3);
    QVERIFY(rangeOf(speedTitle).height() > rangeOf(speedTitle).width());

    // (QRectF holds the ranges with y up: top() is the lowest y, bottom() the highest.)
    const QRectF cellArea = rangeOfAll(ShapeList {shapeNamed(doc, "var0_0"), shapeNamed(doc, "var1_2")});
    for (int k = 0; k < 3; ++k) {
        const auto label = textWith(doc, QString::number(100 + 100 * k));
        QVERIFY(label);
        QCOMPARE(label->getFontSize(), 6.0f);
        const QRectF r = rangeOf(label);
        const QRectF row = rangeOf(shapeNamed(doc, QStringLiteral("var0_%1").arg(k).toStdString()));
        // Left of the grid, level with its row.
        QVERIFY(r.right() < cellArea.left());
        QVERIFY(std::abs(r.center().y() - row.center().y()) < 1e-6);
    }
    for (int j = 0; j < 2; ++j) {
        const auto label = textWith(doc, QString::number(20 + 40 * j));
        QVERIFY(label);
        QCOMPARE(label->getFontSize(), 6.0f);
        const QRectF r = rangeOf(label);
        const QRectF column = rangeOf(shapeNamed(doc, QStringLiteral("var%1_0").arg(j).toStdString()));
        // Under the grid, centred on its column.
        QVERIFY(r.bottom() < cellArea.top());
        QVERIFY(std::abs(r.center().x() - column.center().x()) < 1e-6);
    }
    // The power title under the power labels; the speed title left of the speed labels.
    QVERIFY(rangeOf(powerTitle).bottom() < rangeOf(textWith(doc, QStringLiteral("20"))).top());
    QVERIFY(rangeOf(speedTitle).right() < rangeOf(textWith(doc, QStringLiteral("100"))).left());

    for (const auto& t : texts(doc)) {
        QCOMPARE(t->getPenNo(), 0);
        QVERIFY(boolData(t, "WHLock"));
        // A test shape without marking values gives the labels power 50, speed 1000, light 0.
        QCOMPARE(intData(t, "Power"), 50);
        QCOMPARE(doubleData(t, "Speed"), 1000.0);
        QCOMPARE(intData(t, "LightId"), 0);
    }
}

void TestMaterialTest::fillFollowsTheFlag_data()
{
    QTest::addColumn<bool>("fill");
    QTest::newRow("filled labels") << true;
    QTest::newRow("plain labels") << false;
}

// Labels are filled with the default fill when asked, cells never; a build that fills stores a
// default fill when there was none, under the key the fill command reads.
void TestMaterialTest::fillFollowsTheFlag()
{
    QFETCH(bool, fill);
    forgetDefaultFill();
    const auto c = canvasWithRect();
    MaterialTestParam p = testParam(100, 200, 2, 20, 40, 2);
    p.fillTexts = fill;
    c->scene->createParameterTestArray(p, 2, QSize(5, 5));
    const ZurDocPtr doc = c->doc;
    int filled = 0;
    for (const auto& t : texts(doc)) {
        if (!t->supportFill())
            continue;
        QCOMPARE(t->getFillParam().isFillEnabled(), fill);
        filled += t->getFillParam().isFillEnabled() ? 1 : 0;
    }
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            QVERIFY(!shapeNamed(doc, QStringLiteral("var%1_%2").arg(j).arg(k).toStdString())
                         ->getFillParam()
                         .isFillEnabled());

    FillParam stored;
    const SdkError err = DefaultParamMgr::getDefault<FillParam>(stored);
    if (!fill) {
        QCOMPARE(err, kErrNotFound);
        return;
    }
    QCOMPARE(err, kErrSuccess);
    QVERIFY(stored.layers[0].enable);
    QCOMPARE(int(stored.layers[0].type), 1);
    QVERIFY(stored.layers[0].calculate);
    QCOMPARE(stored.layers[0].angle, 0.0);
    QCOMPARE(stored.layers[0].space, 0.03);
    QVERIFY(!stored.layers[1].enable && !stored.layers[2].enable);
    QVERIFY(!stored.outlineEnable && !stored.outlineFirst);
    QVERIFY(readBytes(DefaultParamMgr::instance()->storePath().toQString()).contains("\"struct FillParam\""));
    // The labels in an outline font took it.
    if (filled > 0)
        for (const auto& t : texts(doc))
            if (t->supportFill())
                QCOMPARE(t->getFillParam().layers[0].space, 0.03);
}

void TestMaterialTest::storedDefaultFillIsUsed()
{
    FillParam mine;
    mine.layers[0].enable = true;
    mine.layers[0].type = 2;
    mine.layers[0].angle = 45.0;
    mine.layers[0].setSpace(0.2);
    QCOMPARE(DefaultParamMgr::setDefault<FillParam>(mine), kErrSuccess);
    const auto c = canvasWithRect();
    c->scene->createParameterTestArray(testParam(100, 200, 2, 20, 40, 2), 2, QSize(5, 5));
    const FillParam used = DocScene::defaultTestFill();
    QCOMPARE(used.layers[0].angle, 45.0);
    QCOMPARE(used.layers[0].space, 0.2);
    for (const auto& t : texts(c->doc)) {
        if (!t->supportFill())
            continue;
        QCOMPARE(t->getFillParam().layers[0].angle, 45.0);
        QCOMPARE(int(t->getFillParam().layers[0].type), 2);
    }
    forgetDefaultFill();
}

// A text as test shape: the speed labels are 0.9 of its height, not 0.6.
void TestMaterialTest::textShapeTakesTheTallerSpeedFont()
{
    Canvas c;
    auto text = std::make_shared<TextEntity>("t", L"AB");
    TextParam tp = text->getTextParam();
    tp.changeFont(FontMgr::instance()->getDefaultFont());
    tp.changeFontSize(10);
    text->changeTextParam(tp);
    c.doc->addShape(ShapeList {text});
    c.doc->selectShape(ShapeList {text});
    const double h = text->getRange().height();
    QVERIFY(h > 3.0);
    const int expected = std::max(2, std::min(18, int(h * 0.9)));
    QVERIFY(expected != std::max(2, std::min(18, int(h * 0.6))));
    c.scene->createParameterTestArray(testParam(100, 200, 2, 20, 40, 2), 2, QSize(5, 5));
    const auto label = textWith(c.doc, QStringLiteral("100"));
    QVERIFY(label);
    QCOMPARE(label->getFontSize(), float(expected));
    const ShapePtr cell = shapeNamed(c.doc, "var1_1");
    QVERIFY(cell);
    QCOMPARE(cell->type(), ShapeType(kShapeText));
    QCOMPARE(QString::fromStdWString(cell->getContent()), QStringLiteral("AB"));
}

// A shape without width (a vertical line) still gives cells of finite size: each fits by its
// height, and nothing of the document becomes NaN.
void TestMaterialTest::flatShapeGivesFiniteCells()
{
    Canvas c;
    const auto line = verticalLine(30);
    c.doc->addShape(ShapeList {line});
    c.doc->selectShape(ShapeList {line});
    c.scene->createParameterTestArray(testParam(100, 200, 2, 20, 40, 3), 2, QSize(4, 5));
    for (const ShapePtr& s : c.doc->getShapeList()) {
        const QRectF r = rangeOf(s);
        QVERIFY2(std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width())
                     && std::isfinite(r.height()),
                 s->getName().c_str());
    }
    const ShapePtr a = shapeNamed(c.doc, "var0_0");
    const ShapePtr b = shapeNamed(c.doc, "var1_1");
    QVERIFY(a && b);
    QVERIFY(std::abs(rangeOf(a).height() - 30.0) < 1e-6);
    QCOMPARE(rangeOf(a).width(), 0.0);
    // Columns 5 apart (no width and a gap of 5), rows 34 apart.
    QVERIFY(std::abs(rangeOf(b).center().x() - rangeOf(a).center().x() - 5.0) < 1e-6);
    QVERIFY(std::abs(rangeOf(b).center().y() - rangeOf(a).center().y() - 34.0) < 1e-6);
}

// The whole array is one undo step: one Undo gives back the document as it was, to the byte of
// its file, and no working copy stays behind, and the next Mark is an ordinary run again; Redo
// brings the array back, and with it the material test.
void TestMaterialTest::oneUndoRestoresTheDocument()
{
    ShapePtr rect;
    const auto c = canvasWithRect(&rect);
    const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("undo-test.orzr"));
    QCOMPARE(c->doc->saveAs(path.toStdWString()), kErrSuccess);
    const QByteArray before = readBytes(path);
    QVERIFY(!before.isEmpty());
    const size_t undoSteps = c->doc->getUndoList().size();

    c->scene->createParameterTestArray(testParam(100, 300, 3, 20, 60, 3), 2, QSize(5, 5));
    QCOMPARE(c->doc->getShapeList().size(), size_t(9 + 3 + 3 + 2));
    QCOMPARE(c->doc->getUndoList().size(), undoSteps + 1);

    c->scene->undo();
    QCOMPARE(c->doc->getShapeList().size(), size_t(1));
    QCOMPARE(c->doc->getShapeList().front(), rect);
    QVERIFY(!shapeNamed(c->doc, "__copyShape01__"));
    QCOMPARE(c->scene->objects().size(), size_t(1));
    QCOMPARE(c->doc->save(), kErrSuccess);
    QCOMPARE(readBytes(path), before);
    QVERIFY(!c->scene->isParameterTestArray());

    c->scene->redo();
    QCOMPARE(c->doc->getShapeList().size(), size_t(17));
    QVERIFY(shapeNamed(c->doc, "var2_2"));
    QVERIFY(!shapeNamed(c->doc, "__copyShape01__"));
    QVERIFY(c->scene->isParameterTestArray());

    // Undone, then another edit: the array cannot come back, nor can the material test.
    c->scene->undo();
    c->doc->translate(c->doc->getShapeList(), 1.0, 0.0);
    c->scene->undo();
    c->scene->redo();
    QVERIFY(!c->scene->isParameterTestArray());
}

// Without a selected shape: the warning, an unchanged document, and no material-test scene (so
// the next Mark is an ordinary run).
void TestMaterialTest::nothingSelected()
{
    ShapePtr rect;
    const auto c = canvasWithRect(&rect);
    c->doc->selectShape(ShapeList());
    const size_t undoSteps = c->doc->getUndoList().size();
    c->scene->createParameterTestArray(testParam(100, 300, 3, 20, 60, 3), 2, QSize(5, 5));
    QCOMPARE(boxes.seen,
             QStringList {sceneText("Prompt") + QLatin1Char('|') + sceneText("请选择一个需要打印的测试图形!")});
    QCOMPARE(c->doc->getShapeList().size(), size_t(1));
    QCOMPARE(c->doc->getUndoList().size(), undoSteps);
    QVERIFY(!c->scene->isParameterTestArray());

    // A locked shape does not count as selected.
    boxes.seen.clear();
    c->doc->selectShape(ShapeList {rect});
    c->scene->lockObjects(c->scene->objects());
    c->scene->createParameterTestArray(testParam(100, 300, 3, 20, 60, 3), 2, QSize(5, 5));
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(c->doc->getShapeList().size(), size_t(1));
    QVERIFY(!c->scene->isParameterTestArray());
}

void TestMaterialTest::countsNotPositive_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("no rows") << 0 << 3;
    QTest::newRow("no columns") << 3 << 0;
    QTest::newRow("negative") << -1 << -1;
}

void TestMaterialTest::countsNotPositive()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    const auto c = canvasWithRect();
    const size_t undoSteps = c->doc->getUndoList().size();
    c->scene->createParameterTestArray(testParam(100, 300, rows, 20, 60, columns), 2, QSize(5, 5));
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(c->doc->getShapeList().size(), size_t(1));
    QCOMPARE(c->doc->getUndoList().size(), undoSteps);
    QVERIFY(!c->scene->isParameterTestArray());
}

// With several shapes selected, the first is the test shape; the others leave the document too,
// and shapes that were not selected join the final selection and move with the array.
void TestMaterialTest::onlyTheFirstSelectedShapeIsCopied()
{
    Canvas c;
    const ShapePtr first = c.addRect(0, 0, 20, 10);
    const ShapePtr second = c.addRect(40, 0, 6, 6);
    const ShapePtr bystander = c.addRect(-40, 0, 4, 4);
    c.doc->selectShape(ShapeList {first, second});
    c.scene->createParameterTestArray(testParam(100, 200, 2, 20, 40, 2), 2, QSize(5, 5));
    const ShapeList shapes = c.doc->getShapeList();
    QVERIFY(std::find(shapes.begin(), shapes.end(), first) == shapes.end());
    QVERIFY(std::find(shapes.begin(), shapes.end(), second) == shapes.end());
    QVERIFY(std::find(shapes.begin(), shapes.end(), bystander) != shapes.end());
    QVERIFY(bystander->isSelected());
    const QRectF cell = rangeOf(shapeNamed(c.doc, "var0_0"));
    QVERIFY(std::abs(cell.width() - 20) < 1e-6 && std::abs(cell.height() - 10) < 1e-6);
    const QPointF centre = rangeOfAll(shapes).center();
    QVERIFY(std::abs(centre.x()) < 1e-6 && std::abs(centre.y()) < 1e-6);
}

// The text measure sees the default font at the size and adds nothing; a rectangle cell fills its
// rectangle, named, size-locked and selected.
void TestMaterialTest::measureAndRectangleCells()
{
    Canvas c;
    const QSizeF small = measureTextSize(QStringLiteral("100"), 6);
    const QSizeF large = measureTextSize(QStringLiteral("100"), 12);
    QVERIFY(small.width() > 0 && small.height() > 0);
    QVERIFY(std::abs(large.width() - 2 * small.width()) < 1e-3 * large.width());
    QVERIFY(measureTextSize(QStringLiteral("1000"), 6).width() > small.width());
    QVERIFY(c.doc->getShapeList().empty());

    const QSharedPointer<InteractiveObject> cell
        = c.scene->addTestRect(QRectF(2, 3, 8, 4), QStringLiteral("cell"), 1, false);
    QVERIFY(cell);
    const ShapePtr e = cell->sdk_shape();
    QCOMPARE(c.doc->getShapeList().size(), size_t(1));
    QCOMPARE(c.doc->getShapeList().front(), e);
    QCOMPARE(e->type(), ShapeType(kShapeRectangle));
    QCOMPARE(QString::fromStdString(e->getName()), QStringLiteral("cell"));
    const QRectF r = rangeOf(e);
    QVERIFY(std::abs(r.left() - 2) < 1e-6 && std::abs(r.top() - 3) < 1e-6);
    QVERIFY(std::abs(r.width() - 8) < 1e-6 && std::abs(r.height() - 4) < 1e-6);
    QCOMPARE(intData(e, "LightId"), 1);
    QVERIFY(boolData(e, "WHLock"));
    QVERIFY(e->isSelected());
}

// ---- Main window ---------------------------------------------------------------------------------

// On the real main window: a 20 x 10 rectangle, command 121 with three speeds and three powers,
// Mark: the simulated controller marks the cells power column by power column, each cell at its
// own speed and power. One Undo and a save then give the file saved before, byte for byte.
void TestMaterialTest::commandMarkUndoSaveOnTheMainWindow()
{
    const std::shared_ptr<ZurSimController> sim = ZurSim::instance()->controllers().front();
    QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
    UiParam::update([](UiParam& p) { p.markType = 0; });
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    set.markCtrl = ZurMarkCtrlData();
    set.markCtrl.count = 1;
    ZurParamMgr::instance()->setZurParam(set, 0);

    MainWindow* window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(window));
    DocViewDock* dock = window->docViewDock();
    QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
    const DocSceneHandle scene = dock->currentDoc();
    QVERIFY(scene && scene->doc() && scene->isDocument() == 1);
    const ZurDocPtr doc = scene->doc();
    QCOMPARE(window->getMarkMgrDlgKEV()->currentDoc(), scene);
    // Pens without delays: a mark's time is its length at its speed.
    ZurPenArray pens = doc->getZurPenArray();
    for (ZurPenParam& p : pens)
        p.openDelay = p.shutDelay = p.endDelay = p.cornerDelay = 0;
    doc->setZurPenArray(pens);

    // The rectangle, drawn with the rectangle tool: a drag of 80 x 40 pixels at 4 pixels a mm.
    DocView* view = dock->tabs().last().view.data();
    QVERIFY(view && view->scene() == scene.data());
    dragRectangle(view);
    QCOMPARE(doc->getShapeList().size(), size_t(1));
    const ShapePtr rect = doc->getShapeList().front();
    QCOMPARE(rangeOf(rect).size(), QSizeF(20, 10));
    const int rectPower = intData(rect, "Power");

    const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("material-test.orzr"));
    QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
    const QByteArray saved = readBytes(path);
    QVERIFY(!saved.isEmpty());

    auto* command = new CAction(window);
    command->setValue(idOf(MainActionId::MaterialTestArray));
    connect(command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));

    // Nothing selected: the warning, and the scene stays an ordinary one.
    doc->selectShape(ShapeList());
    boxes.seen.clear();
    command->trigger();
    QCOMPARE(boxes.seen,
             (QStringList {QStringLiteral("MaterialTestArrayDlg"),
                           sceneText("Prompt") + QLatin1Char('|') + sceneText("请选择一个需要打印的测试图形!")}));
    QVERIFY(!scene->isParameterTestArray());
    QCOMPARE(doc->getShapeList().size(), size_t(1));

    // Three speeds by three powers, column gaps of 2 so that the array fits the field.
    const QList<int> speeds {100, 200, 300};
    const QList<int> powers {21, 41, 61};
    QVERIFY(!powers.contains(rectPower));
    doc->selectShape(ShapeList {rect});
    boxes.seen.clear();
    boxes.onBox = [&](const BoxRequest& r) {
        if (r.kind != BoxRequest::Dialog)
            return;
        QDialog* d = r.box;
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Col_Min"))->setValue(100);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Col_Max"))->setValue(300);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_RowNum"))->setValue(3);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Row_Min"))->setValue(21);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Row_Max"))->setValue(61);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_ColNum"))->setValue(3);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Col_Space"))->setValue(2);
        d->findChild<QSpinBox*>(QStringLiteral("spinBox_Row_Space"))->setValue(5);
    };
    command->trigger();
    boxes.onBox = nullptr;
    QCOMPARE(boxes.seen, QStringList {QStringLiteral("MaterialTestArrayDlg")});
    QVERIFY(scene->isParameterTestArray());
    QCOMPARE(doc->getShapeList().size(), size_t(9 + 3 + 3 + 2));
    std::map<std::pair<int, int>, QRectF> cells;
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            const ShapePtr cell = shapeNamed(doc, QStringLiteral("var%1_%2").arg(j).arg(k).toStdString());
            QVERIFY(cell);
            QCOMPARE(intData(cell, "LightId"), 1); // the red light source, as the dialog starts
            cells[{j, k}] = rangeOf(cell);
        }
    }
    // Command 48 of the window moved the array to the origin.
    const QPointF centre = rangeOfAll(doc->getShapeList()).center();
    QVERIFY(std::abs(centre.x()) < 1e-6 && std::abs(centre.y()) < 1e-6);

    // Mark (F2), quickly simulated.
    const double timeScale = ZurSim::instance()->timeScale();
    ZurSim::instance()->setTimeScale(0.02);
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    sim->clearRunJobs();
    OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
    QTest::keyClick(window, Qt::Key_F2);
    QVERIFY(status.seen());
    QTRY_VERIFY_WITH_TIMEOUT(!MarkStatusDlg::s_isOpen, kWaitMs);
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    ZurSim::instance()->setTimeScale(timeScale);
    QVERIFY2(boxes.seen == QStringList {QStringLiteral("MaterialTestArrayDlg")},
             qPrintable(boxes.seen.join(QLatin1Char('\n'))));

    // One run per power column (the labels run with the rectangle's own power, apart): each
    // marks its three cells, every mark at its cell's power and speed.
    const std::vector<MarkJob> runs = sim->runJobs();
    QVERIFY(runs.size() >= 3);
    QList<int> columnsMarked;
    for (const MarkJob& run : runs) {
        std::map<std::pair<int, int>, int> marksPerCell;
        int outside = 0;
        for (const JobVector& v : run.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            const QPointF mid((v.x0 + v.x1) / 2.0, (v.y0 + v.y1) / 2.0);
            const auto hit = std::find_if(cells.begin(), cells.end(), [&](const auto& c) {
                return c.second.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(mid);
            });
            if (hit == cells.end()) {
                ++outside;
                continue;
            }
            const auto [j, k] = hit->first;
            ++marksPerCell[hit->first];
            QCOMPARE(v.value, powers[j]);
            const double length = std::hypot(double(v.x1) - v.x0, double(v.y1) - v.y0);
            const double speed = length / (v.durUs / 1e6);
            QVERIFY2(std::abs(speed - speeds[k]) < speeds[k] * 0.01,
                     qPrintable(QStringLiteral("cell %1,%2: %3 mm/s").arg(j).arg(k).arg(speed)));
        }
        if (marksPerCell.empty())
            continue; // the labels' run
        QCOMPARE(outside, 0);
        const int column = marksPerCell.begin()->first.first;
        QCOMPARE(marksPerCell.size(), size_t(3));
        for (const auto& [jk, count] : marksPerCell) {
            QCOMPARE(jk.first, column);
            QCOMPARE(count, 4); // the rectangle's four edges
        }
        columnsMarked << column;
    }
    QCOMPARE(columnsMarked, (QList<int> {0, 1, 2}));

    // One Undo (the window's command) and a save give the file saved before.
    window->runMainAct(MainActionId::Undo);
    QCOMPARE(doc->getShapeList().size(), size_t(1));
    QCOMPARE(doc->getShapeList().front(), rect);
    QCOMPARE(doc->save(), kErrSuccess);
    QCOMPARE(readBytes(path), saved);
}

// Accepting the dialog behind the home tab builds nothing and says nothing.
void TestMaterialTest::acceptedWithoutDocumentDoesNothing()
{
    MainWindow* window = MainWindow::instance();
    DocViewDock* dock = window->docViewDock();
    QVERIFY(!dock->tabs().isEmpty() && dock->tabs().front().scene);
    QVERIFY(dock->selectDoc(QString::fromStdString(dock->tabs().front().scene->uuid())));
    const DocSceneHandle current = dock->currentDoc();
    QVERIFY(!current || current->isDocument() != 1);
    const auto shapeCounts = [dock] {
        QList<size_t> counts;
        for (const DocTab& tab : dock->tabs())
            if (tab.scene && tab.scene->doc())
                counts << tab.scene->doc()->getShapeList().size();
        return counts;
    };
    const QList<size_t> before = shapeCounts();
    QVERIFY(before.size() >= 2); // the previous test's document is still open behind the home tab
    boxes.seen.clear();
    QSignalSpy others(window, &MainWindow::signal_othersAct);
    auto* command = new CAction(window);
    command->setValue(idOf(MainActionId::MaterialTestArray));
    connect(command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
    command->trigger();
    QCOMPARE(boxes.seen, QStringList {QStringLiteral("MaterialTestArrayDlg")}); // accepted, nothing said
    QCOMPARE(others.count(), 1);
    QCOMPARE(shapeCounts(), before);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestMaterialTest test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_material_test.moc"
