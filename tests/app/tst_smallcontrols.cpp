// The small controls: range slider, address edit, copying label, shortcut edit, labelled line
// edit, menu button, spin box with unit, top button and the pen-width pieces.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CIpEdit.h"
#include "widgets/controls/CLabel.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DoubleSlider.h"
#include "widgets/controls/MenuButton.h"
#include "widgets/controls/QLabelEditCtrl.h"
#include "widgets/controls/QLineWidthCombobox.h"
#include "widgets/controls/QPenWidget.h"
#include "widgets/controls/QPenWidth.h"
#include "widgets/controls/QSpinLabelBox.h"
#include "widgets/controls/ShortKeyEdit.h"
#include "widgets/controls/TopButton.h"
#include "zurDI/ZurDirMgr.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <functional>

// Drives the small input controls one at a time through real mouse and key events, direct calls
// and properties, and checks their values, signals, styles and painted pixels. The test slots
// build their own controls on the stack, and slots ending in _data feed rows to the slot of the
// same name. What the tests share is process-wide: the data folder named in the environment, the
// display set-up read from it, the clipboard and the tooltip. A test that changes the data folder
// or the real screen size puts it back at its end. Tests that open a menu arm a polling timer
// before the click, because the click comes back after the menu has closed.
Q_DECLARE_METATYPE(QMouseEvent*)

using namespace ostrivane;

namespace {

// Runs `action` on a window once `find` returns it visible.
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    // The timer has no parent and ends itself. It is armed before the click that opens the popup
    // and fires from the event loop running while the popup is up. `find` and `action` are
    // captured by copy because this function returns long before they run.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, action] {
        if (QWidget* w = find(); w && w->isVisible()) {
            // Stopped before `action` runs, so that an event loop started by the action cannot
            // fire it a second time. deleteLater is used because the timer is still emitting its
            // own timeout here.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

QMenu* visibleMenu()
{
    // Gives null both when no popup is open and when the open popup is not a QMenu, so whenShown
    // keeps polling in either case. Callers may therefore cast the widget they get back to QMenu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first. The two
// helpers above them are ordinary methods, so they are not run as tests.
class TestSmallControls : public QObject {
    Q_OBJECT

    QString m_installed; // the installed data folder the program normally reads

    // A display table with one entry: the given horizontal spacing and default font size.
    void useDisplay(int spacing, int fontSize)
    {
        // The folder lies under the test's temporary root, so the installed data is not touched.
        // The variable set below names the "display" folder, and the table sits in res/ui beneath
        // it.
        const QString dir = quorix::test::tempRoot() + "/display/res/ui";
        QDir().mkpath(dir);
        QFile f(dir + "/app.ini");
        // Truncate drops the table of the row before, so that a shorter text leaves no old tail
        // behind.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QStringLiteral("[DISPLAY_WIN]\nDPI=100000\nFSIZE=%1\nSPACING_H=%2\nMARGIN_H=4\nSPACING_V=4\nMARGIN_V=4\n")
                .arg(fontSize)
                .arg(spacing)
                .toUtf8());
        // Closing writes out what QFile still buffers; the file has to be complete before
        // Display_Init below.
        f.close();
        // The order matters: first the variable, then the directories set up afresh from it, then
        // the cached settings dropped, and the display last. Set up earlier, the display would
        // still rest on the previous folder.
        qputenv("QUORIX_DEFAULT_DATA_DIR", (quorix::test::tempRoot() + "/display").toLocal8Bit());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        Display_Init();
    }

    // Undoes useDisplay with the same steps in the same order. The environment and the display
    // values belong to the whole process, so a test that called useDisplay has to end with this,
    // or the tests after it would measure with its spacing and font size.
    void useInstalledData()
    {
        qputenv("QUORIX_DEFAULT_DATA_DIR", m_installed.toLocal8Bit());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        Display_Init();
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy can record an argument only if its type is known by name at run time, which
        // the spies on TopButton's clicked(QMouseEvent*) need. The tests read just the counts of
        // those spies, since a recorded pointer may outlive its event.
        qRegisterMetaType<QMouseEvent*>();
        // Has to be read before the first useDisplay overwrites the variable; useInstalledData
        // goes back to this value.
        m_installed = QString::fromLocal8Bit(qgetenv("QUORIX_DEFAULT_DATA_DIR"));
        ZurDirMgr::init();
        Display_Init();
    }

    // ---- DoubleSlider -------------------------------------------------------------------------

    void sliderStart()
    {
        DoubleSlider slider(nullptr, Qt::Horizontal);
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 100);
        QCOMPARE(slider.lowerValue(), 20);
        QCOMPARE(slider.upperValue(), 80);
        QCOMPARE(slider.minimumSize(), QSize(200, 40));
        QCOMPARE(slider.sizeHint(), QSize(200, 40));
        QVERIFY(!slider.hasMouseTracking());
        DoubleSlider vertical(nullptr, Qt::Vertical);
        QCOMPARE(vertical.minimumSize(), QSize(40, 200));
        // Turning the slider swaps its minimum size as well, from 40 by 200 to 200 by 40.
        vertical.setOrientation(Qt::Horizontal);
        QCOMPARE(vertical.minimumSize(), QSize(200, 40));
    }

    // The rows start from the range 0 to 100 with the values 20 and 80. A bound that would leave
    // an empty range is refused without a signal. An accepted one gives one signal for either
    // value and two for the range, even for a value that stays: a maximum of 60 cuts the upper
    // value from 80 to 60 and leaves the lower at 20, yet both notify.
    void sliderBounds_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lowerSignals");
        QTest::addColumn<int>("upperSignals");
        QTest::addColumn<int>("rangeSignals");
        QTest::newRow("maximum not above the minimum") << "max" << 0 << 0 << 100 << 20 << 80 << 0 << 0 << 0;
        QTest::newRow("maximum below the upper value") << "max" << 60 << 0 << 60 << 20 << 60 << 1 << 1 << 2;
        QTest::newRow("maximum below both values") << "max" << 10 << 0 << 10 << 10 << 10 << 1 << 1 << 2;
        QTest::newRow("maximum raised: values stay, signals still")
            << "max" << 300 << 0 << 300 << 20 << 80 << 1 << 1 << 2;
        QTest::newRow("minimum not below the maximum") << "min" << 100 << 0 << 100 << 20 << 80 << 0 << 0 << 0;
        QTest::newRow("minimum above the lower value") << "min" << 30 << 30 << 100 << 30 << 80 << 1 << 1 << 2;
        QTest::newRow("minimum above both values") << "min" << 90 << 90 << 100 << 90 << 90 << 1 << 1 << 2;
    }

    void sliderBounds()
    {
        QFETCH(QString, call);
        QFETCH(int, argument);
        DoubleSlider slider(nullptr, Qt::Horizontal);
        QSignalSpy lowerSpy(&slider, &DoubleSlider::lowerValueChanged);
        QSignalSpy upperSpy(&slider, &DoubleSlider::upperValueChanged);
        QSignalSpy rangeSpy(&slider, &DoubleSlider::rangeChanged);
        if (call == "max")
            slider.setMaximum(argument);
        else
            slider.setMinimum(argument);
        // QTEST compares with the row's column of that name, so the expected values need no
        // QFETCH. The types must match exactly, hence the int casts on the spy counts below.
        QTEST(slider.minimum(), "minimum");
        QTEST(slider.maximum(), "maximum");
        QTEST(slider.lowerValue(), "lower");
        QTEST(slider.upperValue(), "upper");
        QTEST(int(lowerSpy.count()), "lowerSignals");
        QTEST(int(upperSpy.count()), "upperSignals");
        QTEST(int(rangeSpy.count()), "rangeSignals");
        // Every signal carried values that keep minimum <= lower <= upper <= maximum.
        for (const QVariantList& r : rangeSpy) {
            // This looks at the signals sent on the way, not just at the end state. With a maximum
            // of 10, a signal sent after only one value was cut would carry 10 and 80, or 20 and
            // 10, and fail here.
            QVERIFY(r.at(0).toInt() <= r.at(1).toInt());
            QVERIFY(r.at(0).toInt() >= slider.minimum() && r.at(1).toInt() <= slider.maximum());
        }
    }

    void sliderSetRange()
    {
        DoubleSlider slider(nullptr, Qt::Horizontal);
        QSignalSpy lowerSpy(&slider, &DoubleSlider::lowerValueChanged);
        QSignalSpy rangeSpy(&slider, &DoubleSlider::rangeChanged);
        // An empty range is refused as a whole: both bounds stay and nothing is signalled.
        slider.setRange(5, 5);
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 100);
        QCOMPARE(rangeSpy.count(), 0);
        // Both values lie outside the new range, so 20 rises to 30 and 80 falls to 50. Unlike
        // setMaximum and setMinimum, this sends a single range signal and none for the lower
        // value.
        slider.setRange(30, 50);
        QCOMPARE(slider.minimum(), 30);
        QCOMPARE(slider.maximum(), 50);
        QCOMPARE(slider.lowerValue(), 30);
        QCOMPARE(slider.upperValue(), 50);
        QCOMPARE(lowerSpy.count(), 0);
        QCOMPARE(rangeSpy.count(), 1);
        QCOMPARE(rangeSpy.at(0), (QVariantList {30, 50}));
        // Written through the property system, the values notify.
        QSignalSpy upperSpy(&slider, &DoubleSlider::upperValueChanged);
        // The property is written with the setter's default arguments, which notify; the direct
        // call below passes false and changes the value silently. Both 40 and 45 lie within 30 to
        // 50, so neither is cut.
        slider.setProperty("upperValue", 40);
        QCOMPARE(upperSpy.count(), 1);
        slider.setUpperValue(45, false);
        QCOMPARE(upperSpy.count(), 1);
        QCOMPARE(slider.upperValue(), 45);
    }

    // A press beside the handles brings the nearer one to the pressed place. At x 100 the value is
    // (100 - 8) * 100 / 184 = 50, which is 30 away from both 20 and 80, and the tie goes to the
    // upper handle.
    void sliderPressOnTheTrack_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        // Width 200, handle 16: value v sits at 184 * v / 100 + 8.
        QTest::newRow("exactly halfway: the upper handle") << 100 << 20 << 50;
        // The value under the pointer is cut, not rounded: (70 - 8) * 100 / 184 = 33.7 gives 33,
        // and in the rows below 98.9 gives 98 and 2.2 gives 2.
        QTest::newRow("nearer the lower handle") << 70 << 33 << 80;
        QTest::newRow("beyond the upper handle") << 190 << 20 << 98;
        QTest::newRow("before the lower handle") << 12 << 2 << 80;
    }

    void sliderPressOnTheTrack()
    {
        QFETCH(int, x);
        DoubleSlider slider(nullptr, Qt::Horizontal);
        // The expected values hold for this width alone, as the travel of 184 is the width less
        // the handle.
        slider.resize(200, 40);
        QSignalSpy lowerSpy(&slider, &DoubleSlider::lowerValueChanged);
        QSignalSpy upperSpy(&slider, &DoubleSlider::upperValueChanged);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 20));
        QTEST(slider.lowerValue(), "lower");
        QTEST(slider.upperValue(), "upper");
        // The sum shows that the handle that moved notified once and the other one not at all.
        QCOMPARE(lowerSpy.count() + upperSpy.count(), 1);
    }

    void sliderDrag()
    {
        DoubleSlider slider(nullptr, Qt::Horizontal);
        slider.resize(200, 40);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy lowerSpy(&slider, &DoubleSlider::lowerValueChanged);
        QSignalSpy upperSpy(&slider, &DoubleSlider::upperValueChanged);
        QSignalSpy rangeSpy(&slider, &DoubleSlider::rangeChanged);
        // Asking the slider for the place makes sure that the press hits the handle itself, so
        // that it starts a drag instead of a jump as on the bare track.
        const int lowerX = slider.valueToPosition(20);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(lowerX, 20));
        QCOMPARE(lowerSpy.count(), 0); // a handle was hit: no value signal at the press
        for (int x : {lowerX + 30, lowerX + 30, 140, 175}) {
            // Built by hand so that the event says the left button is held: in a move, the button
            // that caused the event is none and the held ones are in the second button argument.
            QMouseEvent move(QEvent::MouseMove, QPoint(x, 20), slider.mapToGlobal(QPoint(x, 20)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&slider, &move);
        }
        // The places are lowerX + 30 twice, then 140 and 175. The repeat changes nothing and is
        // silent, so three range signals remain. At 175 the value would be 90, which is past the
        // upper handle.
        QCOMPARE(rangeSpy.count(), 3); // every move but the one to the same place
        QCOMPARE(lowerSpy.count(), 0);
        QCOMPARE(slider.lowerValue(), 80); // stopped at the upper handle
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(175, 20));
        // The lower value notifies once, at the release and with the final value; while dragging,
        // only the range signal tells of the change.
        QCOMPARE(lowerSpy.count(), 1);
        QCOMPARE(lowerSpy.at(0).at(0).toInt(), 80);
        QCOMPARE(upperSpy.count(), 0);
        QCOMPARE(slider.lastHandle(), 1);
        // Both handles at 80: the one dragged last is found first (and drawn on top).
        QCOMPARE(slider.handleAt(QPoint(slider.valueToPosition(80), 20)), 1);

        // A left press at x 20 would bring the lower value to 6; the right button leaves it at 80.
        QTest::mousePress(&slider, Qt::RightButton, {}, QPoint(20, 20));
        QCOMPARE(slider.lowerValue(), 80);
    }

    void sliderPainting()
    {
        DoubleSlider slider(nullptr, Qt::Horizontal);
        slider.resize(200, 40);
        const QImage image = slider.grab().toImage();
        const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
        // The lower handle is centred near x 44 and is 16 wide, so x 20 is on the groove left of
        // it, while x 100 lies between the handles. The y of 20 is the middle of the height.
        QCOMPARE(at(20, 20), QColor(220, 220, 220)); // groove outside the range
        QCOMPARE(at(100, 20), QColor(21, 140, 198)); // the range band
        QCOMPARE(at(slider.valueToPosition(20), 20), QColor(Qt::white)); // a handle
        QCOMPARE(at(100, 5), slider.palette().window().color()); // nothing above the handles

        DoubleSlider vertical(nullptr, Qt::Vertical);
        vertical.resize(40, 200);
        const QImage v = vertical.grab().toImage();
        // The middle of the height stands for the value 50, between 20 and 80 whichever end the
        // minimum is at.
        QCOMPARE(QColor(v.pixel(20, 100)), QColor(21, 140, 198));
    }

    // ---- CIpEdit ------------------------------------------------------------------------------

    void ipValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::newRow("192.168.0.1") << "192.168.0.1" << int(QValidator::Acceptable);
        QTest::newRow("255.255.255.255") << "255.255.255.255" << int(QValidator::Acceptable);
        QTest::newRow("leading zeros") << "010.001.000.009" << int(QValidator::Acceptable);
        // Intermediate lets the user go on typing, whereas Invalid makes the line edit refuse the
        // key. So 256 has to be Invalid though the address is unfinished: nothing typed after it
        // could make it right.
        QTest::newRow("unfinished") << "1.2.3" << int(QValidator::Intermediate);
        QTest::newRow("256") << "256" << int(QValidator::Invalid);
        QTest::newRow("a letter") << "1a" << int(QValidator::Invalid);
        QTest::newRow("four digits") << "1.2.3.1000" << int(QValidator::Invalid);
    }

    void ipValidation()
    {
        QFETCH(QString, text);
        QFETCH(int, state);
        CIpEdit edit;
        int pos = 0;
        QCOMPARE(int(edit.validator()->validate(text, pos)), state);
    }

    void ipTyping()
    {
        CIpEdit edit;
        QTest::keyClicks(&edit, "256");
        QCOMPARE(edit.text(), QString("25")); // the 6 is refused at once
        edit.clear();
        QTest::keyClicks(&edit, "1.2.3");
        // An unfinished address stays in the field as typed, so whoever reads the text must ask
        // hasAcceptableInput to know whether it is whole.
        QCOMPARE(edit.text(), QString("1.2.3"));
        QVERIFY(!edit.hasAcceptableInput());
        edit.setIp("10.0.0.7");
        QCOMPARE(edit.getIp(), std::string("10.0.0.7"));
        QCOMPARE(edit.ip(), std::string("10.0.0.7"));
        QVERIFY(edit.hasAcceptableInput());
    }

    // ---- CLabel -------------------------------------------------------------------------------

    void labelCopiesOnDoubleClick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Device 3 ready";
        QTest::newRow("rich text as written") << "<b>bold</b> and 中文";
    }

    void labelCopiesOnDoubleClick()
    {
        QFETCH(QString, text);
        CLabel label;
        label.setText(text);
        label.resize(200, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // A known text makes the single click's check mean something, and it replaces what the row
        // before has copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before")); // a single click copies nothing
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), text + QString::fromUtf8(" 已复制"));
        // A tooltip left open would satisfy the visibility check of the next row before its own
        // double click had shown anything.
        QToolTip::hideText();
    }

    // ---- ShortKeyEdit -------------------------------------------------------------------------

    void shortKeyEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "Ctrl+S";
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "Ctrl+Shift+S";
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "F2";
        QTest::newRow("Escape is stored") << int(Qt::Key_Escape) << 0 << "Esc";
        QTest::newRow("Backspace is stored") << int(Qt::Key_Backspace) << 0 << "Backspace";
        // The edit shows the name of the key, not the character typed: A without Shift still reads
        // "A".
        QTest::newRow("a letter is no text") << int(Qt::Key_A) << 0 << "A";
    }

    void shortKeyEdit()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        ShortKeyEdit edit;
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edit.text(), text);
        // Starting from -1, which is neither a key nor a modifier set used here, shows that getKey
        // writes both values, also where the expected modifiers are 0.
        int k = -1, m = -1;
        edit.getKey(&k, &m);
        QCOMPARE(k, key);
        QCOMPARE(m, modifiers);

        // The other direction: a key set by code has to read the same as the key pressed.
        ShortKeyEdit shown;
        shown.setKey(key, modifiers);
        QCOMPARE(shown.text(), text);
    }

    void shortKeyEditCapturesChords()
    {
        ShortKeyEdit edit;
        QCOMPARE(edit.placeholderText(), QString("EnterKey..."));
        int k = -1, m = -1;
        edit.getKey(&k, &m);
        QCOMPARE(k, 0);
        QCOMPARE(m, 0);
        // The events come as from a keyboard: Control goes down alone first and comes up last.
        // Neither the lone modifier nor the releases may replace the captured chord.
        QTest::keyPress(&edit, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(&edit, Qt::Key_S, Qt::ControlModifier);
        QTest::keyRelease(&edit, Qt::Key_S, Qt::ControlModifier);
        QTest::keyRelease(&edit, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(edit.text(), QString("Ctrl+S"));
        QCOMPARE(edit.keySequence(), QKeySequence(Qt::CTRL + Qt::Key_S));
    }

    // ---- QLabelEditCtrl -----------------------------------------------------------------------

    void labelledEditStarts()
    {
        QLabelEditCtrl<CNumberDoubleEdit> number(nullptr);
        QLabelEditCtrl<QLineEdit> plain(nullptr);
        // The two edits are different template instances, so they are cast to their common base to
        // share one loop. The labels are found by object name because that base has no access to
        // them.
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&number), static_cast<QLineEdit*>(&plain)}) {
            auto* prefix = edit->findChild<QLabel*>("labelPrefix");
            auto* postfix = edit->findChild<QLabel*>("labelPostfix");
            QVERIFY(prefix && postfix);
            QVERIFY(prefix->text().isEmpty());
            QVERIFY(postfix->text().isEmpty());
            // With empty labels the text margins are those of a plain QLineEdit, so nothing is
            // reserved for them.
            QCOMPARE(edit->textMargins(), QLineEdit().textMargins());
            QCOMPARE(edit->layout()->spacing(), 0);
        }
        // The numeric edit keeps its own rules.
        number.setRange(0, 10, 2);
        // 12 is above the range and is cut to 10, shown with the two decimals asked for.
        number.setValue(12);
        QCOMPARE(number.text(), QString("10.00"));
    }

    void labelledEditMargins_data()
    {
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("layoutMargin");
        QTest::addColumn<int>("labelPoints");
        // The layout margin follows the spacing, except that 2 is raised to 4. The label's points
        // match four fifths of the font size cut to a whole number: 9 gives 7.2 and so 7, 10 gives
        // 8, and 11 gives 8.8 and so 8.
        QTest::newRow("spacing 2 gives 4") << 2 << 9 << 4 << 7;
        QTest::newRow("spacing 6") << 6 << 10 << 6 << 8;
        QTest::newRow("font 11") << 5 << 11 << 5 << 8;
    }

    void labelledEditMargins()
    {
        QFETCH(int, spacing);
        QFETCH(int, fontSize);
        QFETCH(int, layoutMargin);
        QFETCH(int, labelPoints);
        // Has to come before the edit is built, as the margins and label styles checked below are
        // already there after construction.
        useDisplay(spacing, fontSize);
        QCOMPARE(Display_Spacing(true), spacing);
        QLabelEditCtrl<CNumberDoubleEdit> edit(nullptr);
        QCOMPARE(edit.layout()->contentsMargins(), QMargins(layoutMargin, 0, layoutMargin, 0));
        QVERIFY(edit.postfixLabel()->styleSheet().contains(QStringLiteral("font-size: %1pt;").arg(labelPoints)));
        QVERIFY(edit.prefixLabel()->styleSheet().contains("color: #b5b5b5;"));

        edit.setTextMargins(1, 2, 3, 4);
        edit.setPostfix(QStringLiteral("mm"));
        QCOMPARE(edit.postfixLabel()->text(), QString("mm"));
        // The postfix replaces the right margin, here 3, by its text width plus half the spacing,
        // and leaves the other three. The half is a whole-number division, so a spacing of 5 adds
        // 2. The prefix below does the same on the left and keeps the postfix's room.
        QCOMPARE(edit.textMargins(), QMargins(1, 2, Style_TextWidth("mm") + spacing / 2, 4));
        edit.setPrefix(QStringLiteral("X"));
        QCOMPARE(edit.textMargins(),
                 QMargins(Style_TextWidth("X") + spacing / 2, 2, Style_TextWidth("mm") + spacing / 2, 4));
        useInstalledData();
    }

    // ---- MenuButton ---------------------------------------------------------------------------

    void menuButtonForm()
    {
        MenuButton button;
        QCOMPARE(button.objectName(), QString("MenuButton"));
        QCOMPARE(button.size(), QSize(151, 40));
        auto* main = button.findChild<QPushButton*>("pbtnMain");
        auto* menuPart = button.findChild<QPushButton*>("pbtnMenu");
        QVERIFY(main && menuPart);
        // isHidden is asked because the button itself has not been shown yet: isVisible would be
        // false for its children in any case.
        QVERIFY(menuPart->isHidden());
        QVERIFY(!menuPart->icon().isNull()); // the theme's "up.png"
        QCOMPARE(menuPart->iconSize(), QSize(24, 24));
        // The text property reaches the main part and is read back from the button, so forms can
        // set it as on an ordinary button.
        button.setProperty("text", QStringLiteral("Mark(F2)"));
        QCOMPARE(main->text(), QString("Mark(F2)"));
        QCOMPARE(button.text(), QString("Mark(F2)"));
        QSignalSpy spy(&button, &MenuButton::signal_mainclick);
        QTest::mouseClick(main, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void menuButtonOpensAboveItsMenuPart()
    {
        MenuButton button;
        auto* menuPart = button.findChild<QPushButton*>("pbtnMenu");
        menuPart->show();
        button.setMenuWidth(20);
        QCOMPARE(menuPart->minimumWidth(), 20);
        button.move(300, 400);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QCOMPARE(button.menuWidth(), menuPart->width()); // the current width, not the minimum
        QVERIFY(button.menuWidth() >= 20);
        button.addMenuAction(new QAction(QStringLiteral("Mark selected"), &button));
        QPoint shownAt;
        // Armed before the click, and the position is taken while the menu is open, since it is
        // closed again by the time mouseClick returns.
        whenShown(visibleMenu, [&shownAt](QWidget* w) {
            shownAt = w->pos();
            w->close();
        });
        QTest::mouseClick(menuPart, Qt::LeftButton);
        const QSize hint = button.menu()->sizeHint();
        // The menu's right edge lines up with that of the menu part and its bottom meets the
        // part's top. With a part 20 wide and a menu of 120 by 30, the menu starts at (-100, -30)
        // from the part's corner.
        QCOMPARE(shownAt, menuPart->mapToGlobal(QPoint(menuPart->width() - hint.width(), -hint.height())));
    }

    void menuButtonWithoutActionsOpensEmpty()
    {
        MenuButton button;
        auto* menuPart = button.findChild<QPushButton*>("pbtnMenu");
        menuPart->show();
        button.move(300, 400);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        bool opened = false;
        whenShown(visibleMenu, [&opened](QWidget* w) {
            // Becomes true only if a menu did appear and has no entries; if none appears, the flag
            // keeps its false and the check after the click fails.
            opened = static_cast<QMenu*>(w)->actions().isEmpty();
            w->close();
        });
        QTest::mouseClick(menuPart, Qt::LeftButton);
        QVERIFY(opened);
    }

    // ---- QSpinLabelBox ------------------------------------------------------------------------

    void spinLabelBox()
    {
        QSpinLabelBox box;
        // The label is made at the first text and reused after that; setLabelText and setUnitText
        // write to the same one.
        QVERIFY(!box.label());
        box.setLabelText(QStringLiteral("mm"));
        QLabel* label = box.label();
        QVERIFY(label);
        QCOMPARE(label->text(), QString("mm"));
        QCOMPARE(label->styleSheet(), QString("color: gray;"));
        QCOMPARE(box.contentsMargins(), QMargins(10, 0, 10, 0));
        box.setUnitText(QStringLiteral("%"));
        QCOMPARE(box.label(), label); // the same label again
        QCOMPARE(label->text(), QString("%"));
        QCOMPARE(box.findChildren<QLabel*>().size(), 1);
        QCOMPARE(box.maximum(), 99); // the spin box's own range
    }

    // ---- TopButton ----------------------------------------------------------------------------

    void topButtonTexts()
    {
        TopButton button;
        QVERIFY(button.textLabel()->isHidden());
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QVERIFY(button.hasMouseTracking());
        QCOMPARE(button.iconLabel()->property("class").toString(), QString("toolicon"));
        // The button has to be shown first, or isVisible on its label would be false whatever
        // setText does.
        button.show();
        button.setText(QStringLiteral("Undo"));
        QVERIFY(button.textLabel()->isVisible());
        button.setText(QString());
        QVERIFY(button.textLabel()->isVisible()); // not hidden again
        QVERIFY(button.text().isEmpty());
    }

    void topButtonSignals()
    {
        TopButton button;
        button.resize(60, 60);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // The button has two signals named clicked, its own with the mouse event and the inherited
        // one with a bool, so each spy has to pick its overload. A connection to the inherited one
        // would not hear this click.
        QSignalSpy clicked(&button, QOverload<QMouseEvent*>::of(&TopButton::clicked));
        QSignalSpy hovered(&button, &TopButton::hovered);
        QSignalSpy plainClicked(&button, QOverload<bool>::of(&QAbstractButton::clicked));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseMove(&button, QPoint(10, 10));
        // QTest::mouseMove works through the cursor and may or may not bring a move event. The one
        // sent directly is certain, so at least one hover is expected and not an exact count.
        QMouseEvent move(QEvent::MouseMove, QPoint(12, 12), button.mapToGlobal(QPoint(12, 12)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &move);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(hovered.count() >= 1);
        QCOMPARE(plainClicked.count(), 0); // the push button's own press handling does not run
    }

    void topButtonWithMenu()
    {
        TopButton button;
        button.move(200, 200);
        button.resize(60, 60);
        // Made without a parent; setMenu makes the button its parent, as checked below, so the
        // menu is deleted with the button.
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("One"));
        button.setMenu(menu);
        QVERIFY(button.hasMenu());
        QCOMPARE(menu->parentWidget(), &button);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, QOverload<QMouseEvent*>::of(&TopButton::clicked));
        bool opened = false;
        whenShown(visibleMenu, [&opened, menu](QWidget* w) {
            opened = w == menu;
            w->close();
        });
        // The press alone opens the menu, without waiting for a release, and takes the place of
        // the clicked signal.
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(opened);
        QCOMPARE(clicked.count(), 0);
    }

    void topButtonPadding_data()
    {
        QTest::addColumn<int>("realWidth");
        QTest::addColumn<double>("rightEm");
        QTest::newRow("below 1706") << 1600 << 0.6;
        QTest::newRow("below 2048") << 1920 << 0.3;
        QTest::newRow("2048 and wider") << 2560 << 0.0;
    }

    void topButtonPadding()
    {
        QFETCH(int, realWidth);
        QFETCH(double, rightEm);
        const double em = Style_OneEmSize();
        TopButton without;
        without.applyScreenPadding();
        QVERIFY(without.styleSheet().isEmpty()); // only a button with a menu

        Display_SetRealSize(QSize(realWidth, 900));
        TopButton button;
        button.setMenu(new QMenu);
        button.applyScreenPadding();
        QCOMPARE(button.styleSheet(),
                 QStringLiteral("padding-left: -%1px; padding-right: %2px;").arg(int(0.2 * em)).arg(int(rightEm * em)));
        // The real size is shared by the whole process, so the row's width must not stay for the
        // tests that follow.
        Display_SetRealSize();
    }

    void topButtonIcon()
    {
        TopButton button;
        button.resize(60, 60);
        // With false, the icon's name is kept but no picture is loaded; refreshIcon loads it from
        // that name.
        button.setIcon(QStringLiteral("up.png"), false);
        QVERIFY(button.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(button.iconName(), QString("up.png"));
        button.refreshIcon();
        QVERIFY(!button.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    // ---- Pen-width pieces ---------------------------------------------------------------------

    void penWidthPieces()
    {
        QPenWidget row;
        QCOMPARE(row.height(), 2 * Style_OneEmSize());
        QCOMPARE(row.numberLabel()->size(), QSize(Style_OneEmSize(), Style_OneEmSize()));
        row.setPenWidth(3, 1);
        QCOMPARE(row.numberLabel()->text(), QString("3"));
        QCOMPARE(row.preview()->penWidth(), 3);
        QCOMPARE(row.preview()->style(), 1);
        QSignalSpy spy(&row, &QPenWidget::click);
        row.resize(120, row.height());
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // The place is near the right end of the row, well away from the number label, and still
        // clicks the row. The signal carries the pen width, 3.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, 5));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);

        QPenWidth line;
        line.resize(60, 20);
        line.setPenWidth(4);
        // Style 1 draws a line and style 0 a single dot in the middle. The pixels are read at half
        // the height, and their alpha tells drawn from empty: with a width of 60, x 55 is past the
        // line's end and x 10 is 20 pixels from the dot.
        line.setStyle(1);
        QImage image = line.grab().toImage();
        QVERIFY(qAlpha(image.pixel(20, 10)) > 200); // a line across
        QCOMPARE(qAlpha(image.pixel(55, 10)), 0); // ending 10 pixels before the right edge
        line.setStyle(0);
        image = line.grab().toImage();
        QVERIFY(qAlpha(image.pixel(30, 10)) > 0); // a dot in the middle
        QCOMPARE(qAlpha(image.pixel(10, 10)), 0);

        QLineWidthCombobox widths;
        widths.addWidth(5);
        QCOMPARE(widths.itemText(0), QString("5"));
        // The width is kept as the item's text alone, so a reader has to convert itemText;
        // itemData holds nothing.
        QVERIFY(!widths.itemData(0).isValid());
    }
};

// The class with Q_OBJECT is declared in a source file, not a header, so its moc output has to be
// included after it; without that the program does not link.
QUORIX_TEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
