// The property dialogs behind the text, 2-D code and bitmap pages, on real widgets: what each shows
// of the record it is given, what OK and Apply hand back, and the values it rewrites on the way.

#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/ObjectSetting.h"
#include "canvas/dialogs/OutputFileDialog.h"
#include "canvas/dialogs/PowerMapDialog.h"
#include "canvas/dialogs/ProcessingType.h"
#include "canvas/dialogs/QrCodePropertyDialog.h"
#include "canvas/dialogs/TextPropertyDialog.h"
#include "canvas/items/QrCodeObject.h"
#include "core/translations/Translate.h"
#include "shell/CApp.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CLineChart.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CPlainTextEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

using quorix::test::child;

// Loads records into the property dialogs, works their widgets as a user would, and checks what
// comes back. A record goes in through the dialog's setter, fields are typed into or clicked, a
// button is pressed, and the result is read from the getter or from the argument of the apply
// signal. Message and input boxes are answered by a handler in DialogAnswerHook, either the one
// from init() or one a test puts in its place, and cleanup() fails a test that met an unexpected
// box. The last tests only look at the starting state and presets of two forms. main() sets up the
// application before any of this.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Selecting everything makes the first key replace the old text. Key events also pass through
    // the field's validator, which setText() skips.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Fills in content, a data source and an output record so that textOkRewritesHiddenValues can tell
// whether OK keeps them. The alignment codes in these tests are 1 left, 2 top, 3 centre, 4 bottom
// and 5 right.
DS_Text textRecord(bool vertical, int align)
{
    DS_Text t;
    t.content = L"AB\ncd";
    t.enableDataSource = true;
    t.dataRecordParam.enable = true;
    t.dataRecordParam.filePath = "/tmp/out.txt";
    t.textContentParam.changeVerticalText(vertical);
    t.textContentParam.changeCharAlignType(align);
    return t;
}

// Starts from values the 2-D code dialog has to correct or carry through. The multiplier 0 and the
// font size 25 lie outside their fields, GS1 is on whatever the type, and the fill flag and the
// module direction are set although QR Code shows no control for them.
DS_QrCode qrRecord(int type, const std::wstring& content)
{
    DS_QrCode q;
    q.codeType = type;
    q.content = content;
    q.gs1 = true;
    q.gsSeparator = true;
    q.gsBrackets = true;
    q.multiplierX = 0;
    q.textParam.changeFontSize(25);
    q.flags.setBit(QRcodeFlag::TextStandaloneFill, true);
    q.moduleFixDirection = false;
    return q;
}

} // namespace

// init() and cleanup() run around each test and each data row, and every dialog is local to its
// test. Where a dialog is not shown, visibility is read with isVisibleTo(&dialog), which tells
// whether the widget would appear if the dialog did; isVisible() would be false for all its
// widgets.
class TestPropertyDialogs : public QObject {
    Q_OBJECT

private slots:
    // A box nobody expected is recorded and closed, so that a test fails instead of waiting.
    void init()
    {
        m_unexpected.clear();
        // A message gets Ok and other kinds of box get 0. A test that expects a box sets its own
        // handler over this one, and from then on nothing is added to m_unexpected.
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            m_unexpected << r.text;
            return r.kind == BoxRequest::Message ? int(CMessageBox::Ok) : 0;
        });
    }
    void cleanup()
    {
        // The hook is cleared before the comparison. A test's own handler may hold references to
        // locals that are gone by now, and a failing QCOMPARE returns at once, which would leave
        // that handler in place for the next test.
        DialogAnswerHook::setForTests({});
        QCOMPARE(m_unexpected, QStringList());
    }

    // ---- Text property dialog ------------------------------------------------------------------

    void textAlignmentFollowsArrangement_data()
    {
        // OK replaces an alignment the arrangement does not offer with 3, the centre. Vertical
        // text has no left (1) or right (5), so both become 3 while top (2) stays. Horizontal text
        // has no top (2) or bottom (4), so those become 3 while right (5) stays.
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("stored");
        QTest::newRow("vertical left") << true << 1 << 3;
        QTest::newRow("vertical right") << true << 5 << 3;
        QTest::newRow("vertical top") << true << 2 << 2;
        QTest::newRow("horizontal top") << false << 2 << 3;
        QTest::newRow("horizontal bottom") << false << 4 << 3;
        QTest::newRow("horizontal right") << false << 5 << 5;
    }

    void textAlignmentFollowsArrangement()
    {
        QFETCH(bool, vertical);
        QFETCH(int, align);
        QFETCH(int, stored);
        TextPropertyDialog dialog;
        dialog.setParam(textRecord(vertical, align));
        QCOMPARE(child<QRadioButton>(&dialog, "radio_arrange_ver")->isChecked(), vertical);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const DS_Text out = dialog.getParam();
        QCOMPARE(int(out.textContentParam.getCharAlignType()), stored);
        QCOMPARE(out.textContentParam.getVerticalText(), vertical);
    }

    // OK rewrites what the form cannot show: no path offsets, the fixed italic slant, a radius the
    // library accepts; it leaves content, variable data and the output record alone.
    void textOkRewritesHiddenValues()
    {
        // Each of these starts away from its expected result: the offsets 7.5 and -3 become 0, the
        // slant -30 becomes 15 even with italics off, and the line space 2000 is limited to 1000.
        // The path text is on, so the offsets are not cleared merely because it is unused.
        DS_Text in = textRecord(false, 1);
        in.pathTextParam.changeOffsetX(7.5);
        in.pathTextParam.changeOffsetY(-3);
        in.pathTextParam.changeEnabled(true);
        in.textParam.changeItalic(false);
        in.textParam.changeItalicAngle(-30);
        in.textContentParam.changeLineSpace(2000);
        TextPropertyDialog dialog;
        dialog.setParam(in);
        QVERIFY(!child<QLineEdit>(&dialog, "edit_arc_offsetx")->isVisibleTo(&dialog));
        // The limit already applies when the record is loaded, so the user sees the same 1000.00
        // that OK stores.
        QCOMPARE(child<QLineEdit>(&dialog, "edit_rowSpace")->text(), QStringLiteral("1000.00"));
        child<QPushButton>(&dialog, "btn_ok")->click();
        const DS_Text out = dialog.getParam();
        QCOMPARE(out.pathTextParam.getOffsetX(), 0.0);
        QCOMPARE(out.pathTextParam.getOffsetY(), 0.0);
        QVERIFY(out.pathTextParam.getEnabled());
        QCOMPARE(out.textParam.getItalicAngle(), 15.0);
        QVERIFY(!out.textParam.getItalic());
        QCOMPARE(out.textContentParam.getLineSpace(), 1000.0);
        QVERIFY(out.content == in.content);
        QVERIFY(out.enableDataSource);
        QVERIFY(out.dataRecordParam.enable);
        QCOMPARE(out.dataRecordParam.filePath, in.dataRecordParam.filePath);
    }

    void textRadiusShownAndStoredAtLeast()
    {
        TextPropertyDialog dialog;
        dialog.setParam(textRecord(false, 3));
        auto* radius = child<CNumberDoubleEdit>(&dialog, "edit_arc_radius");
        // setText() can put a 0 into the field, but value() raises it to the minimum of 0.01, and
        // OK stores that number and not the typed one.
        radius->setText(QStringLiteral("0"));
        QCOMPARE(radius->value(), 0.01);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.getParam().pathTextParam.getRadius(), 0.01);
    }

    // What the user types and ticks reaches the record given by Apply, before any OK.
    void textApplySendsTheForm()
    {
        TextPropertyDialog dialog;
        dialog.setParam(textRecord(false, 3));
        QSignalSpy spy(&dialog, &TextPropertyDialog::signal_apply);
        typeInto(child<QLineEdit>(&dialog, "edit_charSpace"), QStringLiteral("1.5"));
        typeInto(child<QLineEdit>(&dialog, "edit_charWidthScale"), QStringLiteral("0.8"));
        child<QRadioButton>(&dialog, "radio_spacetype_center")->click();
        // click() toggles, so the true values expected for this box and the next also depend on
        // both being unticked when the record is loaded.
        child<QCheckBox>(&dialog, "check_charEqualWidth")->click();
        child<QCheckBox>(&dialog, "check_fixedWidth")->click();
        // A checkable group box disables the widgets inside it while it is unticked, and a
        // disabled field takes no keys. The group therefore has to be on before its fields are
        // typed into.
        child<QGroupBox>(&dialog, "group_arc")->setChecked(true);
        typeInto(child<QLineEdit>(&dialog, "edit_arc_radius"), QStringLiteral("25"));
        typeInto(child<QLineEdit>(&dialog, "edit_arc_startAngle"), QStringLiteral("90"));
        child<QCheckBox>(&dialog, "check_arc_clockwise")->setChecked(false);
        child<QCheckBox>(&dialog, "check_arc_outdirection")->setChecked(true);
        child<QGroupBox>(&dialog, "check_arc_fixedSweep")->setChecked(true);
        typeInto(child<QLineEdit>(&dialog, "edit_arc_angleSweep"), QStringLiteral("120"));
        child<QPushButton>(&dialog, "btn_apply")->click();
        QCOMPARE(spy.count(), 1);
        // The signal carries the whole record. The centre spacing button arrives as type 2 and the
        // outward direction as side 1.
        const DS_Text out = spy.at(0).at(0).value<DS_Text>();
        QCOMPARE(out.textParam.getCharSpace(), 1.5);
        QCOMPARE(out.textParam.getCharWidthFactor(), 0.8);
        QCOMPARE(int(out.textParam.getCharSpaceType()), 2);
        QVERIFY(out.textParam.getMonoSpaced());
        QVERIFY(out.textContentParam.getFixedSize());
        QVERIFY(out.pathTextParam.getEnabled());
        QCOMPARE(out.pathTextParam.getRadius(), 25.0);
        QCOMPARE(out.pathTextParam.getBaseAngle(), 90.0);
        QVERIFY(!out.pathTextParam.getClockwise());
        QCOMPARE(int(out.pathTextParam.getSide()), 1);
        QVERIFY(out.pathTextParam.getEnableFixedAngle());
        QCOMPARE(out.pathTextParam.getFixedAngle(), 120.0);
        // Apply keeps the dialog open; the record it holds is the one sent.
        QVERIFY(dialog.getParam().textParam.getMonoSpaced());
    }

    // The arrangement radios live in a collapsed, disabled group; were they reachable, switching to
    // vertical would move a left alignment to the centre and hide the horizontal-only buttons.
    void textArrangementSwitch()
    {
        TextPropertyDialog dialog;
        dialog.setParam(textRecord(false, 1));
        QVERIFY(!child<QGroupBox>(&dialog, "groupBox")->isEnabled());
        QCOMPARE(child<QGroupBox>(&dialog, "groupBox")->maximumHeight(), 0);
        QVERIFY(child<QRadioButton>(&dialog, "radio_align_left")->isChecked());
        // click() does nothing on a disabled button, and a disabled group box disables its
        // children, so the test has to enable the group itself before it can choose the vertical
        // arrangement.
        child<QGroupBox>(&dialog, "groupBox")->setEnabled(true);
        child<QRadioButton>(&dialog, "radio_arrange_ver")->click();
        // The switch acts on the form at once: the alignment moves from left to centre before OK
        // is pressed, and OK then stores it as 3.
        QVERIFY(child<QRadioButton>(&dialog, "radio_align_center")->isChecked());
        QVERIFY(!child<QRadioButton>(&dialog, "radio_align_left")->isVisibleTo(&dialog));
        QVERIFY(!child<QRadioButton>(&dialog, "radio_align_right")->isVisibleTo(&dialog));
        QVERIFY(!child<QCheckBox>(&dialog, "check_lefttoright")->isVisibleTo(&dialog));
        QVERIFY(child<QCheckBox>(&dialog, "check_toptobottom")->isVisibleTo(&dialog));
        child<QPushButton>(&dialog, "btn_ok")->click();
        QVERIFY(dialog.getParam().textContentParam.getVerticalText());
        QCOMPARE(int(dialog.getParam().textContentParam.getCharAlignType()), 3);
    }

    void textCancelKeepsTheRecord()
    {
        TextPropertyDialog dialog;
        dialog.setParam(textRecord(true, 1));
        typeInto(child<QLineEdit>(&dialog, "edit_charSpace"), QStringLiteral("9"));
        child<QPushButton>(&dialog, "btn_cancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // OK would turn a left alignment in vertical text into 3. It is still 1 here, so loading
        // the record into the form does not alter the record the dialog holds.
        QCOMPARE(int(dialog.getParam().textContentParam.getCharAlignType()), 1);
        QCOMPARE(dialog.getParam().textParam.getCharSpace(), textRecord(true, 1).textParam.getCharSpace());
    }

    // ---- 2-D code property dialog -------------------------------------------------------------

    void qrGs1OnlyForDataMatrix_data()
    {
        // qrRecord() turns GS1 on for both types, and only type 71 may keep it.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gs1");
        QTest::newRow("QR") << 58 << false;
        QTest::newRow("Data Matrix") << 71 << true;
    }

    void qrGs1OnlyForDataMatrix()
    {
        QFETCH(int, type);
        QFETCH(bool, gs1);
        QrCodePropertyDialog dialog;
        // GS1 data in bracketed form, which Data Matrix with GS1 on accepts.
        dialog.setParam(qrRecord(type, L"[01]09501101530003"));
        QCOMPARE(child<QGroupBox>(&dialog, "check_gs1")->isVisibleTo(&dialog), gs1);
        // Read before OK: setParam() already clears GS1 and its separator for a type without GS1,
        // while the brackets setting survives for both types. The checks after OK show that it
        // does not bring them back.
        QCOMPARE(dialog.getParam().gs1, gs1);
        QCOMPARE(dialog.getParam().gsSeparator, gs1);
        QVERIFY(dialog.getParam().gsBrackets);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getParam().gs1, gs1);
        QVERIFY(dialog.getParam().gsBrackets);
    }

    // The option lists are the type's own; a list the type lacks leaves its combo disabled (rows:
    // hidden) and OK writes 0 for it.
    void qrOptionListsOfTheType()
    {
        QrCodePropertyDialog dialog;
        DS_QrCode in = qrRecord(58, L"12345");
        in.matrixSize = 5;
        in.eccLevel = 2;
        dialog.setParam(in);
        auto* version = child<CComboBox>(&dialog, "combo_version");
        // QR Code has 40 versions, and one more entry holds the value 0, to which
        // qrRefusedRecordRestores falls back.
        QCOMPARE(version->count(), 41);
        QCOMPARE(version->currentValue().toInt(), 5);
        QVERIFY(version->isEnabled());
        QCOMPARE(child<CComboBox>(&dialog, "combo_level")->currentValue().toInt(), 2);
        QVERIFY(!child<QWidget>(&dialog, "combo_row")->isVisibleTo(&dialog));
        QVERIFY(!child<QWidget>(&dialog, "label_row")->isVisibleTo(&dialog));
        auto* mode = child<CComboBox>(&dialog, "combo_mode");
        QList<int> modes;
        for (int i = 0; i < mode->count(); ++i)
            modes << mode->itemValue(i).toInt();
        // The values have gaps: index 4 holds 5 and index 5 holds 8. Code that selects a mode must
        // therefore look it up with findData() and not use the value as an index.
        QCOMPARE(modes, (QList<int> {0, 1, 2, 3, 5, 8}));
        QCOMPARE(mode->currentValue().toInt(), 8);
        QCOMPARE(mode->itemText(0), Translate::qrModeName(0));
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.getParam().rows, uint8_t(0));
        QCOMPARE(int(dialog.getParam().matrixSize), 5);

        // Another type on the same dialog offers only its own lists.
        dialog.setParam(qrRecord(71, L"12345"));
        // Loading another type has to replace the lists, or the 41 QR Code entries would stay on
        // offer. Data Matrix has no level list, so that combo is empty and disabled, while the
        // version combo gets a list of its own.
        QVERIFY(!child<QWidget>(&dialog, "combo_level")->isEnabled());
        QCOMPARE(child<CComboBox>(&dialog, "combo_level")->count(), 0);
        QVERIFY(version->count() > 1);
        QVERIFY(version->count() != 41);
        // Type 55 does have a row list, so the combo that was hidden for QR Code appears again on
        // the same dialog.
        dialog.setParam(qrRecord(55, L"12345"));
        QVERIFY(child<QWidget>(&dialog, "combo_row")->isVisibleTo(&dialog));
    }

    // Values outside a field come in clamped and go out as shown; hidden flags travel unchanged.
    void qrClampedAndHiddenValues()
    {
        QrCodePropertyDialog dialog;
        DS_QrCode in = qrRecord(58, L"12345");
        // A record without a font must not leave the dialog that way: OK fills in the first
        // installed font, which the last lines compare by name.
        in.textParam.changeFont(nullptr);
        dialog.setParam(in);
        // The record's font size 25 is shown as 20 and its multiplier 0 as 1. OK stores the shown
        // numbers.
        QCOMPARE(child<QLineEdit>(&dialog, "edit_text_height")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(&dialog, "edit_scalex")->text(), QStringLiteral("1"));
        QVERIFY(!child<QGroupBox>(&dialog, "group_fill")->isVisibleTo(&dialog));
        QVERIFY(!child<QWidget>(&dialog, "check_direction")->isVisibleTo(&dialog));
        auto* bank = child<CNumberDoubleEdit>(&dialog, "edit_bank");
        // The value ends up in a uint8_t, where 300 would wrap to 44 (300 - 256). The field limits
        // it to 255 first.
        bank->setText(QStringLiteral("300"));
        QCOMPARE(bank->value(), 255.0);
        child<QPushButton>(&dialog, "btn_ok")->click();
        const DS_QrCode out = dialog.getParam();
        QCOMPARE(out.textParam.getFontSize(), 20.0f);
        QCOMPARE(out.multiplierX, uint8_t(1));
        QCOMPARE(out.deleteInnerBlock, uint8_t(255));
        // The form shows no control for these two, so an OK that built the record from the visible
        // fields alone would lose them.
        QVERIFY(out.flags.bit(QRcodeFlag::TextStandaloneFill));
        QVERIFY(!out.moduleFixDirection);
        const auto fonts = FontMgr::instance()->installedFontList();
        QVERIFY(!fonts.empty());
        QVERIFY(out.textParam.getFont());
        QCOMPARE(out.textParam.getFont()->name(), fonts.front()->name());
    }

    // Apply sends what the user set; the dialog stays open.
    void qrApplySendsTheForm()
    {
        QrCodePropertyDialog dialog;
        dialog.setParam(qrRecord(58, L"12345"));
        QSignalSpy spy(&dialog, &QrCodePropertyDialog::signal_apply);
        auto* mode = child<CComboBox>(&dialog, "combo_mode");
        mode->setCurrentIndex(mode->findData(2));
        typeInto(child<QLineEdit>(&dialog, "edit_ration"), QStringLiteral("60"));
        typeInto(child<QLineEdit>(&dialog, "edit_scaley"), QStringLiteral("3"));
        child<QCheckBox>(&dialog, "check_reverse")->click();
        // The groups are ticked before their fields are filled, for the same reason as the arc
        // group in textApplySendsTheForm. Ticking them also sets the TextShown and TextMask flags
        // checked below.
        child<QGroupBox>(&dialog, "group_text")->setChecked(true);
        typeInto(child<QLineEdit>(&dialog, "edit_text_offsetx"), QStringLiteral("-2.5"));
        child<QGroupBox>(&dialog, "group_text_custom")->setChecked(true);
        child<CPlainTextEdit>(&dialog, "edit_text_custom")->setPlainText(QStringLiteral("##-##"));
        child<QPushButton>(&dialog, "btn_apply")->click();
        QCOMPARE(spy.count(), 1);
        const DS_QrCode out = spy.at(0).at(0).value<DS_QrCode>();
        QCOMPARE(out.mode, 2);
        QCOMPARE(out.ratio, uint8_t(60));
        QCOMPARE(out.multiplierY, uint8_t(3));
        QVERIFY(out.reverse);
        QVERIFY(out.flags.bit(QRcodeFlag::TextShown));
        QCOMPARE(out.textOffset.x(), -2.5);
        QVERIFY(out.flags.bit(QRcodeFlag::TextMask));
        QVERIFY(out.textMask == L"##-##");
        // This test does not show the dialog, so isVisible() is false and the second half decides:
        // the result must not have become Accepted.
        QVERIFY(dialog.isVisible() || dialog.result() != int(QDialog::Accepted));
    }

    // A record the code cannot be made from: the library's error text in a "Tip" box, nothing
    // sent, and the form and record back at the last good values.
    void qrRefusedRecordRestores()
    {
        QrCodePropertyDialog dialog;
        // Sixty letters fit while the size is left at 0, but not in the smallest QR Code, which
        // holds at most 25 alphanumeric characters. The first comparison makes sure the record
        // starts out valid, so that the dialog has good values to go back to.
        DS_QrCode in = qrRecord(58, std::wstring(60, L'A'));
        dialog.setParam(in);
        QCOMPARE(QrCodeObject::checkParam(dialog.getParam()), kErrSuccess);
        auto* version = child<CComboBox>(&dialog, "combo_version");
        auto* level = child<CComboBox>(&dialog, "combo_level");
        version->setCurrentIndex(version->findData(1));
        level->setCurrentIndex(level->findData(4));
        // The expected error comes from running the same check on a copy with the two bad values,
        // so the test depends on no fixed error number. The copy leaves the dialog's own record
        // alone.
        DS_QrCode tried = dialog.getParam();
        tried.matrixSize = 1;
        tried.eccLevel = 4;
        const SdkError expected = QrCodeObject::checkParam(tried);
        QVERIFY(expected != kErrSuccess);
        QStringList texts;
        QStringList titles;
        // Takes the place of the handler from init(), so the two expected boxes are collected here
        // and do not count as unexpected in cleanup().
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            texts << r.text;
            titles << r.title;
            return CMessageBox::Ok;
        });
        QSignalSpy spy(&dialog, &QrCodePropertyDialog::signal_apply);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // not accepted: the dialog stays
        QCOMPARE(version->currentValue().toInt(), 0);
        QCOMPARE(level->currentValue().toInt(), 0);
        // The refused OK put both combos back to 0, so the bad pair has to be chosen again before
        // Apply can be refused as well.
        version->setCurrentIndex(version->findData(1));
        level->setCurrentIndex(level->findData(4));
        child<QPushButton>(&dialog, "btn_apply")->click();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.front(), Translate::sdkErrorText(expected));
        QVERIFY(texts.front().contains(QStringLiteral("[Error 0x")));
        QCOMPARE(titles.front(), CMessageBox::titleTip());
        QCOMPARE(version->currentValue().toInt(), 0);
        QCOMPARE(level->currentValue().toInt(), 0);
        // The held record is checked as well as the combos, since the two must agree after a
        // refusal.
        QCOMPARE(int(dialog.getParam().eccLevel), 0);
        QCOMPARE(int(dialog.getParam().matrixSize), 0);
    }

    // ---- Grey-level power map dialog ----------------------------------------------------------

    void powerMapRamps_data()
    {
        // A new end value lays the whole map out as a straight line: entry i is minimum + (maximum
        // - minimum) * i / 255. From 10 to 90, entry 128 is 10 + 80 * 128 / 255 = 50.157, kept as
        // 50.16. From 0 to 80 it is 40.157, kept as 40.16. Text that is no number counts as 0.
        QTest::addColumn<bool>("maximum");
        QTest::addColumn<float>("kept");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<float>("g0");
        QTest::addColumn<float>("g128");
        QTest::addColumn<float>("g255");
        QTest::newRow("maximum to 90") << true << 10.0f << "90" << 10.0f << 50.16f << 90.0f;
        QTest::newRow("minimum to 0") << false << 80.0f << "0" << 0.0f << 40.16f << 80.0f;
        QTest::newRow("minimum, no number") << false << 80.0f << "x" << 0.0f << 40.16f << 80.0f;
    }

    void powerMapRamps()
    {
        QFETCH(bool, maximum);
        QFETCH(float, kept);
        QFETCH(QString, entered);
        QFETCH(float, g0);
        QFETCH(float, g128);
        QFETCH(float, g255);
        PointPowerMap map;
        // The opposite end holds the value the ramp has to keep. The end being changed starts at
        // 55, which no row expects there, so an entry that was ignored would show up.
        map[maximum ? 0 : 255] = kept;
        map[maximum ? 255 : 0] = 55;
        PowerMapDialog dialog;
        dialog.setPowerMap(map);
        QStringList prompts;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            // In these tests 2 confirms an input box and 1, as in powerMapRampCancelled, cancels
            // it. Other kinds of box get 0.
            if (r.kind != BoxRequest::Input)
                return 0;
            prompts << r.text;
            // The text has to be in the box's own line edit before the handler returns, because
            // the return value ends the box.
            auto* line = r.box->findChild<QLineEdit*>();
            line->setText(entered);
            return 2;
        });
        child<QPushButton>(&dialog, maximum ? "btn_max" : "btn_min")->click();
        QCOMPARE(prompts, QStringList {maximum ? QStringLiteral("Maximum value") : QStringLiteral("Minimum value")});
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        // Read before OK: the ramp goes into the table at once, and OK then takes the powers from
        // there.
        QCOMPARE(table->item(128, 1)->text(), QString::number(double(g128), 'f', 2));
        child<QPushButton>(&dialog, "btn_ok")->click();
        const PointPowerMap out = dialog.powerMap();
        QCOMPARE(out[0], g0);
        QCOMPARE(out[128], g128);
        QCOMPARE(out[255], g255);
    }

    void powerMapRampCancelled()
    {
        PointPowerMap map;
        PowerMapDialog dialog;
        dialog.setPowerMap(map);
        // Both buttons get the cancelling answer, and the map must then equal the one loaded,
        // without a ramp from an empty or zero entry.
        DialogAnswerHook::setForTests([](const BoxRequest&) { return 1; });
        child<QPushButton>(&dialog, "btn_max")->click();
        child<QPushButton>(&dialog, "btn_min")->click();
        QVERIFY(dialog.powerMap() == map);
    }

    // Every power goes out as the table shows it, with two decimals; values outside 0..100 stay.
    void powerMapRoundsAndKeepsRange()
    {
        PointPowerMap map;
        // The float nearest to 12.345 lies just above it, so rounding to two decimals gives 12.35
        // and not 12.34.
        map[7] = 12.345f;
        PowerMapDialog dialog;
        dialog.setPowerMap(map);
        auto* table = child<QTableWidget>(&dialog, "tableWidget");
        QCOMPARE(table->item(7, 1)->text(), QStringLiteral("12.35"));
        // 150 lies above the 100 at which the chart's axis ends, yet the table takes it and OK
        // passes it on without limiting it.
        table->item(9, 1)->setText(QStringLiteral("150"));
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.powerMap()[7], 12.35f);
        QCOMPARE(dialog.powerMap()[9], 150.0f);
    }

    // The curve follows the table.
    void powerMapChartFollowsTable()
    {
        PowerMapDialog dialog;
        dialog.setPowerMap(PointPowerMap());
        auto* chart = child<CLineChart>(&dialog, "widget_chart");
        // Editing the cell is enough; no button is pressed between the edit and the reading of the
        // chart. Each point pairs a grey level with its power, so entry 200 carries the 3 in its
        // second part.
        child<QTableWidget>(&dialog, "tableWidget")->item(200, 1)->setText(QStringLiteral("3"));
        const ChartSetting setting = chart->chartSetting();
        QCOMPARE(int(setting.points.size()), 256);
        QCOMPARE(setting.points[200].second, 3.0f);
        QCOMPARE(setting.xAxis.max, 255.0f);
        QCOMPARE(setting.yAxis.max, 100.0f);
        QCOMPARE(setting.xAxis.axisTitle, QStringLiteral("Gray"));
        QVERIFY(!chart->isEditable());
    }

    void powerMapFitsTheBitmap()
    {
        PowerMapDialog dialog;
        // The picture is 15 times as wide as it is high. With its proportions kept it could fill
        // over 90 % of both directions only in a view of nearly the same shape, so the last two
        // checks show that it is stretched to the view.
        dialog.setImage(QImage(300, 20, QImage::Format_RGB32));
        dialog.show();
        dialog.resize(900, 700);
        // Layout and resize changes arrive as events. They are processed here so that the view has
        // its final size before anything is measured.
        QCoreApplication::processEvents();
        auto* view = child<QGraphicsView>(&dialog, "graphicsView");
        const QRectF shown = view->mapFromScene(QRectF(0, 0, 300, 20)).boundingRect();
        const QRect port = view->viewport()->rect();
        // One pixel comes off each side because toAlignedRect() rounds outwards and could reach
        // just past the edge of the viewport.
        QVERIFY(port.contains(shown.toAlignedRect().adjusted(1, 1, -1, -1)));
        QVERIFY(shown.width() > port.width() * 0.9);
        QVERIFY(shown.height() > port.height() * 0.9);
    }

    // ---- Output-to-file dialog ----------------------------------------------------------------

    void outputRoundTrip()
    {
        DataRecordParam in;
        in.enable = true;
        in.outputText = true;
        in.overwrite = true;
        in.timerClear = true;
        // Characters outside ASCII show whether the path survives the way from UTF-8 bytes to the
        // field's QString and back.
        in.filePath = u8"/tmp/输出/记录.txt";
        utils::TimeDate t;
        t.setTime(13, 5, 9);
        in.clearTime = t;
        OutputFileDialog dialog;
        dialog.setParam(in);
        QCOMPARE(child<QLineEdit>(&dialog, "edit_filePath")->text(), QStringLiteral("/tmp/输出/记录.txt"));
        QVERIFY(!child<QLineEdit>(&dialog, "edit_filePath")->isEnabled());
        auto* time = child<QTimeEdit>(&dialog, "timeEdit");
        QCOMPARE(time->time(), QTime(13, 5, 9));
        // Midnight is a valid time whose parts are all 0, and it must replace 13:05:09 rather than
        // be taken for no time.
        time->setTime(QTime(0, 0, 0));
        // This click comes before the group is switched off below, because a disabled check box
        // ignores clicks.
        child<QCheckBox>(&dialog, "check_repeat")->click();
        // Switching the output off keeps what is inside.
        child<QGroupBox>(&dialog, "group_enable")->setChecked(false);
        child<QPushButton>(&dialog, "btn_ok")->click();
        const DataRecordParam out = dialog.getParam();
        QCOMPARE(out.filePath, in.filePath);
        QVERIFY(!out.enable);
        QVERIFY(out.outputText);
        // This flag was left at its default and must stay off, which shows that the dialog does
        // not mix it up with the flags around it.
        QVERIFY(!out.outputTime);
        QVERIFY(out.checkRepeat);
        QVERIFY(out.overwrite);
        QVERIFY(out.timerClear);
        QCOMPARE(int(out.clearTime.hour()), 0);
        QCOMPARE(int(out.clearTime.minute()), 0);
        QCOMPARE(int(out.clearTime.second()), 0);
    }

    // Kept as written: an enabled output with no file is accepted as it is.
    void outputEnabledWithoutPath()
    {
        OutputFileDialog dialog;
        dialog.setParam(DataRecordParam());
        child<QGroupBox>(&dialog, "group_enable")->setChecked(true);
        child<QPushButton>(&dialog, "btn_ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.getParam().enable);
        QVERIFY(dialog.getParam().filePath.empty());
    }

    void outputCancelKeeps()
    {
        DataRecordParam in;
        OutputFileDialog dialog;
        dialog.setParam(in);
        // Ticking the group changes only the form. The held record starts with the output off and
        // is still off after Cancel.
        child<QGroupBox>(&dialog, "group_enable")->setChecked(true);
        child<QPushButton>(&dialog, "btn_cancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.getParam().enable);
    }

    // ---- Processing-type forms ----------------------------------------------------------------

    void processingTypeForms()
    {
        // Both forms offer these twenty texts: steps of 10 up to 100, then steps of 20 up to 300.
        const QStringList density {"10",  "20",  "30",  "40",  "50",  "60",  "70",  "80",  "90",  "100",
                                   "120", "140", "160", "180", "200", "220", "240", "260", "280", "300"};
        const auto items = [](QComboBox* box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        ProcessingType form;
        // Shown first, because isVisible() is used below. In a form that is not shown the list of
        // hidden widgets would pass for nothing and the list of visible ones would fail.
        form.show();
        for (const char* name : {"label_3", "groupBox", "label_11", "labelTime", "sliderTime", "label_10",
                                 "labelPower_min", "labelPower_max", "sliderPower_2", "label_13", "comboImgMode"})
            QVERIFY2(!child<QWidget>(&form, name)->isVisible(), name);
        for (const char* name : {"engrave_ptn", "labelPower", "sliderPower", "labelDeep", "labelTimes", "lines_per_cm",
                                 "comboEngravingMode", "save"})
            QVERIFY2(child<QWidget>(&form, name)->isVisible(), name);
        QCOMPARE(items(child<QComboBox>(&form, "lines_per_cm")), density);
        // The expected texts go through translate() with the form's own context, so the comparison
        // does not depend on which translation is installed.
        QCOMPARE(items(child<QComboBox>(&form, "comboEngravingMode")),
                 (QStringList {QCoreApplication::translate("ProcessingType", "双向扫描"),
                               QCoreApplication::translate("ProcessingType", "单向扫描")}));
        QCOMPARE(child<QSlider>(&form, "sliderPower")->maximum(), 100);
        QVERIFY(!child<QPushButton>(&form, "save")->icon().isNull());
        QVERIFY(child<QRadioButton>(&form, "laserType_blue")->isChecked());
        // The presets run one after the other on the same form, so their effects are checked in
        // this order. The first hides engrave_ptn and lines_per_cm but leaves comboEngravingMode;
        // after the second that one is hidden too, while labelTimes is still shown.
        form.applyFirstPreset();
        QVERIFY(!child<QWidget>(&form, "engrave_ptn")->isVisible());
        QVERIFY(!child<QWidget>(&form, "lines_per_cm")->isVisible());
        QVERIFY(child<QWidget>(&form, "comboEngravingMode")->isVisible());
        form.applySecondPreset();
        QVERIFY(!child<QWidget>(&form, "comboEngravingMode")->isVisible());
        QVERIFY(child<QWidget>(&form, "labelTimes")->isVisible());

        // This form is not shown; the texts, limits and ticked states read from it do not need a
        // visible window.
        ObjectSetting setting;
        QCOMPARE(setting.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(items(child<QComboBox>(&setting, "comboMaterial_2")), density);
        // Three characters leave room for 100.
        QCOMPARE(child<QLineEdit>(&setting, "labelPower")->maxLength(), 3);
        QVERIFY(!child<QPushButton>(&setting, "pushButton")->icon().isNull());
        QVERIFY(child<QRadioButton>(&setting, "laserType_blue")->isChecked());
        QVERIFY(!child<QRadioButton>(&setting, "laserType_red")->isChecked());
    }

private:
    // Texts of the boxes that reached the handler from init(). It is emptied before each test and
    // must still be empty in cleanup().
    QStringList m_unexpected;
};

int main(int argc, char** argv)
{
    // The application has to exist before a widget is created, and the test object is built only
    // after both setup calls.
    createApplication(argc, argv);
    initApplication();
    TestPropertyDialogs test;
    // The result is kept in a variable so that destroyAll() can run after the tests and before
    // main() returns.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_property_dialogs.moc"
