// The text style panel on its real form: the arrangement keeps only the alignments it allows,
// every click hands out the whole record with the change, italic leans by 15 degrees, and the
// direction boxes stay hidden.
#include "Children.h"
#include "TestRun.h"
#include "panels/properties/TextStyleWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using quorix::test::child;

// A click on the indicator: buttons stretched by their layout take clicks only there and on the text.
void clickIndicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The order here fixes the order of names in the expected strings, and the shared prefix
// radio_align_ is 12 characters long, which is why mid(12) turns radio_align_center into center.
const char* const kAlignButtons[]
    = {"radio_align_center", "radio_align_top", "radio_align_bottom", "radio_align_left", "radio_align_right"};

// The visible alignment buttons, and the checked one.
QString alignState(QWidget* page)
{
    QStringList shown;
    QString checked;
    for (const char* name : kAlignButtons) {
        auto* b = child<QRadioButton>(page, name);
        // isHidden() asks whether the button itself was hidden, not whether it is on screen, so
        // the result also holds for a panel that was never shown.
        if (!b->isHidden())
            shown << QString::fromLatin1(name).mid(12);
        // A checked button is reported even when it is hidden, so a selection left on a button the
        // arrangement has removed shows up as a mismatch. With nothing checked the string ends
        // after the slash.
        if (b->isChecked())
            checked = QString::fromLatin1(name).mid(12);
    }
    return shown.join(QLatin1Char(',')) + QStringLiteral(" / ") + checked;
}

// Builds the starting record for the click tests. Line space 1.25, size 7.5, bold and the text ABC
// are there to be found again in the emitted record, and bold starts on so that a click can switch
// it off.
DS_Text record(bool vertical, CharAlignType align)
{
    DS_Text p;
    p.textContentParam.changeVerticalText(vertical);
    p.textContentParam.changeCharAlignType(align);
    p.textContentParam.changeLineSpace(1.25);
    p.textParam.changeFontSize(7.5f);
    p.textParam.changeBold(true);
    p.content = L"ABC";
    return p;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the rows for the one it
// is named after. Q_OBJECT inside a .cpp file is why the generated .moc file is included at the
// end.
class TestTextStyle : public QObject {
    Q_OBJECT

private slots:
    void arrangement_data();
    void arrangement();
    void styleClicks_data();
    void styleClicks();
    void loadShowsOnlyFittingAlignment();
    void moreSettingsAndHiddenBoxes();
};

// Left and right do not exist for vertical text, nor top and bottom for horizontal, so a switch
// that loses the current alignment must land on centre. Values in a row follow the column order,
// and alignments travel as int and are cast back in the test.
void TestTextStyle::arrangement_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("emittedAlign");
    QTest::addColumn<bool>("emittedVertical");
    QTest::newRow("left, to vertical") << false << int(kCharAlignLeft) << "radio_arrange_ver"
                                       << "center,top,bottom / center" << int(kCharAlignCenter) << true;
    QTest::newRow("right, to vertical") << false << int(kCharAlignRight) << "radio_arrange_ver"
                                        << "center,top,bottom / center" << int(kCharAlignCenter) << true;
    QTest::newRow("top, to horizontal") << true << int(kCharAlignTop) << "radio_arrange_hor"
                                        << "center,left,right / center" << int(kCharAlignCenter) << false;
    // Here and in the last row the clicked button is already checked. Such a click emits no
    // toggled signal, yet arrangement() still expects one signal_apply, so a handler tied to
    // toggled alone would fail.
    QTest::newRow("bottom stays vertical") << true << int(kCharAlignBottom) << "radio_arrange_ver"
                                           << "center,top,bottom / bottom" << int(kCharAlignBottom) << true;
    QTest::newRow("left stays horizontal") << false << int(kCharAlignLeft) << "radio_arrange_hor"
                                           << "center,left,right / left" << int(kCharAlignLeft) << false;
}

void TestTextStyle::arrangement()
{
    QFETCH(bool, vertical);
    QFETCH(int, align);
    QFETCH(QString, click);
    QFETCH(QString, shown);
    QFETCH(int, emittedAlign);
    QFETCH(bool, emittedVertical);
    TextStyleWidget panel;
    panel.setParam(record(vertical, CharAlignType(align)));
    // Showing the panel lets its layout size the buttons before clickIndicator() takes half their
    // height.
    panel.show();
    QSignalSpy applied(&panel, &TextStyleWidget::signal_apply);
    clickIndicator(child<QRadioButton>(&panel, qPrintable(click)));
    QCOMPARE(alignState(&panel), shown);
    // Switching the arrangement also hides buttons and may move the check to centre; those side
    // effects must not send records of their own.
    QCOMPARE(applied.count(), 1);
    const DS_Text sent = applied.at(0).at(0).value<DS_Text>();
    QCOMPARE(int(sent.textContentParam.getCharAlignType()), emittedAlign);
    QCOMPARE(sent.textContentParam.getVerticalText(), emittedVertical);
    // The rest of the record travels unchanged.
    QCOMPARE(sent.textContentParam.getLineSpace(), 1.25);
    QCOMPARE(sent.textParam.getFontSize(), 7.5f);
    QVERIFY(sent.textParam.getBold());
    QVERIFY(sent.content == L"ABC");
}

// Each row gives the complete expected state after one click on a horizontal, left-aligned, bold
// record, so a click that disturbs a neighbouring setting fails as well.
void TestTextStyle::styleClicks_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<int>("align");
    QTest::newRow("italic") << "check_italic" << true << true << false << int(kCharAlignLeft);
    QTest::newRow("bold off") << "check_bold" << false << false << false << int(kCharAlignLeft);
    QTest::newRow("lattice") << "check_dot" << true << false << true << int(kCharAlignLeft);
    QTest::newRow("right") << "radio_align_right" << true << false << false << int(kCharAlignRight);
    QTest::newRow("center") << "radio_align_center" << true << false << false << int(kCharAlignCenter);
}

void TestTextStyle::styleClicks()
{
    QFETCH(QString, click);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, dotted);
    QFETCH(int, align);
    TextStyleWidget panel;
    panel.setParam(record(false, kCharAlignLeft));
    panel.show();
    QSignalSpy applied(&panel, &TextStyleWidget::signal_apply);
    clickIndicator(child<QAbstractButton>(&panel, qPrintable(click)));
    QCOMPARE(applied.count(), 1);
    const DS_Text sent = applied.at(0).at(0).value<DS_Text>();
    QCOMPARE(sent.textParam.getBold(), bold);
    QCOMPARE(sent.textParam.getItalic(), italic);
    QCOMPARE(sent.textParam.getDotted(), dotted);
    // The angle is expected in every row, including those where italic stays off.
    QCOMPARE(sent.textParam.getItalicAngle(), 15.0);
    QCOMPARE(int(sent.textContentParam.getCharAlignType()), align);
    QVERIFY(!sent.textContentParam.getVerticalText());
}

void TestTextStyle::loadShowsOnlyFittingAlignment()
{
    TextStyleWidget panel;
    // The spy is attached before the first setParam(), unlike in the click tests, because here the
    // loading itself must stay silent.
    QSignalSpy applied(&panel, &TextStyleWidget::signal_apply);
    // A vertical text cannot be aligned left: the panel shows centre.
    panel.setParam(record(true, kCharAlignLeft));
    QVERIFY(child<QRadioButton>(&panel, "radio_arrange_ver")->isChecked());
    QCOMPARE(alignState(&panel), QStringLiteral("center,top,bottom / center"));
    // Loading a second record into the same panel checks that left and right come back after the
    // vertical text has hidden them.
    panel.setParam(record(false, kCharAlignRight));
    QVERIFY(child<QRadioButton>(&panel, "radio_arrange_hor")->isChecked());
    QCOMPARE(alignState(&panel), QStringLiteral("center,left,right / right"));
    // Loading hands nothing out.
    QCOMPARE(applied.count(), 0);
}

void TestTextStyle::moreSettingsAndHiddenBoxes()
{
    TextStyleWidget panel;
    panel.show();
    // Showing a parent also shows its children unless they were hidden explicitly, so this holds
    // only if the panel hides the box itself.
    QVERIFY(child<QCheckBox>(&panel, "check_lefttoright")->isHidden());
    QVERIFY(child<QCheckBox>(&panel, "check_toptobottom")->isHidden());
    QSignalSpy more(&panel, &TextStyleWidget::signal_more_settings);
    QSignalSpy applied(&panel, &TextStyleWidget::signal_apply);
    QTest::mouseClick(child<QPushButton>(&panel, "pbtnMoreSettings"), Qt::LeftButton);
    QCOMPARE(more.count(), 1);
    QCOMPARE(applied.count(), 0);
}

QUORIX_TEST_MAIN(TestTextStyle)
#include "tst_text_style.moc"
