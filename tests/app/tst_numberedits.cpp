// Number edits, their validator and the C-string text edits.
#include "widgets/controls/CDoubleValidator.h"
#include "widgets/controls/CLineEdit.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/CPlainTextEdit.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

// Runs the number edits and text edits through Qt Test, from the validator called directly,
// through single key strokes, to focus changes in a live window. Data-driven tests come as pairs:
// a function ending in _data declares typed columns and streams rows, and its partner runs once
// per row, fetching each column by the same name and type. Tests that confirm or leave a field use
// FocusWindow, since that needs real focus; the others drive edits that are never shown. The
// metatype declaration lets QValidator::State serve as a column type.
Q_DECLARE_METATYPE(QValidator::State)

// A window with two number edits, shown and active, so that focus really moves between them.
struct FocusWindow {
    // Declared first because the two edits take its address as their parent while the members are
    // initialised in order. The window owns them as children and deletes them, so there is no
    // delete here.
    QWidget window;
    CNumberDoubleEdit* edit = new CNumberDoubleEdit(&window);
    CNumberIntEdit* other = new CNumberIntEdit(&window);

    FocusWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Focus can arrive only once events are processed, so this runs the event loop until the
    // widget has focus or two seconds pass. It returns false on timeout, and the window must
    // already be active, so callers wait for activation first and wrap the call in QVERIFY.
    bool focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000);
    }
};

// Qt Test finds the tests through the meta-object: each private slot is a test, except that a slot
// with the _data suffix only feeds the test of the same name.
class TstNumberEdits : public QObject {
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<QString>("after"); // the input as the validator leaves it

        // The typed parameters matter: a row's values must have exactly the column types, so a
        // bare 0 or 100 streamed directly would be an int in a double column. The streaming order
        // must follow the addColumn order above.
        const auto row
            = [](const char* name, double b, double t, int d, const char* in, QValidator::State s, const char* after) {
                  QTest::newRow(name) << b << t << d << QString::fromUtf8(in) << s << QString::fromUtf8(after);
              };
        using V = QValidator;
        row("empty is intermediate", 0, 100, 2, "", V::Intermediate, "");
        row("in range", 0, 100, 2, "12.34", V::Acceptable, "12.34");
        row("third decimal refused", 0, 100, 2, "12.345", V::Invalid, "12.345");
        row("third decimal zero dropped", 0, 100, 2, "12.340", V::Acceptable, "12.34");
        // Only a single trailing zero goes: 12.3400 becomes 12.340, which still has three decimals
        // against a limit of two. The state is therefore Invalid even though the input was
        // changed.
        row("only one zero dropped", 0, 100, 2, "12.3400", V::Invalid, "12.340");
        row("minus refused when bottom is 0", 0, 100, 2, "-", V::Invalid, "-");
        row("above top refused", 0, 100, 2, "150", V::Invalid, "150");
        row("leading point skips the decimals rule", 0, 100, 2, ".5", V::Acceptable, ".5");
        row("minus alone intermediate", -10, 10, 3, "-", V::Intermediate, "-");
        row("below bottom refused", -10, 10, 3, "-15", V::Invalid, "-15");
        row("above top, bottom above its negative", -10, 10, 3, "15", V::Invalid, "15");
        // A number above top stays open if its negative would be in range, because a minus can
        // still be put in front. With bottom -20, 15 can become -15; with bottom -10 it cannot,
        // and 25 fails even for -20.
        row("above top, bottom below its negative", -20, 10, 3, "15", V::Intermediate, "15");
        row("far above top", -20, 10, 3, "25", V::Invalid, "25");
        // Must not be Invalid, or 30 could never be typed: its first digit, 3, is below the bottom
        // of 5.
        row("below a positive bottom", 5, 100, 2, "3", V::Intermediate, "3");
        row("then in range", 5, 100, 2, "30", V::Acceptable, "30");
        // With zero decimals a fraction is held as Intermediate rather than refused, so that it
        // can be rounded when the edit is confirmed. The range still applies: 100.5 is over 100
        // and is refused.
        row("point without decimals waits for confirm", 0, 100, 0, "12.", V::Intermediate, "12.");
        row("fraction without decimals waits for confirm", 0, 100, 0, "12.7", V::Intermediate, "12.7");
        row("fraction without decimals above top refused", 0, 100, 0, "100.5", V::Invalid, "100.5");
        row("point alone refused", 0, 100, 0, ".", V::Invalid, ".");
        row("no number", -10, 10, 3, "abc", V::Invalid, "abc");
        row("exponent counts as number", 0, 100, 2, "1e3", V::Invalid, "1e3");
        row("default range top", -99999999, 99999999, 3, "99999999", V::Acceptable, "99999999");
        row("default range above top", -99999999, 99999999, 3, "100000000", V::Invalid, "100000000");
    }

    void validate()
    {
        QFETCH(double, bottom);
        QFETCH(double, top);
        QFETCH(int, decimals);
        QFETCH(QString, input);
        QFETCH(QValidator::State, state);
        QFETCH(QString, after);

        CDoubleValidator validator(bottom, top, decimals);
        // The cursor starts at the end, as it would after typing. The validator takes both text
        // and position by reference and may shorten the text, so the last check makes sure the
        // position does not point past the new end.
        int pos = input.size();
        QCOMPARE(validator.validate(input, pos), state);
        QCOMPARE(input, after);
        QVERIFY(pos <= input.size());
    }

    // What a user can type, key by key, into real edits.
    void typing_data()
    {
        QTest::addColumn<bool>("intEdit");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");

        QTest::newRow("third decimal stops") << false << 0.0 << 100.0 << 2 << "12.345"
                                             << "12.34";
        QTest::newRow("trailing zero dropped") << false << 0.0 << 100.0 << 2 << "12.340"
                                               << "12.34";
        QTest::newRow("minus refused at first key") << false << 0.0 << 100.0 << 2 << "-5"
                                                    << "5";
        // 1 and 15 are in range and accepted; the 0 would make 150, over the top of 100, so that
        // key has no effect.
        QTest::newRow("150 refused at its last digit") << false << 0.0 << 100.0 << 2 << "150"
                                                       << "15";
        QTest::newRow("negative allowed") << false << -10.0 << 10.0 << 3 << "-5.5"
                                          << "-5.5";
        QTest::newRow("below bottom, typing on") << false << 5.0 << 100.0 << 2 << "30"
                                                 << "30";
        QTest::newRow("int edit holds a typed fraction") << true << 0.0 << 100.0 << 5 << "12.5"
                                                         << "12.5";
        // If the point were swallowed, the 7 would land right after the 4 and give 12347, which is
        // inside this range and would pass unnoticed as a wrong number.
        QTest::newRow("int edit keeps the point between the digits") << true << 0.0 << 99999.0 << 0 << "1234.7"
                                                                     << "1234.7";
        // The point is accepted because 5000. still equals the top; the 7 would make 5000.7, which
        // exceeds it, so the text stops at the point.
        QTest::newRow("int edit refuses a fraction above top") << true << 1.0 << 5000.0 << 0 << "5000.7"
                                                               << "5000.";
        QTest::newRow("letters refused") << false << 0.0 << 100.0 << 2 << "1a2"
                                         << "12";
    }

    void typing()
    {
        QFETCH(bool, intEdit);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, decimals);
        QFETCH(QString, keys);
        QFETCH(QString, shown);

        CNumberIntEdit intField;
        CNumberDoubleEdit doubleField;
        // The cast gives both branches of the conditional a common pointer type, as the two edit
        // classes are different.
        QLineEdit* field = intEdit ? static_cast<QLineEdit*>(&intField) : &doubleField;
        if (intEdit)
            intField.setRange(int(min), int(max), decimals);
        else
            doubleField.setRange(min, max, decimals);
        // Starts from an empty field, so that the expected text depends on the typed keys alone.
        field->clear();
        QTest::keyClicks(field, keys);
        QCOMPARE(field->text(), shown);
    }

    // A fraction typed into a whole-number field is rounded when the edit is confirmed (Return or
    // leaving it): the field shows the whole number, finishes its edit once, and reads it back.
    void typedFractionIsRoundedOnConfirm_data()
    {
        QTest::addColumn<bool>("intEdit");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("leave"); // confirm by leaving the field, else by Return
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");

        QTest::newRow("up") << true << 1.0 << 99999.0 << "1234.7" << false << "1235" << 1235.0;
        QTest::newRow("down") << true << 1.0 << 99999.0 << "1234.2" << false << "1234" << 1234.0;
        // A half goes up here: 2500.5 gives 2501.
        QTest::newRow("half") << true << 1.0 << 99999.0 << "2500.5" << false << "2501" << 2501.0;
        QTest::newRow("left, not Return") << true << 1.0 << 99999.0 << "1234.7" << true << "1235" << 1235.0;
        QTest::newRow("trailing point") << true << 1.0 << 99999.0 << "42." << false << "42" << 42.0;
        QTest::newRow("at the top") << true << 1.0 << 5000.0 << "4999.9" << false << "5000" << 5000.0;
        // The 7 is refused while typing, so what gets confirmed is "5000." and not a number above
        // the top.
        QTest::newRow("top, fraction refused") << true << 1.0 << 5000.0 << "5000.7" << false << "5000" << 5000.0;
        // Rounding alone would give 0, which is below the bottom of 1, so the result also has to
        // be brought into the range.
        QTest::newRow("below bottom") << true << 1.0 << 5000.0 << "0.4" << false << "1" << 1.0;
        QTest::newRow("negative") << true << -500.0 << 500.0 << "-12.6" << true << "-13" << -13.0;
        // Rounding -0.4 can yield a negative zero; the field has to show "0" without a sign.
        QTest::newRow("negative to zero") << true << -500.0 << 500.0 << "-0.4" << false << "0" << 0.0;
        QTest::newRow("decimal edit without decimals")
            << false << 0.0 << 99999999.0 << "99.9" << false << "100" << 100.0;
    }

    void typedFractionIsRoundedOnConfirm()
    {
        QFETCH(bool, intEdit);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, keys);
        QFETCH(bool, leave);
        QFETCH(QString, shown);
        QFETCH(double, value);

        FocusWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QLineEdit* field = w.other;
        if (intEdit)
            w.other->setRange(int(min), int(max));
        else
            w.edit->setRange(min, max, 0);
        if (!intEdit)
            field = w.edit;
        QVERIFY(w.focus(field));
        field->clear();
        // Created after the focus change and the clearing, so it counts only what typing and
        // confirming emit. Exactly one signal is expected, so rewriting the text to the rounded
        // number must not finish the edit a second time.
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        QTest::keyClicks(field, keys);
        // Leaving means giving focus to whichever of the two edits is not under test.
        if (leave)
            QVERIFY(w.focus(field == w.edit ? static_cast<QWidget*>(w.other) : w.edit));
        else
            QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), shown);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(intEdit ? double(w.other->value()) : w.edit->value(), value);
    }

    void placeholderShowsTheRange()
    {
        CNumberDoubleEdit d;
        QVERIFY(d.placeholderText().isEmpty()); // only an explicit range shows one
        d.setRange(0, 100, 2);
        QCOMPARE(d.placeholderText(), QStringLiteral("[0.00, 100.00]"));
        CNumberIntEdit i;
        i.setRange(0, 100, 4);
        // The 4 decimals passed to the int edit do not show up in its range text.
        QCOMPARE(i.placeholderText(), QStringLiteral("[0, 100]"));
        QCOMPARE(i.property("Edit").toString(), QStringLiteral("Number"));
    }

    void startingRanges()
    {
        CNumberDoubleEdit d;
        CNumberIntEdit i;
        const auto* dv = qobject_cast<const QDoubleValidator*>(d.validator());
        const auto* iv = qobject_cast<const QDoubleValidator*>(i.validator());
        // The cast yields null if the validator is of another type, so both pointers are checked
        // before they are used below.
        QVERIFY(dv && iv);
        QCOMPARE(dv->bottom(), -99999999.0);
        QCOMPARE(dv->top(), 99999999.0);
        QCOMPARE(dv->decimals(), 3);
        QCOMPARE(iv->decimals(), 0);
        d.setValue(1.5);
        QCOMPARE(d.text(), QStringLiteral("1.500"));
        i.setValue(7);
        QCOMPARE(i.text(), QStringLiteral("7"));
    }

    void setValueOutsideTheRange()
    {
        CNumberIntEdit i;
        i.setRange(0, 100, 0);
        i.setValue(42);
        bool ok = true;
        // With a flag passed, a value outside the range is rejected: the flag turns false and the
        // text stays at 42. Without one, as further down, the same 150 is clamped to 100.
        i.setValue(150, &ok);
        QVERIFY(!ok);
        QCOMPARE(i.text(), QStringLiteral("42"));
        ok = true;
        i.setValue(80, &ok);
        QVERIFY(ok); // never set to true, and not touched on success
        QCOMPARE(i.text(), QStringLiteral("80"));
        i.setValue(150);
        QCOMPARE(i.text(), QStringLiteral("100"));

        CNumberDoubleEdit d;
        d.setRange(0, 100, 3);
        d.setValue(150);
        QCOMPARE(d.text(), QStringLiteral("100.000"));
        d.setValue(-3);
        QCOMPARE(d.text(), QStringLiteral("0.000"));
    }

    void valueClamps_data()
    {
        QTest::addColumn<bool>("intEdit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");

        // These texts could not all be typed, but setText does not go through the validator, so
        // value() has to cope with whatever the field holds. The range is 5 to 100 in every row.
        QTest::newRow("no number reads as bottom") << false << "abc" << 5.0;
        QTest::newRow("double inside") << false << "12.5" << 12.5;
        QTest::newRow("double above") << false << "1000" << 100.0;
        QTest::newRow("int rounds, as the field does on confirm") << true << "12.9" << 13.0;
        QTest::newRow("int rounds down") << true << "12.4" << 12.0;
        QTest::newRow("int above") << true << "100.5" << 100.0;
        // Clamping has to come before the conversion to int, because converting a double that does
        // not fit into an int is undefined.
        QTest::newRow("int far outside int") << true << "1e30" << 100.0;
        QTest::newRow("int below") << true << "-7" << 5.0;
        // "nan" parses as a double, yet every ordering comparison with it is false, so a plain
        // clamp would let it through.
        QTest::newRow("nan reads as bottom") << false << "nan" << 5.0;
    }

    void valueClamps()
    {
        QFETCH(bool, intEdit);
        QFETCH(QString, text);
        QFETCH(double, value);

        if (intEdit) {
            CNumberIntEdit e;
            e.setRange(5, 100, 0);
            e.setText(text);
            QCOMPARE(double(e.value()), value);
        } else {
            CNumberDoubleEdit e;
            e.setRange(5, 100, 2);
            e.setText(text);
            QCOMPARE(e.value(), value);
        }
    }

    void narrowingTheRangeReclampsTheText()
    {
        CNumberDoubleEdit d;
        d.setRange(0, 100, 2);
        d.setValue(80);
        QCOMPARE(d.text(), QStringLiteral("80.00"));
        // The old value 80 exceeds the new top, so it becomes 50, and the text is written anew
        // with one decimal instead of two.
        d.setRange(0, 50, 1);
        QCOMPARE(d.text(), QStringLiteral("50.0"));
        QCOMPARE(d.value(), 50.0);
    }

    void emptiedFieldRestoresItsLastText()
    {
        FocusWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.edit->setRange(0, 100, 3);
        w.edit->setValue(42);
        QVERIFY(w.focus(w.edit));
        w.edit->selectAll();
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QCOMPARE(w.edit->text(), QString());
        QSignalSpy finished(w.edit, &QLineEdit::editingFinished);
        // Set up after the Backspace, which itself counts as a user edit. Putting the old text
        // back on leaving must finish the edit but must not look like typing.
        QSignalSpy edited(w.edit, &QLineEdit::textEdited);
        QVERIFY(w.focus(w.other));
        QCOMPARE(w.edit->text(), QStringLiteral("42.000"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(edited.count(), 0);

        // The text at focus-in counts, unless setValue came later.
        QVERIFY(w.focus(w.edit));
        QTest::keyClicks(w.edit, QStringLiteral("5")); // 42.0005 is refused: still 42.000
        // Three differently written texts show which one is restored: "42.000", "7" and "9.000".
        // Setting "7" is followed by leaving and re-entering, since the text is recorded at
        // focus-in.
        w.edit->setText(QStringLiteral("7"));
        QVERIFY(w.focus(w.other));
        QVERIFY(w.focus(w.edit)); // focus-in records "7"
        w.edit->clear();
        QVERIFY(w.focus(w.other));
        QCOMPARE(w.edit->text(), QStringLiteral("7"));

        QVERIFY(w.focus(w.edit));
        // Called while the field has focus, this replaces the "7" recorded at focus-in as the text
        // to restore.
        w.edit->setValue(9);
        w.edit->clear();
        QVERIFY(w.focus(w.other));
        QCOMPARE(w.edit->text(), QStringLiteral("9.000"));
    }

    void cStringAccessors()
    {
        // Nine bytes but five characters, so byte and character counts cannot be confused. The
        // space also ends the last hex escape, which would otherwise take in the A and the 1 as
        // further hex digits.
        const char utf8[] = "\xe6\xa0\x87\xe8\xae\xb0 A1"; // two CJK characters, a space, "A1"
        CLineEdit line;
        line.setUtf8Text(utf8);
        QCOMPARE(line.text(), QString::fromUtf8(utf8));
        // Copied into a QByteArray so that the contents are compared, not the pointers.
        QCOMPARE(QByteArray(line.utf8Text()), QByteArray(utf8));
        QCOMPARE(QString::fromWCharArray(line.wideText()), QString::fromUtf8(utf8));
        line.setUtf8Text(utf8, 3); // a length counts bytes
        QCOMPARE(line.text(), QString::fromUtf8("\xe6\xa0\x87"));
        // A length of -1 takes the text up to its terminator.
        line.setWideText(L"wide\x4e2d", -1);
        QCOMPARE(line.text(), QString::fromWCharArray(L"wide\x4e2d"));
        // Changes the text through the ordinary Qt setter, so the C string read next must follow
        // the current text and not repeat an earlier conversion.
        line.setText(QStringLiteral("second"));
        QCOMPARE(QByteArray(line.utf8Text()), QByteArray("second"));

        CPlainTextEdit plain;
        plain.setUtf8Text("line 1\nline \xe4\xba\x8c");
        QCOMPARE(plain.toPlainText(), QString::fromUtf8("line 1\nline \xe4\xba\x8c"));
        QCOMPARE(QByteArray(plain.utf8Text()), QByteArray("line 1\nline \xe4\xba\x8c"));
        plain.setWideText(L"abc", 2);
        QCOMPARE(plain.toPlainText(), QStringLiteral("ab"));
        // wcscmp reads up to the terminator, so this also requires the returned string to end
        // right after the two characters.
        QVERIFY(std::wcscmp(plain.wideText(), L"ab") == 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file rather
// than in a header.
QUORIX_TEST_MAIN(TstNumberEdits)
#include "tst_numberedits.moc"
