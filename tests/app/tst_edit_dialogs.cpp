// The editing dialogs on real widgets: the array dialog (count edits clamped as the user types,
// records shown clamped and returned whole, both pages written at OK, the trajectory pictures,
// Cancel), the rectangular and circular quick-array dialogs, the dashed-line lengths, the contour
// dialog (linked spin box and slider, corner type and side boxes in uicache.ini) and the
// select-by-pen list over a real document scene.

#include "CanvasTestKit.h"
#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/ArrayCircularDialog.h"
#include "canvas/dialogs/ArrayDialog.h"
#include "canvas/dialogs/ArrayRectangleDialog.h"
#include "canvas/dialogs/ConvertDotlineDialog.h"
#include "canvas/dialogs/OutlineDialog.h"
#include "canvas/dialogs/PenSelectDialog.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "widgets/controls/CDropButton.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using quorix::test::child;

// Types into a number edit as a user does: the old text selected and replaced key by key.
void typeInto(QLineEdit* edit, const QString& text)
{
    // An empty text needs its own branch because sending no keys would leave the selected old text
    // in place. One Backspace deletes the selection, so the "rows deleted" row really empties the
    // edit. For any other text the first key replaces the selection and the rest append.
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// A record with every field away from the defaults, the flag bits the program never writes set.
ArrayParam unusualRecord()
{
    ArrayParam p;
    p.enable = 0;
    p.type = 0;
    p.disableSerialModify = true;
    // 0xE0 sets the top three bits of the flag byte. The low three bits hold the trajectory value,
    // and the spacing and single/dual flags lie apart from both. kSpaceByCenter is left out here,
    // so a test that picks centre spacing can see that bit appear while the top bits come back
    // unchanged.
    p.flags = 0xE0 | ArrayParam::kStartBottom | ArrayParam::kDual;
    p.horCount = 4;
    p.verCount = 7;
    p.horSpace = 12.5;
    p.verSpace = 3.25;
    p.circleCount = 9;
    p.radius = 33.5;
    p.clockwise = false;
    p.startAngle = 45;
    p.angleSpace = 30;
    return p;
}

// A document tab that tests fill with small rectangles of a chosen pen. The inherited doc takes
// the shapes and the inherited scene is what the pen dialog is given, so both views of the
// document must stay in step for the pen tests to pass.
struct Canvas : kit::DocumentTab {
    // Adds a 4 by 4 rectangle moved right by x and returns the shared pointer, so a test can later
    // ask the same shape whether it is selected. Tests step x by 10, which leaves 6 units between
    // neighbours. The pen is narrowed to eight bits: 40 fits, but 256 would turn into 0.
    ShapePtr addRect(double x, int pen)
    {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(4);
        r->translate(x, 0);
        r->changePenNo(uint8_t(pen));
        doc->addShape(ShapeList {r});
        return r;
    }
};

// Reads the pens from the text of column 0, top row first, so the result also shows the order of
// the rows. Every row needs an item in that column, since a missing one is a null pointer here.
// Text that is no number would read as pen 0.
QList<int> listedPens(QWidget* dialog)
{
    QList<int> pens;
    auto* table = child<QTableWidget>(dialog, "tableWidget");
    for (int row = 0; row < table->rowCount(); ++row)
        pens << table->item(row, 0)->text().toInt();
    return pens;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills a table,
// and the slot of the same name without the ending then runs once for each row, picking up the
// values with QFETCH. init() runs before every such call, so each row starts from the same stored
// settings.
class TestEditDialogs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The contour tests write these three settings: contourCornerStoredAtOnce leaves the
        // corner type at 1, and contourSides leaves side boxes stored as 0. Without the reset a
        // later row would open with those values, and the check in contourSides that both boxes
        // start checked would fail.
        ostrivane::UiCache_SetInt(QStringLiteral("OutlineDialog"), QStringLiteral("CornerType"), 0);
        ostrivane::UiCache_SetInt(QStringLiteral("OutlineDialog"), QStringLiteral("Outside"), 1);
        ostrivane::UiCache_SetInt(QStringLiteral("OutlineDialog"), QStringLiteral("Inside"), 1);
    }

    // ---- Array dialog ----------------------------------------------------------------------------

    void arrayCountsClampWhileTyping_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("returned");
        // Typing 300 passes through 3 and 30 before the third key takes the value over the typing
        // limit, and the edit then shows 255. The limit applies to typing: a record that already
        // holds 300 is shown and returned as 300, as arrayRecordShownClampedAndReturned checks.
        QTest::newRow("columns 300") << "edit_rect_horCount"
                                     << "300"
                                     << "255" << 255;
        QTest::newRow("rows 300") << "edit_rect_verCount"
                                  << "300"
                                  << "255" << 255;
        QTest::newRow("columns 0") << "edit_rect_horCount"
                                   << "0"
                                   << "1" << 1;
        // Emptying the edit does not leave it blank: the least count, 1, appears at once and is
        // also what the record gets.
        QTest::newRow("rows deleted") << "edit_rect_verCount"
                                      << ""
                                      << "1" << 1;
        // The field itself refuses a digit that would pass its range of 1 to 1000.
        QTest::newRow("circle 1500") << "edit_circle_count"
                                     << "1500"
                                     << "150" << 150;
        QTest::newRow("circle 1000") << "edit_circle_count"
                                     << "1000"
                                     << "1000" << 1000;
        QTest::newRow("circle 0") << "edit_circle_count"
                                  << "0"
                                  << "1" << 1;
        QTest::newRow("circle 360") << "edit_circle_count"
                                    << "360"
                                    << "360" << 360;
    }
    void arrayCountsClampWhileTyping()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, returned);
        ArrayDialog dialog;
        dialog.setParam(unusualRecord());
        dialog.show();
        // The record has type 0, so the dialog opens on the rectangle page. The circle count lies
        // on the other page, which the radio button brings up, as a user would have to do before
        // typing there.
        if (edit.startsWith(QLatin1String("edit_circle")))
            child<QRadioButton>(&dialog, "radio_circle")->click();
        auto* field = child<CNumberDoubleEdit>(&dialog, qPrintable(edit));
        typeInto(field, typed);
        QCOMPARE(field->text(), shown);
        // The text is compared before OK and the record after it. The order matters because the
        // edits reach the record at OK; after Cancel, getParam() still gives the record that was
        // set.
        child<QPushButton>(&dialog, "btn_ok")->click();
        const ArrayParam p = dialog.getParam();
        // Maps the name of the edit to the record field it feeds. Anything but the two rectangle
        // names falls through to the circle count, so a data row for another edit needs a new case
        // here.
        const int got = edit == QLatin1String("edit_rect_horCount")   ? p.horCount
                        : edit == QLatin1String("edit_rect_verCount") ? p.verCount
                                                                      : p.circleCount;
        QCOMPARE(got, returned);
    }

    void arrayRecordShownClampedAndReturned_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("returned");
        // No key is typed in this test, so the limit of 255 for typed rows and columns does not
        // come into play. 300 lies within the edits' own range of 1 to 1000 and survives the round
        // trip, while 0 and 5000 are moved to the nearer end.
        QTest::newRow("300 untouched") << 300 << "300" << 300;
        QTest::newRow("0") << 0 << "1" << 1;
        QTest::newRow("5000") << 5000 << "1000" << 1000;
    }
    void arrayRecordShownClampedAndReturned()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        QFETCH(int, returned);
        ArrayDialog dialog;
        ArrayParam p = unusualRecord();
        // One value goes into all three counts, so the same expectation serves the three edits.
        // The largest, 5000, fits sixteen bits and is not changed by the cast.
        p.horCount = p.verCount = p.circleCount = uint16_t(count);
        dialog.setParam(p);
        for (const char* name : {"edit_rect_horCount", "edit_rect_verCount", "edit_circle_count"})
            QCOMPARE(child<CNumberDoubleEdit>(&dialog, name)->text(), shown);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(int(dialog.getParam().horCount), returned);
        QCOMPARE(int(dialog.getParam().verCount), returned);
        QCOMPARE(int(dialog.getParam().circleCount), returned);
    }

    void arrayShowsTheRecord()
    {
        ArrayDialog dialog;
        const ArrayParam p = unusualRecord();
        dialog.setParam(p);
        QVERIFY(child<QRadioButton>(&dialog, "radio_rect")->isChecked());
        QVERIFY(!child<QRadioButton>(&dialog, "radio_circle")->isChecked());
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 0);
        // The edits are compared as text because the form matters too: 12.5 has to appear with two
        // decimals, as 12.50.
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_rect_horSpace")->text(), QStringLiteral("12.50"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_rect_verSpace")->text(), QStringLiteral("3.25"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_radius")->text(), QStringLiteral("33.50"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_startAngle")->text(), QStringLiteral("45.00"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_angleSpace")->text(), QStringLiteral("30.00"));
        // The record does not set kSpaceByCenter, so the button for plain spacing must be the
        // checked one of the pair.
        QVERIFY(child<QRadioButton>(&dialog, "radio_rect_space")->isChecked());
        // kStartBottom is the one trajectory flag in the record, and it must come out as value 2.
        // In the list of arrayTrajectory_data that is hor_leftbottom: horizontal, from the left,
        // starting at the bottom.
        QCOMPARE(child<CDropButton>(&dialog, "tool_rect_direction")->currentValue().toInt(), 2);
        QCOMPARE(child<CImageButton>(&dialog, "tool_rect_dual")->currentValue().toBool(), true);
        QCOMPARE(child<CImageButton>(&dialog, "tool_circle_direction")->currentValue().toBool(), false);
        QVERIFY(child<QCheckBox>(&dialog, "check_disableSerialModify")->isChecked());
        // Not a field of the record: checked whenever the dialog is built.
        QVERIFY(child<QCheckBox>(&dialog, "check_InnerArray")->isChecked());
        // The edits show their ranges.
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_radius")->placeholderText(),
                 QStringLiteral("[1.00, 1000.00]"));
        // Values beyond the ranges are shown clamped.
        ArrayParam far = p;
        far.horSpace = 5000;
        far.radius = 0;
        // An angle past the range is cut, not wrapped round: 400 must show as 360.00, where
        // wrapping would give 40. The dialog is filled a second time here, so this also checks
        // that setParam replaces what an earlier call showed.
        far.startAngle = 400;
        dialog.setParam(far);
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_rect_horSpace")->text(), QStringLiteral("1000.00"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_radius")->text(), QStringLiteral("1.00"));
        QCOMPARE(child<CNumberDoubleEdit>(&dialog, "edit_circle_startAngle")->text(), QStringLiteral("360.00"));
    }

    // OK writes both pages whichever is shown, switches the array on and keeps the flag bits the
    // dialog does not own.
    void arrayOkWritesBothPages()
    {
        ArrayDialog dialog;
        dialog.setParam(unusualRecord());
        dialog.show();
        // The rectangle page is edited first and then left for the circle page, so the values read
        // after OK show that switching pages does not lose what was typed on the hidden one.
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_rect_horCount"), QStringLiteral("3"));
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_rect_horSpace"), QStringLiteral("7.5"));
        child<QRadioButton>(&dialog, "radio_rect_center")->click();
        child<QRadioButton>(&dialog, "radio_circle")->click();
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 1);
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_circle_count"), QStringLiteral("8"));
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_circle_radius"), QStringLiteral("15"));
        // The record starts counterclockwise. One click steps the picture to its other value,
        // which is why clockwise is expected to be true after OK.
        QTest::mouseClick(child<CImageButton>(&dialog, "tool_circle_direction"), Qt::LeftButton);
        child<QCheckBox>(&dialog, "check_InnerArray")->setChecked(false);
        child<QPushButton>(&dialog, "btn_ok")->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const ArrayParam p = dialog.getParam();
        // The given record has enable 0 and type 0. Both must be 1 now: OK turns the array on, and
        // the type follows the circle button. Row count, row spacing and the two angles were never
        // touched and must come back as given.
        QCOMPARE(int(p.enable), 1);
        QCOMPARE(int(p.type), 1);
        QCOMPARE(int(p.horCount), 3);
        QCOMPARE(p.horSpace, 7.5);
        QCOMPARE(int(p.verCount), 7);
        QCOMPARE(p.verSpace, 3.25);
        QCOMPARE(int(p.circleCount), 8);
        QCOMPARE(p.radius, 15.0);
        QCOMPARE(p.startAngle, 45.0);
        QCOMPARE(p.angleSpace, 30.0);
        QVERIFY(p.clockwise);
        // The expected flags are those of unusualRecord() plus kSpaceByCenter from the clicked
        // radio button. A dialog that built the byte anew from its own controls would lose 0xE0
        // and fail here.
        QCOMPARE(int(p.flags), 0xE0 | ArrayParam::kStartBottom | ArrayParam::kDual | ArrayParam::kSpaceByCenter);
        QVERIFY(p.disableSerialModify);
        QVERIFY(!dialog.isInnerArray());
    }

    // The picture of each trajectory value and the single/dual picture give the flag bits.
    void arrayTrajectory_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("picture");
        // The position in this list is the trajectory value, so the order must not change. Bit 0
        // means right instead of left, bit 1 bottom instead of top, and bit 2 vertical instead of
        // horizontal. Value 6, for example, is 4 + 2 and gives ver_leftbottom, whose picture is
        // arraydir_ver_leftbottom.png.
        const char* pictures[] = {"hor_lefttop", "hor_righttop", "hor_leftbottom", "hor_rightbottom",
                                  "ver_lefttop", "ver_righttop", "ver_leftbottom", "ver_rightbottom"};
        for (int v = 0; v < 8; ++v)
            QTest::newRow(pictures[v]) << v << QStringLiteral("arraydir_%1.png").arg(QLatin1String(pictures[v]));
    }
    void arrayTrajectory()
    {
        QFETCH(int, value);
        QFETCH(QString, picture);
        QVERIFY2(QFileInfo::exists(ostrivane::Theme_ImagePath(picture)), qPrintable(picture));
        ArrayDialog dialog;
        ArrayParam p;
        // The trajectory bits and kDual are clear, so the direction button must start at 0 and the
        // dual picture at false. The other flags are set to show that changing the trajectory
        // leaves them alone.
        p.flags = 0xE0 | ArrayParam::kSpaceByCenter;
        dialog.setParam(p);
        dialog.show();
        auto* direction = child<CDropButton>(&dialog, "tool_rect_direction");
        QCOMPARE(direction->count(), 8);
        QCOMPARE(direction->currentValue().toInt(), 0);
        // The menu lists the pictures in value order; the user picks one.
        QMenu* menu = direction->menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 8);
        QCOMPARE(menu->actions().at(value)->data().toInt(), value);
        QVERIFY(!menu->actions().at(value)->icon().isNull());
        // The user opens the menu and picks the entry with the keyboard.
        bool picked = false;
        // showMenu() does not return until the menu closes, so the keys have to be queued
        // beforehand. A timer of 0 fires inside the menu's own event loop, once the menu is open.
        // Set up after showMenu(), it would come too late and the call would wait without end.
        QTimer::singleShot(0, this, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            // If some other popup or none is active, no key is sent and picked stays false, so the
            // check after showMenu() reports the failure.
            if (popup != menu)
                return;
            // The menu opens with no entry highlighted and the first Down goes to entry 0, so
            // reaching entry n takes n + 1 presses. For value 3 that is four presses, and Return
            // then triggers the entry.
            for (int i = 0; i <= value; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            picked = true;
        });
        direction->showMenu();
        QVERIFY(picked);
        QCOMPARE(direction->currentValue().toInt(), value);
        // Two icons have the same cache key when they share the same contents, so this checks that
        // the button now wears the picture of the picked entry without comparing pixels.
        QCOMPARE(direction->icon().cacheKey(), direction->itemIcon(value).cacheKey());
        // A click on the dual picture steps to the other.
        auto* dual = child<CImageButton>(&dialog, "tool_rect_dual");
        QCOMPARE(dual->currentValue().toBool(), false);
        QTest::mouseClick(dual, Qt::LeftButton);
        QCOMPARE(dual->currentValue().toBool(), true);
        child<QPushButton>(&dialog, "btn_ok")->click();
        // The trajectory value goes straight into the low three bits. For value 5 the result is
        // 0xE0, the centre flag and the dual flag combined with 5. A second dialog then reads the
        // same byte back, which checks the decoding against the encoding.
        QCOMPARE(int(dialog.getParam().flags), 0xE0 | ArrayParam::kSpaceByCenter | ArrayParam::kDual | value);

        // Shown again from a record.
        ArrayDialog again;
        again.setParam(dialog.getParam());
        QCOMPARE(child<CDropButton>(&again, "tool_rect_direction")->currentValue().toInt(), value);
        QCOMPARE(child<CImageButton>(&again, "tool_rect_dual")->currentValue().toBool(), true);
    }

    void arrayPicturesExist()
    {
        for (const char* name :
             {"arraydir_single.png", "arraydir_dual.png", "array_circle_clockwise.ico", "array_circle_unclockwise.ico",
              "cornertype_straight.png", "cornertype_round.png", "cornertype_oblique.png"}) {
            // Loading the picture asks for more than the file being there: a pixmap is also null
            // when the file cannot be decoded, for instance when the image plugin for .ico is not
            // available.
            const QPixmap pixmap(ostrivane::Theme_ImagePath(QLatin1String(name)));
            QVERIFY2(!pixmap.isNull(), name);
        }
    }

    // A type the dialog does not know checks neither button and keeps the page; OK gives type 0.
    void arrayUnknownType()
    {
        ArrayDialog dialog;
        ArrayParam circle;
        // The circle record comes first so that page 1 is showing. From page 0 the test could not
        // tell a dialog that keeps its page from one that falls back to the rectangle page.
        circle.type = 1;
        dialog.setParam(circle);
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 1);
        ArrayParam odd;
        odd.type = 2;
        dialog.setParam(odd);
        QVERIFY(!child<QRadioButton>(&dialog, "radio_rect")->isChecked());
        QVERIFY(!child<QRadioButton>(&dialog, "radio_circle")->isChecked());
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 1);
        child<QPushButton>(&dialog, "btn_ok")->click();
        // The circle page is still showing at this point, yet the type is 0. The type therefore
        // follows the circle radio button, which is unchecked, and not the index of the page.
        QCOMPARE(int(dialog.getParam().type), 0);
        QCOMPARE(int(dialog.getParam().enable), 1);
    }

    void arrayCancelKeepsTheRecord()
    {
        ArrayDialog dialog;
        const ArrayParam given = unusualRecord();
        dialog.setParam(given);
        dialog.show();
        child<QRadioButton>(&dialog, "radio_circle")->click();
        // Edits on both pages and a check box are changed, so the comparison of the whole record
        // below would catch any control that writes to the record before OK. The given enable of 0
        // must survive as well.
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_circle_count"), QStringLiteral("99"));
        typeInto(child<CNumberDoubleEdit>(&dialog, "edit_rect_horCount"), QStringLiteral("99"));
        child<QCheckBox>(&dialog, "check_disableSerialModify")->setChecked(false);
        child<QPushButton>(&dialog, "btn_cancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.getParam() == given);
        // The box for the inner array is checked when the dialog is built and is not touched here,
        // yet the answer is false. isInnerArray() thus reports what OK took over, not the present
        // state of the box.
        QVERIFY(!dialog.isInnerArray());
    }

    // Callers hide the serial-number box; its value still goes back with the record.
    void arrayHiddenSerialLockTravels()
    {
        ArrayDialog dialog;
        // isHidden() is asked here because the dialog is not shown yet: isVisible() would be false
        // for every child, hidden or not. After show() the test can use isVisible().
        QVERIFY(!child<QCheckBox>(&dialog, "check_disableSerialModify")->isHidden());
        dialog.setSerialLockHidden(true);
        ArrayParam p;
        p.disableSerialModify = true;
        dialog.setParam(p);
        dialog.show();
        QVERIFY(!child<QCheckBox>(&dialog, "check_disableSerialModify")->isVisible());
        child<QPushButton>(&dialog, "btn_ok")->click();
        QVERIFY(dialog.getParam().disableSerialModify);
        QVERIFY(dialog.isInnerArray());
    }

    // ---- Rectangular and circular array dialogs --------------------------------------------------

    void rectangularArray_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("enable");
        // A zero in either direction switches the array off, but the counts themselves are
        // returned as entered: 0 columns and 5 rows give enable 0 with horCount 0 and verCount 5.
        QTest::newRow("0 columns, 5 rows") << 0 << 5 << 0;
        QTest::newRow("3 columns, 0 rows") << 3 << 0 << 0;
        QTest::newRow("3 x 2") << 3 << 2 << 1;
    }
    void rectangularArray()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, enable);
        ArrayRectangleDialog dialog;
        const ArrayParam defaults;
        // The spacing mode shows the default record, not the form's own choice.
        QCOMPARE(child<QRadioButton>(&dialog, "radio_rect_center")->isChecked(), defaults.spaceByCenter());
        QCOMPARE(child<QSpinBox>(&dialog, "edit_rect_horCount")->value(), int(defaults.horCount));
        child<QSpinBox>(&dialog, "edit_rect_horCount")->setValue(columns);
        child<QSpinBox>(&dialog, "edit_rect_verCount")->setValue(rows);
        child<QDoubleSpinBox>(&dialog, "edit_rect_horSpace")->setValue(6.5);
        child<QRadioButton>(&dialog, "radio_rect_center")->click();
        child<QPushButton>(&dialog, "btn_ok")->click();
        const ArrayParam p = dialog.getParam();
        QCOMPARE(int(p.enable), enable);
        QCOMPARE(int(p.type), 0);
        QCOMPARE(int(p.horCount), columns);
        QCOMPARE(int(p.verCount), rows);
        QCOMPARE(p.horSpace, 6.5);
        QVERIFY(p.spaceByCenter());
        // The circle fields stay the default record's.
        QCOMPARE(int(p.circleCount), int(defaults.circleCount));
        QCOMPARE(p.radius, defaults.radius);
    }

    void rectangularArrayLimits()
    {
        ArrayRectangleDialog dialog;
        dialog.show();
        auto* columns = child<QSpinBox>(&dialog, "edit_rect_horCount");
        columns->setFocus();
        columns->selectAll();
        QTest::keyClicks(columns, QStringLiteral("300"));
        // The box takes keys as long as the number can still fit its range, so the exact value
        // left after typing 300 depends on which keys were refused. The check asks for no more
        // than the upper limit of 100.
        QVERIFY(columns->value() <= 100);
        auto* space = child<QDoubleSpinBox>(&dialog, "edit_rect_horSpace");
        space->setValue(500);
        // setValue() on a Qt spin box moves a value outside the range to the nearer end, so 500
        // reads back as the maximum, 99.99.
        QCOMPARE(space->value(), 99.99);
    }

    void circularArray()
    {
        ArrayCircularDialog dialog;
        dialog.show();
        QVERIFY(child<QRadioButton>(&dialog, "Clockwise")->isChecked());
        // The two directions are exclusive radio buttons, so clicking this one clears the other,
        // and the record must come back with clockwise false.
        child<QRadioButton>(&dialog, "Counterclockwise")->click();
        child<QSpinBox>(&dialog, "edit_circle_count")->setValue(5);
        child<QDoubleSpinBox>(&dialog, "edit_circle_radius")->setValue(12.25);
        child<QDoubleSpinBox>(&dialog, "edit_circle_startAngle")->setValue(90);
        child<QDoubleSpinBox>(&dialog, "edit_circle_angleSpace")->setValue(45);
        child<QPushButton>(&dialog, "btn_ok")->click();
        const ArrayParam p = dialog.getParam();
        QCOMPARE(int(p.enable), 1);
        QCOMPARE(int(p.type), 1);
        QCOMPARE(int(p.circleCount), 5);
        QCOMPARE(p.radius, 12.25);
        QCOMPARE(p.startAngle, 90.0);
        QCOMPARE(p.angleSpace, 45.0);
        QVERIFY(!p.clockwise);

        // The next opening starts clockwise again; a count of 0 switches the array off.
        ArrayCircularDialog next;
        QVERIFY(next.findChild<QRadioButton*>(QStringLiteral("Clockwise"))->isChecked());
        // The count of 0 gives enable 0, while the direction is still written: the record of a
        // switched-off array carries the clockwise choice all the same.
        child<QSpinBox>(&next, "edit_circle_count")->setValue(0);
        child<QPushButton>(&next, "btn_ok")->click();
        QCOMPARE(int(next.getParam().enable), 0);
        QVERIFY(next.getParam().clockwise);
    }

    void circularArrayLimits()
    {
        ArrayCircularDialog dialog;
        auto* radius = child<QDoubleSpinBox>(&dialog, "edit_circle_radius");
        radius->setValue(400);
        QCOMPARE(radius->value(), 360.0);
        auto* angle = child<QDoubleSpinBox>(&dialog, "edit_circle_angleSpace");
        angle->setValue(120);
        QCOMPARE(angle->value(), 99.99);
        // The minimum has to be 0 because circularArray sets the count to 0 to switch the array
        // off. With a minimum of 1 the box would lift that to 1 and the array would stay on.
        QCOMPARE(child<QSpinBox>(&dialog, "edit_circle_count")->minimum(), 0);
    }

    void quickArraysCancel()
    {
        ArrayRectangleDialog rect;
        child<QSpinBox>(&rect, "edit_rect_horCount")->setValue(7);
        child<QPushButton>(&rect, "btn_cancel")->click();
        QCOMPARE(rect.result(), int(QDialog::Rejected));
        // No record was handed to this dialog, so after Cancel it must still hold the default one.
        // The 7 put into the box must not show up in it.
        QVERIFY(rect.getParam() == ArrayParam());
        ArrayCircularDialog circle;
        child<QSpinBox>(&circle, "edit_circle_count")->setValue(7);
        child<QPushButton>(&circle, "btn_cancel")->click();
        QVERIFY(circle.getParam() == ArrayParam());
    }

    // ---- Dashed-line dialog ----------------------------------------------------------------------

    void dashedLengths()
    {
        ConvertDotlineDialog dialog;
        dialog.show();
        dialog.setLengths(1.0f, 0.5f);
        auto* line = child<CNumberDoubleEdit>(&dialog, "edit_line");
        auto* space = child<CNumberDoubleEdit>(&dialog, "edit_space");
        // setLengths() is called after show() here, so the edits must take new values while the
        // dialog is open. The line comes first and the gap second, in the order of the arguments.
        QCOMPARE(line->text(), QStringLiteral("1.00"));
        QCOMPARE(space->text(), QStringLiteral("0.50"));
        QCOMPARE(line->placeholderText(), QStringLiteral("[0.01, 99999999.00]"));
        // No length of nothing: a typed 0 reads back as the least length; a gap of 0 stays.
        typeInto(line, QStringLiteral("0"));
        typeInto(space, QStringLiteral("0"));
        // The two edits have different lower ends, 0.01 for the line and 0 for the gap, so the
        // same typed 0 gives different lengths. The second call of setLengths() meets the same
        // ends: -3 becomes 0.01 and -1 becomes 0.
        QCOMPARE(dialog.lineLength(), 0.01f);
        QCOMPARE(dialog.spaceLength(), 0.0f);
        // Given values outside the ranges are brought in.
        dialog.setLengths(-3.0f, -1.0f);
        QCOMPARE(dialog.lineLength(), 0.01f);
        QCOMPARE(dialog.spaceLength(), 0.0f);
        typeInto(line, QStringLiteral("2.5"));
        QCOMPARE(dialog.lineLength(), 2.5f);
    }

    // ---- Contour offset dialog -------------------------------------------------------------------

    // Opened as the commands open it, it shows and holds 1 mm, so that OK at once uses what it shows.
    void contourOpensAtOneMillimetre()
    {
        OutlineDialog dialog;
        dialog.setOffsetRange(0, 9.99, 100);
        auto* spin = child<QDoubleSpinBox>(&dialog, "offsetDistance");
        auto* slider = child<QSlider>(&dialog, "slider");
        QCOMPARE(spin->value(), 1.0);
        // The slider counts hundredths of the offset, so 1.0 stands at 100 and the upper end,
        // 9.99, at 999.
        QCOMPARE(slider->value(), 100);
        QCOMPARE(dialog.offset(), 1.0f);
        QCOMPARE(spin->maximum(), 9.99);
        // The step of the spin box is a hundredth of the span of 9.99, which is 0.0999; the
        // tolerance allows for rounding in the division. The slider can hold whole numbers only,
        // so its step is 9, from 9.99 with the fraction dropped.
        QVERIFY(qAbs(spin->singleStep() - 0.0999) < 1e-9);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 999);
        QCOMPARE(slider->singleStep(), 9);
        QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("OutlineDialog", "内外轮廓"));
        // The dialog has not been shown, so isVisible() would be false whatever the state of the
        // button. isVisibleTo() tells whether the button would appear once the dialog does.
        QVERIFY(!child<QRadioButton>(&dialog, "IsRetain")->isVisibleTo(&dialog));
    }

    void contourSpinAndSliderLinked()
    {
        OutlineDialog dialog;
        dialog.setOffsetRange(0, 9.99, 100);
        dialog.show();
        auto* spin = child<QDoubleSpinBox>(&dialog, "offsetDistance");
        auto* slider = child<QSlider>(&dialog, "slider");
        spin->setFocus();
        spin->selectAll();
        // 0.29 times 100 in double arithmetic comes out just under 29, so cutting off the fraction
        // would put the slider at 28; it has to be rounded. The keys also change the value on the
        // way, and the slider's answer must not rewrite the text while the user is still typing.
        QTest::keyClicks(spin, QStringLiteral("0.29"));
        QCOMPARE(spin->value(), 0.29);
        QCOMPARE(slider->value(), 29);
        QCOMPARE(dialog.offset(), 0.29f);

        // Now the slider leads: 512 must appear as 5.12 in the spin box and in offset(). The move
        // to 0 then checks the lower end, where no contour distance is left but the two controls
        // must still agree.
        slider->setValue(512);
        QCOMPARE(spin->value(), 5.12);
        QCOMPARE(dialog.offset(), 5.12f);
        slider->setValue(0);
        QCOMPARE(spin->value(), 0.0);
        QCOMPARE(dialog.offset(), 0.0f);
    }

    void contourCornerType_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("held");
        QTest::newRow("straight") << 0 << "pushButton_StraightCorner" << 0;
        QTest::newRow("round") << 1 << "pushButton_RoundCorner" << 1;
        QTest::newRow("oblique") << 2 << "pushButton_ObliqueCorner" << 2;
        QTest::newRow("7 is oblique") << 7 << "pushButton_ObliqueCorner" << 2;
        QTest::newRow("-4 is straight") << -4 << "pushButton_StraightCorner" << 0;
    }
    void contourCornerType()
    {
        QFETCH(int, stored);
        QFETCH(QString, checked);
        QFETCH(int, held);
        const QString group = QStringLiteral("OutlineDialog");
        // The setting has to be stored before the dialog is made, because the constructor reads it
        // and checks the matching button.
        ostrivane::UiCache_SetInt(group, QStringLiteral("CornerType"), stored);
        OutlineDialog dialog;
        QCOMPARE(dialog.cornerType(), held);
        for (const char* name : {"pushButton_StraightCorner", "pushButton_RoundCorner", "pushButton_ObliqueCorner"}) {
            auto* button = child<QPushButton>(&dialog, name);
            // The comparison runs for all three buttons, so it fails both when the expected one is
            // unchecked and when a second one is checked as well. The buttons have no text, which
            // leaves the icon as the one thing that tells them apart.
            QCOMPARE(button->isChecked(), checked == QLatin1String(name));
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->text().isEmpty());
        }
        // 7 is written back as 2; a stored 0 or -4 both mean straight.
        const int expectedStored = stored > 2 ? 2 : stored;
        // The correction is one-sided: 7 is replaced by 2 in the settings, but -4 stays stored as
        // -4 although the dialog treats it as 0. The fallback of -99 matches no row, so a missing
        // entry cannot pass.
        QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("CornerType"), -99), expectedStored);
    }

    // A picked corner type is stored at once, also when the dialog is then cancelled.
    void contourCornerStoredAtOnce()
    {
        const QString group = QStringLiteral("OutlineDialog");
        OutlineDialog dialog;
        dialog.show();
        child<QPushButton>(&dialog, "pushButton_RoundCorner")->click();
        // The setting is read while the dialog is still open, before anything has been accepted. A
        // dialog that stored the choice on closing would return the 0 from init() here.
        QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("CornerType"), -1), 1);
        QVERIFY(child<QPushButton>(&dialog, "pushButton_RoundCorner")->isChecked());
        QVERIFY(!child<QPushButton>(&dialog, "pushButton_StraightCorner")->isChecked());
        // A second click on the checked button leaves it checked.
        child<QPushButton>(&dialog, "pushButton_RoundCorner")->click();
        QVERIFY(child<QPushButton>(&dialog, "pushButton_RoundCorner")->isChecked());
        child<QPushButton>(&dialog, "pbClose")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        OutlineDialog next;
        QCOMPARE(next.cornerType(), 1);
    }

    void contourSides_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("mode");
        // The mode adds 1 for outside and 2 for inside, so both together give 3 and neither gives
        // 0.
        QTest::newRow("both") << true << true << 3;
        QTest::newRow("outside") << true << false << 1;
        QTest::newRow("inside") << false << true << 2;
        QTest::newRow("none") << false << false << 0;
    }
    void contourSides()
    {
        QFETCH(bool, outside);
        QFETCH(bool, inside);
        QFETCH(int, mode);
        const QString group = QStringLiteral("OutlineDialog");
        {
            OutlineDialog dialog;
            QVERIFY(child<QCheckBox>(&dialog, "checkBox_Outside")->isChecked());
            QVERIFY(child<QCheckBox>(&dialog, "checkBox_Inside")->isChecked());
            child<QCheckBox>(&dialog, "checkBox_Outside")->setChecked(outside);
            child<QCheckBox>(&dialog, "checkBox_Inside")->setChecked(inside);
            // Nothing is stored until the mode is read.
            QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("Outside"), -1), 1);
            // Reading the mode also stores the two boxes, so the check that nothing is stored yet
            // has to come before this call. That check tells something in the rows that clear the
            // outside box: the setting must still be 1 there.
            QCOMPARE(dialog.contourMode(), mode);
        }
        QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("Outside"), -1), outside ? 1 : 0);
        QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("Inside"), -1), inside ? 1 : 0);
        // A newly made dialog must take its boxes from the settings just written and not fall back
        // to having both checked.
        OutlineDialog next;
        QCOMPARE(child<QCheckBox>(&next, "checkBox_Outside")->isChecked(), outside);
        QCOMPARE(child<QCheckBox>(&next, "checkBox_Inside")->isChecked(), inside);
    }

    // ---- Select-by-pen dialog --------------------------------------------------------------------

    void penListInFirstUseOrder()
    {
        Canvas c;
        // Pen 3 occurs twice and must give one row, placed where it was first met and not sorted
        // by number. 40 and 32 drop out, so the six rectangles leave 3, 0 and 1; 32 is the lowest
        // pen that is left out.
        for (const auto& [x, pen] : {std::pair<double, int> {0, 3}, {10, 0}, {20, 3}, {30, 40}, {40, 1}, {50, 32}})
            c.addRect(x, pen);
        PenSelectDialog dialog;
        dialog.setDocScene(c.scene);
        // Pens above 31 are never listed.
        QCOMPARE(listedPens(&dialog), (QList<int> {3, 0, 1}));
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        QCOMPARE(table->columnCount(), 2);
        QVERIFY(table->verticalHeader()->isHidden());
        // Each row carries its pen and shows the pen's colour.
        const QColor colours[] = {QColor(0, 255, 0), QColor(0, 0, 0), QColor(0, 0, 255)};
        for (int row = 0; row < 3; ++row) {
            // The pen number is kept as the type of the table item, in the colour column as well
            // as in the number column, so either cell of a row leads to the pen. The colours are
            // listed in row order: green for 3, black for 0 and blue for 1.
            QCOMPARE(table->item(row, 0)->type(), listedPens(&dialog).at(row));
            QCOMPARE(table->item(row, 1)->type(), listedPens(&dialog).at(row));
            QCOMPARE(table->item(row, 1)->background().color(), colours[row]);
        }
    }

    void penColours_data()
    {
        QTest::addColumn<int>("pen");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("4") << 4 << QColor(208, 208, 0);
        QTest::newRow("9") << 9 << QColor(205, 125, 0);
        QTest::newRow("10") << 10 << QColor(0, 125, 195);
        QTest::newRow("15") << 15 << QColor(125, 0, 125);
        // Pens 16 and 31, the ends of the upper half of the listed range, are both expected in the
        // same grey, so up there the number column is what tells rows apart.
        QTest::newRow("16") << 16 << QColor(125, 125, 125);
        QTest::newRow("31") << 31 << QColor(125, 125, 125);
    }
    void penColours()
    {
        QFETCH(int, pen);
        QFETCH(QColor, colour);
        Canvas c;
        c.addRect(0, pen);
        PenSelectDialog dialog;
        dialog.setDocScene(c.scene);
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        // With a single shape the table has one row, so row 0 must belong to the pen under test. A
        // missing or extra row is reported here, before the item is used.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->background().color(), colour);
    }

    void penSelects()
    {
        Canvas c;
        const ShapePtr a = c.addRect(0, 3), b = c.addRect(10, 1), d = c.addRect(20, 3), e = c.addRect(30, 1);
        const ShapePtr high = c.addRect(40, 40);
        // The starting selection holds one shape of another listed pen and one of a pen that has
        // no row. Both must be gone after OK, which shows that choosing a pen replaces the
        // selection instead of adding to it.
        c.doc->selectShape(ShapeList {a, high});
        PenSelectDialog dialog;
        dialog.setDocScene(c.scene);
        dialog.show();
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        const int row = listedPens(&dialog).indexOf(1);
        QVERIFY(row >= 0);
        // visualItemRect() gives coordinates of the table's viewport, so the click has to go to
        // the viewport and not to the table itself, where the header would shift it. The dialog is
        // shown beforehand so that the cell has its place on screen.
        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(table->currentRow(), row);
        // The number of undo steps is taken after the shapes are added and right before OK.
        // Comparing with it later leaves out whatever building the document recorded.
        const int steps = int(c.doc->getUndoList().size());
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(b->isSelected() && e->isSelected());
        QVERIFY(!a->isSelected() && !d->isSelected());
        QVERIFY(!high->isSelected()); // a pen beyond the list is deselected too
        QCOMPARE(c.scene->selectedObjects(false).size(), size_t(2));
        QVERIFY(c.scene->selectionBox());
        QCOMPARE(int(c.doc->getUndoList().size()), steps); // selecting is no edit
    }

    void penWithoutRowOrCancelKeepsSelection()
    {
        Canvas c;
        const ShapePtr a = c.addRect(0, 3);
        c.addRect(10, 1);
        c.doc->selectShape(ShapeList {a});
        {
            PenSelectDialog dialog;
            dialog.setDocScene(c.scene);
            // Row and column -1 leave the table without a current cell. OK must then accept the
            // dialog and change nothing, instead of treating the absence of a row as a pen that
            // matches no shape and clearing the selection.
            child<QTableWidget>(&dialog, "tableWidget")->setCurrentCell(-1, -1);
            child<QPushButton>(&dialog, "btn_ok")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(c.doc->getSelectedShapes(), ShapeList {a});
        {
            PenSelectDialog dialog;
            dialog.setDocScene(c.scene);
            // Here a valid row for pen 1 is current, so the selection would move if the choice
            // were applied when the row changes. It must stay on the shape with pen 3 after
            // Cancel.
            child<QTableWidget>(&dialog, "tableWidget")->setCurrentCell(listedPens(&dialog).indexOf(1), 0);
            child<QPushButton>(&dialog, "btn_cancel")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(c.doc->getSelectedShapes(), ShapeList {a});
    }

    void penEmptyDocumentAndNoScene()
    {
        Canvas c;
        PenSelectDialog dialog;
        dialog.setDocScene(c.scene);
        QCOMPARE(child<QTableWidget>(&dialog, "tableWidget")->rowCount(), 0);
        c.addRect(0, 2);
        // The same scene is set again after a shape was added, and the list must be filled anew.
        // Setting an empty handle afterwards must clear the rows of the earlier scene, and OK must
        // still close the dialog with no scene to select in.
        dialog.setDocScene(c.scene);
        QCOMPARE(listedPens(&dialog), QList<int> {2});
        dialog.setDocScene(DocSceneHandle());
        QCOMPARE(child<QTableWidget>(&dialog, "tableWidget")->rowCount(), 0);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is made before the test object and its dialogs.
    // The result is kept in a variable so that destroyAll() runs after the last test and before
    // the program returns the outcome.
    createApplication(argc, argv);
    initApplication();
    TestEditDialogs test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_edit_dialogs.moc"
