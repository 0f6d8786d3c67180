// The fill dialog and its layer pages on real widgets: layer switching, the pattern and
// even-spread enabling rule, the angle buttons, range clamps, the run-wide "Keep objects
// independent" choice, Cancel, the pen that a layer outside the pen list takes, and records that
// pass through untouched.
#include "Children.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/FillDialog.h"
#include "canvas/dialogs/FillWidget.h"
#include "canvas/dialogs/PopupItemDelegate.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

using quorix::test::child;

// Drives FillDialog and its FillWidget pages as real widgets, looked up by object name, and checks
// what they show, enable and write back. A record goes in through setParam, is edited inside the
// modal loop that runDialog controls, and comes out through getParam once OK or Cancel has closed
// the dialog. Tests of a single page take the same path by hand: setParam, load, edit, commit,
// getParam. Layers are counted from 0 here, while their buttons read 1 to 3. FillDialog::keepObj
// is static and outlives each dialog, so it is reset after every test.
FillWidget* page(FillDialog& d, int layer)
{
    return qobject_cast<FillWidget*>(child<QStackedWidget>(&d, QStringLiteral("stackedWidget"))->widget(layer));
}

// A record in which every member differs from its default.
FillDialogParam fullRecord()
{
    FillDialogParam r;
    for (int i = 0; i < 3; ++i) {
        FillLayerParam& l = r.layers[i];
        l.enable = i != 1;
        // Values that depend on i keep the layers apart: types 2, 3, 4, pens 3, 4, 5 and angles
        // 12.5, 13.5, 14.5. Layers mixed up on the way through the dialog would be noticed.
        l.type = uint8_t(2 + i);
        l.penId = uint8_t(3 + i);
        l.edge = true;
        l.calculate = false;
        l.average = i == 2;
        l.crossFill = true;
        l.angle = 12.5 + i;
        // The first layer gets 0.0125, which a field with three decimals cannot show. It survives
        // only if an untouched field does not write its rounded text back.
        l.setSpace(0.0125 * (i + 1)); // more decimals than the field shows
        l.startOffset = 0.25;
        l.endOffset = -0.5;
        l.margin = 0.1;
        l.count = 4;
        l.ringCount = 2;
        l.indent = 0.3;
        l.ringSpace = 0.7;
        l.autoRotate = true;
        l.rotateAngle = 33;
        l.extra.set("kept", 7);
    }
    r.outlineEnable = true;
    r.outlineFirst = true;
    r.extra.set("mine", 1);
    return r;
}

// Runs the dialog and lets `act` work on it from inside its modal loop; returns exec's result.
int runDialog(FillDialog& d, const std::function<void(FillDialog&)>& act)
{
    // exec blocks, so the edits have to come from this hook, which is called while the dialog is
    // open. It answers 1 once act has closed the box and 0 while the box is still visible.
    // Capturing by reference works because exec returns before this function does.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        act(d);
        return r.box && r.box->isVisible() ? 0 : 1;
    });
    const int result = d.exec();
    // The hook is global and refers to the local act and dialog, so leaving it set would let a
    // later dialog call into objects that are gone.
    DialogAnswerHook::setForTests(nullptr);
    return result;
}

} // namespace

class TestFillDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name after every test function, failed ones included, so a
    // changed choice cannot leak into the next test.
    void cleanup() { FillDialog::keepObj = true; }

    void opensOnLayerOneAndSwitchesLayers()
    {
        FillDialog d;
        d.show();
        auto* stack = child<QStackedWidget>(&d, QStringLiteral("stackedWidget"));
        QCOMPARE(stack->count(), 3);
        QCOMPARE(stack->currentIndex(), 0);
        QList<QRadioButton*> buttons;
        // The buttons are collected by caption, so that index 0 is layer 1 whatever order the
        // widgets were created in.
        for (const QString& text : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            for (QRadioButton* b : child<QGroupBox>(&d, QStringLiteral("group_layer"))->findChildren<QRadioButton*>())
                if (b->text() == text)
                    buttons << b;
        }
        // Guards the indexing below: a missing or doubled caption would give another count.
        QCOMPARE(buttons.size(), 3);
        QVERIFY(buttons[0]->isChecked());
        // A real click runs the whole chain of signals, so it tests the page switch and the
        // exclusive check marks together.
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        QCOMPARE(stack->currentIndex(), 2);
        QVERIFY(!buttons[0]->isChecked());
        QVERIFY(!buttons[1]->isChecked());
        QVERIFY(buttons[2]->isChecked());
    }

    // The angle row depends on the pattern alone: Circular turns it off. The two offsets are
    // turned off by Circular or by even spread, so they are enabled only when neither applies.
    void circularAndEvenSpreadDisableTheirFields()
    {
        FillWidget w;
        FillLayerParam on;
        on.enable = true; // an unchecked layer disables all its fields
        w.setParam(on);
        w.load();
        w.show();
        auto* type = child<QComboBox>(&w, QStringLiteral("tool_type"));
        auto* angleRow = child<QWidget>(&w, QStringLiteral("widget_4"));
        auto* start = child<QWidget>(&w, QStringLiteral("edit_startOffset"));
        auto* end = child<QWidget>(&w, QStringLiteral("edit_endOffset"));
        auto* average = child<QCheckBox>(&w, QStringLiteral("check_average"));
        QVERIFY(angleRow->isEnabled() && start->isEnabled() && end->isEnabled());

        type->setCurrentIndex(type->findData(5)); // Circular
        QVERIFY(!angleRow->isEnabled());
        QVERIFY(!start->isEnabled() && !end->isEnabled());

        // Set while Circular is still chosen, so the next change of pattern has to work out the
        // rule again: the angle comes back, the offsets stay off because of even spread.
        average->setChecked(true);
        type->setCurrentIndex(type->findData(2));
        QVERIFY(angleRow->isEnabled());
        QVERIFY(!start->isEnabled() && !end->isEnabled());

        type->setCurrentIndex(type->findData(5));
        // Clearing even spread alone must not bring the offsets back, as Circular still forbids
        // them.
        average->setChecked(false);
        QVERIFY(!start->isEnabled() && !end->isEnabled());
        type->setCurrentIndex(type->findData(1));
        QVERIFY(start->isEnabled() && end->isEnabled());
    }

    void patternsCarryPicturesAndTallRows()
    {
        FillWidget w;
        auto* type = child<QComboBox>(&w, QStringLiteral("tool_type"));
        QCOMPARE(type->count(), 5);
        for (int i = 0; i < type->count(); ++i) {
            // The stored pattern number is the row plus one, so code should select with findData
            // and not use the number as an index.
            QCOMPARE(type->itemData(i).toInt(), i + 1);
            QVERIFY2(!type->itemIcon(i).isNull(), qPrintable(type->itemText(i)));
        }
        QVERIFY(qobject_cast<PopupItemDelegate*>(type->view()->itemDelegate()));
        QStyleOptionViewItem option;
        QCOMPARE(type->view()->itemDelegate()->sizeHint(option, type->model()->index(0, 0)).height(), 30);
        // The pen list holds the 32 pens, hidden with the unused rows.
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("combo_penId"))->count(), 32);
        // The page itself is never shown in this test, so isVisible would be false for every
        // child. isVisibleTo tells whether a child would appear together with the page, which
        // detects the rows hidden on purpose.
        for (const char* hidden : {"combo_penId", "label", "_tool_type", "edit_count", "edit_rountCount", "edit_indent",
                                   "edit_roundSpace", "check_rotate", "edit_rotateAngle"})
            QVERIFY2(!child<QWidget>(&w, QLatin1String(hidden))->isVisibleTo(&w), hidden);
    }

    void angleButtonChangesOnlyTheAngle()
    {
        const FillDialogParam record = fullRecord();
        FillWidget w;
        w.setParam(record.layers[0]);
        w.load();
        QTest::mouseClick(child<QPushButton>(&w, QStringLiteral("btn_angle45")), Qt::LeftButton);
        QCOMPARE(child<CNumberDoubleEdit>(&w, QStringLiteral("edit_angle"))->text(), QStringLiteral("45.000"));
        w.commit();
        // The expected record is the original with one member changed from 12.5 to 45, so the
        // comparison also catches a commit that rounds the 0.0125 spacing or disturbs another
        // field.
        FillLayerParam expected = record.layers[0];
        expected.angle = 45;
        QVERIFY(w.getParam() == expected);
    }

    void lineSpacingIsClamped_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("committed");
        // The field covers 0.001 to 9999. A stored 0 is raised to the lower limit and 10000 is cut
        // to the upper one.
        QTest::newRow("0") << 0.0 << "0.001" << 0.001;
        QTest::newRow("10000") << 10000.0 << "9999.000" << 9999.0;
        QTest::newRow("in range") << 1.5 << "1.500" << 1.5;
    }

    void lineSpacingIsClamped()
    {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(double, committed);
        FillLayerParam layer;
        layer.space = stored; // as an old file may hold it
        FillWidget w;
        w.setParam(layer);
        w.load();
        QCOMPARE(child<CNumberDoubleEdit>(&w, QStringLiteral("edit_space"))->text(), shown);
        w.commit();
        // An out-of-range spacing is corrected by load and commit alone, without any edit by the
        // user.
        QCOMPARE(w.getParam().space, committed);
    }

    void untouchedRecordPassesThrough()
    {
        const FillDialogParam record = fullRecord();
        FillDialog d;
        d.setParam(record);
        QCOMPARE(runDialog(d, [](FillDialog& dlg) { child<QPushButton>(&dlg, QStringLiteral("btn_ok"))->click(); }), 1);
        const FillDialogParam back = d.getParam();
        // The casts limit the comparison to the FillParam part of the two records.
        QVERIFY(static_cast<const FillParam&>(back) == static_cast<const FillParam&>(record));
    }

    void confirmedEditsReachTheRecord()
    {
        FillDialog d;
        d.setParam(fullRecord());
        QCOMPARE(runDialog(d,
                           [](FillDialog& dlg) {
                               FillWidget* second = page(dlg, 1);
                               // fullRecord leaves this layer off, and an unchecked layer disables
                               // its fields, so it is switched on before they are edited.
                               child<QGroupBox>(second, QStringLiteral("group_fillEnable"))->setChecked(true);
                               auto* pens = child<QComboBox>(second, QStringLiteral("combo_penId"));
                               pens->setCurrentIndex(pens->findData(9));
                               auto* space = child<CNumberDoubleEdit>(second, QStringLiteral("edit_space"));
                               space->setValue(0.2);
                               child<QCheckBox>(&dlg, QStringLiteral("check_outlineFirst"))->setChecked(false);
                               child<QPushButton>(&dlg, QStringLiteral("btn_ok"))->click();
                           }),
                 1);
        const FillDialogParam back = d.getParam();
        QVERIFY(back.layers[1].enable);
        QCOMPARE(int(back.layers[1].penId), 9);
        QCOMPARE(back.layers[1].space, 0.2);
        QVERIFY(back.outlineEnable);
        QVERIFY(!back.outlineFirst);
        // Editing the second layer must leave the first one exactly as it was, its fine spacing
        // included.
        QVERIFY(back.layers[0] == fullRecord().layers[0]);
    }

    void cancelLeavesTheRecord()
    {
        const FillDialogParam record = fullRecord();
        FillDialog d;
        d.setParam(record);
        QCOMPARE(runDialog(d,
                           [](FillDialog& dlg) {
                               // Both a layer setting and the run-wide choice are changed before
                               // Cancel, because they are kept in different places and each has to
                               // be dropped.
                               child<QGroupBox>(page(dlg, 0), QStringLiteral("group_fillEnable"))->setChecked(false);
                               child<QCheckBox>(&dlg, QStringLiteral("check_keepObj"))->setChecked(false);
                               child<QPushButton>(&dlg, QStringLiteral("btn_cancel"))->click();
                           }),
                 0);
        QVERIFY(static_cast<const FillParam&>(d.getParam()) == static_cast<const FillParam&>(record));
        QVERIFY(FillDialog::keepObj); // a cancelled choice is not remembered
    }

    void keepObjectsChoiceLastsForTheRun()
    {
        QVERIFY(FillDialog::keepObj);
        {
            // The block destroys the first dialog before the static value is checked, which shows
            // that the choice lives on without it.
            FillDialog d;
            QVERIFY(child<QCheckBox>(&d, QStringLiteral("check_keepObj"))->isChecked());
            QCOMPARE(runDialog(d,
                               [](FillDialog& dlg) {
                                   child<QCheckBox>(&dlg, QStringLiteral("check_keepObj"))->setChecked(false);
                                   child<QPushButton>(&dlg, QStringLiteral("btn_ok"))->click();
                               }),
                     1);
            // The confirmed choice also reaches the record that the dialog returns.
            QVERIFY(!d.getParam().keepObj);
        }
        QVERIFY(!FillDialog::keepObj);
        FillDialogParam record;
        record.keepObj = true; // the record's own value is not what the box shows
        FillDialog next;
        next.setParam(record);
        // The box follows the static choice, now false, although setParam has just passed a record
        // that says true.
        QVERIFY(!child<QCheckBox>(&next, QStringLiteral("check_keepObj"))->isChecked());
    }

    // The list holds 32 pens and has no entry for 40. Loading such a layer leaves the earlier
    // selection in place, and commit then writes pen 5 over the 40.
    void penOutsideTheListKeepsThePreviousPen()
    {
        FillWidget w;
        FillLayerParam layer;
        layer.penId = 5;
        w.setParam(layer);
        w.load();
        layer.penId = 40;
        w.setParam(layer);
        w.load();
        w.commit();
        QCOMPARE(int(w.getParam().penId), 5);
    }

    // The defaults of a new record and the boxes of a dialog that was given no record are checked
    // side by side, because they are set separately and have to agree.
    void newDialogRecordHasContoursOffAndKeepsObjects()
    {
        const FillDialogParam r;
        QVERIFY(!r.outlineEnable);
        QVERIFY(!r.outlineFirst);
        QVERIFY(r.keepObj);
        FillDialog d;
        QVERIFY(!child<QCheckBox>(&d, QStringLiteral("check_outlineEnable"))->isChecked());
        QVERIFY(!child<QCheckBox>(&d, QStringLiteral("check_outlineFirst"))->isChecked());
    }
};

int main(int argc, char** argv)
{
    // Widgets need an application object, so it is created and initialised before the test object
    // and any dialog.
    createApplication(argc, argv);
    initApplication();
    TestFillDialog test;
    // The result is kept until the client processes have been destroyed, and only then returned as
    // the exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_fill_dialog.moc"
