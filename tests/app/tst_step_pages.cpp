// The property pages of the process steps: extension-axis move, delay, helix, input condition and
// output signal. Each page is shown a real canvas object of a document; what the user types and
// clicks applies at once, one undo step a change, and is read back from the document.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/AxisObject.h"
#include "canvas/items/DelayObject.h"
#include "canvas/items/HelixObject.h"
#include "canvas/items/InportObject.h"
#include "canvas/items/OutportObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "panels/properties/AxisWidget.h"
#include "panels/properties/DelayWidget.h"
#include "panels/properties/HelixWidget.h"
#include "panels/properties/InputWidget.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/OutputWidget.h"
#include "panels/settings/AxisSettingDialog.h"
#include "shape/Entities.h"
#include "shape/VirtualEntities.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/CLineEdit.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurParamMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A document on a canvas; the page under test is shown the object of one step.
struct Canvas : kit::CanvasFixture {
    // The one shape of the document (an apply replaces the entity by an edited copy).
    template <typename E> std::shared_ptr<E> only() const
    {
        // An apply must leave exactly one shape, so an empty document, a second shape or a shape
        // of another kind all give null. Callers use the result straight away, which makes this
        // fit for documents of one step; outputNoneStaysNone has two and reads the list itself.
        const ShapeList list = doc->getShapeList();
        return list.size() == 1 ? std::dynamic_pointer_cast<E>(list.front()) : nullptr;
    }
};

// Types over the field's text and confirms it with Return.
void typeInto(QLineEdit* edit, const QString& text)
{
    // The selection makes the first key replace the old text; without it the new digits would be
    // inserted into the old ones. The keys are sent to the widget itself, so callers need not wait
    // for the window to become active.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A click on a check box's or a radio button's indicator.
void clickIndicator(QAbstractButton* button)
{
    // Without a position QTest clicks the middle of the widget, which on a wide box can lie beyond
    // the label, where a click does not toggle it. Five pixels from the left edge at half height
    // hits the indicator: a box 20 high is clicked at (5, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

// Fills a whole parameter set and hands it over in one call. The units are 0 for mm, 1 for pulse
// and 2 for degree, as the rows of axisShowsTheStep_data pair them. Pass distances that a float
// holds exactly, such as 33.5 or 7.25, because the tests compare them with double values.
std::shared_ptr<AxisEntity> axisEntity(int index, uint8_t unit, float distance, bool relative, bool zero)
{
    auto e = std::make_shared<AxisEntity>("axis");
    AxisEntityParam p;
    p.axisIndex = index;
    p.unit = unit;
    p.distance = distance;
    p.relative = relative;
    p.returnToZero = zero;
    e->changeAxisParam(p);
    return e;
}

// Sets three fields and leaves the others, such as fliterTime, at their defaults, so a result can
// be compared as a whole with a condition that came back from a page. A true level means the input
// waits for high.
GpiPar gpi(bool enable, int index, bool level)
{
    GpiPar g;
    g.bEnable = enable;
    g.index = index;
    g.bLevel = level;
    return g;
}

// One step of each kind, with values of its own.
ShapePtr stepEntity(const QString& kind)
{
    // An unknown kind falls through to the output step, here and in stepPage alike, so a new kind
    // must be added to both or an entity meets the wrong page. The data rows build on these
    // values: changing one here means going through the expected results there.
    if (kind == "axis")
        return axisEntity(0, 2, 33.5f, true, false);
    if (kind == "delay") {
        auto e = std::make_shared<TimerEntity>("delay");
        e->changeTime(321);
        return e;
    }
    if (kind == "helix") {
        auto e = std::make_shared<SpiralEntity>("helix");
        e->changeOuterRingCount(7);
        return e;
    }
    // Input 1 waits for high while inputs 0 and 2 have no condition. One click in choiceApplies
    // therefore takes box 0 from partly checked to high and box 1 from high to low. The message
    // starts switched on, so its row can switch it off.
    if (kind == "input") {
        auto e = std::make_shared<InputEntity>("in");
        InputParam p;
        p.conditions = {gpi(true, 1, true)};
        p.msgEnable = true;
        p.message = "wait";
        e->changeInputParam(p);
        return e;
    }
    // Pulse is on because the page enables its time field for pulse output alone, and the time
    // rows type into that field. The edge keeps its default, which must be true: the "output edge"
    // row expects one click to turn it to 0.
    auto e = std::make_shared<OutputEntity>("out");
    OutputParam p;
    p.outputIndex = 0;
    p.pulse = true;
    p.timeMs = 40;
    e->changeOutputParam(p);
    return e;
}

// Gives back the page that matches stepEntity of the same kind. The caller owns it until it is put
// into a window; PageWindow releases it to its layout for that.
std::unique_ptr<PropWidget> stepPage(const QString& kind)
{
    if (kind == "axis")
        return std::make_unique<AxisWidget>();
    if (kind == "delay")
        return std::make_unique<DelayWidget>();
    if (kind == "helix")
        return std::make_unique<HelixWidget>();
    if (kind == "input")
        return std::make_unique<InputWidget>();
    return std::make_unique<OutputWidget>();
}

// What the document holds of the one step, field by field.
using Record = QMap<QString, QString>;

// Turns the step into text by field name, so that a test can copy the record, change one entry and
// compare the whole. A page that also altered a neighbouring field is then caught, which a check
// of the one changed value would miss.
Record storedRecord(const ShapePtr& shape)
{
    // Numbers, flags and enum values all convert to double here, so true becomes "1" and 12.5
    // becomes "12.5". QString::number keeps six significant digits by default; expected values in
    // the rows have to be written in that form, "100" and not "100.0".
    const auto n = [](double v) { return QString::number(v); };
    if (const auto a = std::dynamic_pointer_cast<AxisEntity>(shape)) {
        const AxisEntityParam& p = a->getAxisParam();
        return {{"axis", n(p.axisIndex)},
                {"unit", n(p.unit)},
                {"distance", n(double(p.distance))},
                {"relative", n(p.relative)},
                {"zero", n(p.returnToZero)}};
    }
    if (const auto d = std::dynamic_pointer_cast<TimerEntity>(shape))
        return {{"time", n(d->getTime())}};
    if (const auto h = std::dynamic_pointer_cast<SpiralEntity>(shape)) {
        return {{"mode", n(h->getDistType())},        {"direction", n(h->getDirType())},
                {"minRadius", n(h->getMinRadius())},  {"minGap", n(h->getMinDistance())},
                {"maxGap", n(h->getMaxDistance())},   {"gapStep", n(h->getDistIncreasement())},
                {"outer", n(h->getOuterRingCount())}, {"inner", n(h->getInnerRingCount())}};
    }
    if (const auto i = std::dynamic_pointer_cast<InputEntity>(shape)) {
        const InputParam& p = i->getInputParam();
        // A dash means that no condition is stored for the input, which is kept apart from "off",
        // a stored but disabled one. The input step of stepEntity reads in0 "-", in1 "high", in2
        // "-". A condition for another input, say 5, adds its own key "in5", and of two for the
        // same input the later one stays.
        Record r {{"in0", "-"}, {"in1", "-"}, {"in2", "-"}};
        for (const GpiPar& g : p.conditions)
            r.insert(QStringLiteral("in%1").arg(g.index), g.bEnable ? (g.bLevel ? "high" : "low") : "off");
        r.insert("messageOn", n(p.msgEnable));
        r.insert("message", QString::fromStdString(p.message));
        return r;
    }
    if (const auto o = std::dynamic_pointer_cast<OutputEntity>(shape)) {
        const OutputParam& p = o->getOutputParam();
        return {{"output", n(p.outputIndex)}, {"edge", n(p.edge)}, {"pulse", n(p.pulse)}, {"time", n(p.timeMs)}};
    }
    // Null and shapes of other kinds give an empty record, so the tests' check that the expected
    // key is present fails instead of comparing nothing with nothing.
    return {};
}

// A shown, active window holding one step page and a field to leave the page's fields for.
struct PageWindow {
    // The page is released from its unique_ptr because the window becomes its owner: adding it to
    // the layout makes it a child, and the window's destructor deletes it. Keeping the unique_ptr
    // as well would delete the page twice.
    explicit PageWindow(const QString& kind)
        : page(stepPage(kind).release())
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        layout->addWidget(elsewhere);
        window.show();
        // A widget has keyboard focus only while its window is the active one. Activation can take
        // a while, so the tests still wait for it before they call focus().
        QApplication::setActiveWindow(&window);
    }
    // Asks for the focus and runs the event loop until the widget has it. The result is false
    // after five seconds, so call it inside QVERIFY; going on without focus would make a Tab or a
    // click elsewhere prove nothing.
    bool focus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([w] { return w->hasFocus(); }, 5000);
    }
    // Has to stay the first member: the initializer of elsewhere takes it as parent, and members
    // are built in the order of declaration. The two pointers below own nothing, since both
    // widgets are deleted as children of the window.
    QWidget window;
    PropWidget* page;
    QLineEdit* elsewhere = new QLineEdit(&window);
};

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot named with _data, if
// there is one. The tests share a pattern: put a step on a canvas, load it into a page, note the
// undo count, act as the user, then compare the document and the count. Canvases are built before
// pages, so the pages are destroyed first.
class TstStepPages : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and every data row, also when a failed check left the test early. The
    // hook set by the axis configuration test refers to that test's local variables and must not
    // outlive them.
    void cleanup() { DialogAnswerHook::setForTests(nullptr); }

    // The panel shows each step's own page, loaded from the selected object, under the general
    // title.
    void panelShowsTheStepPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pageClass");
        QTest::newRow("axis") << "axis"
                              << "AxisWidget";
        QTest::newRow("delay") << "delay"
                               << "DelayWidget";
        QTest::newRow("helix") << "helix"
                               << "HelixWidget";
        QTest::newRow("input") << "input"
                               << "InputWidget";
        QTest::newRow("output") << "output"
                                << "OutputWidget";
    }

    void panelShowsTheStepPages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pageClass);
        Canvas canvas;
        canvas.scene->setDocument(1);
        QWidget window;
        window.resize(1000, 700);
        auto* panel = new ObjPropertyWidget(&window);
        panel->placeIn(QRect(700, 0, 300, 600), true);
        window.show();
        // The panel holds the announced scene weakly: keep a handle for the test's length.
        const DocSceneHandle handle(canvas.scene.get(), [](DocScene*) {});
        // The handle has an empty deleter because the canvas owns the scene. The panel gets its
        // scene through this announcement, so the panel is built before it and the selection comes
        // after it.
        CurrentDocScene::instance()->announce(handle);

        const ShapePtr entity = stepEntity(kind);
        const QSharedPointer<InteractiveObject> object = canvas.add(entity);
        QVERIFY(object);
        // The page is read right after this call, without running the event loop, so the panel has
        // to switch pages within the selection itself.
        canvas.scene->selectObject(object, true);
        QWidget* page = panel->currentPage();
        QVERIFY(page);
        // Compares the name of the actual class; a check by cast would also accept a class derived
        // from the expected one.
        QCOMPARE(QString(page->metaObject()->className()), pageClass);
        // Has to be the same instance, not merely a page of the same class, so that whoever asks
        // the panel for a type's page gets the one on show.
        QCOMPARE(panel->pageFor(object->type()), page);
        QCOMPARE(panel->findChild<QLabel*>("label_5")->text(),
                 QCoreApplication::translate("ObjPropertyWidget", "图形属性"));
        // One or two values set by stepEntity are enough to show that the page was loaded from
        // this object and does not just stand at its defaults. Unit 2 shows as "degree".
        if (kind == "axis") {
            QCOMPARE(page->findChild<CNumberDoubleEdit*>("edit_step")->value(), 33.5);
            QCOMPARE(page->findChild<CComboBox*>("combo_type")->currentText(), QString("degree"));
        } else if (kind == "delay") {
            QCOMPARE(page->findChild<CNumberDoubleEdit*>("edit_time")->text(), QString("321"));
        } else if (kind == "helix") {
            QCOMPARE(page->findChild<CNumberIntEdit*>("edit_outCount")->text(), QString("7"));
            QVERIFY(page->findChild<QWidget*>("widget_property")->isEnabled());
        } else if (kind == "input") {
            QCOMPARE(page->findChild<QCheckBox*>("check_in1")->checkState(), Qt::Checked);
        } else {
            QVERIFY(page->findChild<QRadioButton*>("check_out0")->isChecked());
            // Enabled because the step has pulse output; outputModeAndApply covers the disabled
            // case.
            QVERIFY(page->findChild<QWidget*>("edit_time")->isEnabled());
        }
        // CurrentDocScene is a singleton and lives on after this test, so the scene is withdrawn
        // before the canvas goes. Deleting the panel then also takes it out of its parent window,
        // which will not delete it again.
        CurrentDocScene::instance()->announce(DocSceneHandle());
        delete panel;
    }

    // ---- Every page: a change applies at once --------------------------------------------------

    // A value typed into a page's field and confirmed (Return, Tab, a click elsewhere) reaches the
    // step as one undo step and shows when the step is selected again; confirming it once more
    // adds no step, and neither does a value typed as it was. A whole-number field rounds a typed
    // fraction.
    void typedValueApplies_data()
    {
        // The values of a row are streamed in the order of these columns. Key and value name one
        // entry of storedRecord, while shown is the text in the field, which may be formatted
        // differently: a distance is stored as "12.5" and shown as "12.500".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("confirm"); // Return, Tab or click
        QTest::addColumn<QString>("key"); // the stored field that changes; empty: none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // the field's text when the step is selected again
        QTest::newRow("delay, Return") << "delay"
                                       << "edit_time"
                                       << "250"
                                       << "Return"
                                       << "time"
                                       << "250"
                                       << "250";
        QTest::newRow("delay, Tab") << "delay"
                                    << "edit_time"
                                    << "250"
                                    << "Tab"
                                    << "time"
                                    << "250"
                                    << "250";
        QTest::newRow("delay, click elsewhere") << "delay"
                                                << "edit_time"
                                                << "250"
                                                << "click"
                                                << "time"
                                                << "250"
                                                << "250";
        // Typed by the user, 99.9 is rounded to 100. The same text set by the program is cut to
        // 99, as delayShowsAndStores checks, so the rounding belongs to the confirmation of typed
        // input and not to the apply.
        QTest::newRow("delay, fraction rounded") << "delay"
                                                 << "edit_time"
                                                 << "99.9"
                                                 << "Return"
                                                 << "time"
                                                 << "100"
                                                 << "100";
        // 321 is the time stepEntity gives the step. The empty key leaves the expected record as
        // it was and the expected number of new undo steps at zero.
        QTest::newRow("delay, typed as it was") << "delay"
                                                << "edit_time"
                                                << "321"
                                                << "Return"
                                                << ""
                                                << ""
                                                << "321";
        // The distance field shows three decimals. 12.5 and -4.25 are exact as float, so the
        // stored text has no rounding noise.
        QTest::newRow("axis distance, Return") << "axis"
                                               << "edit_step"
                                               << "12.5"
                                               << "Return"
                                               << "distance"
                                               << "12.5"
                                               << "12.500";
        QTest::newRow("axis distance, Tab") << "axis"
                                            << "edit_step"
                                            << "-4.25"
                                            << "Tab"
                                            << "distance"
                                            << "-4.25"
                                            << "-4.250";
        QTest::newRow("helix radius") << "helix"
                                      << "edit_minRadius"
                                      << "1.25"
                                      << "Return"
                                      << "minRadius"
                                      << "1.25"
                                      << "1.25";
        // The helix gap field shows two decimals, so 0.5 comes back as "0.50", while the record
        // has "0.5".
        QTest::newRow("helix pitch, Tab") << "helix"
                                          << "edit_minGap"
                                          << "0.5"
                                          << "Tab"
                                          << "minGap"
                                          << "0.5"
                                          << "0.50";
        QTest::newRow("helix outer rings") << "helix"
                                           << "edit_outCount"
                                           << "9"
                                           << "Return"
                                           << "outer"
                                           << "9"
                                           << "9";
        // A whole-number field too rounds what is typed: 3.6 becomes 4. Leaving the field by a
        // click has to round just as Return does.
        QTest::newRow("helix inner rings, fraction rounded") << "helix"
                                                             << "edit_inCount"
                                                             << "3.6"
                                                             << "click"
                                                             << "inner"
                                                             << "4"
                                                             << "4";
        QTest::newRow("input message") << "input"
                                       << "edit_msg"
                                       << "load"
                                       << "Return"
                                       << "message"
                                       << "load"
                                       << "load";
        QTest::newRow("input message, click elsewhere") << "input"
                                                        << "edit_msg"
                                                        << "load"
                                                        << "click"
                                                        << "message"
                                                        << "load"
                                                        << "load";
        // The field takes input because the step has pulse output. Both output rows type a time
        // other than the 40 the step starts with, so there is a change to record.
        QTest::newRow("output time") << "output"
                                     << "edit_time"
                                     << "50"
                                     << "Return"
                                     << "time"
                                     << "50"
                                     << "50";
        QTest::newRow("output time, Tab") << "output"
                                          << "edit_time"
                                          << "75"
                                          << "Tab"
                                          << "time"
                                          << "75"
                                          << "75";
    }

    void typedValueApplies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, confirm);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Canvas canvas;
        PageWindow w(kind);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.page->setObject(canvas.add(stepEntity(kind)));
        // Starts from what the document holds and replaces one entry, so every other field is
        // expected to stay. For the first delay row {"time": "321"} becomes {"time": "250"}.
        Record expected = storedRecord(canvas.doc->getShapeList().front());
        if (!key.isEmpty()) {
            QVERIFY2(expected.contains(key), qPrintable(key));
            expected.insert(key, value);
        }
        // Counted after the object was added, so the comparisons below do not depend on what
        // adding it does to the undo history.
        const int steps = canvas.undoSteps();

        // Looked up by the common base class, so the same code drives number fields and the
        // message field.
        auto* edit = w.page->findChild<QLineEdit*>(field);
        QVERIFY2(edit && edit->isEnabled(), qPrintable(field));
        // Tab and the click confirm by taking the focus away, so the field must really have it
        // first.
        QVERIFY(w.focus(edit));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (confirm == "Return")
            QTest::keyClick(edit, Qt::Key_Return);
        else if (confirm == "Tab")
            QTest::keyClick(edit, Qt::Key_Tab);
        else
            QTest::mouseClick(w.elsewhere, Qt::LeftButton);
        // Return need not move the focus, so that case passes at once. For Tab and the click the
        // loop waits until the field has lost the focus, since the value is applied on leaving it
        // and would be read too early otherwise.
        QTRY_VERIFY(!edit->hasFocus() || confirm == "Return");
        QCOMPARE(storedRecord(canvas.doc->getShapeList().front()), expected);
        // One step for a real change, none for the row that types the old value.
        QCOMPARE(canvas.undoSteps(), steps + (key.isEmpty() ? 0 : 1));

        // Confirmed again, and left: nothing more.
        QVERIFY(w.focus(edit));
        // Return and then leaving the field are two chances to apply the same value again. A page
        // that applied without comparing with the stored step would add an undo step here.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(w.focus(w.elsewhere));
        QCOMPARE(canvas.undoSteps(), steps + (key.isEmpty() ? 0 : 1));

        // Stands for deselecting and selecting the step again. The object is looked up anew
        // because the apply replaced the entity by a copy. Loading rewrites the field, so the text
        // compared is what the document gives and not what was typed.
        w.page->clear();
        w.page->setObject(canvas.object(canvas.doc->getShapeList().front()));
        QCOMPARE(edit->text(), shown);
    }

    // A box, a radio button, the unit list or an image button changed by the user applies at once
    // as one undo step.
    void choiceApplies_data()
    {
        // Value is what the record holds after a single action on the control, starting from the
        // step stepEntity builds. A row whose value equalled the starting one would fail, as one
        // undo step is expected.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("axis relative off") << "axis"
                                           << "check_relative"
                                           << "relative"
                                           << "0";
        QTest::newRow("axis return to zero") << "axis"
                                             << "check_zeroEnable"
                                             << "zero"
                                             << "1";
        // The step starts at unit 2, degree, and one press of the Down key moves to the next entry
        // of the list, pulse, which is unit 1. The row therefore also depends on the order of the
        // entries.
        QTest::newRow("axis unit, arrow key") << "axis"
                                              << "combo_type"
                                              << "unit"
                                              << "1";
        QTest::newRow("helix increasing pitch") << "helix"
                                                << "radio_scaleUp"
                                                << "mode"
                                                << "1";
        QTest::newRow("helix decreasing pitch") << "helix"
                                                << "radio_scaleDown"
                                                << "mode"
                                                << "2";
        QTest::newRow("helix outside in") << "helix"
                                          << "radio_outsideToIn"
                                          << "direction"
                                          << "1";
        QTest::newRow("input 0 to high") << "input"
                                         << "check_in0"
                                         << "in0"
                                         << "high";
        QTest::newRow("input 1 to low") << "input"
                                        << "check_in1"
                                        << "in1"
                                        << "low";
        QTest::newRow("input message off") << "input"
                                           << "group_mesEnable"
                                           << "messageOn"
                                           << "0";
        QTest::newRow("output 1") << "output"
                                  << "check_out1"
                                  << "output"
                                  << "1";
        // The image buttons toggle, so one click turns a flag that was true into 0. The edge is
        // true by default, and pulse is switched on by stepEntity.
        QTest::newRow("output edge") << "output"
                                     << "btn_edge"
                                     << "edge"
                                     << "0";
        QTest::newRow("output level") << "output"
                                      << "btn_mode"
                                      << "pulse"
                                      << "0";
    }

    void choiceApplies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, value);
        Canvas canvas;
        PageWindow w(kind);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.page->setObject(canvas.add(stepEntity(kind)));
        Record expected = storedRecord(canvas.doc->getShapeList().front());
        QVERIFY2(expected.contains(key), qPrintable(key));
        expected.insert(key, value);
        const int steps = canvas.undoSteps();

        QWidget* widget = w.page->findChild<QWidget*>(control);
        QVERIFY2(widget && widget->isEnabled(), qPrintable(control));
        // The kind of widget decides how a user would change it. A list takes the Down key and
        // needs the focus for it; a button is clicked on its indicator; whatever fits none of the
        // three types is clicked in the middle.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QVERIFY(w.focus(combo));
            QTest::keyClick(combo, Qt::Key_Down);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // A checkable group box toggles when Space is pressed while it has the focus, which
            // spares the test from finding out where the style draws the check box.
            QVERIFY(w.focus(group));
            QTest::keyClick(group, Qt::Key_Space); // its check box
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            clickIndicator(button);
        } else {
            QTest::mouseClick(widget, Qt::LeftButton);
        }
        QCOMPARE(storedRecord(canvas.doc->getShapeList().front()), expected);
        // Exactly one more: a control that signalled its change twice, or a radio button that
        // applied for the button going off as well as for the one going on, would show here.
        QCOMPARE(canvas.undoSteps(), steps + 1);
    }

    // ---- Axis page ------------------------------------------------------------------------------

    void axisShowsTheStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("zero");
        // The stored index counts from 0 and the button's name from 1, so index 0 belongs to
        // radio_axis1. The last row has index 1, for which that button must be off.
        QTest::newRow("mm, axis 1") << 0 << 0 << "mm" << true << false;
        QTest::newRow("pulses") << 0 << 1 << "pulse" << false << true;
        QTest::newRow("degrees") << 0 << 2 << "degree" << true << true;
        QTest::newRow("another axis") << 1 << 2 << "degree" << false << false;
    }

    void axisShowsTheStep()
    {
        QFETCH(int, index);
        QFETCH(int, unit);
        QFETCH(QString, unitText);
        QFETCH(bool, relative);
        QFETCH(bool, zero);
        Canvas canvas;
        AxisWidget page;
        // Checked beforehand so that the row with another axis proves something: loading it has to
        // take the mark away again.
        page.findChild<QRadioButton*>("radio_axis1")->setChecked(true);
        page.setObject(canvas.add(axisEntity(index, uint8_t(unit), 7.25f, relative, zero)));
        QCOMPARE(page.findChild<QRadioButton*>("radio_axis1")->isChecked(), index == 0);
        QCOMPARE(page.findChild<CComboBox*>("combo_type")->currentText(), unitText);
        QCOMPARE(page.findChild<QCheckBox*>("check_relative")->isChecked(), relative);
        QCOMPARE(page.findChild<QCheckBox*>("check_zeroEnable")->isChecked(), zero);
        QCOMPARE(page.findChild<CNumberDoubleEdit*>("edit_step")->value(), 7.25);
    }

    // Each change is one undo step, and the step moves axis 0.
    void axisApply()
    {
        Canvas canvas;
        AxisWidget page;
        page.show();
        // The step starts on axis 1, yet after the first edit axis 0 is stored. The page writes
        // the axis together with the distance, so both changes share one undo step.
        page.setObject(canvas.add(axisEntity(1, 0, 1.0f, true, false)));
        const int steps = canvas.undoSteps();
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_step"), "12.5");
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QCOMPARE(canvas.only<AxisEntity>()->getAxisParam().distance, 12.5f);
        QCOMPARE(canvas.only<AxisEntity>()->getAxisParam().axisIndex, 0);
        clickIndicator(page.findChild<QCheckBox*>("check_zeroEnable"));
        QCOMPARE(canvas.undoSteps(), steps + 2);

        auto* combo = page.findChild<CComboBox*>("combo_type");
        // Changing the index from the program applies as well, so the page reacts to the change of
        // index and not just to the user's choice. Looking the text up keeps the test independent
        // of the entry's position.
        combo->setCurrentIndex(combo->findText("pulse"));
        QCOMPARE(canvas.undoSteps(), steps + 3);
        page.applyToObject(); // nothing left to apply
        QCOMPARE(canvas.undoSteps(), steps + 3);
        // Read after all three edits, to show that each apply kept the results of the earlier
        // ones: 12.5, pulse, and return to zero switched on.
        const AxisEntityParam p = canvas.only<AxisEntity>()->getAxisParam();
        QCOMPARE(p.distance, 12.5f);
        QCOMPARE(int(p.unit), 1);
        QCOMPARE(p.axisIndex, 0);
        QCOMPARE(p.returnToZero, true);
        QCOMPARE(p.relative, true);

        // Without an object the page keeps its values and applies nothing.
        page.clear();
        // Both ways to an apply are tried, the confirmed field and a direct call to on_edit. The
        // document has to keep 12.5 while the field keeps the 3 the user typed.
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_step"), "3");
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 3);
        QCOMPARE(canvas.only<AxisEntity>()->getAxisParam().distance, 12.5f);
        QCOMPARE(page.findChild<CNumberDoubleEdit*>("edit_step")->value(), 3.0);
    }

    // The configuration button edits a copy of set 0 and hands it back only when confirmed, in
    // memory: the parameter file is not written.
    void axisConfigurationChangesSetZeroOnlyWhenConfirmed_data()
    {
        // The number is what the hook returns as the answer to the dialog: 0 stands for cancel, 1
        // for confirm.
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << 0;
        QTest::newRow("confirm") << 1;
    }

    void axisConfigurationChangesSetZeroOnlyWhenConfirmed()
    {
        QFETCH(int, answer);
        ZurParamMgr* params = ZurParamMgr::instance();
        // This copy is both the reference for the comparisons and what the last line puts back.
        // The parameters live in a singleton, so a changed set 0 would reach the tests that
        // follow.
        const ZurParam before = params->getZurParam(0);
        const QString file = quorix::test::configDir() + QStringLiteral("/lcsparam.cfg");
        // The file may be missing, which is a valid start. Its presence and its bytes are both
        // compared later, so creating, deleting or rewriting it would each be noticed.
        const bool fileExisted = QFile::exists(file);
        QByteArray fileBytes;
        if (fileExisted) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            fileBytes = f.readAll();
        }

        AxisWidget page;
        QStringList seen;
        // The hook is called inside the button's click and stands in for the user, so the dialog
        // needs no one to close it. Capturing the local variables by reference works because they
        // are alive for all of that time.
        DialogAnswerHook::setForTests([&](const BoxRequest& request) {
            // Any other box is answered with 0 and leaves no trace in seen.
            auto* dialog = qobject_cast<AxisSettingDialog*>(request.box);
            if (!dialog)
                return 0;
            seen << dialog->windowTitle();
            // The dialog got set 0; what the user changes in it stands for the pages' edits.
            if (dialog->getParam() != before)
                seen << "not a copy of set 0";
            // The edit is made for both answers. In the cancel row it shows that the dialog works
            // on its own copy: its value has changed, and set 0 must still have the old one.
            ZurParam edited = dialog->getParam();
            edited.partTotal = before.partTotal + 7;
            dialog->setParam(edited);
            return answer;
        });
        page.findChild<QPushButton*>("btn_axisSet")->click();
        DialogAnswerHook::setForTests(nullptr);

        // The exact list says three things at once: the dialog opened, it opened once, and it was
        // given set 0, because a mismatch would have added a second entry.
        QCOMPARE(seen, QStringList {AxisSettingDialog::tr("扩展轴配置")});
        // With a partTotal of 3 before, confirming gives 10 and cancelling leaves 3.
        QCOMPARE(params->getZurParam(0).partTotal, answer ? before.partTotal + 7 : before.partTotal);
        QCOMPARE(QFile::exists(file), fileExisted);
        if (fileExisted) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), fileBytes);
        }
        params->setZurParam(before, 0);
    }

    // ---- Delay page -----------------------------------------------------------------------------

    void delayShowsAndStores()
    {
        Canvas canvas;
        DelayWidget page;
        page.show();
        auto e = std::make_shared<TimerEntity>("delay");
        e->changeTime(10);
        page.setObject(canvas.add(e));
        auto* edit = page.findChild<CNumberDoubleEdit*>("edit_time");
        QCOMPARE(edit->text(), QString("10"));
        const int steps = canvas.undoSteps();
        typeInto(edit, "250");
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QCOMPARE(canvas.only<TimerEntity>()->getTime(), 250u);
        // A direct apply with the stored value in the field must not add an undo step.
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        // Whole milliseconds: a fraction put in the field by the program is cut, not rounded.
        page.setObject(canvas.scene->objectOf(canvas.only<TimerEntity>().get()));
        // Text set by the program does not pass through the confirmation that rounds typed input,
        // so applyToObject meets the fraction itself: 99.9 is stored as 99.
        edit->setText("99.9");
        page.applyToObject();
        QCOMPARE(canvas.only<TimerEntity>()->getTime(), 99u);
    }

    // ---- Helix page -----------------------------------------------------------------------------

    void helixPitchModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("pitchFieldsEnabled");
        // The flag tells whether the fields for the largest gap and the gap step can be edited;
        // with equal pitch they are disabled.
        QTest::newRow("equal") << 0 << "radio_equal" << false;
        QTest::newRow("increasing") << 1 << "radio_scaleUp" << true;
        QTest::newRow("decreasing") << 2 << "radio_scaleDown" << true;
    }

    void helixPitchModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, radio);
        QFETCH(bool, pitchFieldsEnabled);
        Canvas canvas;
        HelixWidget page;
        // A page that has not been given an object yet is disabled, the same state clear() brings
        // back further down.
        QVERIFY(!page.findChild<QWidget*>("widget_property")->isEnabled());
        auto e = std::make_shared<SpiralEntity>("helix");
        // The setters report through their result whether they took the value. Checking it here
        // keeps a refused value from looking like a page that loaded wrongly.
        QCOMPARE(e->changeDistType(SpiralDistType(mode)), kErrSuccess);
        QCOMPARE(e->changeDirType(SpiralDirType(1)), kErrSuccess);
        page.setObject(canvas.add(e));
        QVERIFY(page.findChild<QWidget*>("widget_property")->isEnabled());
        QVERIFY(page.findChild<QRadioButton*>(radio)->isChecked());
        QVERIFY(page.findChild<QRadioButton*>("radio_outsideToIn")->isChecked());
        QCOMPARE(page.findChild<QWidget*>("edit_maxGap")->isEnabled(), pitchFieldsEnabled);
        QCOMPARE(page.findChild<QWidget*>("edit_gapStep")->isEnabled(), pitchFieldsEnabled);
        // Cleared by the dock: the last values stay on show, disabled.
        page.clear();
        QVERIFY(!page.findChild<QWidget*>("widget_property")->isEnabled());
        QVERIFY(page.findChild<QRadioButton*>(radio)->isChecked());
    }

    // An apply writes every field as one undo step and shows the result; ring counts are 8-bit
    // fields, so 300 becomes 255 (shown and stored), and coefficients stay at 0.001 or above.
    void helixApply()
    {
        Canvas canvas;
        HelixWidget page;
        page.show();
        auto e = std::make_shared<SpiralEntity>("helix");
        // The entity accepts a radius below the page's minimum. The field is never typed into, yet
        // 0.001 is stored in the end, because an apply writes all fields and raises this one on
        // the way. That adds no undo step of its own.
        QCOMPARE(e->changeMinRadius(0.0005), kErrSuccess);
        // Starts outside in, so that the click on inside to out below is a real change and counts
        // as a step.
        QCOMPARE(e->changeDirType(SpiralDirType(1)), kErrSuccess);
        page.setObject(canvas.add(e));
        const int steps = canvas.undoSteps();
        // Choosing a mode applies it at once and enables its fields; each choice is one step.
        clickIndicator(page.findChild<QRadioButton*>("radio_scaleUp"));
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QVERIFY(page.findChild<QWidget*>("edit_maxGap")->isEnabled());
        clickIndicator(page.findChild<QRadioButton*>("radio_insideToOut"));
        QCOMPARE(canvas.undoSteps(), steps + 2);
        // Loaded again from the entity that took the old one's place. Loading must not count as a
        // change; the total of seven further down would be off otherwise.
        page.setObject(canvas.scene->objectOf(canvas.only<SpiralEntity>().get()));
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_minGap"), "0.5");
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_maxGap"), "2.25");
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_gapStep"), "0.75");
        auto* outer = page.findChild<CNumberIntEdit*>("edit_outCount");
        // 300 does not fit in 8 bits and would wrap to 44 if it were just cut off. The page limits
        // it to 255 instead.
        typeInto(outer, "300");
        typeInto(page.findChild<CNumberIntEdit*>("edit_inCount"), "4");
        // Two choices and five typed fields make seven steps.
        QCOMPARE(canvas.undoSteps(), steps + 7);
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 7);
        // The shared pointer keeps this entity alive while its address is used below to find its
        // object again.
        const auto s = canvas.only<SpiralEntity>();
        QVERIFY(s);
        QCOMPARE(int(s->getDistType()), 1);
        QCOMPARE(int(s->getDirType()), 0);
        QCOMPARE(s->getMinRadius(), 0.001);
        QCOMPARE(s->getMinDistance(), 0.5);
        QCOMPARE(s->getMaxDistance(), 2.25);
        QCOMPARE(s->getDistIncreasement(), 0.75);
        QCOMPARE(int(s->getOuterRingCount()), 255);
        QCOMPARE(int(s->getInnerRingCount()), 4);
        // The field has to show the limited value as well, or the user would go on seeing 300
        // while 255 is stored.
        QCOMPARE(outer->text(), QString("255"));
        QVERIFY(page.findChild<QWidget*>("edit_maxGap")->isEnabled());

        // The decreasing pitch is stored too and shown again when the page is reopened.
        page.setObject(canvas.scene->objectOf(s.get()));
        clickIndicator(page.findChild<QRadioButton*>("radio_scaleDown"));
        QCOMPARE(canvas.undoSteps(), steps + 8);
        QCOMPARE(int(canvas.only<SpiralEntity>()->getDistType()), 2);
        // Clearing leaves the old values on show, so it is the load that follows which has to set
        // the button from the stored mode.
        page.clear();
        page.setObject(canvas.scene->objectOf(canvas.only<SpiralEntity>().get()));
        QVERIFY(page.findChild<QRadioButton*>("radio_scaleDown")->isChecked());
    }

    // ---- Input page -----------------------------------------------------------------------------

    // Box state to condition: partly checked takes no part, checked waits for high, unchecked for
    // low; the result lists inputs 0, 1, 2 in order. The boxes are clicked (partly checked, checked,
    // unchecked, partly checked again), each click one undo step.
    void inputBoxesToConditions_data()
    {
        QTest::addColumn<QList<int>>("states"); // Qt::CheckState of inputs 0, 1, 2
        QTest::addColumn<QList<int>>("expected"); // (index, level) pairs
        const int P = Qt::PartiallyChecked, C = Qt::Checked, U = Qt::Unchecked;
        QTest::newRow("none") << QList<int> {P, P, P} << QList<int> {};
        // The expected list is flat, two numbers a condition: {0, 1} means input 0 with level 1,
        // which is high. Partly checked boxes contribute nothing.
        QTest::newRow("input 0 high") << QList<int> {C, P, P} << QList<int> {0, 1};
        QTest::newRow("input 1 low") << QList<int> {P, U, P} << QList<int> {1, 0};
        // Unchecked, checked, unchecked gives the pairs (0, 0), (1, 1) and (2, 0), listed by
        // input.
        QTest::newRow("all three") << QList<int> {U, C, U} << QList<int> {0, 0, 1, 1, 2, 0};
    }

    void inputBoxesToConditions()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, expected);
        Canvas canvas;
        InputWidget page;
        page.show();
        // A new input step has no conditions, so the three boxes start partly checked and the
        // first row needs no click.
        page.setObject(canvas.add(std::make_shared<InputEntity>("in")));
        const int steps = canvas.undoSteps();
        const char* names[] = {"check_in0", "check_in1", "check_in2"};
        int clicks = 0;
        for (int i = 0; i < 3; ++i) {
            auto* box = page.findChild<QCheckBox*>(names[i]);
            // Without the third state a box could not say that its input takes no part.
            QVERIFY(box->isEnabled() && box->isTristate());
            // From partly checked, one click gives checked and a second one unchecked, so the row
            // with all three inputs takes 2 + 1 + 2 = 5 clicks. The limit ends the loop if a box
            // does not react.
            while (box->checkState() != Qt::CheckState(states[i])) {
                clickIndicator(box);
                QVERIFY(++clicks < 10);
            }
        }
        // The states passed on the way are applied too: a box clicked twice to reach unchecked
        // leaves two undo steps, the first of them for high.
        QCOMPARE(canvas.undoSteps(), steps + clicks);
        page.applyToObject(); // nothing left to apply
        QCOMPARE(canvas.undoSteps(), steps + clicks);
        const std::vector<GpiPar> got = canvas.only<InputEntity>()->getInputParam().conditions;
        // Two numbers a condition, so three conditions match a list of six. Checking this first
        // keeps the indexes in the loop within the expected list.
        QCOMPARE(int(got.size()) * 2, expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QVERIFY(got[i].bEnable);
            // Condition i has its input at 2i and its level at 2i + 1: for i = 1 these are the
            // third and the fourth number.
            QCOMPARE(got[i].index, expected[int(2 * i)]);
            QCOMPARE(int(got[i].bLevel), expected[int(2 * i + 1)]);
            // The page has no say in this field, so a condition it creates must carry the default.
            QCOMPARE(got[i].fliterTime, GpiPar().fliterTime);
        }
    }

    // What the page shows of stored conditions, and what an apply keeps of them.
    void inputShowsAndDrops()
    {
        Canvas canvas;
        InputWidget page;
        auto e = std::make_shared<InputEntity>("in");
        InputParam p;
        // Input 5 cannot be shown; a disabled entry is not shown; the later entry for input 2 wins.
        p.conditions = {gpi(true, 5, true), gpi(false, 1, true), gpi(true, 2, true), gpi(true, 2, false)};
        p.msgEnable = true;
        p.message = "请放料 ✓";
        e->changeInputParam(p);
        page.setObject(canvas.add(e));
        // Input 0 has no entry and input 1 a disabled one; both look the same on the page, as
        // inputs that take no part.
        QCOMPARE(page.findChild<QCheckBox*>("check_in0")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page.findChild<QCheckBox*>("check_in1")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page.findChild<QCheckBox*>("check_in2")->checkState(), Qt::Unchecked);
        QVERIFY(page.findChild<QGroupBox*>("group_mesEnable")->isChecked());
        // The stored message is a std::string in UTF-8. The Chinese text and the check mark show
        // that it is decoded as such on loading, and the comparison after the apply shows that it
        // is encoded back unchanged.
        QCOMPARE(page.findChild<CLineEdit*>("edit_msg")->text(), QString::fromUtf8("请放料 ✓"));
        // The boxes for the further inputs are there but cannot be used; a condition can be set
        // for the first three alone.
        for (int i = 4; i <= 16; ++i)
            QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("checkBox_%1").arg(i))->isEnabled());

        // Nothing was edited, yet this apply writes, because what the boxes express differs from
        // what is stored. Of the four conditions one is left, input 2 waiting for low.
        page.on_edit();
        const InputParam stored = canvas.only<InputEntity>()->getInputParam();
        QCOMPARE(int(stored.conditions.size()), 1);
        QCOMPARE(stored.conditions[0], gpi(true, 2, false));
        QCOMPARE(stored.message, std::string("请放料 ✓"));
        QVERIFY(stored.msgEnable);
    }

    // Empty conditions applied unchanged stay empty; the message switch and text go through.
    void inputEmptyStaysEmpty()
    {
        Canvas canvas;
        InputWidget page;
        page.setObject(canvas.add(std::make_shared<InputEntity>("in")));
        // All three boxes have to be partly checked, since an unchecked one would be stored as a
        // condition waiting for low.
        for (const char* name : {"check_in0", "check_in1", "check_in2"})
            QCOMPARE(page.findChild<QCheckBox*>(name)->checkState(), Qt::PartiallyChecked);
        page.findChild<QGroupBox*>("group_mesEnable")->setChecked(true);
        page.findChild<CLineEdit*>("edit_msg")->setText("wait");
        // Setting the text from the program does not send the signal of a finished edit, so the
        // apply is called directly.
        page.on_edit();
        const InputParam stored = canvas.only<InputEntity>()->getInputParam();
        QVERIFY(stored.conditions.empty());
        QVERIFY(stored.msgEnable);
        QCOMPARE(stored.message, std::string("wait"));
    }

    // ---- Output page ----------------------------------------------------------------------------

    void outputNoneStaysNone()
    {
        Canvas canvas;
        OutputWidget page;
        auto e = std::make_shared<OutputEntity>("out");
        OutputParam p;
        // The first object has an output chosen, so that loading the second one has a mark to
        // remove.
        p.outputIndex = 1;
        e->changeOutputParam(p);
        page.setObject(canvas.add(e));
        QVERIFY(page.findChild<QRadioButton*>("check_out1")->isChecked());
        // The next object has none chosen: the board shows none.
        auto none = std::make_shared<OutputEntity>("none");
        // A checked button in an exclusive group ignores being unchecked in the usual way, so
        // showing none after output 1 is a case of its own for the page.
        page.setObject(canvas.add(none));
        QVERIFY(!page.findChild<QRadioButton*>("check_out0")->isChecked());
        QVERIFY(!page.findChild<QRadioButton*>("check_out1")->isChecked());
        // An apply (of another change) with no output chosen stores -1.
        page.show();
        const int steps = canvas.undoSteps();
        // The edge is changed because an apply without any change would write nothing, and the
        // stored output could not be checked.
        QTest::mouseClick(page.findChild<CImageButton*>("btn_edge"), Qt::LeftButton);
        QCOMPARE(canvas.undoSteps(), steps + 1);
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        // The document now has two steps, for which only() gives null. The step without an output
        // was added last and is taken from the end of the list.
        const ShapeList list = canvas.doc->getShapeList();
        const OutputParam stored = std::dynamic_pointer_cast<OutputEntity>(list.back())->getOutputParam();
        QCOMPARE(stored.outputIndex, -1);
        QCOMPARE(stored.edge, false);
        // The buttons beyond the first two outputs are on the page but cannot be chosen.
        QVERIFY(!page.findChild<QRadioButton*>("radioButton")->isEnabled());
        for (int i = 4; i <= 16; ++i)
            QVERIFY(!page.findChild<QRadioButton*>(QStringLiteral("radioButton_%1").arg(i))->isEnabled());
    }

    // The pulse/level button shows its state and applies at once; output 1, pulse and 50 ms
    // applied store {1, edge, pulse, 50}, and switching pulse off afterwards keeps output 1.
    void outputModeAndApply()
    {
        Canvas canvas;
        OutputWidget page;
        page.show();
        auto e = std::make_shared<OutputEntity>("out");
        OutputParam p;
        // Edge and pulse start false, so the check of the loaded buttons cannot pass on an edge
        // default of true, and the time field has to start disabled.
        p.edge = false;
        p.pulse = false;
        p.timeMs = 100;
        e->changeOutputParam(p);
        page.setObject(canvas.add(e));
        auto* mode = page.findChild<CImageButton*>("btn_mode");
        auto* edge = page.findChild<CImageButton*>("btn_edge");
        auto* time = page.findChild<CNumberDoubleEdit*>("edit_time");
        QCOMPARE(edge->currentValue().toBool(), false);
        QCOMPARE(mode->currentValue().toBool(), false);
        QVERIFY(!time->isEnabled());

        const int steps = canvas.undoSteps();
        // The click both stores pulse and enables the time field, which the typing below relies
        // on.
        QTest::mouseClick(mode, Qt::LeftButton);
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QVERIFY(time->isEnabled());
        QCOMPARE(canvas.only<OutputEntity>()->getOutputParam().pulse, true);
        page.setObject(canvas.scene->objectOf(canvas.only<OutputEntity>().get()));

        clickIndicator(page.findChild<QRadioButton*>("check_out1"));
        typeInto(time, "50");
        // Pulse, output and time make three steps; the direct apply that follows adds none.
        QCOMPARE(canvas.undoSteps(), steps + 3);
        page.applyToObject();
        QCOMPARE(canvas.undoSteps(), steps + 3);
        OutputParam stored = canvas.only<OutputEntity>()->getOutputParam();
        QCOMPARE(stored.outputIndex, 1);
        // The edge was not touched and has to come through all three applies as it was loaded.
        QCOMPARE(stored.edge, false);
        QCOMPARE(stored.pulse, true);
        QCOMPARE(stored.timeMs, 50u);

        page.setObject(canvas.scene->objectOf(canvas.only<OutputEntity>().get()));
        // The same button switches pulse off again. The time field must follow, and the chosen
        // output must survive in the document and on the page.
        QTest::mouseClick(mode, Qt::LeftButton);
        QVERIFY(!time->isEnabled());
        // Fetched again, since stored is a copy from before the click.
        stored = canvas.only<OutputEntity>()->getOutputParam();
        QCOMPARE(stored.pulse, false);
        QCOMPARE(stored.outputIndex, 1);
        QVERIFY(page.findChild<QRadioButton*>("check_out1")->isChecked());
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is created, and the tests create
    // theirs while exec runs.
    createApplication(argc, argv);
    initApplication();
    TstStepPages test;
    // The result is kept so that the clean-up below runs before it is returned as the exit code,
    // for failed tests as well.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_step_pages.moc"
