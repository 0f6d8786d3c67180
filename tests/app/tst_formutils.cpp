// The shared form helpers: the signal guard, anchor points, port and pen lists, date defaults and
// the bit-mask builder.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/FormUtils.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurParamMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

namespace {

using Items = QList<QPair<QString, int>>;

// Flattens a combo box into text and value pairs in row order, so a whole list can be compared in
// one step. An item without data reads as 0 through toInt(), the same as a real value of 0.
Items items(const QComboBox& box)
{
    Items list;
    for (int i = 0; i < box.count(); ++i)
        list.append({box.itemText(i), box.itemData(i).toInt()});
    return list;
}

} // namespace

// Lets an Items list travel through a Qt Test data column and QFETCH. The macro has to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Items)

class TestFormUtils : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, ahead of the first test function.
    void initTestCase() { ZurDirMgr::init(); }

    // Pins down that the guard's end unblocks unconditionally, unlike QSignalBlocker, which
    // restores the state it found. Code that holds a guard must not call something that guards the
    // same object and then expect silence afterwards.
    void signalGuardsDoNotNest()
    {
        QObject object;
        {
            ScopedSignalBlock outer(&object);
            QVERIFY(object.signalsBlocked());
            {
                ScopedSignalBlock inner(&object);
                QVERIFY(object.signalsBlocked());
            }
            // The inner guard's end unblocks the object while the outer one still lives.
            QVERIFY(!object.signalsBlocked());
        }
        QVERIFY(!object.signalsBlocked());
        object.blockSignals(true);
        {
            ScopedSignalBlock guard(&object);
        }
        QVERIFY(!object.signalsBlocked()); // whatever the state before
        // A null object is accepted. There is nothing to compare: construction here and
        // destruction at the end of the function simply have to get through.
        ScopedSignalBlock none(nullptr);
    }

    // Anchors count from the bottom row upwards, three to a row: anchor % 3 picks left, centre or
    // right, and anchor / 3 picks bottom, middle or top. Anchor 5 gives 2 and 1, so the right edge
    // at middle height, (110, 45).
    void anchorPoints_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QPointF>("point");
        // QRectF(10, 20, 100, 50): left 10, right 110, top 20, bottom 70, centre (60, 45).
        QTest::newRow("0 bottomLeft") << 0 << QPointF(10, 70);
        QTest::newRow("1 bottom centre") << 1 << QPointF(60, 70);
        QTest::newRow("2 bottomRight") << 2 << QPointF(110, 70);
        QTest::newRow("3 left centre") << 3 << QPointF(10, 45);
        QTest::newRow("4 center") << 4 << QPointF(60, 45);
        QTest::newRow("5 right centre") << 5 << QPointF(110, 45);
        QTest::newRow("6 topLeft") << 6 << QPointF(10, 20);
        QTest::newRow("7 top centre") << 7 << QPointF(60, 20);
        QTest::newRow("8 topRight") << 8 << QPointF(110, 20);
    }

    void anchorPoints()
    {
        QFETCH(int, anchor);
        QFETCH(QPointF, point);
        const QRectF rect(10, 20, 100, 50);
        QCOMPARE(anchorPointOfRect(rect, uint8_t(anchor)), point);

        // The centre for an anchor puts that anchor on the target.
        const QPointF target(-3.5, 250);
        // Worked for anchor 0: the bottom left corner lies 50 left of and 25 below the centre, so
        // the centre must be (46.5, 225) for that corner to land on (-3.5, 250).
        const QPointF centre = ostrivane::Rect_CenterForAnchor(rect, uint8_t(anchor), target);
        QRectF moved = rect;
        moved.moveCenter(centre);
        QCOMPARE(anchorPointOfRect(moved, uint8_t(anchor)), target);
        // The unqualified helper has to agree with the namespaced one for every anchor.
        QCOMPARE(centreForAnchorPoint(rect, uint8_t(anchor), target), centre);
        if (anchor == 4)
            QCOMPARE(centre, target);
    }

    // Each expected pair is the shown text and the stored value. The value is the port number less
    // one, except that IN1 stores 1 and IN2 stores 0. "Close" with -1 leads every list, even when
    // no port is selected.
    void portLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("argument");
        QTest::addColumn<Items>("expected");
        const QString close = QStringLiteral("Close");
        QTest::newRow("inputs by mask 0b111: IN1 and IN2 swapped")
            << "inputsByMask" << 0b111 << Items {{close, -1}, {"IN1", 1}, {"IN2", 0}, {"IN3", 2}};
        // The mask bit follows the label, not the stored value: bit 1 selects IN2, which then
        // stores 0, and bit 3 selects IN4, which stores 3.
        QTest::newRow("inputs by mask, gaps")
            << "inputsByMask" << 0b1010 << Items {{close, -1}, {"IN2", 0}, {"IN4", 3}};
        // Bit 31 is the sign bit, so the mask arrives as a negative int and must still yield
        // exactly one port.
        QTest::newRow("input 32") << "inputsByMask" << int(0x80000000u) << Items {{close, -1}, {"IN32", 31}};
        QTest::newRow("no inputs") << "inputsByMask" << 0 << Items {{close, -1}};
        QTest::newRow("inputs by count") << "inputs" << 3 << Items {{close, -1}, {"IN1", 1}, {"IN2", 0}, {"IN3", 2}};
        // Outputs have no swap: bits 0 and 2 give OUT1 with 0 and OUT3 with 2.
        QTest::newRow("outputs by mask 0b101")
            << "outputsByMask" << 0b101 << Items {{close, -1}, {"OUT1", 0}, {"OUT3", 2}};
        QTest::newRow("output 32") << "outputsByMask" << int(0x80000000u) << Items {{close, -1}, {"OUT32", 31}};
        QTest::newRow("outputs by count") << "outputs" << 2 << Items {{close, -1}, {"OUT1", 0}, {"OUT2", 1}};
    }

    void portLists()
    {
        QFETCH(QString, list);
        QFETCH(int, argument);
        QFETCH(Items, expected);
        CComboBox box;
        box.addValueItem(99, QStringLiteral("kept")); // nothing is removed first
        // The spy is attached after the first item is added, so it counts only what the fill
        // itself emits.
        QSignalSpy spy(&box, &CComboBox::currentValue_changed);
        if (list == "inputsByMask")
            ostrivane::Combo_FillInputPortsByMask(&box, argument);
        else if (list == "inputs")
            ostrivane::Combo_FillInputPorts(&box, argument);
        else if (list == "outputsByMask")
            ostrivane::Combo_FillOutputPortsByMask(&box, argument);
        else
            ostrivane::Combo_FillOutputPorts(&box, argument);
        expected.prepend({QStringLiteral("kept"), 99});
        QCOMPARE(items(box), expected);
        QCOMPARE(spy.count(), 0);
    }

    void portListAliases()
    {
        CComboBox in, out;
        fillInputPortComboBox(&in, 0b11);
        fillOutputPortComboBox(&out, 0b1);
        QCOMPARE(items(in), (Items {{"Close", -1}, {"IN1", 1}, {"IN2", 0}}));
        QCOMPARE(items(out), (Items {{"Close", -1}, {"OUT1", 0}}));
    }

    // The arguments are the initial mask, the number of bit numbers that follow, and the bit
    // numbers themselves. The calls run while the rows are built, since a variable argument list
    // does not fit in a column; bitMask() only compares the results.
    void bitMask_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expected");
        QTest::newRow("0, 1 and 33 (33 AND 31 is 1)") << ostrivane::Bits_MakeMask(0, 3, 0, 1, 33) << 3;
        QTest::newRow("keeps the initial bits") << ostrivane::Bits_MakeMask(0x100, 1, 31) << int(0x80000100u);
        QTest::newRow("no arguments") << ostrivane::Bits_MakeMask(5, 0) << 5;
        QTest::newRow("4 and 36 are one bit") << ostrivane::Bits_MakeMask(0, 2, 4, 36) << 0x10;
        // -1 AND 31 is 31, so the top bit is set.
        QTest::newRow("negative values by their low bits") << ostrivane::Bits_MakeMask(0, 1, -1) << int(0x80000000u);
    }

    void bitMask()
    {
        QFETCH(int, result);
        QFETCH(int, expected);
        QCOMPARE(result, expected);
    }

    void penList_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<QString>("colour");
        const char* colours[16]
            = {"#000000", "#0000ff", "#ff0000", "#00ff00", "#d0d000", "#ff8000", "#00f4f4", "#ff00ff",
               "#007d7d", "#cd7d00", "#007dc3", "#ff007d", "#ff7dff", "#919100", "#7d7dff", "#7d007d"};
        for (int i = 0; i < 16; ++i)
            QTest::newRow(qPrintable(QStringLiteral("pen %1").arg(i))) << i << QString(colours[i]);
        // From 16 on the pens share one grey; this row and the next check both ends of that range.
        QTest::newRow("pen 16") << 16 << "#7d7d7d";
        QTest::newRow("pen 31") << 31 << "#7d7d7d";
    }

    void penList()
    {
        QFETCH(int, pen);
        QFETCH(QString, colour);
        // The names are changed in a local record and handed back through setZurParam() before the
        // box is filled, because fillPenComboBox() receives nothing but the box.
        ZurParam param = ZurParamMgr::instance()->getZurParam(0);
        for (int i = 0; i < int(param.pens.size()); ++i)
            param.pens[size_t(i)].setName("Pen \xe7\xac\x94 " + std::to_string(i)); // "笔" in UTF-8
        QCOMPARE(ZurParamMgr::instance()->setZurParam(param, 0), SdkError(0));

        CComboBox box;
        QSignalSpy spy(&box, &CComboBox::currentValue_changed);
        fillPenComboBox(&box);
        // The box started empty, and Qt makes the first item added to an empty combo box current.
        // Even that change must not be announced.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(box.count(), 32);
        // The row index equals the pen number, which the checks below rely on.
        QCOMPARE(box.itemValue(pen), QVariant(pen));
        QCOMPARE(box.itemText(pen), QString::fromUtf8("Pen 笔 %1").arg(pen));
        const QImage swatch = box.itemIcon(pen).pixmap(16, 16).toImage();
        // QIcon may return a smaller pixmap than requested, so the size is checked before any
        // pixel is read.
        QCOMPARE(swatch.size(), QSize(16, 16));
        QCOMPARE(QColor(swatch.pixel(8, 8)).name(), colour);
        // The corner must be opaque too, so the swatch reaches the edge of its square.
        QCOMPARE(qAlpha(swatch.pixel(0, 15)), 255);

        // A plain combo box gets the same list.
        QComboBox plain;
        fillPenComboBox(&plain);
        QCOMPARE(plain.count(), 32);
        QCOMPARE(plain.itemData(pen), QVariant(pen));
    }

    void dateDefaults()
    {
        auto source = std::make_shared<DateDataEntity>();
        DateDataParam start = source->getParam();
        // Two texts are set beforehand, along with a field that is not a text, to show that only
        // empty entries are filled.
        start.monthSigns[3] = "Apr";
        start.weekdaySigns[0] = "Sun";
        start.dayOffset = 4;
        QCOMPARE(source->changeParam(start), SdkError(0));
        ostrivane::DateSource_FillDefaultTexts(source);
        const DateDataParam p = source->getParam();
        for (int i = 0; i < 12; ++i)
            QCOMPARE(p.monthSigns[size_t(i)], i == 3 ? std::string("Apr") : std::to_string(i + 1));
        QCOMPARE(p.weekdaySigns[0], std::string("Sun"));
        // Weekday 0 defaults to "07" and 1 to 6 become "01" to "06"; index 0 already holds "Sun"
        // here, so its default is checked on the fresh source below.
        for (int i = 1; i < 7; ++i)
            QCOMPARE(p.weekdaySigns[size_t(i)], "0" + std::to_string(i));
        QCOMPARE(p.daySigns[0], std::string("1"));
        // Lists start at index 0 and texts at 1, so the last slot of each list shows that the fill
        // runs to its end.
        QCOMPARE(p.daySigns[30], std::string("31"));
        QCOMPARE(p.dayOfYearSigns[365], std::string("366"));
        QCOMPARE(p.weekSigns[52], std::string("53"));
        QVERIFY(p.yearSigns[5].empty()); // not one of the five lists
        QCOMPARE(p.dayOffset, 4); // the rest of the record is handed back unchanged

        // Through the base pointer the editors hold, and a fresh source gets every default.
        DataSourceEntityPtr fresh = std::make_shared<DateDataEntity>();
        fillDateSignDefaults(fresh);
        const auto& q = static_cast<const DateDataParam&>(fresh->getParam());
        QCOMPARE(q.weekdaySigns[0], std::string("07"));
        QCOMPARE(q.monthSigns[11], std::string("12"));

        // No source, or a source of another kind: nothing happens.
        ostrivane::DateSource_FillDefaultTexts(nullptr);
        auto fixed = std::make_shared<FixedDataEntity>();
        ostrivane::DateSource_FillDefaultTexts(fixed);
        QVERIFY(static_cast<const FixedDataParam&>(fixed->getParam()).text.empty());
    }
};

QUORIX_TEST_MAIN(TestFormUtils)
#include "tst_formutils.moc"
