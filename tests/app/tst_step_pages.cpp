// The property pages of the process steps: extension-axis move, delay, helix, input condition and
// output signal. Each page is shown a real canvas object of a document; edits are applied as a
// caller applies them (on_edit / applyToObject: these pages connect no control to it, except the
// output page's pulse/level button) and read back from the document.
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

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// A document on a canvas; the page under test is shown the object of one step.
struct Canvas : kit::CanvasFixture {
    // The one shape of the document (an apply replaces the entity by an edited copy).
    template <typename E> std::shared_ptr<E> only() const
    {
        const ShapeList list = doc->getShapeList();
        return list.size() == 1 ? std::dynamic_pointer_cast<E>(list.front()) : nullptr;
    }
};

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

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

GpiPar gpi(bool enable, int index, bool level)
{
    GpiPar g;
    g.bEnable = enable;
    g.index = index;
    g.bLevel = level;
    return g;
}

} // namespace

class TstStepPages : public QObject {
    Q_OBJECT

private slots:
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
        CurrentDocScene::instance()->announce(handle);

        ShapePtr entity;
        if (kind == "axis") {
            entity = axisEntity(0, 2, 33.5f, true, false);
        } else if (kind == "delay") {
            auto e = std::make_shared<TimerEntity>("delay");
            e->changeTime(321);
            entity = e;
        } else if (kind == "helix") {
            auto e = std::make_shared<SpiralEntity>("helix");
            e->changeOuterRingCount(7);
            entity = e;
        } else if (kind == "input") {
            auto e = std::make_shared<InputEntity>("in");
            InputParam p;
            p.conditions = {gpi(true, 1, true)};
            e->changeInputParam(p);
            entity = e;
        } else {
            auto e = std::make_shared<OutputEntity>("out");
            OutputParam p;
            p.outputIndex = 0;
            p.pulse = true;
            p.timeMs = 40;
            e->changeOutputParam(p);
            entity = e;
        }
        const QSharedPointer<InteractiveObject> object = canvas.add(entity);
        QVERIFY(object);
        canvas.scene->selectObject(object, true);
        QWidget* page = panel->currentPage();
        QVERIFY(page);
        QCOMPARE(QString(page->metaObject()->className()), pageClass);
        QCOMPARE(panel->pageFor(object->type()), page);
        QCOMPARE(panel->findChild<QLabel*>("label_5")->text(),
                 QCoreApplication::translate("ObjPropertyWidget", "图形属性"));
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
            QVERIFY(page->findChild<QWidget*>("edit_time")->isEnabled());
        }
        CurrentDocScene::instance()->announce(DocSceneHandle());
        delete panel;
    }

    // ---- Axis page ------------------------------------------------------------------------------

    void axisShowsTheStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("zero");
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
        page.findChild<QRadioButton*>("radio_axis1")->setChecked(true);
        page.setObject(canvas.add(axisEntity(index, uint8_t(unit), 7.25f, relative, zero)));
        QCOMPARE(page.findChild<QRadioButton*>("radio_axis1")->isChecked(), index == 0);
        QCOMPARE(page.findChild<CComboBox*>("combo_type")->currentText(), unitText);
        QCOMPARE(page.findChild<QCheckBox*>("check_relative")->isChecked(), relative);
        QCOMPARE(page.findChild<QCheckBox*>("check_zeroEnable")->isChecked(), zero);
        QCOMPARE(page.findChild<CNumberDoubleEdit*>("edit_step")->value(), 7.25);
    }

    // Typing alone applies nothing; the apply writes the page as one undo step, on axis 0.
    void axisApply()
    {
        Canvas canvas;
        AxisWidget page;
        page.show();
        page.setObject(canvas.add(axisEntity(1, 0, 1.0f, true, false)));
        const int steps = canvas.undoSteps();
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_step"), "12.5");
        page.findChild<QCheckBox*>("check_zeroEnable")->click();
        QCOMPARE(canvas.undoSteps(), steps);
        QCOMPARE(canvas.only<AxisEntity>()->getAxisParam().distance, 1.0f);

        auto* combo = page.findChild<CComboBox*>("combo_type");
        combo->setCurrentIndex(combo->findText("pulse"));
        page.applyToObject();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        const AxisEntityParam p = canvas.only<AxisEntity>()->getAxisParam();
        QCOMPARE(p.distance, 12.5f);
        QCOMPARE(int(p.unit), 1);
        QCOMPARE(p.axisIndex, 0);
        QCOMPARE(p.returnToZero, true);
        QCOMPARE(p.relative, true);

        // Without an object the page keeps its values and applies nothing.
        page.clear();
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QCOMPARE(page.findChild<CNumberDoubleEdit*>("edit_step")->value(), 12.5);
    }

    // The configuration button edits a copy of set 0 and hands it back only when confirmed, in
    // memory: the parameter file is not written.
    void axisConfigurationChangesSetZeroOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << 0;
        QTest::newRow("confirm") << 1;
    }

    void axisConfigurationChangesSetZeroOnlyWhenConfirmed()
    {
        QFETCH(int, answer);
        ZurParamMgr* params = ZurParamMgr::instance();
        const ZurParam before = params->getZurParam(0);
        const QString file = quorix::test::configDir() + QStringLiteral("/lcsparam.cfg");
        const bool fileExisted = QFile::exists(file);
        QByteArray fileBytes;
        if (fileExisted) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            fileBytes = f.readAll();
        }

        AxisWidget page;
        QStringList seen;
        DialogAnswerHook::setForTests([&](const BoxRequest& request) {
            auto* dialog = qobject_cast<AxisSettingDialog*>(request.box);
            if (!dialog)
                return 0;
            seen << dialog->windowTitle();
            // The dialog got set 0; what the user changes in it stands for the pages' edits.
            if (dialog->getParam() != before)
                seen << "not a copy of set 0";
            ZurParam edited = dialog->getParam();
            edited.partTotal = before.partTotal + 7;
            dialog->setParam(edited);
            return answer;
        });
        page.findChild<QPushButton*>("btn_axisSet")->click();
        DialogAnswerHook::setForTests(nullptr);

        QCOMPARE(seen, QStringList {AxisSettingDialog::tr("扩展轴配置")});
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
        QCOMPARE(canvas.undoSteps(), steps);
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QCOMPARE(canvas.only<TimerEntity>()->getTime(), 250u);
        // Whole milliseconds: a fraction is cut, not rounded.
        page.setObject(canvas.scene->objectOf(canvas.only<TimerEntity>().get()));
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
        QVERIFY(!page.findChild<QWidget*>("widget_property")->isEnabled());
        auto e = std::make_shared<SpiralEntity>("helix");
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
        QCOMPARE(e->changeMinRadius(0.0005), kErrSuccess);
        QCOMPARE(e->changeDirType(SpiralDirType(1)), kErrSuccess);
        page.setObject(canvas.add(e));
        const int steps = canvas.undoSteps();
        // Choosing a mode applies nothing and enables nothing; the apply does both.
        page.findChild<QRadioButton*>("radio_scaleUp")->click();
        page.findChild<QRadioButton*>("radio_insideToOut")->click();
        QVERIFY(!page.findChild<QWidget*>("edit_maxGap")->isEnabled());
        QCOMPARE(canvas.undoSteps(), steps);
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QVERIFY(page.findChild<QWidget*>("edit_maxGap")->isEnabled());
        page.setObject(canvas.scene->objectOf(canvas.only<SpiralEntity>().get()));
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_minGap"), "0.5");
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_maxGap"), "2.25");
        typeInto(page.findChild<CNumberDoubleEdit*>("edit_gapStep"), "0.75");
        auto* outer = page.findChild<CNumberIntEdit*>("edit_outCount");
        typeInto(outer, "300");
        typeInto(page.findChild<CNumberIntEdit*>("edit_inCount"), "4");
        QCOMPARE(canvas.undoSteps(), steps + 1);
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 2);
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
        QCOMPARE(outer->text(), QString("255"));
        QVERIFY(page.findChild<QWidget*>("edit_maxGap")->isEnabled());

        // The decreasing pitch is stored too and shown again when the page is reopened.
        page.setObject(canvas.scene->objectOf(s.get()));
        page.findChild<QRadioButton*>("radio_scaleDown")->click();
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 3);
        QCOMPARE(int(canvas.only<SpiralEntity>()->getDistType()), 2);
        page.clear();
        page.setObject(canvas.scene->objectOf(canvas.only<SpiralEntity>().get()));
        QVERIFY(page.findChild<QRadioButton*>("radio_scaleDown")->isChecked());
    }

    // ---- Input page -----------------------------------------------------------------------------

    // Box state to condition: partly checked takes no part, checked waits for high, unchecked for
    // low; the result lists inputs 0, 1, 2 in order.
    void inputBoxesToConditions_data()
    {
        QTest::addColumn<QList<int>>("states"); // Qt::CheckState of inputs 0, 1, 2
        QTest::addColumn<QList<int>>("expected"); // (index, level) pairs
        const int P = Qt::PartiallyChecked, C = Qt::Checked, U = Qt::Unchecked;
        QTest::newRow("none") << QList<int> {P, P, P} << QList<int> {};
        QTest::newRow("input 0 high") << QList<int> {C, P, P} << QList<int> {0, 1};
        QTest::newRow("input 1 low") << QList<int> {P, U, P} << QList<int> {1, 0};
        QTest::newRow("all three") << QList<int> {U, C, U} << QList<int> {0, 0, 1, 1, 2, 0};
    }

    void inputBoxesToConditions()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, expected);
        Canvas canvas;
        InputWidget page;
        page.setObject(canvas.add(std::make_shared<InputEntity>("in")));
        const char* names[] = {"check_in0", "check_in1", "check_in2"};
        for (int i = 0; i < 3; ++i) {
            auto* box = page.findChild<QCheckBox*>(names[i]);
            QVERIFY(box->isEnabled() && box->isTristate());
            box->setCheckState(Qt::CheckState(states[i]));
        }
        const int steps = canvas.undoSteps();
        page.applyToObject();
        // No conditions on a new input object: nothing changed, no step.
        QCOMPARE(canvas.undoSteps(), steps + (expected.isEmpty() ? 0 : 1));
        const std::vector<GpiPar> got = canvas.only<InputEntity>()->getInputParam().conditions;
        QCOMPARE(int(got.size()) * 2, expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            QVERIFY(got[i].bEnable);
            QCOMPARE(got[i].index, expected[int(2 * i)]);
            QCOMPARE(int(got[i].bLevel), expected[int(2 * i + 1)]);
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
        QCOMPARE(page.findChild<QCheckBox*>("check_in0")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page.findChild<QCheckBox*>("check_in1")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(page.findChild<QCheckBox*>("check_in2")->checkState(), Qt::Unchecked);
        QVERIFY(page.findChild<QGroupBox*>("group_mesEnable")->isChecked());
        QCOMPARE(page.findChild<CLineEdit*>("edit_msg")->text(), QString::fromUtf8("请放料 ✓"));
        for (int i = 4; i <= 16; ++i)
            QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("checkBox_%1").arg(i))->isEnabled());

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
        for (const char* name : {"check_in0", "check_in1", "check_in2"})
            QCOMPARE(page.findChild<QCheckBox*>(name)->checkState(), Qt::PartiallyChecked);
        page.findChild<QGroupBox*>("group_mesEnable")->setChecked(true);
        page.findChild<CLineEdit*>("edit_msg")->setText("wait");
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
        p.outputIndex = 1;
        e->changeOutputParam(p);
        page.setObject(canvas.add(e));
        QVERIFY(page.findChild<QRadioButton*>("check_out1")->isChecked());
        // The next object has none chosen: the board shows none.
        auto none = std::make_shared<OutputEntity>("none");
        page.setObject(canvas.add(none));
        QVERIFY(!page.findChild<QRadioButton*>("check_out0")->isChecked());
        QVERIFY(!page.findChild<QRadioButton*>("check_out1")->isChecked());
        // An apply (of another change) with no output chosen stores -1.
        page.show();
        QTest::mouseClick(page.findChild<CImageButton*>("btn_edge"), Qt::LeftButton);
        const int steps = canvas.undoSteps();
        page.on_edit();
        QCOMPARE(canvas.undoSteps(), steps + 1);
        const ShapeList list = canvas.doc->getShapeList();
        const OutputParam stored = std::dynamic_pointer_cast<OutputEntity>(list.back())->getOutputParam();
        QCOMPARE(stored.outputIndex, -1);
        QCOMPARE(stored.edge, false);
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
        QTest::mouseClick(mode, Qt::LeftButton);
        QCOMPARE(canvas.undoSteps(), steps + 1);
        QVERIFY(time->isEnabled());
        QCOMPARE(canvas.only<OutputEntity>()->getOutputParam().pulse, true);
        page.setObject(canvas.scene->objectOf(canvas.only<OutputEntity>().get()));

        page.findChild<QRadioButton*>("check_out1")->click();
        typeInto(time, "50");
        page.applyToObject();
        OutputParam stored = canvas.only<OutputEntity>()->getOutputParam();
        QCOMPARE(stored.outputIndex, 1);
        QCOMPARE(stored.edge, false);
        QCOMPARE(stored.pulse, true);
        QCOMPARE(stored.timeMs, 50u);

        page.setObject(canvas.scene->objectOf(canvas.only<OutputEntity>().get()));
        QTest::mouseClick(mode, Qt::LeftButton);
        QVERIFY(!time->isEnabled());
        stored = canvas.only<OutputEntity>()->getOutputParam();
        QCOMPARE(stored.pulse, false);
        QCOMPARE(stored.outputIndex, 1);
        QVERIFY(page.findChild<QRadioButton*>("check_out1")->isChecked());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TstStepPages test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_step_pages.moc"
