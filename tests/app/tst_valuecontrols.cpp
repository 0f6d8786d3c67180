// The value controls: filled with (text or picture, value) pairs, then read and set by value;
// only a user's choice reports a change.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/Display.h"
#include "core/utils/Theme.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CColorButton.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CDropButton.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/CTextButton.h"
#include "zurDI/ZurDirMgr.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace ostrivane;

namespace {

// Runs `action` on the first modal or popup window that appears, once it is visible.
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    // Polling happens in whichever event loop is running: whenShown returns at once, the caller
    // then blocks in a menu or a modal dialog, and the ticks arrive inside that nested loop. The
    // timer has no parent and must outlive this call, so it is on the heap and deletes itself
    // after the first hit.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, action] {
        if (QWidget* w = find(); w && w->isVisible()) {
            // Stopped before the action runs, because the action may itself process events, and a
            // further tick would then run it a second time on the same window. deleteLater instead
            // of delete keeps the timer, and with it this lambda and its captured action, alive
            // until the slot has returned.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

QString picture(const char* name)
{
    return Theme_ImagePath(QLatin1String(name));
}

// The item values of a combo box, in order.
QVariantList values(const CComboBox& box)
{
    QVariantList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemValue(i);
    return list;
}

// Chooses an item the way a user does: opens the list and clicks the row.
void userChooses(CComboBox& box, int index)
{
    box.showPopup();
    // The list is a window of its own that may take a few event loop turns to appear and to
    // vanish, hence the two waits. The click goes to the viewport, because item views take mouse
    // input there and visualRect is given in viewport coordinates.
    QAbstractItemView* view = box.view();
    QTRY_VERIFY(view->isVisible());
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_VERIFY(!view->isVisible());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first and once. A
// slot ending in _data fills the table for its namesake. Each test builds its own controls, so no
// control state passes from one to the next.
class TestValueControls : public QObject {
    Q_OBJECT

private slots:
    // The style sheet is set on the application, not on a single widget, so that controls created
    // later by the tests take it over.
    void initTestCase()
    {
        ZurDirMgr::init();
        Settings_ResetRunCaches();
        Display_Init();
        qApp->setStyleSheet(Style_LoadQss(Theme_QssPath(QStringLiteral("main.qss"))));
    }

    // ---- CComboBox ----------------------------------------------------------------------------

    void comboConstruction()
    {
        CComboBox box;
        QCOMPARE(box.focusPolicy(), Qt::NoFocus);
        // An empty combo box has the index -1, so the current value, an index past the end and a
        // negative index must each give an invalid QVariant.
        QVERIFY(!box.currentValue().isValid());
        QVERIFY(!box.itemValue(0).isValid());
        QVERIFY(!box.itemValue(-1).isValid());
    }

    void comboFillingIsSilent()
    {
        CComboBox box;
        // Both signals are watched, because adding the first item to an empty QComboBox moves the
        // index from -1 to 0, and Qt itself would report that through currentIndexChanged.
        QSignalSpy index(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
        QSignalSpy value(&box, &CComboBox::currentValue_changed);
        box.addValueItem(10, QStringLiteral("ten"));
        box.addIconItem(QIcon(picture("popupitem_arrow_check.png")), 20, QStringLiteral("twenty"));
        box.addUtf8Item(30, "\xe4\xb8\xad\xe6\x96\x87"); // "中文" in UTF-8
        box.addWideItem(40, L"wide \u5bbd");
        box.addValueItem(QStringLiteral("fifty"), 50); // the text-first spelling
        // The index goes to 3 (value 40) and the next line moves it to 1, which is why the current
        // value is 20 in the end. Replacing item 0 changes its text and icon but keeps its value,
        // so the value list still begins with 10.
        QVERIFY(box.setCurrentIndexSilently(3));
        box.setCurrentValue(20);
        box.setItemSilently(0, QIcon(), QStringLiteral("TEN"));
        QCOMPARE(index.count(), 0);
        QCOMPARE(value.count(), 0);
        QCOMPARE(values(box), (QVariantList {10, 20, 30, 40, 50}));
        QCOMPARE(box.itemText(0), QString("TEN"));
        QCOMPARE(box.itemText(2), QString::fromUtf8("中文"));
        QCOMPARE(box.itemText(3), QString::fromWCharArray(L"wide \u5bbd"));
        QCOMPARE(box.itemText(4), QString("fifty"));
        QVERIFY(!box.itemIcon(1).isNull());
        QCOMPARE(box.currentValue(), QVariant(20));
        box.clearSilently();
        QCOMPARE(box.count(), 0);
        QCOMPARE(value.count(), 0);
        QVERIFY(!box.currentValue().isValid());
    }

    void comboSetCurrentValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expectedIndex");
        // The expected indexes refer to the box filled in comboSetCurrentValue: values 1, 2, 2,
        // invalid and "x" at indexes 0 to 4. The value 2 is there twice, and the match has to be
        // index 1, not 2.
        QTest::newRow("equal data: the lowest index") << QVariant(2) << 1;
        // QVariant compares numbers by value across types, so the double 2.0 finds the int 2.
        QTest::newRow("a number of another type") << QVariant(2.0) << 1;
        QTest::newRow("a text value") << QVariant(QStringLiteral("x")) << 4;
        QTest::newRow("a value no item holds") << QVariant(7) << 0;
        // Index 3 holds an invalid value, yet asking for one does not select it: the index stays
        // 0, where adding the first item had put it.
        QTest::newRow("an invalid value") << QVariant() << 0;
    }

    void comboSetCurrentValue()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expectedIndex);
        CComboBox box;
        box.addValueItem(1, QStringLiteral("one"));
        box.addValueItem(2, QStringLiteral("two"));
        box.addValueItem(2, QStringLiteral("two again"));
        box.addValueItem(QVariant(), QStringLiteral("nothing"));
        box.addValueItem(QStringLiteral("x"), QStringLiteral("ex"));
        QSignalSpy spy(&box, &CComboBox::currentValue_changed);
        box.setCurrentValue(value);
        QCOMPARE(box.currentIndex(), expectedIndex);
        QCOMPARE(spy.count(), 0);
    }

    void comboUserChoiceEmitsOnce()
    {
        CComboBox box;
        box.addValueItem(1, QStringLiteral("one"));
        box.addValueItem(2, QStringLiteral("two"));
        // setCurrentValue does not reach an item with an invalid value, but a user can click it;
        // the signal then has to carry an invalid QVariant.
        box.addValueItem(QVariant(), QStringLiteral("nothing"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy spy(&box, &CComboBox::currentValue_changed);
        userChooses(box, 1);
        QCOMPARE(spy.count(), 1);
        // The signal's argument is itself a QVariant; value<QVariant>() gives it back whether the
        // spy stored it directly or wrapped in another one.
        QCOMPARE(spy.at(0).at(0).value<QVariant>(), QVariant(2));
        userChooses(box, 2);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!spy.at(1).at(0).value<QVariant>().isValid());
    }

    void comboWheelLeavesTheValue()
    {
        QScrollArea area;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* box = new CComboBox;
        for (int i = 0; i < 5; ++i)
            box->addValueItem(i, QString::number(i));
        box->setCurrentValue(2);
        layout->addWidget(box);
        layout->addSpacing(2000);
        area.setWidget(page);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QSignalSpy spy(box, &CComboBox::currentValue_changed);
        const QPoint pos = box->rect().center();
        // An angle delta of -120 is one notch downwards; a plain QComboBox would step from index 2
        // to 3 on it.
        QWheelEvent wheel(pos, box->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        QCOMPARE(box->currentValue(), QVariant(2));
        QCOMPARE(spy.count(), 0);
        // Ignored, so that a real wheel event goes on to the page around the box.
        QVERIFY(!wheel.isAccepted());
    }

    // ---- CDropButton --------------------------------------------------------------------------

    void dropButtonListsByValue()
    {
        CDropButton button;
        QVERIFY(button.isCheckable());
        QCOMPARE(button.popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QSignalSpy spy(&button, &CDropButton::signal_currentValueChanged);
        const QIcon first(picture("popupitem_arrow_check.png"));
        // The values are added out of order, 0, 2, 1, 3, but the menu is expected to list 0, 1, 2,
        // 3: entries are ordered by value and not by time of adding.
        for (int v : {0, 2, 1, 3})
            button.addItem(v == 0 ? first : QIcon(picture("popupitem_arrow_right.png")), v, QString());
        button.addItem(QIcon(), QVariant(), QStringLiteral("refused"));
        QCOMPARE(button.count(), 4);
        QCOMPARE(button.currentValue(), QVariant(0)); // the first item, silently
        QCOMPARE(spy.count(), 0);
        // QIcon has no comparison operator; copies of an icon share the cache key, so equal keys
        // show that this is the icon given for value 0.
        QCOMPARE(button.icon().cacheKey(), first.cacheKey());
        button.rebuildMenu();
        button.rebuildMenu(); // rebuilding does not duplicate entries or connections
        QVariantList listed;
        for (QAction* a : button.menu()->actions())
            listed << a->data();
        QCOMPARE(listed, (QVariantList {0, 1, 2, 3}));
        QVERIFY(qobject_cast<QMenu*>(button.menu()));
    }

    void dropButtonReplacesEqualValues()
    {
        CDropButton button;
        button.addItem(QIcon(), 5, QStringLiteral("five"));
        button.addItem(QIcon(), 6, QStringLiteral("six"));
        const QIcon replaced(picture("popupitem_arrow_radio.png"));
        button.addItem(replaced, 6, QStringLiteral("SIX"));
        QCOMPARE(button.count(), 2);
        QCOMPARE(button.itemIcon(6).cacheKey(), replaced.cacheKey());
        QVERIFY(button.itemIcon(7).isNull());
        QVERIFY(button.contains(5));
        QVERIFY(!button.contains(7));
        button.setCurrentValue(6);
        QCOMPARE(button.text(), QString("SIX"));
        button.setCurrentValue(7); // no entry: nothing changes
        QCOMPARE(button.currentValue(), QVariant(6));
        button.addItem(QIcon(), 8, QString());
        button.setCurrentValue(8); // an empty text leaves the text
        QCOMPARE(button.text(), QString("SIX"));
        QCOMPARE(button.currentValue(), QVariant(8));
    }

    void dropButtonMenuChoiceEmitsOnce()
    {
        CDropButton button;
        // After sorting, the menu action at position 2 is value 2, while the entry added third is
        // value 1. The click below therefore also proves that menu positions belong to the sorted
        // order.
        for (int v : {0, 2, 1, 3})
            button.addItem(QIcon(picture("popupitem_arrow_check.png")), v, QStringLiteral("item %1").arg(v));
        // Had the second rebuild left a connection from the first one, a single choice would be
        // reported twice.
        button.rebuildMenu();
        button.rebuildMenu();
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy spy(&button, &CDropButton::signal_currentValueChanged);
        QMenu* menu = button.menu();
        // Must be set up before showMenu, which does not return until the menu is closed; the
        // click inside it both chooses and closes.
        whenShown([menu] { return menu; },
                  [](QWidget* w) {
                      auto* m = static_cast<QMenu*>(w);
                      QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(m->actions().at(2)).center());
                  });
        button.showMenu();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QVariant>(), QVariant(2));
        QCOMPARE(button.currentValue(), QVariant(2));
        QCOMPARE(button.text(), QString("item 2"));
    }

    // ---- CImageButton -------------------------------------------------------------------------

    void imageButtonToggles()
    {
        CImageButton button;
        QVERIFY(button.hasScaledContents());
        QSignalSpy value(&button, &CImageButton::signal_currentValueChanged);
        QSignalSpy clicked(&button, &CImageButton::clicked);
        button.addImage(picture("popupitem_arrow_check.png"), true, QStringLiteral("on"));
        button.addImage(picture("popupitem_arrow_none.png"), false, QString());
        button.addImage(picture("popupitem_arrow_none.png"), QVariant(), QStringLiteral("refused"));
        QCOMPARE(button.count(), 2);
        QCOMPARE(button.currentValue(), QVariant(true)); // the first, silently
        QCOMPARE(button.toolTip(), QString("on"));
        QVERIFY(!button.pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(value.count(), 0);

        // Two entries make a cycle: the first left click goes from true to false, the second wraps
        // round to true, and each click gives one value signal and one clicked.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.currentValue(), QVariant(false));
        QCOMPARE(button.toolTip(), QString("on")); // an empty tooltip keeps the previous one
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.currentValue(), QVariant(true));
        QCOMPARE(value.count(), 2);
        QCOMPARE(value.at(0).at(0).value<QVariant>(), QVariant(false));
        QCOMPARE(value.at(1).at(0).value<QVariant>(), QVariant(true));
        QCOMPARE(clicked.count(), 2);

        QTest::mouseClick(&button, Qt::RightButton);
        QCOMPARE(button.currentValue(), QVariant(true));
        QCOMPARE(value.count(), 2);
        QCOMPARE(clicked.count(), 2);

        button.setCurrentValue(false); // silent
        button.setCurrentValue(42); // no entry: nothing
        QCOMPARE(button.currentValue(), QVariant(false));
        QCOMPARE(button.currentIndex(), 1);
        QCOMPARE(value.count(), 2);
    }

    void imageButtonWithoutAutoSwitch()
    {
        CImageButton button;
        button.addImage(picture("popupitem_arrow_check.png"), 1);
        button.addImage(picture("popupitem_arrow_none.png"), 2);
        // autoSwitch reads the setting that setCycleOnClick writes. Switched off, a left click
        // still emits clicked but leaves value 1 in place.
        button.setCycleOnClick(false);
        QVERIFY(!button.autoSwitch());
        QSignalSpy value(&button, &CImageButton::signal_currentValueChanged);
        QSignalSpy clicked(&button, &CImageButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.currentValue(), QVariant(1));
        QCOMPARE(value.count(), 0);
        QCOMPARE(clicked.count(), 1);
    }

    void emptyImageButtonEmitsNothing()
    {
        CImageButton button;
        QSignalSpy value(&button, &CImageButton::signal_currentValueChanged);
        QSignalSpy clicked(&button, &CImageButton::clicked);
        // With no entry to step to, the click has no effect at all: not even clicked is emitted.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(value.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button.currentValue().isValid());
        button.addImage(QStringLiteral("/no/such/picture.png"), 3); // a missing file: no picture
        QCOMPARE(button.currentValue(), QVariant(3));
        QVERIFY(button.pixmap(Qt::ReturnByValue).isNull());
    }

    // ---- CTextButton --------------------------------------------------------------------------

    void textButtonSteps()
    {
        // The text button differs from the image and drop buttons here: adding the first entry
        // leaves the current value invalid, and clicks do nothing until setCurrentValue names an
        // entry.
        CTextButton button;
        button.addItem(1, QStringLiteral("one"));
        button.addUtf8Item(2, "two");
        button.addWideItem(3, L"three");
        QVERIFY(!button.currentValue().isValid()); // adding does not make an entry current
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!button.currentValue().isValid()); // a value without entry: a click changes nothing
        QVERIFY(button.text().isEmpty());

        button.setCurrentValue(2);
        QCOMPARE(button.text(), QString("two"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(button.currentValue(), QVariant(3));
        QCOMPARE(button.text(), QString("three"));
        QTest::mouseClick(&button, Qt::LeftButton); // wraps to the first
        QCOMPARE(button.currentValue(), QVariant(1));
        QCOMPARE(button.text(), QString("one"));
        button.setCurrentValue(9);
        QCOMPARE(button.currentValue(), QVariant(1));
        button.clear();
        QCOMPARE(button.count(), 0);
        QVERIFY(!button.currentValue().isValid());
    }

    // ---- CAction ------------------------------------------------------------------------------

    void actionValue()
    {
        // hasValue is false until setValue is called; until then value() is an invalid QVariant,
        // as the third action below shows.
        CAction plain(nullptr);
        QVERIFY(!plain.hasValue());
        CAction action(QIcon(), QStringLiteral("Open"), nullptr);
        QCOMPARE(action.text(), QString("Open"));
        action.setData(QStringLiteral("data"));
        action.setValue(2);
        QVERIFY(action.hasValue());
        QCOMPARE(action.value(), QVariant(2));
        QCOMPARE(action.data(), QVariant(QStringLiteral("data"))); // separate from QAction's data
        CAction titled(QStringLiteral("Close"), nullptr);
        QCOMPARE(titled.text(), QString("Close"));
        QVERIFY(!titled.value().isValid());
    }

    // ---- CColorButton -------------------------------------------------------------------------

    void colorButtonForm()
    {
        CColorButton button;
        QCOMPARE(button.objectName(), QString("CColorButton"));
        QCOMPARE(button.size(), QSize(103, 27));
        // QRgb keeps alpha in the top byte, so 0xFF000000 is opaque black, the colour of a new
        // button.
        QCOMPARE(button.rgb(), QRgb(0xFF000000));
        QWidget* frame = button.findChild<QWidget*>("widget");
        QVERIFY(frame);
        QCOMPARE(frame->property("widget_style").toString(), QString("border"));
        QVERIFY(button.findChild<QLabel*>("btn_color"));
    }

    void colorButtonShowsItsColour()
    {
        CColorButton button;
        button.setColor(QColor(200, 30, 40));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        auto* swatch = button.findChild<QLabel*>("btn_color");
        // grab renders the label itself, so nothing lying over the window disturbs the result; the
        // centre pixel is read to stay clear of the edges.
        const QImage image = swatch->grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(200, 30, 40));
        QCOMPARE(button.rgb(), QColor(200, 30, 40).rgba());
    }

    void colorDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled keeps the colour") << false;
        QTest::newRow("accepted takes the colour") << true;
    }

    void colorDialog()
    {
        QFETCH(bool, accept);
        CColorButton button;
        button.setColor(Qt::blue);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QColor preset;
        // The handler is armed first, because the press below opens a modal dialog and comes back
        // only after that is closed. For the same reason it may write to the local preset by
        // reference. It chooses green in both rows, so the cancelled row shows that a choice made
        // and then rejected is dropped.
        whenShown([] { return QApplication::activeModalWidget(); },
                  [&preset, accept](QWidget* w) {
                      auto* dialog = qobject_cast<QColorDialog*>(w);
                      QVERIFY(dialog);
                      preset = dialog->currentColor();
                      dialog->setCurrentColor(Qt::green);
                      if (accept)
                          dialog->accept();
                      else
                          dialog->reject();
                  });
        QTest::mousePress(button.findChild<QLabel*>("btn_color"), Qt::LeftButton);
        QCOMPARE(preset, QColor(Qt::blue));
        QCOMPARE(button.color(), accept ? QColor(Qt::green) : QColor(Qt::blue));
    }
};

QUORIX_TEST_MAIN(TestValueControls)
#include "tst_valuecontrols.moc"
