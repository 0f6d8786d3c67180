// The date and time pages with the sign dialog, the element dialog and the element list on their
// real forms; modal dialogs are answered through the dialog answer hook.
#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Theme.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "panels/properties/CustomValueDialog.h"
#include "panels/properties/VariantDateWidget.h"
#include "panels/properties/VariantTimeWidget.h"
#include "panels/properties/VariantWidget.h"
#include "panels/properties/VarintSettingDialog.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace {

// A click on the button's indicator: a radio button stretched by its layout takes clicks only
// on its indicator and text.
void clickIndicator(QAbstractButton* button)
{
    // 6 pixels from the left edge and half way down lies on the indicator of a radio button or
    // check box, so this also serves the check box in listFlagShrinksBox.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

using quorix::test::child;

QStringList rows(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Answers every dialog the code under test opens; remembers the titles and the dialogs' classes.
struct Answers {
    // `answer` gets the dialog, may type into it, and returns 1 (confirm) or 0 (cancel).
    explicit Answers(std::function<int(QDialog*)> answer)
    {
        // The handler runs inside the call that opens a dialog, in place of the user. Title and
        // class are noted before the answer is asked for, so even a cancelled dialog leaves a
        // trace; a request without a box gives an empty class name. Anything other than a Dialog
        // request is answered with 0. The handler holds this object's address, so it must not
        // outlive it.
        DialogAnswerHook::setForTests([this, answer](const BoxRequest& r) {
            titles << r.title;
            classes << QString::fromLatin1(r.box ? r.box->metaObject()->className() : "");
            return r.kind == BoxRequest::Dialog ? answer(r.box) : 0;
        });
    }
    // Takes the handler down with the object it points to. Tests that need two answers in a row
    // therefore put each Answers in a block of its own.
    ~Answers() { DialogAnswerHook::setForTests(nullptr); }
    QStringList titles;
    QStringList classes;
};

// Confirms the sign dialog with `sign` typed in; remembers the key it showed.
std::function<int(QDialog*)> typeSign(const QString& sign, QString* shownKey = nullptr, bool* keyReadOnly = nullptr)
{
    // Captured by value, so the returned function has its own copy of the sign; the two pointers
    // still lead to the caller's variables, which have to live as long as the Answers object that
    // uses it. edit_src is the key side of the dialog and edit_des the sign side.
    return [=](QDialog* d) {
        auto* key = child<QLineEdit>(d, "edit_src");
        if (shownKey)
            *shownKey = key->text();
        if (keyReadOnly)
            *keyReadOnly = key->isReadOnly();
        child<QLineEdit>(d, "edit_des")->setText(sign);
        return 1;
    };
}

void doubleClickRow(QListWidget* list, int row)
{
    // For a row scrolled out of sight, such as day 31 or week 53, visualItemRect gives a place
    // outside the viewport and the clicks would miss it; so the row is scrolled into view first.
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

template <class Param> Param recordOf(const std::shared_ptr<DataSourceEntity>& e)
{
    // The cast is unchecked, so the caller must name the record type that belongs to the entity.
    // The record is returned as a copy: tests change it and hand it back with changeParam, or keep
    // it as a picture of an earlier state.
    return static_cast<const Param&>(e->getParam());
}

std::string saved(const DataSourceEntity& e)
{
    // Two entities have different ids even with equal parameters, so the id is taken out; the
    // remaining JSON text can then be compared for equality.
    utils::JsonObject o;
    e.save(o);
    o.remove("id");
    return o.toJson(true);
}

// A source of a kind this program does not name (a later version's).
struct OddParam : DataSourceParam {
    // 12 shows again in listRows, where the row of this element reads "Variant-12:odd". The record
    // has nothing to save and loads without an error.
    DataSourceType type() const override { return DataSourceType(12); }
    void save(utils::JsonObject&) const override { }
    SdkError load(const utils::JsonObject&) override { return kErrSuccess; }
};

class OddEntity : public DataSourceEntityT<OddEntity, OddParam> {
public:
    OddEntity() = default;
    OddEntity(const OddEntity&) = default;

protected:
    SdkError previewValue(std::wstring& out) const override
    {
        out = L"odd";
        return kErrSuccess;
    }
};

std::shared_ptr<DataSourceEntity> fixed(const std::wstring& text, uint8_t kind = FixedDataParam::Text)
{
    // The record starts from its defaults and gets just the text and the kind, which is Text
    // unless the caller asks for another one, as listRows does for a line break.
    auto e = std::make_shared<FixedDataEntity>();
    FixedDataParam p;
    p.text = text;
    p.kind = kind;
    e->changeParam(p);
    return e;
}

DataSourceEntityList listOf(const std::vector<std::shared_ptr<DataSourceEntity>>& elements)
{
    DataSourceEntityList list;
    // Each element is filed under its own uuid, the rule that listMoves checks after moving and
    // deleting. Shared pointers are stored, so tests can compare them to tell whether an element
    // was kept or replaced.
    for (const auto& e : elements)
        list.append(e->uuid(), e);
    return list;
}

} // namespace

// Tests run in the order declared here, one group for each form: date page, time page, sign
// dialog, element dialog, element list. Each builds its own widget, and dialogs are answered by a
// local Answers object whose handler runs during the click or exec call, so results can be checked
// on the next line.
class TestVariantElements : public QObject {
    Q_OBJECT

private slots:
    // Called by Qt Test after every test and every data row, so that no handler reaches the next
    // one.
    void cleanup() { DialogAnswerHook::setForTests(nullptr); }

    void dateNewPage();
    void dateCodes_data();
    void dateCodes();
    void dateSignEdit_data();
    void dateSignEdit();
    void dateSignCancel();
    void dateFlagsAndOffsets_data();
    void dateFlagsAndOffsets();
    void dateUnknownCode();

    void timeNewPage();
    void timeCodes_data();
    void timeCodes();
    void timeSignEdit();
    void timeUnknownCode();

    void signDialog();

    void elementDialogNew();
    void elementDialogKeepsEachPage();
    void elementDialogEditsWithoutTouching_data();
    void elementDialogEditsWithoutTouching();
    void elementDialogCancel();

    void listAdd();
    void listCancelChangesNothing_data();
    void listCancelChangesNothing();
    void listMoves_data();
    void listMoves();
    void listModify();
    void listRows();
    void listFlagShrinksBox();
    void listTextAndFocus();
};

// ---- Date page -------------------------------------------------------------------------------------

void TestVariantElements::dateNewPage()
{
    // A new page brings its own date entity with default values, which is why it can be read
    // without any loadFromEntity.
    VariantDateWidget page;
    QCOMPARE(page.entity()->getDataSourceType(), kDataSourceDate);
    QVERIFY(child<QRadioButton>(&page, "radio_yearLong")->isChecked());
    QCOMPARE(child<QStackedWidget>(&page, "stackedWidget")->currentWidget()->objectName(), QStringLiteral("page_none"));
    const QDate today = QDate::currentDate();
    QCOMPARE(child<QRadioButton>(&page, "radio_yearLong")->text(), QStringLiteral("Year-%1").arg(today.year()));
    QCOMPARE(child<QRadioButton>(&page, "radio_month")->text(), QStringLiteral("Month-%1").arg(today.month()));
    QCOMPARE(child<QRadioButton>(&page, "radio_daySign")->text(), QStringLiteral("Day-A"));

    // Weekday signs do not follow the row number, unlike the last month and the last week checked
    // below: row 1 has 07 and row 7 has 06.
    const QStringList weekdays = rows(child<QListWidget>(&page, "list_signWeekday"));
    QCOMPARE(weekdays.size(), 7);
    QCOMPARE(weekdays.first(), QStringLiteral("Day 1 = 07"));
    QCOMPARE(weekdays.last(), QStringLiteral("Day 7 = 06"));
    const QStringList months = rows(child<QListWidget>(&page, "list_signMonth"));
    QCOMPARE(months.size(), 12);
    QCOMPARE(months.last(), QStringLiteral("Month 12 = 12"));
    QCOMPARE(rows(child<QListWidget>(&page, "list_signDay")).size(), 31);
    QCOMPARE(rows(child<QListWidget>(&page, "list_signWeekOfYear")).last(), QStringLiteral("Week 53 = 53"));
    QVERIFY(rows(child<QListWidget>(&page, "list_signYear")).isEmpty());
    // The entity holds the defaults too.
    QCOMPARE(recordOf<DateDataParam>(page.entity()).weekdaySigns[0], std::string("07"));

    page.applyToEntity();
    const auto p = recordOf<DateDataParam>(page.entity());
    QCOMPARE(int(p.elements.size()), 1);
    QCOMPARE(int(p.elements[0].code), 1);
}

void TestVariantElements::dateCodes_data()
{
    // The sign codes lead to a page with their list, the number codes to the empty page_none. Each
    // button name also serves as the row's name in the report.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("page");
    const struct {
        const char* button;
        int code;
        const char* page;
    } table[] = {{"radio_yearLong", 1, "page_none"},
                 {"radio_yearShort", 2, "page_none"},
                 {"radio_yearSign", 3, "page_signYear"},
                 {"radio_month", 10, "page_none"},
                 {"radio_monthSign", 11, "page_signMonth"},
                 {"radio_day", 21, "page_none"},
                 {"radio_daySign", 22, "page_signDay"},
                 {"radio_weekday", 31, "page_none"},
                 {"radio_weekdaySign", 32, "page_signWeekday"},
                 {"radio_dayofyear", 41, "page_none"},
                 {"radio_weekofyear", 51, "page_none"},
                 {"radio_weekofyearSign", 52, "page_signWeekOfYear"}};
    for (const auto& row : table)
        QTest::newRow(row.button) << row.button << row.code << row.page;
}

void TestVariantElements::dateCodes()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(QString, page);
    VariantDateWidget w;
    w.show();
    // From a sign code, so that a number code must switch to the empty page.
    clickIndicator(child<QRadioButton>(&w, "radio_monthSign"));
    clickIndicator(child<QRadioButton>(&w, button));
    QCOMPARE(child<QStackedWidget>(&w, "stackedWidget")->currentWidget()->objectName(), page);
    w.applyToEntity();
    auto p = recordOf<DateDataParam>(w.entity());
    QCOMPARE(int(p.elements.size()), 1);
    QCOMPARE(int(p.elements[0].code), code);

    // Loaded from a record the same button and page show.
    clickIndicator(child<QRadioButton>(&w, "radio_yearLong"));
    // radio_yearLong was clicked without applying, so the entity still holds the row's code and
    // loading has to bring back the button and the page from it.
    w.loadFromEntity();
    QVERIFY(child<QRadioButton>(&w, button)->isChecked());
    QCOMPARE(child<QStackedWidget>(&w, "stackedWidget")->currentWidget()->objectName(), page);
}

void TestVariantElements::dateSignEdit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("rowText");
    // Rows are counted from 0, keys and row texts from 1, so row 0 is month 1. The first or last
    // row of a list is taken, to catch an index that is off by one.
    QTest::newRow("month 1") << "radio_monthSign"
                             << "list_signMonth" << 0 << "A"
                             << "Month 1 = A";
    QTest::newRow("month 12") << "radio_monthSign"
                              << "list_signMonth" << 11 << "十二"
                              << "Month 12 = 十二";
    QTest::newRow("day 31") << "radio_daySign"
                            << "list_signDay" << 30 << "Z"
                            << "Day 31 = Z";
    QTest::newRow("weekday 1") << "radio_weekdaySign"
                               << "list_signWeekday" << 0 << "Su"
                               << "Day 1 = Su";
    // An empty sign is allowed; the row text then ends with the space after the equals sign.
    QTest::newRow("week 53") << "radio_weekofyearSign"
                             << "list_signWeekOfYear" << 52 << ""
                             << "Week 53 = ";
}

void TestVariantElements::dateSignEdit()
{
    QFETCH(QString, button);
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, sign);
    QFETCH(QString, rowText);
    VariantDateWidget page;
    page.resize(500, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    clickIndicator(child<QRadioButton>(&page, button));
    // The offset is set on the page without calling applyToEntity. That it is in the record after
    // the edit shows that editing a sign keeps what the page shows instead of reloading an older
    // state.
    child<QGroupBox>(&page, "group_offsetEnable")->setChecked(true);
    child<QSpinBox>(&page, "spin_offset_day")->setValue(5);
    const DateDataParam before = recordOf<DateDataParam>(page.entity());

    QString key;
    bool keyReadOnly = false;
    Answers answers(typeSign(sign, &key, &keyReadOnly));
    auto* signs = child<QListWidget>(&page, list);
    doubleClickRow(signs, row);
    // One entry in each list means that the plain click sent ahead of the double click opened
    // nothing.
    QCOMPARE(answers.classes, QStringList {"CustomValueDialog"});
    QCOMPARE(answers.titles, QStringList {"Field modification"});
    // The dialog shows the number of the row, 12 for row 11, and its field is locked: the key
    // names the sign and is not for changing.
    QCOMPARE(key, QString::number(row + 1));
    QVERIFY(keyReadOnly);
    QCOMPARE(signs->item(row)->text(), rowText);

    // Only that sign changed; the code and the offsets the page showed were kept.
    const DateDataParam after = recordOf<DateDataParam>(page.entity());
    // Blanks the edited sign in a copy and leaves the other lists alone. Done to both records, it
    // lets whole lists be compared: for "month 12", monthSigns[11] is empty on both sides and the
    // other months must match.
    auto others = [&](const DateDataParam& p) {
        DateDataParam copy = p;
        if (list == "list_signMonth")
            copy.monthSigns[size_t(row)].clear();
        if (list == "list_signDay")
            copy.daySigns[size_t(row)].clear();
        if (list == "list_signWeekday")
            copy.weekdaySigns[size_t(row)].clear();
        if (list == "list_signWeekOfYear")
            copy.weekSigns[size_t(row)].clear();
        return copy;
    };
    const DateDataParam a = others(after), b = others(before);
    QVERIFY(a.monthSigns == b.monthSigns && a.daySigns == b.daySigns && a.weekdaySigns == b.weekdaySigns
            && a.weekSigns == b.weekSigns && a.dayOfYearSigns == b.dayOfYearSigns);
    QVERIFY(child<QRadioButton>(&page, button)->isChecked());
    QCOMPARE(after.dayOffset, 5);
    QVERIFY(after.flags & DateDataParam::OffsetEnabled);
    // The button carries its element code in the property "type", 11 for radio_monthSign for
    // instance, so the stored code can be checked without a table.
    QCOMPARE(int(after.elements.at(0).code), int(child<QRadioButton>(&page, button)->property("type").toInt()));
}

void TestVariantElements::dateSignCancel()
{
    VariantDateWidget page;
    page.resize(500, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    clickIndicator(child<QRadioButton>(&page, "radio_monthSign"));
    // Applied first, so that `before` already has the month sign code and a later difference could
    // come from the dialog alone.
    page.applyToEntity();
    const std::string before = saved(*page.entity());
    Answers answers([](QDialog* d) {
        child<QLineEdit>(d, "edit_des")->setText(QStringLiteral("typed"));
        return 0;
    });
    auto* months = child<QListWidget>(&page, "list_signMonth");
    doubleClickRow(months, 2);
    QCOMPARE(answers.titles.size(), 1);
    QCOMPARE(months->item(2)->text(), QStringLiteral("Month 3 = 3"));
    QCOMPARE(saved(*page.entity()), before);
}

void TestVariantElements::dateFlagsAndOffsets_data()
{
    // Bit 0 of the flags is the leading zero, bit 1 the offset; the high bits belong to neither
    // control and must be kept. `stored` goes into the year, month and day offsets, `shown` is
    // what the spin boxes make of it, `applied` the flags written back.
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("offsetOn");
    QTest::addColumn<bool>("leadOn");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("applied");
    // 0x03 has both bits set; switching the offset off clears bit 1 and leaves 0x01, while the
    // offset of 7 stays in the record.
    QTest::newRow("offset off keeps the values") << 0x03 << false << true << 7 << 7 << 0x01;
    QTest::newRow("high bits survive") << 0xF0 << true << false << 0 << 0 << 0xF2;
    QTest::newRow("high bits and both off") << 0xF3 << false << false << 99 << 99 << 0xF0;
    // The spin boxes run from 0 to 99, so 150 is shown as 99 and -1 as 0, and applying stores the
    // limited number in place of the one loaded.
    QTest::newRow("above 99 is clamped") << 0x02 << true << false << 150 << 99 << 0x02;
    QTest::newRow("negative is clamped") << 0x02 << true << false << -1 << 0 << 0x02;
}

void TestVariantElements::dateFlagsAndOffsets()
{
    QFETCH(int, flags);
    QFETCH(bool, offsetOn);
    QFETCH(bool, leadOn);
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, applied);
    VariantDateWidget page;
    DateDataParam p = recordOf<DateDataParam>(page.entity());
    p.flags = uint8_t(flags);
    p.yearOffset = stored;
    p.monthOffset = stored;
    p.dayOffset = stored;
    p.yearSigns[4] = "Y4";
    QCOMPARE(page.entity()->changeParam(p), kErrSuccess);
    page.loadFromEntity();
    QCOMPARE(child<QSpinBox>(&page, "spin_offset_day")->value(), shown);
    QCOMPARE(child<QSpinBox>(&page, "spin_offset_year")->maximum(), 99);
    QCOMPARE(child<QSpinBox>(&page, "spin_offset_year")->minimum(), 0);
    QCOMPARE(child<QGroupBox>(&page, "group_offsetEnable")->isChecked(), bool(flags & 2));
    QCOMPARE(child<QCheckBox>(&page, "check_enableLeadingZero")->isChecked(), bool(flags & 1));
    child<QGroupBox>(&page, "group_offsetEnable")->setChecked(offsetOn);
    child<QCheckBox>(&page, "check_enableLeadingZero")->setChecked(leadOn);
    page.applyToEntity();
    const auto after = recordOf<DateDataParam>(page.entity());
    QCOMPARE(int(after.flags), applied);
    QCOMPARE(after.yearOffset, shown);
    QCOMPARE(after.monthOffset, shown);
    QCOMPARE(after.dayOffset, shown);
    QCOMPARE(after.yearSigns[4], std::string("Y4"));
}

void TestVariantElements::dateUnknownCode()
{
    VariantDateWidget page;
    page.show();
    clickIndicator(child<QRadioButton>(&page, "radio_daySign"));
    DateDataParam p = recordOf<DateDataParam>(page.entity());
    p.elements = {DateElement {}};
    p.elements[0].code = 77;
    QCOMPARE(page.entity()->changeParam(p), kErrSuccess);
    page.loadFromEntity();
    // Loading an unknown code leaves button and page as they were. Applying afterwards writes the
    // code of the checked button, so 77 is replaced by DaySign.
    QVERIFY(child<QRadioButton>(&page, "radio_daySign")->isChecked());
    QCOMPARE(child<QStackedWidget>(&page, "stackedWidget")->currentWidget()->objectName(),
             QStringLiteral("page_signDay"));
    page.applyToEntity();
    QCOMPARE(int(recordOf<DateDataParam>(page.entity()).elements.at(0).code), int(DateElement::DaySign));
}

// ---- Time page -------------------------------------------------------------------------------------

void TestVariantElements::timeNewPage()
{
    VariantTimeWidget page;
    page.show();
    QCOMPARE(page.entity()->getDataSourceType(), kDataSourceTime);
    QVERIFY(child<QRadioButton>(&page, "radio_hourLong")->isChecked());
    auto* list = child<QListWidget>(&page, "list_signPeriod");
    // isHidden is asked, not isVisible: it reports the list's own state and does not depend on
    // whether the window around it is shown.
    QVERIFY(list->isHidden());
    const QStringList texts = rows(list);
    QCOMPARE(texts.size(), 24);
    // One row per hour, the last one wrapping from 23:00 to 00:00. The signs start empty, so the
    // texts end after the equals sign and a space.
    QCOMPARE(texts.first(), QStringLiteral("00:00==>01:00 = "));
    QCOMPARE(texts.at(9), QStringLiteral("09:00==>10:00 = "));
    QCOMPARE(texts.last(), QStringLiteral("23:00==>00:00 = "));
}

void TestVariantElements::timeCodes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("listShown");
    QTest::newRow("24 h") << "radio_hourLong" << 1 << false;
    QTest::newRow("12 h") << "radio_hourShort" << 2 << false;
    QTest::newRow("period") << "radio_periodSign" << 3 << true;
    QTest::newRow("minute") << "radio_minute" << 11 << false;
    QTest::newRow("second") << "radio_second" << 21 << false;
}

void TestVariantElements::timeCodes()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(bool, listShown);
    VariantTimeWidget page;
    page.show();
    // Starts from the period code, where the list is shown, so the rows expecting it hidden really
    // have something to hide.
    clickIndicator(child<QRadioButton>(&page, "radio_periodSign"));
    QVERIFY(!child<QListWidget>(&page, "list_signPeriod")->isHidden());
    clickIndicator(child<QRadioButton>(&page, button));
    QCOMPARE(!child<QListWidget>(&page, "list_signPeriod")->isHidden(), listShown);
    child<QCheckBox>(&page, "check_enableLeadZero")->setChecked(true);
    // The flags are changed in the entity behind the page's back, after the check box was set.
    // Applying must set its own bit in the flags found there: 0xA0 with the leading zero bit makes
    // 0xA1.
    TimeDataParam p = recordOf<TimeDataParam>(page.entity());
    p.flags = 0xA0;
    page.entity()->changeParam(p);
    page.applyToEntity();
    p = recordOf<TimeDataParam>(page.entity());
    QCOMPARE(int(p.elements.size()), 1);
    QCOMPARE(int(p.elements[0].code), code);
    QCOMPARE(int(p.flags), 0xA1);
}

void TestVariantElements::timeSignEdit()
{
    VariantTimeWidget page;
    TimeDataParam p = recordOf<TimeDataParam>(page.entity());
    // A different sign for each hour, so that a sign stored under the wrong hour would be noticed.
    for (int h = 0; h < 24; ++h)
        p.periodSigns[size_t(h)] = "S" + std::to_string(h);
    page.entity()->changeParam(p);
    page.loadFromEntity();
    page.resize(400, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    clickIndicator(child<QRadioButton>(&page, "radio_periodSign"));
    auto* list = child<QListWidget>(&page, "list_signPeriod");

    QString key;
    bool keyReadOnly = false;
    {
        Answers answers(typeSign(QStringLiteral("夜"), &key, &keyReadOnly));
        doubleClickRow(list, 23);
        QCOMPARE(answers.titles, QStringList {"Field modification"});
    }
    // The time page shows the hour range as key, where the date page shows a row number.
    QCOMPARE(key, QStringLiteral("23:00==>00:00"));
    QVERIFY(keyReadOnly);
    QCOMPARE(list->item(23)->text(), QStringLiteral("23:00==>00:00 = 夜"));
    const auto after = recordOf<TimeDataParam>(page.entity());
    for (int h = 0; h < 23; ++h)
        QCOMPARE(after.periodSigns[size_t(h)], "S" + std::to_string(h));
    QCOMPARE(after.periodSigns[23], std::string("夜"));
    QCOMPARE(int(after.elements.at(0).code), 3);
    QVERIFY(!list->isHidden());

    // Cancelled: nothing changes.
    {
        Answers cancel([](QDialog* d) {
            child<QLineEdit>(d, "edit_des")->setText(QStringLiteral("x"));
            return 0;
        });
        doubleClickRow(list, 0);
        QCOMPARE(cancel.titles.size(), 1);
    }
    QCOMPARE(recordOf<TimeDataParam>(page.entity()).periodSigns[0], std::string("S0"));
}

void TestVariantElements::timeUnknownCode()
{
    VariantTimeWidget page;
    page.show();
    clickIndicator(child<QRadioButton>(&page, "radio_minute"));
    TimeDataParam p = recordOf<TimeDataParam>(page.entity());
    // Code 4 is not in the table of timeCodes_data. Loading it keeps the minute button checked and
    // the list hidden, and applying writes Minute in its place.
    p.elements = {TimeElement {}};
    p.elements[0].code = 4;
    page.entity()->changeParam(p);
    page.loadFromEntity();
    QVERIFY(child<QRadioButton>(&page, "radio_minute")->isChecked());
    QVERIFY(child<QListWidget>(&page, "list_signPeriod")->isHidden());
    page.applyToEntity();
    QCOMPARE(int(recordOf<TimeDataParam>(page.entity()).elements.at(0).code), int(TimeElement::Minute));
}

// ---- Sign dialog -----------------------------------------------------------------------------------

void TestVariantElements::signDialog()
{
    CustomValueDialog dialog;
    dialog.setTexts(QStringLiteral("3"), QStringLiteral("C"));
    QCOMPARE(dialog.keyText(), QStringLiteral("3"));
    QCOMPARE(dialog.valueText(), QStringLiteral("C"));
    // The first argument works as a mask: 2 locks edit_des and leaves edit_src alone, and 3 covers
    // edit_des again. The second argument gives the state, so the same call also unlocks.
    dialog.setEditsReadOnly(2, true);
    QVERIFY(child<QLineEdit>(&dialog, "edit_des")->isReadOnly());
    QVERIFY(!child<QLineEdit>(&dialog, "edit_src")->isReadOnly());
    dialog.setEditsReadOnly(3, false);
    QVERIFY(!child<QLineEdit>(&dialog, "edit_des")->isReadOnly());
    {
        Answers answers([](QDialog*) { return 1; });
        // The handler's 1 and 0 become the return values of exec: Accepted here, Rejected in the
        // next block.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
    {
        Answers answers([](QDialog*) { return 0; });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
}

// ---- Element dialog --------------------------------------------------------------------------------

void TestVariantElements::elementDialogNew()
{
    VarintSettingDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("变量元素"));
    QStringList types;
    // findChildren lists sibling widgets in the order they were added, so the texts can be
    // compared as a sequence and the first button is Fixed Text.
    for (QRadioButton* r : child<QWidget>(&dialog, "widget_type")->findChildren<QRadioButton*>())
        types << r->text();
    QCOMPARE(types, (QStringList {"Fixed Text", "Sequence", "Date", "Time", "File"}));
    QRadioButton* first = child<QWidget>(&dialog, "widget_type")->findChildren<QRadioButton*>().first();
    QVERIFY(first->isChecked());
    QCOMPARE(child<QStackedWidget>(&dialog, "widget_container")->currentWidget()->metaObject()->className(),
             "VariantFixWidget");
    Answers answers([](QDialog*) { return 1; });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const auto result = dialog.resultEntity();
    QVERIFY(result);
    QCOMPARE(result->getDataSourceType(), kDataSourceFixed);
    QCOMPARE(result->getData(), std::wstring(L"TEXT"));
    // Every call hands out another object with the same parameters.
    const auto again = dialog.resultEntity();
    // A second call gives a separate object with a uuid of its own, so the two could stand in one
    // list; `saved` leaves the id out, so equal parameters still compare equal.
    QVERIFY(again != result);
    QVERIFY(again->uuid() != result->uuid());
    QCOMPARE(saved(*again), saved(*result));
}

void TestVariantElements::elementDialogKeepsEachPage()
{
    VarintSettingDialog dialog;
    dialog.show();
    const QList<QRadioButton*> types = child<QWidget>(&dialog, "widget_type")->findChildren<QRadioButton*>();
    auto* stack = child<QStackedWidget>(&dialog, "widget_container");
    // Page 0 is the fixed-text page that is in front at first. What is typed there must survive
    // while another page is shown, because switching back has to bring the same edits again.
    child<QLineEdit>(stack->widget(0), "edit_content")->setText(QStringLiteral("fixed edit"));
    clickIndicator(types[1]);
    QCOMPARE(stack->currentWidget()->metaObject()->className(), "VariantSerialNumberWidget");
    child<QLineEdit>(stack->currentWidget(), "edit_startIndex")->setText(QStringLiteral("500"));
    clickIndicator(types[0]);
    QCOMPARE(child<QLineEdit>(stack->currentWidget(), "edit_content")->text(), QStringLiteral("fixed edit"));
    clickIndicator(types[1]);
    QCOMPARE(child<QLineEdit>(stack->currentWidget(), "edit_startIndex")->text(), QStringLiteral("500"));

    Answers answers([](QDialog*) { return 1; });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const auto result = dialog.resultEntity();
    QCOMPARE(result->getDataSourceType(), kDataSourceSequence);
    QCOMPARE(recordOf<SequenceDataParam>(result).startIndex, qint64(500));
}

void TestVariantElements::elementDialogEditsWithoutTouching_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("page");
    QTest::newRow("fixed") << int(kDataSourceFixed) << "VariantFixWidget";
    QTest::newRow("sequence") << int(kDataSourceSequence) << "VariantSerialNumberWidget";
    QTest::newRow("date") << int(kDataSourceDate) << "VariantDateWidget";
    QTest::newRow("time") << int(kDataSourceTime) << "VariantTimeWidget";
    QTest::newRow("file") << int(kDataSourceFile) << "VariantFileWidget";
    // No page for a keyboard element: the fixed-text page with its defaults, as the dialog offers.
    QTest::newRow("keyboard") << int(kDataSourceKeyboard) << "VariantFixWidget";
}

void TestVariantElements::elementDialogEditsWithoutTouching()
{
    QFETCH(int, type);
    QFETCH(QString, page);
    SdkError err = kErrSuccess;
    // The element is made by type number, so one test body serves the kinds in the table. The
    // branches below fill in records that differ from the defaults, as otherwise a loaded element
    // could not be told from a new one.
    const auto element = DataSourceEntity::create(DataSourceType(type), err);
    QVERIFY(element);
    element->changeName("element");
    // Records with something of their own to recognise.
    if (type == kDataSourceDate) {
        DateDataParam p = recordOf<DateDataParam>(element);
        p.elements = {DateElement {}};
        p.elements[0].code = DateElement::WeekSign;
        p.dayOffset = 3;
        // 0x83 has the leading zero bit, the offset bit and one high bit that the page has no
        // control for; all three must come back.
        p.flags = 0x83;
        element->changeParam(p);
    } else if (type == kDataSourceSequence) {
        SequenceDataParam p = recordOf<SequenceDataParam>(element);
        p.startIndex = 42;
        p.currentIndex = 43;
        p.resetList.assign(3, SequenceResetTime {}); // the page always writes three
        element->changeParam(p);
    } else if (type == kDataSourceTime) {
        TimeDataParam p = recordOf<TimeDataParam>(element);
        p.elements = {TimeElement {}};
        p.elements[0].code = TimeElement::Minute;
        p.periodSigns[5] = "E";
        element->changeParam(p);
    } else if (type == kDataSourceFixed) {
        element->changeParam(recordOf<FixedDataParam>(fixed(L"mine")));
    }
    const std::string before = saved(*element);

    VarintSettingDialog dialog;
    dialog.loadEntity(element);
    // The page is chosen by the type of the loaded element. QCOMPARE compares the two C strings by
    // content, and the buffer from qPrintable lives until the statement ends.
    QCOMPARE(child<QStackedWidget>(&dialog, "widget_container")->currentWidget()->metaObject()->className(),
             qPrintable(page));
    Answers answers([](QDialog*) { return 1; });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const auto result = dialog.resultEntity();
    QVERIFY(result && result != element);
    QCOMPARE(saved(*element), before); // the element itself was not changed
    // For a keyboard element the result is a new fixed-text element with the default TEXT, so
    // there is no matching record to compare and the test ends here.
    if (type == kDataSourceKeyboard) {
        QCOMPARE(result->getDataSourceType(), kDataSourceFixed);
        QCOMPARE(result->getData(), std::wstring(L"TEXT"));
        return;
    }
    QCOMPARE(result->getDataSourceType(), element->getDataSourceType());
    // Cut from the "param" key to the end, so the comparison covers the parameters and leaves out
    // what is written ahead of them.
    QCOMPARE(saved(*result).substr(saved(*result).find("\"param\"")), before.substr(before.find("\"param\"")));
    if (type == kDataSourceDate) {
        auto* stack = child<QStackedWidget>(&dialog, "widget_container");
        QVERIFY(child<QRadioButton>(stack->currentWidget(), "radio_weekofyearSign")->isChecked());
        QCOMPARE(child<QSpinBox>(stack->currentWidget(), "spin_offset_day")->value(), 3);
    }
}

void TestVariantElements::elementDialogCancel()
{
    VarintSettingDialog dialog;
    dialog.show();
    auto* stack = child<QStackedWidget>(&dialog, "widget_container");
    child<QLineEdit>(stack->currentWidget(), "edit_content")->setText(QStringLiteral("typed"));
    Answers answers([](QDialog*) { return 0; });
    // Rejecting must leave the page's entity at the default TEXT although the line edit says
    // "typed": the page is applied on confirmation.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // The page's own source was not written.
    QCOMPARE(qobject_cast<VariantBaseWidget*>(stack->currentWidget())->entity()->getData(), std::wstring(L"TEXT"));
}

// ---- Element list ----------------------------------------------------------------------------------

void TestVariantElements::listAdd()
{
    VariantWidget w;
    w.setVariantEnabled(true);
    w.updateUi();
    QSignalSpy edits(&w, &VariantWidget::signal_edit);
    Answers answers([](QDialog*) { return 1; });
    QTest::mouseClick(child<QPushButton>(&w, "btn_var_add"), Qt::LeftButton);
    QCOMPARE(answers.classes, QStringList {"VarintSettingDialog"});
    QCOMPARE(edits.count(), 1);
    QCOMPARE(rows(child<QListWidget>(&w, "list_variant")), QStringList {"Fixed Text:TEXT"});
    QCOMPARE(int(w.dsEntityList().size()), 1);
    const auto& item = w.dsEntityList()[0];
    QCOMPARE(item.first, item.second->uuid());
    QCOMPARE(w.dsEntityList().getContent(), std::wstring(L"TEXT"));
}

void TestVariantElements::listCancelChangesNothing_data()
{
    // Both buttons open the element dialog, and both must leave no trace when it is cancelled. The
    // test selects no row, so "modify" relies on the widget having made the single element current
    // by itself.
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << "btn_var_add";
    QTest::newRow("modify") << "btn_var_edit";
}

void TestVariantElements::listCancelChangesNothing()
{
    QFETCH(QString, button);
    VariantWidget w;
    const auto a = fixed(L"a");
    w.setDsEntityList(listOf({a}));
    w.setVariantEnabled(true);
    w.updateUi();
    QSignalSpy edits(&w, &VariantWidget::signal_edit);
    Answers answers([](QDialog* d) {
        // Typed in the dialog, then cancelled.
        auto* stack = child<QStackedWidget>(d, "widget_container");
        // For "add" this is the page of a new element, for "modify" that of the loaded text "a";
        // both are the fixed-text page, so one handler does for both.
        child<QLineEdit>(stack->currentWidget(), "edit_content")->setText(QStringLiteral("changed"));
        return 0;
    });
    QTest::mouseClick(child<QPushButton>(&w, button), Qt::LeftButton);
    QCOMPARE(answers.titles.size(), 1);
    QCOMPARE(edits.count(), 0);
    QCOMPARE(int(w.dsEntityList().size()), 1);
    QCOMPARE(w.dsEntityList()[0].second, a);
    QCOMPARE(a->getData(), std::wstring(L"a"));
    QCOMPARE(rows(child<QListWidget>(&w, "list_variant")), QStringList {"Fixed Text:a"});
}

void TestVariantElements::listMoves_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<int>("edits");
    // The list starts with a, b, c at rows 0 to 2. `order` is the content read in sequence
    // afterwards, `edits` the number of signal_edit. A move takes the current row along: b moved
    // up from row 1 gives "bac" with row 0 current.
    QTest::newRow("up from the middle") << 1 << "btn_var_moveup"
                                        << "bac" << 0 << 1;
    QTest::newRow("up from the last") << 2 << "btn_var_moveup"
                                      << "acb" << 1 << 1;
    // Nothing lies above the first row, so order and row stay and no edit is reported; the same
    // holds for moving down from the last.
    QTest::newRow("up on the first") << 0 << "btn_var_moveup"
                                     << "abc" << 0 << 0;
    QTest::newRow("down from the first") << 0 << "btn_var_movedown"
                                         << "bac" << 1 << 1;
    QTest::newRow("down from the middle") << 1 << "btn_var_movedown"
                                          << "acb" << 2 << 1;
    QTest::newRow("down on the last") << 2 << "btn_var_movedown"
                                      << "abc" << 2 << 0;
    // After a deletion the row before becomes current: 2 gives 1, 1 gives 0, and 0 gives -1, no
    // current row, though two elements are left.
    QTest::newRow("delete the first") << 0 << "btn_var_remove"
                                      << "bc" << -1 << 1;
    QTest::newRow("delete the middle") << 1 << "btn_var_remove"
                                       << "ac" << 0 << 1;
    QTest::newRow("delete the last") << 2 << "btn_var_remove"
                                     << "ab" << 1 << 1;
    // -1 means no current row; the four buttons must then do nothing, and "modify" must not open a
    // dialog.
    QTest::newRow("no current row: up") << -1 << "btn_var_moveup"
                                        << "abc" << -1 << 0;
    QTest::newRow("no current row: down") << -1 << "btn_var_movedown"
                                          << "abc" << -1 << 0;
    QTest::newRow("no current row: delete") << -1 << "btn_var_remove"
                                            << "abc" << -1 << 0;
    QTest::newRow("no current row: modify") << -1 << "btn_var_edit"
                                            << "abc" << -1 << 0;
}

void TestVariantElements::listMoves()
{
    QFETCH(int, current);
    QFETCH(QString, button);
    QFETCH(QString, order);
    QFETCH(int, currentAfter);
    QFETCH(int, edits);
    VariantWidget w;
    const auto a = fixed(L"a"), b = fixed(L"b"), c = fixed(L"c");
    w.setDsEntityList(listOf({a, b, c}));
    w.setVariantEnabled(true);
    w.updateUi();
    auto* list = child<QListWidget>(&w, "list_variant");
    list->setCurrentRow(current);
    QSignalSpy spy(&w, &VariantWidget::signal_edit);
    Answers answers([](QDialog*) { return 1; }); // a dialog opened by mistake would be confirmed
    QTest::mouseClick(child<QPushButton>(&w, button), Qt::LeftButton);
    QCOMPARE(answers.titles.size(), 0);
    QCOMPARE(spy.count(), edits);
    QString shown;
    for (const auto& item : w.dsEntityList())
        shown += QString::fromStdWString(item.second->getData());
    QCOMPARE(shown, order);
    QStringList expectedRows;
    for (const QChar ch : order)
        expectedRows << QStringLiteral("Fixed Text:%1").arg(ch);
    QCOMPARE(rows(list), expectedRows);
    QCOMPARE(list->currentRow(), currentAfter);
    // The keys travel with their elements.
    for (const auto& item : w.dsEntityList())
        QCOMPARE(item.first, item.second->uuid());
}

void TestVariantElements::listModify()
{
    VariantWidget w;
    auto date = std::make_shared<DateDataEntity>();
    DateDataParam p = date->getParam();
    p.elements = {DateElement {}};
    p.elements[0].code = DateElement::Month;
    p.flags = 0x41;
    date->changeParam(p);
    const auto a = fixed(L"a");
    w.setDsEntityList(listOf({a, date}));
    w.setVariantEnabled(true);
    w.updateUi();
    child<QListWidget>(&w, "list_variant")->setCurrentRow(1);
    QSignalSpy spy(&w, &VariantWidget::signal_edit);
    bool sawMonth = false;
    Answers answers([&](QDialog* d) {
        auto* stack = child<QStackedWidget>(d, "widget_container");
        // Looked at inside the handler, before the dialog is confirmed: the page must already show
        // the loaded element. The class name comes first, so that the date page's controls are
        // looked up just when that page is in front.
        sawMonth = QString::fromLatin1(stack->currentWidget()->metaObject()->className()) == "VariantDateWidget"
                   && child<QRadioButton>(stack->currentWidget(), "radio_month")->isChecked()
                   && child<QCheckBox>(stack->currentWidget(), "check_enableLeadingZero")->isChecked();
        return 1;
    });
    QTest::mouseClick(child<QPushButton>(&w, "btn_var_edit"), Qt::LeftButton);
    QVERIFY(sawMonth);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(w.dsEntityList().size()), 2);
    const auto& item = w.dsEntityList()[1];
    QVERIFY(item.second != date); // a new object ...
    QCOMPARE(item.first, item.second->uuid());
    QVERIFY(item.first != date->uuid());
    const auto q = recordOf<DateDataParam>(item.second);
    QCOMPARE(int(q.elements.at(0).code), int(DateElement::Month)); // ... with equal parameters
    QCOMPARE(int(q.flags), 0x41);
    QVERIFY(q.monthSigns == p.monthSigns);
    QCOMPARE(w.dsEntityList()[0].second, a);
    QCOMPARE(child<QListWidget>(&w, "list_variant")->currentRow(), 0); // the remembered row
}

void TestVariantElements::listRows()
{
    VariantWidget w;
    auto shift = std::make_shared<ShiftDataEntity>();
    ShiftDataParam sp;
    sp.shifts = {{0, "N"}};
    shift->changeParam(sp);
    const auto empty = fixed(L"");
    const auto after = fixed(L"after");
    // Each element shows another way a row text is formed: a line break shows its kind and not the
    // text "x", the unknown type shows its number, the shift its sign N, and an empty text leaves
    // nothing behind the colon.
    w.setDsEntityList(
        listOf({fixed(L"x", FixedDataParam::LineBreak), std::make_shared<OddEntity>(), shift, empty, after}));
    w.setVariantEnabled(true);
    w.updateUi();
    auto* list = child<QListWidget>(&w, "list_variant");
    QCOMPARE(rows(list),
             (QStringList {"Fixed Text:Line break", "Variant-12:odd", "Shift:N", "Fixed Text:", "Fixed Text:after"}));
    // The row after an empty element is that element's neighbour, not the empty one.
    list->setCurrentRow(4);
    // Removing row 4 makes row 3 current, which is the empty element: it is not skipped, so row
    // numbers and list positions stay in step.
    QTest::mouseClick(child<QPushButton>(&w, "btn_var_remove"), Qt::LeftButton);
    QCOMPARE(int(w.dsEntityList().size()), 4);
    QCOMPARE(w.dsEntityList()[3].second, empty);
    QCOMPARE(list->currentRow(), 3);

    // clear empties the list, the content and the flag.
    w.setContent(L"abc");
    w.clear();
    QCOMPARE(w.dsEntityList().size(), size_t(0));
    QVERIFY(w.content().empty());
    QVERIFY(!w.isVariantEnabled());
    QCOMPARE(list->count(), 0);
    QVERIFY(child<QWidget>(&w, "widget_variant")->isHidden());
}

void TestVariantElements::listFlagShrinksBox()
{
    VariantWidget w;
    // The size is set so that the box gets a height other than two em; a check below makes sure of
    // it, as otherwise the shrinking could not be seen.
    w.resize(446, 310);
    w.show();
    // hasFocus stays false while the window is not the active one, so the test waits for
    // activation before it moves the focus.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* box = child<QPlainTextEdit>(&w, "edit_content");
    auto* check = child<QCheckBox>(&w, "check_variable");
    // Away from the text box, whose focus-out would apply as well.
    check->setFocus();
    QTRY_VERIFY(check->hasFocus());
    const int original = box->height();
    const int twoEm = 2 * ostrivane::Style_OneEmSize();
    QVERIFY(original != twoEm);
    QSignalSpy edits(&w, &VariantWidget::signal_edit);

    clickIndicator(check);
    // A user's click on the check box is one edit. With the flag on, the text box is disabled and
    // the element list is shown; switching off reverses both.
    QCOMPARE(edits.count(), 1);
    QVERIFY(w.isVariantEnabled());
    QVERIFY(!box->isEnabled());
    QVERIFY(!child<QWidget>(&w, "widget_variant")->isHidden());
    // The new height may arrive with a later layout pass, so it is waited for.
    QTRY_COMPARE(box->height(), twoEm);

    clickIndicator(check);
    QCOMPARE(edits.count(), 2);
    QVERIFY(!w.isVariantEnabled());
    QVERIFY(box->isEnabled());
    QVERIFY(child<QWidget>(&w, "widget_variant")->isHidden());
    QTRY_COMPARE(box->height(), original);

    // On again: the remembered height is not overwritten by the shrunk one.
    clickIndicator(check);
    QTRY_COMPARE(box->height(), twoEm);
    clickIndicator(check);
    QTRY_COMPARE(box->height(), original);
}

void TestVariantElements::listTextAndFocus()
{
    VariantWidget w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy texts(&w, &VariantWidget::signal_textchanged);
    QSignalSpy edits(&w, &VariantWidget::signal_edit);
    auto* box = child<QPlainTextEdit>(&w, "edit_content");

    // Without notification typing tells nothing.
    w.setContent(L"one");
    QCOMPARE(texts.count(), 0);
    w.setTextChangeNotify(true);
    w.setContent(L"two");
    QVERIFY(texts.count() >= 1);
    QCOMPARE(box->toPlainText(), QStringLiteral("two"));

    // Typing reads the text at once.
    texts.clear();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Setting the text left the cursor at the start, so without this step the content would become
    // "Xtwo".
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("X"));
    QVERIFY(texts.count() >= 1);
    QCOMPARE(w.content(), std::wstring(L"twoX"));
    // Typing is told through signal_textchanged; signal_edit waits until the box loses the focus.
    QCOMPARE(edits.count(), 0);

    // Leaving the box applies, even unchanged.
    child<QCheckBox>(&w, "check_variable")->setFocus();
    QTRY_COMPARE(edits.count(), 1);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    child<QCheckBox>(&w, "check_variable")->setFocus();
    QTRY_COMPARE(edits.count(), 2);

    // Prompt.
    w.setFontPromptVisible(true);
    QVERIFY(!child<QWidget>(&w, "label_fontValidPrompt")->isHidden());
    w.setFontPromptVisible(false);
    QVERIFY(child<QWidget>(&w, "label_fontValidPrompt")->isHidden());
}

QUORIX_TEST_MAIN(TestVariantElements)
#include "tst_variant_elements.moc"
