// Canvas adornments and the object-list row on real widgets: the axis direction marker's
// painting; the zoom label's steps and menu; the row's pictures, name, selection look and toggles.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "widgets/controls/AxisDirection.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/IObjListRowHandler.h"
#include "widgets/controls/ImageZoomComponent.h"
#include "widgets/controls/ShapeItemWidget.h"
#include "widgets/controls/SplitWidget.h"
#include "widgets/controls/WidgetUtils.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Drives four kinds of widget through their public calls and checks what they paint, emit or hand
// on: an axis marker, a zoom label, an object-list row and a split handle. Painting is judged from
// grabbed images or icon cache keys, while clicks and keys are sent with QTest. The row tests
// build a Row, whose pointers may be used only after complete() has held, and some add a
// RecordingList, which registers itself as the list the row's buttons call. The handle test
// compares a widget that went through many changes with new ones set straight to the same state.
bool isAxisBlue(QRgb c)
{
    // The alpha limit lets half-covered edge pixels count. Blue must lead red by more than 60 but
    // green by only one, so (0, 120, 215) passes while white fails, 255 not being above 315.
    return qAlpha(c) > 60 && qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c);
}

// The object list's side of the row toggles, recording the calls.
struct RecordingList : IObjListRowHandler {
    // The row pointer is kept for comparison and never owned. The state is the flag the handler
    // received: hidden for "visible", locked for "lock".
    struct Call {
        QString what;
        ShapeItemWidget* row;
        bool state;
    };
    // Both handlers append to this one list, so the order of clicks across the two buttons can be
    // checked by index.
    QList<Call> calls;
    void onRowVisibleClicked(ShapeItemWidget* row, bool hidden) override { calls << Call {"visible", row, hidden}; }
    void onRowLockClicked(ShapeItemWidget* row, bool locked) override { calls << Call {"lock", row, locked}; }
    // Registers on construction, so where a test declares the list decides which clicks can reach
    // it.
    RecordingList() { IObjListRowHandler::setInstance(this); }
    // Clears the registration instead of restoring an earlier one, so two overlapping lists would
    // leave none registered once either is destroyed.
    ~RecordingList() override { IObjListRowHandler::setInstance(nullptr); }
};

// The window is a member and the row its child, so destroying a Row deletes the row and its
// buttons and labels. The raw pointers own nothing.
struct Row {
    QWidget window;
    ShapeItemWidget* row;
    QPushButton* eye;
    QPushButton* lock;
    QLabel* name;
    QLabel* type;
    bool exposed = false;
    Row()
    {
        // The null object handle is deliberate input: the row has to work through its setters
        // alone, and rowSelectionSwitchesPictures() checks that object() stays null.
        row = new ShapeItemWidget(QSharedPointer<InteractiveObject>(), &window);
        row->setGeometry(0, 0, 300, 35);
        // The lookups go by object name and give null when a name is changed in the row, which
        // complete() then reports.
        eye = row->findChild<QPushButton*>(QStringLiteral("btn_hidden"));
        lock = row->findChild<QPushButton*>(QStringLiteral("btn_lock"));
        name = row->findChild<QLabel*>(QStringLiteral("label_name"));
        type = row->findChild<QLabel*>(QStringLiteral("label_type"));
        window.resize(300, 35);
        window.show();
        // Stored instead of asserted, because a QVERIFY here would leave only the constructor and
        // the test would run on.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    bool complete() const { return exposed && eye && lock && name && type; }
};

// The row shows `image` of the theme on `button` when the button's icon is that picture's cached icon.
bool shows(QPushButton* button, const QString& image)
{
    // The cache key identifies a shared icon, not its pixels. The check therefore holds only while
    // Icon_ForWidget returns the same cached icon for the same button and path; an icon loaded
    // separately from the same file would have another key.
    return button->icon().cacheKey() == ostrivane::Icon_ForWidget(button, ostrivane::Theme_ImagePath(image)).cacheKey();
}

} // namespace

class TestAdornments : public QObject {
    Q_OBJECT
private slots:
    void axisDirection_data();
    void axisDirection();
    void zoomSteps_data();
    void zoomSteps();
    void zoomMenuOpensOnLeftPressOnly();
    void rowSelectionSwitchesPictures();
    void rowStatesCallNothing();
    void rowTogglesCallTheObjectList();
    void rowNameOnOneLine();
    void rowNameStyle();
    void handleDrawsItsStateAfterChanges();
};

void TestAdornments::axisDirection_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("horizontal") << 0;
    QTest::newRow("vertical") << 1;
    QTest::newRow("any other value is vertical") << 7;
}

void TestAdornments::axisDirection()
{
    QFETCH(int, orientation);
    AxisDirection marker;
    QCOMPARE(marker.objectName(), QStringLiteral("AxisDirection"));
    QCOMPARE(marker.orientation(), 0);
    marker.setOrientation(orientation);
    QCOMPARE(marker.orientation(), orientation);
    // Only 0 counts as horizontal. The value 7 must come back unchanged from orientation() and
    // still be painted as vertical.
    const bool horizontal = orientation == 0;
    marker.resize(horizontal ? QSize(300, 40) : QSize(40, 300));

    const QImage shot = marker.grab().toImage();
    const QPixmap arrow(
        ostrivane::Theme_ImagePath(horizontal ? QStringLiteral("axis_h.png") : QStringLiteral("axis_v.png")));
    QVERIFY2(!arrow.isNull(), "the theme has the axis picture");
    // The line runs along row (column) 20 over the whole length, also beyond the picture.
    for (int along : {0, 2, 150, 298}) {
        // The second point lies 10 pixels to the side of the line and must not be blue. It is
        // tested only outside the picture's rectangle, since the arrow may paint there.
        const QPoint onLine = horizontal ? QPoint(along, 20) : QPoint(20, along);
        const QPoint beside = horizontal ? QPoint(along, 30) : QPoint(30, along);
        if (!(horizontal ? QRect(25, 4, arrow.width(), arrow.height()) : QRect(5, 35, arrow.width(), arrow.height()))
                 .contains(beside))
            QVERIFY2(!isAxisBlue(shot.pixel(beside)), qPrintable(QStringLiteral("%1").arg(along)));
        QVERIFY2(isAxisBlue(shot.pixel(onLine))
                     || isAxisBlue(shot.pixel(onLine - (horizontal ? QPoint(0, 1) : QPoint(1, 0)))),
                 qPrintable(QStringLiteral("%1").arg(along)));
    }
    // The picture sits unscaled at (25, 4) or (5, 35).
    const QRect place = horizontal ? QRect(QPoint(25, 4), arrow.size()) : QRect(QPoint(5, 35), arrow.size());
    // The conversion gives every picture an alpha channel in a known format, whatever the file
    // stores.
    const QImage expected = arrow.toImage().convertToFormat(QImage::Format_ARGB32);
    int matching = 0, opaque = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Translucent edge pixels blend with what lies beneath them, so only nearly opaque
            // ones can be expected to come out blue.
            if (qAlpha(expected.pixel(x, y)) < 250)
                continue;
            ++opaque;
            if (isAxisBlue(shot.pixel(place.topLeft() + QPoint(x, y))))
                ++matching;
        }
    }
    // Without this a blank picture would pass, with 0 matching out of 0 opaque pixels.
    QVERIFY(opaque > 10);
    QCOMPARE(matching, opaque);
}

// The values pick entries from a list of steps and follow no formula: 2 gives 0.25, 7 gives 1.75,
// 9 already 3.0. Anything outside 0 to 16 falls back to 1.
void TestAdornments::zoomSteps_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("emits");
    QTest::addColumn<float>("factor");
    QTest::newRow("0: the fit scale") << QVariant(0) << true << 0.37f;
    QTest::newRow("1: actual size") << QVariant(1) << true << 1.0f;
    QTest::newRow("2: 25 %") << QVariant(2) << true << 0.25f;
    QTest::newRow("7: 175 %") << QVariant(7) << true << 1.75f;
    QTest::newRow("9: 300 %") << QVariant(9) << true << 3.0f;
    QTest::newRow("16: 1000 %") << QVariant(16) << true << 10.0f;
    QTest::newRow("17: 1") << QVariant(17) << true << 1.0f;
    QTest::newRow("negative: 1") << QVariant(-4) << true << 1.0f;
    // An invalid QVariant differs from QVariant(0), which selects the fit scale. The factor of
    // this row is not read.
    QTest::newRow("no value: nothing") << QVariant() << false << 0.0f;
}

void TestAdornments::zoomSteps()
{
    QFETCH(QVariant, value);
    QFETCH(bool, emits);
    QFETCH(float, factor);
    ImageZoomComponent zoom;
    QCOMPARE(zoom.objectName(), QStringLiteral("ImageZoomComponent"));
    // 0.37 equals none of the fixed steps, so the row for value 0 passes only if the fit scale
    // itself is reported.
    zoom.setFitScale(0.37f);
    QSignalSpy zoomed(&zoom, &ImageZoomComponent::signal_zoomAct);
    CAction* action = ImageZoomComponent::addZoomAction(
        zoom.zoomMenu(), {QString(), QStringLiteral("Step"), QStringLiteral("Tip"), 0}, &zoom, SLOT(slot_drawTool()));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Step"));
    QCOMPARE(action->toolTip(), QStringLiteral("Tip"));
    QVERIFY(zoom.zoomMenu()->actions().contains(action));
    // Replaces the 0 the action was created with; the slot has to use the value held at the moment
    // of the trigger.
    action->setValue(value);
    action->trigger();
    QCOMPARE(zoomed.count(), emits ? 1 : 0);
    if (emits)
        QCOMPARE(zoomed.at(0).at(0).toFloat(), factor);
    // A call that no action sent does nothing.
    zoom.slot_drawTool();
    // The spy still holds the emission of the trigger above, so the count must stay as it was and
    // not drop to zero.
    QCOMPARE(zoomed.count(), emits ? 1 : 0);
}

void TestAdornments::zoomMenuOpensOnLeftPressOnly()
{
    QWidget window;
    window.setGeometry(100, 100, 400, 200);
    auto* zoom = new ImageZoomComponent(&window);
    // The label sits well down and to the right in the window so that the menu has room above and
    // beside it. If the menu met a screen edge, Qt would shift it and the position check below
    // would fail.
    zoom->setGeometry(150, 120, 80, 24);
    zoom->setText(QStringLiteral("100%"));
    // The index in this list is also the action's zoom value, so "50%" at index 3 must report 0.5.
    const QStringList texts {"Fit Size", "Actual Size(100%)", "25%", "50%"};
    for (int i = 0; i < texts.size(); ++i)
        ImageZoomComponent::addZoomAction(zoom->zoomMenu(), {QString(), texts[i], QString(), i}, zoom,
                                          SLOT(slot_drawTool()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A right press opens nothing.
    bool opened = false;
    // Queued before the press, because a menu that runs its own event loop would keep mousePress
    // from returning. Closing the popup lets the test go on to its check.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    QTest::mousePress(zoom, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    quorix::test::waitPast(20);
    QVERIFY(!opened);

    // A left press opens the menu centred on the text, its bottom edge on the text's centre; the
    // chosen step is reported.
    const QRect textRect = QFontMetrics(zoom->font()).boundingRect(zoom->text());
    const QPoint anchor = zoom->mapToGlobal(textRect.center());
    QRect shownAt;
    QSignalSpy zoomed(zoom, &ImageZoomComponent::signal_zoomAct);
    QTimer::singleShot(0, [&] {
        // With no menu open this leaves shownAt invalid, which the check after the press turns
        // into a failure.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Read before the key press, which closes the menu.
        shownAt = menu->geometry();
        menu->setActiveAction(menu->actions().at(3));
        // Return triggers the active action and ends the menu, so the press that opened it can
        // finish.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mousePress(zoom, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(shownAt.isValid());
    const QSize hint = zoom->zoomMenu()->sizeHint();
    // With a size hint of 100 by 90 the top left corner lies 50 to the left of the anchor and 90
    // above it.
    QCOMPARE(shownAt.topLeft(), anchor - QPoint(hint.width() / 2, hint.height()));
    QCOMPARE(zoomed.count(), 1);
    QCOMPARE(zoomed.at(0).at(0).toFloat(), 0.5f);
}

void TestAdornments::rowSelectionSwitchesPictures()
{
    QTemporaryDir dir;
    // The selected row looks for the same name with "_white" before the extension, so both files
    // are put on disk.
    for (const char* file : {"GRAPHIC_Text.png", "GRAPHIC_Text_white.png"}) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkGray);
        QVERIFY(picture.save(dir.filePath(QLatin1String(file))));
    }
    Row r;
    QVERIFY(r.complete());
    QCOMPARE(r.row->mark(), 0);
    QVERIFY(r.row->object().isNull());
    const QString plain = dir.filePath(QStringLiteral("GRAPHIC_Text.png"));
    r.row->setIcon(plain);
    r.row->setHiddenState(false);
    r.row->setLockState(true);
    QVERIFY(shows(r.eye, QStringLiteral("visible_on.png")));
    QVERIFY(shows(r.lock, QStringLiteral("lock_select.png")));
    // The product is cut, not rounded: an em of 16 gives 12.8 and a side of 12.
    const int side = int(0.8 * ostrivane::Style_OneEmSize());
    QCOMPARE(r.eye->size(), QSize(side, side));

    r.row->isSelected(true);
    QCOMPARE(r.row->iconPath(), dir.filePath(QStringLiteral("GRAPHIC_Text_white.png")));
    QVERIFY(shows(r.eye, QStringLiteral("visible_on_white.png")));
    QVERIFY(shows(r.lock, QStringLiteral("lock_select_white.png")));
    QVERIFY(ostrivane::Style_HasClass(r.row, QStringLiteral("selected")));
    r.row->isSelected(true); // unchanged: nothing more
    // A second switch that was not ignored could add the suffix again and give
    // GRAPHIC_Text_white_white.png.
    QCOMPARE(r.row->iconPath(), dir.filePath(QStringLiteral("GRAPHIC_Text_white.png")));

    r.row->isSelected(false);
    QCOMPARE(r.row->iconPath(), plain);
    QVERIFY(shows(r.eye, QStringLiteral("visible_on.png")));
    QVERIFY(!ostrivane::Style_HasClass(r.row, QStringLiteral("selected")));
}

void TestAdornments::rowStatesCallNothing()
{
    // Declared before the row, so it is destroyed after it and stays registered for the row's
    // whole life.
    RecordingList list;
    Row r;
    QVERIFY(r.complete());
    r.row->setHiddenState(true);
    r.row->setLockState(true);
    // Checked means hidden on the eye button and locked on the lock button.
    QVERIFY(r.eye->isChecked());
    QVERIFY(r.lock->isChecked());
    QVERIFY(shows(r.eye, QStringLiteral("visible_off.png")));
    QVERIFY(r.row->hiddenState());
    // The setters move the buttons without telling the list; only clicks do that, as
    // rowTogglesCallTheObjectList() shows.
    QCOMPARE(list.calls.size(), 0);
    r.row->setHiddenState(false);
    QVERIFY(!r.eye->isChecked());
    QVERIFY(shows(r.eye, QStringLiteral("visible_on.png")));
    QCOMPARE(list.calls.size(), 0);

    r.row->setHiddenButtonVisible(false);
    // isVisible() also needs every parent to be shown. In a hidden window this check would hold
    // for the wrong reason and the last one would fail.
    QVERIFY(!r.eye->isVisible());
    r.row->setLockButtonVisible(false);
    QVERIFY(!r.lock->isVisible());
    r.row->setHiddenButtonVisible(true);
    QVERIFY(r.eye->isVisible());
}

void TestAdornments::rowTogglesCallTheObjectList()
{
    Row r;
    QVERIFY(r.complete());
    // Both buttons start unchecked, so the first click on each must report true.
    r.row->setHiddenState(false);
    r.row->setLockState(false);
    {
        // Without an object list a click changes only the button.
        QTest::mouseClick(r.eye, Qt::LeftButton);
        QVERIFY(r.eye->isChecked());
        // Undoes the click, so that the next one on the eye reports hidden again.
        r.row->setHiddenState(false);
    }
    // From here on clicks are recorded; the ones above found no list.
    RecordingList list;
    QTest::mouseClick(r.eye, Qt::LeftButton);
    QTest::mouseClick(r.lock, Qt::LeftButton);
    QTest::mouseClick(r.lock, Qt::LeftButton);
    QCOMPARE(list.calls.size(), 3);
    QCOMPARE(list.calls[0].what, QStringLiteral("visible"));
    QCOMPARE(list.calls[0].row, r.row);
    QCOMPARE(list.calls[0].state, true);
    QCOMPARE(list.calls[1].what, QStringLiteral("lock"));
    QCOMPARE(list.calls[1].state, true);
    QCOMPARE(list.calls[2].state, false);
}

void TestAdornments::rowNameOnOneLine()
{
    Row r;
    QVERIFY(r.complete());
    // Holds both a plain line feed and a carriage return pair, and neither character may reach the
    // label. The tooltip keeps them.
    const QString full = QStringLiteral("First line\nsecond\r\nthird");
    r.row->setName(full);
    QCOMPARE(r.name->toolTip(), full);
    QVERIFY(!r.row->nameText().contains(QLatin1Char('\n')));
    QVERIFY(!r.row->nameText().contains(QLatin1Char('\r')));

    const QString longName = QStringLiteral("A rather long object name that cannot fit in a narrow row at all");
    // The width is set before the name, because the shown text is cut to the width the row has.
    r.window.resize(900, 35);
    r.row->resize(900, 35);
    r.row->setName(longName);
    QCOMPARE(r.row->nameText(), longName);
    r.row->resize(160, 35); // narrowing re-elides from the full text
    QVERIFY(r.row->nameText() != longName);
    // The cut is marked at the end by the single ellipsis character, not by three dots.
    QVERIFY(r.row->nameText().endsWith(QChar(0x2026)));
    QCOMPARE(r.name->toolTip(), longName);
    r.row->resize(900, 35); // widening brings the whole name back
    QCOMPARE(r.row->nameText(), longName);

    r.row->setTypeText(QStringLiteral("Text"));
    QCOMPARE(r.type->text(), QStringLiteral("Text"));
}

void TestAdornments::rowNameStyle()
{
    Row r;
    QVERIFY(r.complete());
    QCOMPARE(r.name->styleSheet(), QString());
    r.row->setNameFont(QStringLiteral("Serif"));
    QCOMPARE(r.name->styleSheet(), QStringLiteral("QLabel {font-family:Serif;}"));
    r.row->setNameFontFamily(QString());
    // An empty family drops the property but keeps the rule, so the sheet differs from the empty
    // one of a label never styled.
    QCOMPARE(r.name->styleSheet(), QStringLiteral("QLabel {}"));
}

void TestAdornments::handleDrawsItsStateAfterChanges()
{
    // A picture that shows which way it is turned: its left half dark.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString arrow = dir.filePath(QStringLiteral("arrow.png"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The temporary painter is destroyed at the end of the statement, which finishes the painting
    // before the picture is saved.
    QPainter(&image).fillRect(0, 0, 16, 32, Qt::black);
    QVERIFY(image.save(arrow));
    const QString other = dir.filePath(QStringLiteral("other.png"));
    image.fill(Qt::blue);
    QVERIFY(image.save(other));

    // The handle as it draws after a series of changes, against a new one drawn once in the end
    // state.
    const auto drawn = [](SplitWidget& handle) {
        // A new QImage holds undefined pixels, so it is filled before rendering; otherwise equal
        // handles could compare as different.
        QImage out(handle.size(), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        handle.render(&out);
        return out;
    };
    // Sets size, icon and state once each. If the long-lived handle matches this picture, its
    // drawing depends on its present state and not on the changes that led there.
    const auto fresh = [&](const QString& icon, int expanded, const QSize& size) {
        SplitWidget handle;
        handle.resize(size);
        handle.setIcon(icon);
        handle.setExpanded(expanded);
        return drawn(handle);
    };
    SplitWidget handle;
    handle.resize(20, 240);
    handle.setIcon(arrow);
    const QImage open = drawn(handle);
    QCOMPARE(open, fresh(arrow, 1, QSize(20, 240)));
    handle.setExpanded(0);
    const QImage folded = drawn(handle);
    QVERIFY(folded != open);
    QCOMPARE(folded, fresh(arrow, 0, QSize(20, 240)));
    handle.setExpanded(1);
    QCOMPARE(drawn(handle), open);
    handle.resize(28, 240);
    QCOMPARE(drawn(handle), fresh(arrow, 1, QSize(28, 240)));
    handle.setIcon(other);
    QCOMPARE(drawn(handle), fresh(other, 1, QSize(28, 240)));

    // The pointer over the tab darkens it and shows its icon whole; another colour of the panel,
    // another tab colour.
    const auto pointAtTab = [](SplitWidget& h) {
        // As the hover watch does once the pointer is over the handle.
        h.setMouseTracking(true);
        // QApplication does not deliver a move without buttons to a widget that lacks mouse
        // tracking, hence the call before. The point is taken from the tab's present place, so the
        // handle needs its final size first.
        QMouseEvent move(QEvent::MouseMove, QPointF(h.tabRect().center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&h, &move);
    };
    const QImage plain = drawn(handle);
    pointAtTab(handle);
    const QImage pointed = drawn(handle);
    QVERIFY(pointed != plain);
    {
        SplitWidget h;
        h.resize(28, 240);
        h.setIcon(other);
        pointAtTab(h);
        // The new handle never had setExpanded() called, so this also relies on 1 being the
        // starting state.
        QCOMPARE(pointed, drawn(h));
    }
    QPalette green = handle.palette();
    green.setColor(QPalette::Window, Qt::darkGreen);
    handle.setPalette(green);
    const QImage greened = drawn(handle);
    QVERIFY(greened != pointed);
    {
        SplitWidget h;
        h.resize(28, 240);
        h.setIcon(other);
        h.setPalette(green);
        pointAtTab(h);
        // The old handle gets no second move: it must stay pointed at through the palette change.
        QCOMPARE(greened, drawn(h));
    }
    // Taller, the tab moves down with the handle's middle.
    handle.resize(28, 300);
    {
        // The old handle was last pointed at while 240 high and must keep that look at 300; the
        // new one is pointed at after its resize.
        SplitWidget h;
        h.resize(28, 300);
        h.setIcon(other);
        h.setPalette(green);
        pointAtTab(h);
        QCOMPARE(drawn(handle), drawn(h));
    }
}

QUORIX_TEST_MAIN(TestAdornments)
#include "tst_adornments.moc"
