// Window bases (geometry memory, Escape, style sheets, the frameless window's hit test) and the
// control subclasses, on real widgets.
#include "core/context/AppContext.h"
#include "core/users/UserPermission.h"
#include "core/utils/IniFiles.h"
#include "shell/CApp.h"
#include "widgets/controls/CDialog.h"
#include "widgets/controls/CGpoRadioButton.h"
#include "widgets/controls/CListWidget.h"
#include "widgets/controls/CLongPressButton.h"
#include "widgets/controls/CMenu.h"
#include "widgets/controls/CStyledItemDelegate.h"
#include "widgets/controls/CWidget.h"
#include "widgets/controls/CWindow.h"
#include "widgets/controls/CustomTitle.h"
#include "widgets/controls/UiPropertyObj.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The three texts are written to disk as they stand and later compared character for character, so
// the trailing newline of each counts too. Their differing selectors show in a failure which sheet
// is absent or out of order.
const char* const kMainSheet = "QLabel { color: #102030; }\n";
const char* const kFillSheet = "QPushButton { color: #405060; }\n";
const char* const kMenuSheet = "QMenu { border: 1px solid #708090; }\n";

// Long enough for the 50 ms restore timer of a window built just before.
void letRestoreRun()
{
    // Waiting is needed where nothing observable changes, because a poll would succeed at once,
    // before the timer had a chance to do harm.
    quorix::test::waitPast(120);
}

// The group is the style name given to the window. Dialogs keep four numbers under this key, x, y,
// width and height, while a CWidget keeps two, width and height.
QString stored(const QString& group)
{
    return ostrivane::UiCache_GetString(group, QStringLiteral("size"));
}

// Cases share the same stored groups, so each one that depends on an entry sets it first, instead
// of inheriting what an earlier case left behind.
void store(const QString& group, const QString& value)
{
    ostrivane::UiCache_SetString(group, QStringLiteral("size"), value);
}

// Named like the program's dialogs, so that initStyle picks the sheet of that name.
class FillDialog : public CDialog {
    Q_OBJECT
public:
    // The name passed to the base does two jobs: it selects FillDialog.qss and it is the group
    // under which the geometry is remembered.
    explicit FillDialog(QWidget* parent = nullptr)
        : CDialog(parent, CDialog::defaultFlags(), QStringLiteral("FillDialog"))
    {
        initStyle();
    }
};

// Passes no name to the base, so it receives the common sheet alone and has no stored geometry.
// The Escape cases use it because nothing remembered can interfere with them.
class PlainDialog : public CDialog {
    Q_OBJECT
public:
    PlainDialog() { initStyle(); }
};

class ParamPage : public CWidget {
    Q_OBJECT
public:
    using CWidget::CWidget;
    // Counting the calls, rather than setting a flag, lets the test notice a notification that
    // arrives twice.
    void AppParamChanage() override { ++changes; }
    int changes = 0;
};

// Delivers the event synchronously, so the caller can check the outcome on the next line. The
// global position is worked out when the call is made: once the window has moved, the same local
// point gives a different global one. A release reports no button as still held, while a press or
// move reports the given button as held.
void pressMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots as cases, initTestCase before the others, and feeds a slot from
// the one of the same name ending in _data. The main window lives as long as this object, since
// the dialog cases rely on its size as the limit for restored positions.
class TstWindowBases : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_mainWindow;

private slots:
    // The sheets must exist on disk before the cases build their windows, so they are written
    // before their folder is handed to UserPermission::init.
    void initTestCase()
    {

        const QString qss = quorix::test::tempRoot() + QStringLiteral("/qss");
        QVERIFY(QDir().mkpath(qss));
        // Reports success as a bool because QVERIFY contains a plain return, which would not
        // compile inside a lambda that returns a value. The file is flushed and closed when f goes
        // out of scope, before the caller goes on.
        const auto write = [&](const char* name, const char* text) {
            QFile f(qss + QLatin1Char('/') + QLatin1String(name));
            return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
        };
        QVERIFY(write("main.qss", kMainSheet));
        QVERIFY(write("FillDialog.qss", kFillSheet));
        QVERIFY(write("CMenu.qss", kMenuSheet));
        UserPermission::init(qss, quorix::test::tempRoot() + QStringLiteral("/lang"));

        // The program's main window bounds remembered dialog positions.
        m_mainWindow = std::make_unique<QMainWindow>();
        // The size fixes the expected numbers below: restored positions stay 100 pixels inside
        // each edge, so x runs from 100 to 1500 and y from 100 to 800. The window need not be
        // shown for this.
        m_mainWindow->resize(1600, 900);
    }

    // ---- geometry memory -----------------------------------------------------------------------

    void dialogStoresAndRestoresItsGeometry()
    {
        // Clears what another case may have stored, so the first dialog has no geometry to
        // restore.
        store(QStringLiteral("FillDialog"), QString());
        {
            FillDialog d;
            d.resize(320, 240);
            d.show();
            letRestoreRun();
            // Done after the restore timer has passed, so it counts as a change made while the
            // dialog was open. The point lies outside the allowed range on purpose: closing stores
            // it as it is, and only restoring corrects it.
            d.move(30, 2000);
            d.close();
        }
        QCOMPARE(stored(QStringLiteral("FillDialog")), QStringLiteral("30,2000,320,240"));

        FillDialog again;
        again.show();
        // The stored x of 30 is raised to 100 and the stored y of 2000 is lowered to 900 - 100 =
        // 800. The comparison polls because the move comes from a timer after show().
        QTRY_COMPARE(again.pos(), QPoint(100, 800)); // kept inside the 1600 x 900 main window
        QCOMPARE(again.size(), QSize(320, 240));
        // The restored geometry differs from the one it started with, so closing writes it again.
        again.close();
        QCOMPARE(stored(QStringLiteral("FillDialog")), QStringLiteral("100,800,320,240"));

        // Open and close again without a change: the position stays where it was.
        FillDialog third;
        third.show();
        // 100,800 sits exactly on the limits, so restoring it again must not shift it. A position
        // that crept a little at each opening would show up here.
        QTRY_COMPARE(third.pos(), QPoint(100, 800));
        third.close();
        QCOMPARE(stored(QStringLiteral("FillDialog")), QStringLiteral("100,800,320,240"));
    }

    void unchangedDialogWritesNothing()
    {
        store(QStringLiteral("FillDialog"), QStringLiteral("200,300,320,240"));
        FillDialog d;
        d.move(200, 300); // starts where the memory would put it
        d.resize(320, 240);
        d.show();
        letRestoreRun();
        QCOMPARE(d.pos(), QPoint(200, 300));
        // The marker replaces the entry only after the restore has read it. Without it a needless
        // write would go unnoticed, as it would store the same 200,300,320,240 that was there
        // before.
        store(QStringLiteral("FillDialog"), QStringLiteral("marker"));
        d.close();
        QCOMPARE(stored(QStringLiteral("FillDialog")), QStringLiteral("marker"));
    }

    void dialogRestore_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("withParent"); // a parent 500 pixels high
        QTest::addColumn<QRect>("expected"); // pos and size; a null rectangle: left where it was

        QTest::newRow("inside") << "300,200,320,240" << false << QRect(300, 200, 320, 240);
        // Both coordinates lie below the lower limit, so 30 and 20 each become 100, while the size
        // is kept.
        QTest::newRow("left and top edges") << "30,20,320,240" << false << QRect(100, 100, 320, 240);
        // The upper limits are 1600 - 100 = 1500 and 900 - 100 = 800.
        QTest::newRow("right and bottom edges") << "5000,5000,320,240" << false << QRect(1500, 800, 320, 240);
        // The unreadable coordinates end at the lower limit of 100, and the valid width and height
        // are still applied. One bad part does not discard the entry.
        QTest::newRow("parts that are no number") << "a,b,300,200" << false << QRect(100, 100, 300, 200);
        // An entry needs exactly four parts. With three or five, nothing of it is used, not even
        // the parts that are numbers.
        QTest::newRow("three parts") << "12,34,56" << false << QRect();
        QTest::newRow("five parts") << "1,2,3,4,5" << false << QRect();
        QTest::newRow("empty") << "" << false << QRect();
        // The height of 700 is cut to the parent's 500. The next row but this one's parent shows
        // that without a parent the same value is kept.
        QTest::newRow("taller than the parent") << "300,200,320,700" << true << QRect(300, 200, 320, 500);
        QTest::newRow("tall without parent") << "300,200,320,700" << false << QRect(300, 200, 320, 700);
    }

    void dialogRestore()
    {
        QFETCH(QString, value);
        QFETCH(bool, withParent);
        QFETCH(QRect, expected);

        store(QStringLiteral("FillDialog"), value);
        QWidget parent;
        parent.resize(700, 500);
        // The parent is declared first so that the dialog is destroyed first. In the other order
        // the parent would try to delete a child that lives on the stack.
        FillDialog d(withParent ? &parent : nullptr);
        // The starting position and size differ from the expected rectangle of each restoring row,
        // so the comparison cannot succeed before the restore has happened.
        d.move(250, 260);
        d.resize(330, 250);
        d.show();
        // For a rejected entry the right result equals the starting state, so polling alone would
        // pass immediately. The case first waits until the timer is past and then checks that
        // nothing moved.
        if (expected.isNull()) {
            letRestoreRun();
            expected = QRect(250, 260, 330, 250);
        }
        QTRY_COMPARE(QRect(d.pos(), d.size()), expected);
    }

    void unnamedDialogHasNoMemory()
    {
        PlainDialog d;
        d.resize(300, 200);
        d.show();
        letRestoreRun();
        d.move(400, 300);
        d.close();
        // The class name must not serve as a substitute group when the dialog was given no name.
        QCOMPARE(stored(QStringLiteral("PlainDialog")), QString());
    }

    void widgetRestore_data()
    {
        QTest::addColumn<QString>("value");
        // A restored CWidget is locked to its size, so one column gives the expected size, minimum
        // and maximum together.
        QTest::addColumn<QSize>("fixed"); // an invalid size: not restored, not fixed

        // Each dimension is limited separately by the 800 x 600 parent, so 5000,5000 becomes
        // 800,600.
        QTest::newRow("bounded by the parent") << "5000,5000" << QSize(800, 600);
        QTest::newRow("inside") << "300,200" << QSize(300, 200);
        QTest::newRow("no number ignored") << "x,0" << QSize();
        QTest::newRow("zero ignored") << "0,0" << QSize();
        // One unusable dimension is enough to reject the pair: the height of 100 is valid by
        // itself but is not applied.
        QTest::newRow("negative ignored") << "-5,100" << QSize();
        QTest::newRow("three parts ignored") << "1,2,3" << QSize();
    }

    void widgetRestore()
    {
        QFETCH(QString, value);
        QFETCH(QSize, fixed);

        store(QStringLiteral("PdfDlg"), value);
        QWidget parent;
        parent.resize(800, 600);
        CWidget w(&parent, Qt::WindowFlags(), QStringLiteral("PdfDlg"));
        w.resize(120, 90);
        parent.show();
        letRestoreRun();
        if (fixed.isValid()) {
            QCOMPARE(w.size(), fixed);
            // Equal minimum and maximum mean that the size is fixed, which the plain size
            // comparison above would not reveal.
            QCOMPARE(w.minimumSize(), fixed);
            QCOMPARE(w.maximumSize(), fixed);
        } else {
            QCOMPARE(w.size(), QSize(120, 90));
            // QWIDGETSIZE_MAX is Qt's default maximum, so this shows that the widget was left
            // freely resizable.
            QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
    }

    void widgetStoresItsSize()
    {
        // With nothing remembered the widget is not locked to a size, so the later resize to 260 x
        // 340 can take effect.
        store(QStringLiteral("ObjPropertyWidget"), QString());
        {
            CWidget w(nullptr, Qt::WindowFlags(), QStringLiteral("ObjPropertyWidget"));
            w.resize(200, 100);
            w.show();
            letRestoreRun();
            w.resize(260, 340);
        } // destroyed without close: the destructor writes
        QCOMPARE(stored(QStringLiteral("ObjPropertyWidget")), QStringLiteral("260,340"));

        CWidget w(nullptr, Qt::WindowFlags(), QStringLiteral("ObjPropertyWidget"));
        w.resize(260, 340); // starts at the remembered size
        w.show();
        letRestoreRun();
        QCOMPARE(w.size(), QSize(260, 340));
        // The size is fixed even though the remembered one equals the current one and no resize
        // was needed.
        QCOMPARE(w.maximumSize(), QSize(260, 340));
        store(QStringLiteral("ObjPropertyWidget"), QStringLiteral("marker"));
        w.close(); // unchanged: nothing written
        QCOMPARE(stored(QStringLiteral("ObjPropertyWidget")), QStringLiteral("marker"));
    }

    // ---- Escape ---------------------------------------------------------------------------------

    void dialogEscape()
    {
        PlainDialog d;
        QSignalSpy rejected(&d, &QDialog::rejected);
        d.show();
        // A dialog opened with show() alone swallows Escape: it stays open and emits nothing.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QCOMPARE(rejected.count(), 0);

        // Queued before exec() because that call blocks; the accept then runs inside the dialog's
        // own event loop.
        QTimer::singleShot(0, &d, &QDialog::accept);
        QCOMPARE(d.exec(), int(QDialog::Accepted));

        // Having been run with exec() once, the dialog keeps reacting to Escape afterwards, even
        // when it is shown modeless. Accepting does not emit rejected, so the single count below
        // comes from this key press.
        d.show(); // modeless again: Escape now rejects
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(rejected.count(), 1);
    }

    void dialogEscapeEnabledByHand()
    {
        PlainDialog d;
        d.setEscapeEnabled(true);
        QSignalSpy rejected(&d, &QDialog::rejected);
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
    }

    void dialogEscapeDuringExec()
    {
        PlainDialog d;
        QSignalSpy rejected(&d, &QDialog::rejected);
        QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QCOMPARE(rejected.count(), 1);
    }

    // Closing the window ends exec() with 0, the same value as QDialog::Rejected, but emits
    // neither rejected nor finished. Callers that need to hear of this ending must look at the
    // return value.
    void closingDuringExecReturnsZeroWithoutRejected()
    {
        PlainDialog d;
        QSignalSpy rejected(&d, &QDialog::rejected);
        QSignalSpy finished(&d, &QDialog::finished);
        QTimer::singleShot(0, &d, [&d] { d.close(); });
        QCOMPARE(d.exec(), 0);
        QVERIFY(!d.isVisible());
        QCOMPARE(rejected.count(), 0);
        QCOMPARE(finished.count(), 0);
    }

    void widgetEscape()
    {
        QWidget parent;
        // Declared after its parent so that it is destroyed before it; the parent must not delete
        // an object on the stack.
        CWidget w(&parent);
        parent.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.setEscapeHides(true);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // Escape hides only the widget itself and does not take its parent along.
        QVERIFY(parent.isVisible());
    }

    void widgetClickAndParameterChanges()
    {
        ParamPage page;
        QSignalSpy clicked(&page, &CWidget::clicked);
        page.show();
        QTest::mouseClick(&page, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        // The test makes no connection of its own, so the single call shows that CWidget
        // subscribes its subclasses to the notification.
        AppContext::instance()->notifyParametersChanged();
        QCOMPARE(page.changes, 1);
        // Qt needs this attribute to paint a style sheet background on a custom QWidget subclass.
        QVERIFY(page.testAttribute(Qt::WA_StyledBackground));
    }

    // ---- style sheets ---------------------------------------------------------------------------

    void styleSheets()
    {
        FillDialog fill;
        QCOMPARE(fill.styleName(), QStringLiteral("FillDialog"));
        // The common text comes first and the window's own second. The order matters, since
        // between rules of equal specificity Qt style sheets let the later one win.
        QCOMPARE(fill.styleSheet(), QString::fromLatin1(kMainSheet) + QString::fromLatin1(kFillSheet));
        PlainDialog plain; // no sheet of its own: the common text alone
        QCOMPARE(plain.styleSheet(), QString::fromLatin1(kMainSheet));
        CMenu menu;
        menu.initStyle();
        QCOMPARE(menu.styleName(), QStringLiteral("CMenu"));
        QCOMPARE(menu.styleSheet(), QString::fromLatin1(kMainSheet) + QString::fromLatin1(kMenuSheet));
        // A sheet that does not exist reads as empty text, which is why a window without its own
        // sheet can simply append the result.
        QCOMPARE(readStyleFile(QStringLiteral("missing")), QString());
    }

    // ---- frameless window -----------------------------------------------------------------------

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("area");

        // The cases use a 300 x 200 window with a border of 2. A band excludes both of its ends,
        // so the left one holds x with 0 < x < 2, which is column 1 alone.
        QTest::newRow("left band") << QPoint(1, 100) << int(CWindow::HitLeft);
        QTest::newRow("outermost column is caption") << QPoint(0, 100) << int(CWindow::HitCaption);
        QTest::newRow("past the band") << QPoint(2, 100) << int(CWindow::HitCaption);
        // The right band holds x with 298 < x < 300, so only column 299 belongs to it and 298
        // already counts as caption.
        QTest::newRow("right band") << QPoint(299, 100) << int(CWindow::HitRight);
        QTest::newRow("right band's inner edge") << QPoint(298, 100) << int(CWindow::HitCaption);
        QTest::newRow("top band") << QPoint(150, 1) << int(CWindow::HitTop);
        QTest::newRow("outermost row is caption") << QPoint(150, 0) << int(CWindow::HitCaption);
        // The same rule applies vertically: 198 < y < 200 leaves row 199.
        QTest::newRow("bottom band") << QPoint(150, 199) << int(CWindow::HitBottom);
        // A point lying in two bands at once is reported as the corner, not as either of the
        // edges.
        QTest::newRow("top left") << QPoint(1, 1) << int(CWindow::HitTopLeft);
        QTest::newRow("top right") << QPoint(299, 1) << int(CWindow::HitTopRight);
        QTest::newRow("bottom left") << QPoint(1, 199) << int(CWindow::HitBottomLeft);
        QTest::newRow("bottom right") << QPoint(299, 199) << int(CWindow::HitBottomRight);
        QTest::newRow("middle") << QPoint(150, 100) << int(CWindow::HitCaption);
        // There is no separate result for a point beyond the window; it falls through to caption
        // like the middle.
        QTest::newRow("outside") << QPoint(300, 100) << int(CWindow::HitCaption);
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, area);
        QCOMPARE(int(CWindow::hitTest(point, QSize(300, 200), 2)), area);
    }

    void frameless()
    {
        CWindow w;
        QCOMPARE(w.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        QCOMPARE(w.borderWidth(), 2);
        // The margins follow the border width, so a layout inside leaves the resize band
        // uncovered.
        QCOMPARE(w.contentsMargins(), QMargins(2, 2, 2, 2));
        w.setBorderWidth(5);
        QCOMPARE(w.contentsMargins(), QMargins(5, 5, 5, 5));
        // Column 4 satisfies 0 < 4 < 5. With the initial border of 2 the same point would be
        // caption, so this confirms that the new width is in use.
        QCOMPARE(int(CWindow::hitTest(QPoint(4, 50), QSize(300, 200), w.borderWidth())), int(CWindow::HitLeft));
    }

    void titleDragsItsWindow()
    {
        QWidget window;
        window.resize(300, 200);
        CustomTitle title(&window);
        title.setGeometry(0, 0, 300, 30);
        window.show();
        window.move(100, 120);
        // The drag is measured from this position, so the case waits until the move has taken
        // effect.
        QTRY_COMPARE(window.pos(), QPoint(100, 120));

        pressMouse(&title, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
        // The window is at 100,120, so the press was at global 110,130 and this move is at
        // 160,170. The difference of 50,40 puts the window at 150,160.
        pressMouse(&title, QEvent::MouseMove, Qt::LeftButton, QPoint(60, 50));
        QCOMPARE(window.pos(), QPoint(150, 160));
        pressMouse(&title, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(60, 50));
        const QPoint released = window.pos();
        // After the release a move must leave the window alone, although this point lies 30,40
        // further on than the last one.
        pressMouse(&title, QEvent::MouseMove, Qt::NoButton, QPoint(90, 90));
        QCOMPARE(window.pos(), released);
    }

    // ---- control subclasses ---------------------------------------------------------------------

    void listWidgetSignals()
    {
        CListWidget list;
        list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        list.resize(200, 200);
        list.show();
        // The item rectangles read below are only dependable once the list has been laid out and
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy right(&list, &CListWidget::signal_rightMousePressed);
        QSignalSpy leftPress(&list, &CListWidget::signal_leftMousePressed);
        QSignalSpy leftRelease(&list, &CListWidget::signal_leftMouseReleased);
        QSignalSpy del(&list, &CListWidget::signal_deleteKey_pressed);

        const QPoint second = list.visualItemRect(list.item(1)).center();
        // Mouse events go to the viewport, since that is the widget a scroll area receives them
        // on, and the item rectangle is in its coordinates.
        QTest::mousePress(list.viewport(), Qt::RightButton, Qt::NoModifier, second);
        QCOMPARE(right.count(), 1);
        // The signal carries the global position, which is what opening a context menu at the
        // pointer requires.
        QCOMPARE(right.at(0).at(0).toPoint(), list.viewport()->mapToGlobal(second));
        QCOMPARE(list.currentRow(), 1); // and the item is still selected as usual
        QTest::mouseRelease(list.viewport(), Qt::RightButton, Qt::NoModifier, second);
        QCOMPARE(leftRelease.count(), 0);

        QTest::mousePress(list.viewport(), Qt::MiddleButton, Qt::NoModifier, second);
        QTest::mouseRelease(list.viewport(), Qt::MiddleButton, Qt::NoModifier, second);
        // The one signal counted is the earlier right press, so the middle button contributed
        // nothing.
        QCOMPARE(right.count() + leftPress.count() + leftRelease.count(), 1);

        const QPoint third = list.visualItemRect(list.item(2)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, third);
        QCOMPARE(leftPress.count(), 1);
        QCOMPARE(leftRelease.count(), 1);
        QCOMPARE(list.currentRow(), 2);

        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(del.count(), 1);
        // Keys other than Delete still reach the base list: the selection moves from row 2 to row
        // 1 and no delete signal is sent.
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(del.count(), 1);
        QCOMPARE(list.currentRow(), 1);
    }

    void longPressButton()
    {
        CLongPressButton b;
        b.resize(80, 30);
        b.show();
        QSignalSpy clicked(&b, &CLongPressButton::signal_leftClicked);
        QSignalSpy longPressed(&b, &CLongPressButton::signal_leftLongPressed);
        QSignalSpy longReleased(&b, &CLongPressButton::signal_leftLongRelease);
        QSignalSpy qtClicked(&b, &QAbstractButton::clicked);

        // Released before the timer could fire: a click.
        b.setPressTime(50);
        QTest::mousePress(&b, Qt::LeftButton);
        QTest::mouseRelease(&b, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(longPressed.count(), 0);
        // Qt's own clicked signal is emitted alongside the button's short click signal.
        QCOMPARE(qtClicked.count(), 1);
        quorix::test::waitPast(120); // the stopped timer stays silent
        QCOMPARE(longPressed.count(), 0);

        // Held past a short press time: long press, then long release.
        b.setPressTime(20);
        QTest::mousePress(&b, Qt::LeftButton);
        // The 2000 ms are only an upper limit; the wait ends as soon as the signal arrives.
        QVERIFY(longPressed.wait(2000));
        QTest::mouseRelease(&b, Qt::LeftButton);
        QCOMPARE(longReleased.count(), 1);
        QCOMPARE(clicked.count(), 1);
        // Qt's clicked also follows a long press, while signal_leftClicked stays at one. Code that
        // must tell the two apart has to use the button's own signals.
        QCOMPARE(qtClicked.count(), 2);

        // A right press does not arm it.
        QTest::mousePress(&b, Qt::RightButton);
        // Longer than the 20 ms press time still set, so a wrongly started timer would have fired
        // by now.
        quorix::test::waitPast(60);
        QCOMPARE(longPressed.count(), 1);
        QTest::mouseRelease(&b, Qt::RightButton);
    }

    void gpoRadioButton_data()
    {
        QTest::addColumn<int>("choice"); // row of the menu
        QTest::addColumn<int>("action");
        // The action is not the row number: the first row, Open, sends 1 and the second, Close,
        // sends 0.
        QTest::newRow("open") << 0 << 1;
        QTest::newRow("close") << 1 << 0;
    }

    void gpoRadioButton()
    {
        QFETCH(int, choice);
        QFETCH(int, action);

        CGpoRadioButton b;
        b.setText(QStringLiteral("OUT3"));
        // The index property identifies the output and comes back as the first argument of
        // signal_action.
        b.setProperty("index", 3);
        b.show();
        QSignalSpy actions(&b, &CGpoRadioButton::signal_action);
        QSignalSpy toggled(&b, &QAbstractButton::toggled);

        QStringList texts;
        // The right press blocks while the menu is open, so the steps that operate the menu are
        // queued beforehand and run in its event loop. Capturing the locals by reference is
        // possible because they outlive that blocking call.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Leaving early avoids using a null menu; the comparison of the texts below then fails
            // and reports the problem.
            if (!menu)
                return;
            for (const QAction* a : menu->actions())
                texts << a->text();
            menu->setActiveAction(menu->actions().at(choice));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(&b, Qt::RightButton);
        QCOMPARE(texts, (QStringList {QStringLiteral("Open"), QStringLiteral("Close")}));
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(0).toInt(), 3);
        QCOMPARE(actions.at(0).at(1).toInt(), action);

        // A left click neither checks the button nor emits toggled or signal_action.
        QTest::mouseClick(&b, Qt::LeftButton); // the state follows the device, not the mouse
        QVERIFY(!b.isChecked());
        QCOMPARE(toggled.count(), 0);
        QCOMPARE(actions.count(), 1);
    }

    void gpoRadioButtonWithoutIndexOpensNoMenu()
    {
        CGpoRadioButton b;
        b.show();
        QSignalSpy actions(&b, &CGpoRadioButton::signal_action);
        QTest::mousePress(&b, Qt::RightButton); // would block in a menu if one opened
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(actions.count(), 0);
    }

    void delegateRowHeight()
    {
        QListWidget list;
        list.addItem(QStringLiteral("row"));
        QStyleOptionViewItem option;
        option.initFrom(&list);
        const QModelIndex index = list.model()->index(0, 0);
        // The plain delegate supplies the reference size, as the actual numbers depend on the font
        // and style in use.
        QStyledItemDelegate plain;
        CStyledItemDelegate delegate;
        QCOMPARE(delegate.sizeHint(option, index), plain.sizeHint(option, index));
        delegate.setRowHeight(28);
        // Setting a row height replaces the height only; the width is still the one Qt computes
        // for the contents.
        QCOMPARE(delegate.sizeHint(option, index), QSize(plain.sizeHint(option, index).width(), 28));
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created. Being declared before the
    // test object, it is also destroyed after it, so the main window held there is gone before the
    // application ends.
    CApp app(argc, argv);
    TstWindowBases test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_windowbases.moc"
