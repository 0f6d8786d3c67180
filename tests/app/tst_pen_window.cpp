// The pen parameter window and its pen list exchange, on real widgets: rows clicked, values typed,
// buttons pressed; read back from the table, the parameter manager and the files on disk.
#include "CanvasTestKit.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/settings/UiParam.h"
#include "core/utils/Display.h"
#include "core/utils/IniFiles.h"
#include "panels/pens/ALLPenPara.h"
#include "panels/pens/ModifyPenName.h"
#include "panels/pens/PenJson.h"
#include "panels/pens/PenParamLibrary.h"
#include "shell/CApp.h"
#include "shell/CPenMgrDock.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FilePreviewDialog.h"

#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

// The window stores its column widths under this group and key. `init` empties the entry, and the
// width tests write or read it directly.
const QString kGroup = QStringLiteral("CPenMgrDock");
const QString kWidthKey = QStringLiteral("PenTableColumnWidth");

// The 24 keys of a pen in the exchange file, as the file format names them.
const QStringList kPenKeys
    = {"penId",          "penName",      "bEnable",      "markCount",          "runSpeed",  "laserPower",
       "effectWaitTime", "current",      "laserFreq",    "pulseWidth",         "mopaPulse", "openDelay",
       "shutDelay",      "endDelay",     "cornerDelay",  "bChangeCornerDelay", "pointTime", "openBehind",
       "jumpSpeed",      "jumpMinDelay", "jumpMaxDelay", "jumpMaxDist",        "LightId",   "SpeedPer"};

// Distinct values per pen, all inside the editors' ranges.
ZurPenArray samplePens()
{
    // The values follow from the index, so a test can work out what a row must show: pen 17 has
    // mark count 18, speed 270, power 51, frequency 37 and open delay -83.
    ZurPenArray pens(kPenCount);
    for (int i = 0; i < kPenCount; ++i) {
        ZurPenParam& p = pens[size_t(i)];
        p.penId = i;
        p.setName(QStringLiteral("Pen %1").arg(i).toStdString());
        p.markCount = i + 1;
        p.runSpeed = float(100 + 10 * i);
        p.laserPower = (3 * i) % 101;
        p.current = 2.0f;
        p.laserFreq = float(20 + i);
        p.pulseWidth = 1.5f;
        p.mopaPulse = 100 + i;
        p.openDelay = -100 + i;
        p.shutDelay = 200 + i;
        p.endDelay = 300 + i;
        p.cornerDelay = 400 + i;
        // Even pens get 0, shown as blue light, and odd pens get 1, shown as red.
        p.LightId = i % 2;
        p.SpeedPer = 10 + i;
        p.jumpSpeed = 3000.0f + i;
        p.bVectorDot = true; // not in the exchange file: must survive an import
        p.pointPulses = 7;
    }
    return pens;
}

// Puts parameter set 0 into the manager and into its file. The laser types are the ones named in
// `laserTypeViews_data`: 0 CO2, 1 YAG, 2 fibre, 3 MOPA, 4 UV. An open window shows the new set
// only after `reloadParams`.
void storeSet0(const ZurPenArray& pens, int laserType = 2, bool pwe = false, bool yag = false, bool uv = false,
               bool useDefault = false)
{
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam p = mgr->getZurParam(0);
    p.pens = pens;
    // Fresh default pens keep a test from seeing the ones a library test stored before it.
    p.defaultPens = ZurPenArray(kPenCount);
    // `set` refers into `p`, so the changes below are part of `p` without a step that writes the
    // laser set back.
    ZurLaserSet& set = p.laserSets().getParam("default");
    set.laserPar.Street = laserType;
    set.pwe = pwe;
    set.yagPulseSet = yag;
    set.uvPulseSet = uv;
    set.useDefaultParam = useDefault;
    // These limits become the range of the speed editors and of an imported "runSpeed"; the tests
    // that expect 1 and 5000, or a refused 6000, depend on them.
    set.MinS = 1;
    set.MaxS = 5000;
    // The manager has to take the set before `save`, which writes what the manager holds. A failed
    // comparison here leaves only this helper: the test is marked as failed, but its body goes on.
    QCOMPARE(mgr->setZurParam(p, 0), kErrSuccess);
    QCOMPARE(mgr->save(0), kErrSuccess);
}

// Answers every message box with OK and keeps what they said.
struct Messages {
    Messages()
    {
        // The hook keeps `this`, so the object must stay where it is while boxes can appear. There
        // is one hook for the process: a second `Messages` would replace the first and clear the
        // hook when it goes.
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            texts << r.text;
            titles << r.title;
            return answer;
        });
    }
    ~Messages() { DialogAnswerHook::setForTests({}); }
    QStringList texts;
    QStringList titles;
    // The hook reads this at each box, so a test can change the answer between two questions.
    int answer = CMessageBox::Ok;
};

// Answers the file dialogs with one path.
struct FileAnswer {
    explicit FileAnswer(const QString& path)
    {
        // The path is copied into the hook, while the requests are collected through `this`. An
        // empty path plays the part of a cancelled dialog.
        FilePreviewDialog::setFileNameHookForTests([this, path](const FilePreviewDialog::FileRequest& r) {
            requests.push_back(r);
            return path;
        });
    }
    ~FileAnswer() { FilePreviewDialog::setFileNameHookForTests({}); }
    std::vector<FilePreviewDialog::FileRequest> requests;
};

// Runs `act` on the dialog of type T once a modal loop shows it.
template <class T> void whenShown(std::function<void(T*)> act)
{
    // Call this before the click that opens the dialog. The click does not return until the dialog
    // closes, and the timer can fire meanwhile because the dialog runs its own event loop.
    auto* timer = new QTimer;
    // The count lives on the heap because the ticks outlast this function; both ways of ending
    // delete it.
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
                // The timer stops before `act` runs, because `act` may open another modal dialog
                // whose event loop would fire it again. `deleteLater` instead of `delete` keeps
                // the timer, and with it this lambda and its copy of `act`, alive until the call
                // is over.
                timer->stop();
                timer->deleteLater();
                delete tries;
                act(dialog);
                return;
            }
        }
        if (++*tries > 500) { // 5 s: the dialog never came
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start(10);
}

void typeInto(QAbstractSpinBox* box, const QString& text)
{
    // The text goes in as key presses, so the editor's own range and decimals apply as they do for
    // a user. Selecting first makes the text replace the old value, and Return finishes the edit.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // One character outside ASCII sends the whole text through `insert`: "Brass" is typed, "钢板" is
    // inserted. Both ways replace the selection and end with Return.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // as an input method commits it; key events carry ASCII only
    QTest::keyClick(edit, Qt::Key_Return);
}

// One shown pen window, reloaded as the main window does at start-up.
struct PenWindow {
    PenWindow()
    {
        // The window takes its pens from the manager here, so a test stores its parameter set
        // before it builds a `PenWindow`, or calls `reloadParams` again afterwards.
        dock.reloadParams();
        dock.show();
        exposed = QTest::qWaitForWindowExposed(&dock);
    }

    template <class T> T* child(const char* name)
    {
        // Widgets are found by object name, so renaming one in the form breaks the tests at run
        // time and not at compile time. The warning says which name was not found, and the caller
        // gets null.
        T* w = dock.findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    QTableWidget* table() { return child<QTableWidget>("tabWgt_penTable"); }
    QSpinBox* spin(const char* name) { return child<QSpinBox>(name); }
    QDoubleSpinBox* dspin(const char* name) { return child<QDoubleSpinBox>(name); }
    QString cell(int row, int column)
    {
        // A cell without an item gives a text that no test expects, so the comparison fails and
        // prints it.
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    void clickRow(int row)
    {
        QTableWidget* t = table();
        // The click goes to a point in the viewport, so the row must be scrolled into view first.
        // The name column is clicked because a plain click on it selects the row.
        t->scrollToItem(t->item(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, 1)).center());
    }
    void clickSave() { QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton); }
    // The advanced-settings button; `act` runs inside the all-parameters dialog.
    void advanced(std::function<void(ALLPenPara*)> act)
    {
        // The order matters: `act` is armed first, then the click opens the dialog and comes back
        // only when it has closed. `seen` can therefore be a local variable, and it tells a dialog
        // that never appeared from one whose checks passed.
        bool seen = false;
        whenShown<ALLPenPara>([&seen, act](ALLPenPara* dialog) {
            seen = true;
            act(dialog);
            if (dialog->isVisible()) // the act failed half-way: end the modal loop
                dialog->reject();
        });
        QTest::mouseClick(child<QPushButton>("btn_advancedSetting"), Qt::LeftButton);
        QVERIFY(seen);
    }
    // The library button, which the window keeps hidden: reached by a click from code.
    void library(std::function<void(PenParamLibrary*)> act)
    {
        bool seen = false;
        whenShown<PenParamLibrary>([&seen, act](PenParamLibrary* dialog) {
            seen = true;
            act(dialog);
            if (dialog->isVisible()) // the act failed half-way: end the modal loop
                dialog->reject();
        });
        child<QPushButton>("btn_selectpara")->click();
        QVERIFY(seen);
    }

    CPenMgrDock dock;
    bool exposed = false;
};

QString nameOf(const ZurPenParam& pen)
{
    // The name is UTF-8 in a buffer of fixed size. The bounded length stops at the terminator or
    // at the end of the buffer, whichever comes first.
    return QString::fromUtf8(pen.penName, int(qstrnlen(pen.penName, kPenNameBytes)));
}

// Types into a line edit and leaves it as the user left it: focused, the edit not finished.
void typeWithoutFinishing(QLineEdit* edit, const QString& text)
{
    // Without Return, and with the focus left in place, the edit never counts as finished, so the
    // dialog has to fetch the text itself when a button is pressed.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

template <class T> T* find(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no widget %s", name);
    return w;
}

// The five pen fields the exchange file does not carry, as text for one comparison.
QString unexchangedFields(const ZurPenParam& p)
{
    // `PenJson::penObject` covers the 24 exchanged keys and this text covers the other five
    // fields. The tests compare both, so a change to any of them is noticed and printed in a
    // readable form.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(p.bVectorDot)
        .arg(p.pointPulses)
        .arg(p.bJitter)
        .arg(double(p.jitterDiameter))
        .arg(double(p.jitterSpace));
}

// The pen library of parameter set 0 ("default" laser set): entry i+1 is named names[i], numbered
// i+1, with the power 10 * (i+1). Entry 0 holds something the default pen does not.
void storeLibrary(const QStringList& names)
{
    // This changes the manager only and does not save, so the file keeps what `init` wrote.
    // `libraryClosing` relies on that difference.
    ZurParamMgr* mgr = ZurParamMgr::instance();
    ZurParam param = mgr->getZurParam(0);
    // Unlike in `storeSet0`, `set` is a copy here and counts only after `setParam` has put it
    // back.
    ZurLaserSet set = param.laserSets().getParam("default");
    set.penLibrary.clear();
    // Without names the library stays wholly empty, with no entry 0 either: the state in which
    // nothing was ever stored.
    if (!names.isEmpty()) {
        ZurPenParam stale;
        // Opening the library dialog must replace this entry with the default pen. Where the name
        // is still found afterwards, the dialog's library was not stored.
        stale.setName("stale default");
        stale.laserPower = 1;
        set.penLibrary.push_back(stale);
    }
    for (int i = 0; i < names.size(); ++i) {
        ZurPenParam entry;
        entry.penId = i + 1;
        entry.setName(names[i].toStdString());
        entry.laserPower = 10 * (i + 1);
        set.penLibrary.push_back(entry);
    }
    param.laserSets().setParam(set);
    QCOMPARE(mgr->setZurParam(param, 0), kErrSuccess);
}

std::vector<ZurPenParam> storedLibrary()
{
    // This reads the manager's copy; after `resetForTests` the same call shows what the parameter
    // file holds.
    return ZurParamMgr::instance()->getZurParam(0).getParam("default").penLibrary;
}

QStringList namesOf(const std::vector<ZurPenParam>& pens)
{
    QStringList names;
    for (const ZurPenParam& p : pens)
        names << nameOf(p);
    return names;
}

QList<int> idsOf(const std::vector<ZurPenParam>& pens)
{
    QList<int> ids;
    for (const ZurPenParam& p : pens)
        ids << p.penId;
    return ids;
}

QStringList listTexts(PenParamLibrary* dialog)
{
    QStringList texts;
    const QListWidget* list = find<QListWidget>(dialog, "lwt_PenList");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void clickListRow(PenParamLibrary* dialog, int row)
{
    // Nothing scrolls here, so the row must already be in view.
    QListWidget* list = find<QListWidget>(dialog, "lwt_PenList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// "Save current parameters as" under `name`, confirmed in the name dialog.
void saveAs(PenParamLibrary* dialog, const QString& name)
{
    // This is used inside the `act` of `PenWindow::library`, so the name dialog opens on top of
    // the library dialog, and the click below returns once the name dialog has closed.
    whenShown<ModifyPenName>([name](ModifyPenName* names) {
        names->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName"))->setText(name);
        QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
    });
    QTest::mouseClick(find<QPushButton>(dialog, "btn_curParamSaveAs"), Qt::LeftButton);
}

} // namespace

// Each test starts from the state set up by `init`. Tests that need other parameters store them
// before they build their `PenWindow`. Most compare three places that may differ on purpose: the
// pens in the window, the set in the manager and the parameter file.
class TstPenWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        storeSet0(samplePens());
        UiParam ui = UiParam::get();
        // Pen 6 gets colour 6 and pen 17 gets colour 1. `colours` counts on pens below 16 having
        // the colour of their own number.
        for (size_t i = 0; i < ui.penColor.size(); ++i)
            ui.penColor[i] = int(i % 16);
        UiParam::instance()->set(ui);
        // Every window closed in the normal way stores its layout, so a width left by the previous
        // test would decide the columns of the next one.
        ostrivane::UiCache_SetString(kGroup, kWidthKey, QString());
        ostrivane::UiCache_SetString(kGroup, QStringLiteral("size"), QString());
    }

    // ---- Table and editors -------------------------------------------------------------------

    void tableListsThePensOfSet0()
    {
        PenWindow w;
        QVERIFY(w.exposed);
        QCOMPARE(w.table()->rowCount(), kPenCount);
        QCOMPARE(w.table()->columnCount(), 6);
        // Even and odd rows are both included, so both light colours are seen, and row 0 covers
        // the pen with power 0.
        for (int row : {0, 1, 17, 31}) {
            QCOMPARE(w.cell(row, 0), QString::number(row));
            QCOMPARE(w.cell(row, 1), QStringLiteral("Pen %1").arg(row));
            QCOMPARE(w.cell(row, 2), QString::number(row + 1));
            QCOMPARE(w.cell(row, 3), QString::number((3 * row) % 101));
            QCOMPARE(w.cell(row, 4), row % 2 ? QStringLiteral("红光") : QStringLiteral("蓝光"));
        }
        // The first row is selected and its pen is in the editors.
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("0"));
        w.clickRow(17);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("17"));
        QCOMPARE(w.child<QLineEdit>("lineEdit_penName")->text(), QStringLiteral("Pen 17"));
        // For pen 17 the editors follow from `samplePens`: 17 + 1 = 18 marks, speed 100 + 170 =
        // 270, axis speed 10 + 17 = 27 and power 3 * 17 = 51.
        QCOMPARE(w.spin("spinBox_markNum")->value(), 18);
        QCOMPARE(w.dspin("spinBox_speed")->value(), 270.0);
        QCOMPARE(w.spin("spinBox_Axispeed")->value(), 27);
        QCOMPARE(w.spin("spinBox_power")->value(), 51);
        QCOMPARE(w.child<QDoubleSpinBox>("doubleSpinBox_frequency")->value(), 37.0);
        // This editor shows `mopaPulse`, 100 + 17 = 117. The `pulseWidth` field belongs to the Q
        // pulse width editor.
        QCOMPARE(w.spin("spinBox_pulseWidth")->value(), 117);
        QCOMPARE(w.spin("spinBox_openDelay")->value(), -83);
        QCOMPARE(w.spin("spinBox_cornerDelay")->value(), 417);
        QVERIFY(w.child<QRadioButton>("rb_red")->isChecked());
        // The speed editor follows the source's speed limits.
        QCOMPARE(w.dspin("spinBox_speed")->minimum(), 1.0);
        // The limit comes from `MaxS` in `storeSet0`, not from the form, while the current below
        // has a fixed range of 0 to 100.
        QCOMPARE(w.dspin("spinBox_speed")->maximum(), 5000.0);
        QCOMPARE(w.dspin("spinBox_current")->minimum(), 0.0);
        QCOMPARE(w.dspin("spinBox_current")->maximum(), 100.0);
        // Controls of features the window does not offer stay hidden.
        for (const char* hidden : {"chk_usrDefaultPara", "btn_selectpara", "btn_setParaToDefault", "widget_2"})
            QVERIFY2(w.child<QWidget>(hidden)->isHidden(), hidden);
    }

    void editAndSaveWritesTheParameterFile()
    {
        PenWindow w;
        QSignalSpy changed(&w.dock, &CPenMgrDock::signal_pen_changed);
        w.clickRow(3);
        typeInto(w.spin("spinBox_power"), QStringLiteral("70"));
        QCOMPARE(w.cell(3, 3), QStringLiteral("70"));
        typeInto(w.spin("spinBox_markNum"), QStringLiteral("12"));
        // Pen 3 is odd and so starts with red light. Checking this first proves that the click on
        // blue changes something.
        QCOMPARE(w.cell(3, 4), QStringLiteral("红光"));
        QRadioButton* blue = w.child<QRadioButton>("rb_blue");
        // A radio button reacts to a click on its indicator or text, not on empty space in a wide
        // widget, so the point is given.
        QTest::mouseClick(blue, Qt::LeftButton, {}, QPoint(5, blue->height() / 2)); // on its indicator
        QCOMPARE(w.cell(3, 2), QStringLiteral("12"));
        QCOMPARE(w.cell(3, 4), QStringLiteral("蓝光"));
        // Nothing reaches the parameter manager before Save.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[3].laserPower, 9);

        w.clickSave();
        // One save sends one signal, however many fields were edited before it.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!w.dock.isVisible());
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[3].laserPower, 70);

        // Read back from the file: the manager forgets its sets and reads them again.
        ZurParamMgr::resetForTests();
        const ZurPenParam& stored = ZurParamMgr::instance()->getZurParam(0).pens[3];
        QCOMPARE(stored.laserPower, 70);
        QCOMPARE(stored.markCount, 12);
        QCOMPARE(stored.LightId, 0);
        // The neighbour keeps 3 * 4 = 12, so the edits went into the clicked pen alone.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[4].laserPower, 12);
    }

    void reloadDropsUnsavedEdits()
    {
        PenWindow w;
        w.clickRow(5);
        typeInto(w.spin("spinBox_power"), QStringLiteral("99"));
        QCOMPARE(w.cell(5, 3), QStringLiteral("99"));
        w.dock.reloadParams();
        // 15 is the stored 3 * 5. The reload replaces the table and also refills the editors of
        // the row that is still selected, so no dropped value stays on show.
        QCOMPARE(w.cell(5, 3), QStringLiteral("15"));
        QCOMPARE(w.spin("spinBox_power")->value(), 15); // the selected row stays
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[5].laserPower, 15);
    }

    void failedSaveIsReportedAndTheWindowStays()
    {
        // A folder where the parameter file should be: the file cannot be replaced.
        const QString file = ZurParamMgr::paramFilePath(0);
        // The file has to go first, since a folder cannot be made under a name that a file already
        // has.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        PenWindow w;
        w.clickRow(2);
        typeInto(w.spin("spinBox_power"), QStringLiteral("44"));
        {
            Messages messages;
            // The expected message must be announced before the click that logs it. The test also
            // fails if the message does not appear, so this checks the log as well as the box.
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("\\[Param\\] could not write " + QRegularExpression::escape(file)
                                                    + " \\(0x220003\\)$"));
            w.clickSave();
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY2(messages.texts.first().startsWith(QStringLiteral("材质参数保存失败")),
                     qPrintable(messages.texts.first()));
        }
        // The window stays open so that the edit to 44 is not lost with the failed save.
        QVERIFY(w.dock.isVisible());
        // The folder must go, because `init` of the next test saves to the same path.
        QVERIFY(QDir(file).removeRecursively());
    }

    void laserTypeViews_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pulseSwitch");
        // shown (s) and enabled (e) of: pulse width (ns), current, Q pulse width, power
        QTest::addColumn<QString>("expected");
        QTest::newRow("CO2") << 0 << false << "pulse se, current -, q -, power s";
        // The switches are on in this row and the pulse width still stays disabled: they do not
        // unlock it for a fibre source.
        QTest::newRow("fibre") << 2 << true << "pulse s, current -, q -, power s";
        QTest::newRow("MOPA switch off") << 3 << false << "pulse s, current -, q -, power s";
        QTest::newRow("MOPA switch on") << 3 << true << "pulse se, current -, q -, power s";
        QTest::newRow("YAG switch off") << 1 << false << "pulse -, current se, q s, power -";
        QTest::newRow("YAG switch on") << 1 << true << "pulse -, current se, q se, power -";
        QTest::newRow("UV switch off") << 4 << false << "pulse -, current s, q -, power s";
        QTest::newRow("UV switch on") << 4 << true << "pulse -, current se, q -, power s";
    }

    void laserTypeViews()
    {
        QFETCH(int, type);
        QFETCH(bool, pulseSwitch);
        QFETCH(QString, expected);
        // Start from another source's view: the view must not depend on what was shown before.
        storeSet0(samplePens(), type == 1 ? 0 : 1, true, true, true);
        PenWindow w;
        // All three switches follow `pulseSwitch`, so a row does not tell which of them its laser
        // type looks at.
        storeSet0(samplePens(), type, pulseSwitch, pulseSwitch, pulseSwitch);
        w.dock.reloadParams();

        // `isHidden` asks whether the widget itself was hidden, whatever its parents do. A label
        // that does not match its editor gives a text that appears in no row, so the comparison
        // fails and names the cause.
        const auto state = [&](const char* label, const char* editor) {
            const QWidget* l = w.child<QWidget>(label);
            const QWidget* e = w.child<QWidget>(editor);
            if (l->isHidden() != e->isHidden())
                return QStringLiteral("label and editor differ");
            if (e->isHidden())
                return QStringLiteral("-");
            return e->isEnabled() ? QStringLiteral("se") : QStringLiteral("s");
        };
        QString seen
            = QStringLiteral("pulse %1, current %2, q %3, power %4")
                  .arg(state("label_pulseWidth", "spinBox_pulseWidth"), state("label_current", "spinBox_current"),
                       state("label_QPulseWidth", "doubleSpinBox_QPulseWidth"), state("label_power", "spinBox_power"));
        // Power is always enabled; "se" for power would only say so again.
        QCOMPARE(seen.replace(QStringLiteral("power se"), QStringLiteral("power s")), expected);
    }

    void useDefaultFlagLocksTheEditors()
    {
        // The last argument sets `useDefaultParam`. The second half of the test stores a set
        // without it and reloads, which must unlock the same window again.
        storeSet0(samplePens(), 2, false, false, false, true);
        PenWindow w;
        QVERIFY(!w.child<QGroupBox>("gbox_penPara")->isEnabled());
        storeSet0(samplePens());
        w.dock.reloadParams();
        QVERIFY(w.child<QGroupBox>("gbox_penPara")->isEnabled());
    }

    void selectedRowIsEditedWhateverItsNumber()
    {
        ZurPenArray pens = samplePens();
        // Pen numbers that differ from their rows: 99 lies outside the list, and row 2 carries the
        // number of row 7. Code that looked up the pen by its number would edit the wrong one.
        pens[0].penId = 99;
        pens[2].penId = 7;
        storeSet0(pens);
        PenWindow w;
        QCOMPARE(w.cell(0, 0), QStringLiteral("99"));

        w.clickRow(2);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("7"));
        QCOMPARE(w.spin("spinBox_power")->value(), 6);
        typeInto(w.spin("spinBox_power"), QStringLiteral("42"));
        QCOMPARE(w.dock.penArray()[2].laserPower, 42);
        // Pen 7 still has 3 * 7 = 21, so the edit went to row 2 and not to the pen whose position
        // equals the shown number 7.
        QCOMPARE(w.dock.penArray()[7].laserPower, 21);
        QCOMPARE(w.dock.currentIndex(), 2);

        w.clickRow(0);
        QCOMPARE(w.child<QLineEdit>("lineEdit_penID")->text(), QStringLiteral("99"));
        typeInto(w.spin("spinBox_power"), QStringLiteral("43"));
        QCOMPARE(w.dock.penArray()[0].laserPower, 43);
        QCOMPARE(w.cell(0, 3), QStringLiteral("43"));
        // Editing the power leaves even an unusual number as it was stored.
        QCOMPARE(w.dock.penArray()[0].penId, 99);
    }

    void valuesTheEditorsCannotShowSurviveOtherEdits()
    {
        ZurPenArray pens = samplePens();
        // The values are chosen so that writing an editor back would damage at least one of them:
        // 0.0004 shown with three decimals reads 0.000.
        pens[1].current = 1.5f;
        pens[1].runSpeed = 1234.5f;
        pens[1].laserFreq = 0.1f;
        pens[1].pulseWidth = 0.0004f; // below the editor's three decimals
        storeSet0(pens, 1); // YAG: current and Q pulse width are shown
        PenWindow w;
        w.clickRow(1);
        // Current and speed are fractional: the stored fractions show.
        QCOMPARE(w.dspin("spinBox_current")->value(), 1.5);
        QCOMPARE(w.dspin("spinBox_speed")->value(), 1234.5);
        // Only the start of the text is compared, so trailing zeros after the fraction do not
        // matter.
        QVERIFY2(w.dspin("spinBox_current")->text().startsWith(QLatin1String("1.5")),
                 qPrintable(w.dspin("spinBox_current")->text()));
        QVERIFY2(w.dspin("spinBox_speed")->text().startsWith(QLatin1String("1234.5")),
                 qPrintable(w.dspin("spinBox_speed")->text()));

        // Two edits in other fields follow each other, so the second would reveal fractions lost
        // while the first was taken over.
        typeInto(w.spin("spinBox_markNum"), QStringLiteral("5"));
        typeInto(w.spin("spinBox_offDelay"), QStringLiteral("350"));
        const ZurPenParam& pen = w.dock.penArray()[1];
        QCOMPARE(pen.markCount, 5);
        QCOMPARE(pen.shutDelay, 350);
        QCOMPARE(pen.current, 1.5f);
        QCOMPARE(pen.runSpeed, 1234.5f);
        QCOMPARE(pen.laserFreq, 0.1f);
        QCOMPARE(pen.pulseWidth, 0.0004f);

        // A value the user does change is taken as the editor holds it.
        typeInto(w.dspin("spinBox_current"), QStringLiteral("2.25"));
        // 2.25 and 1500.75 are exact in single precision, so the comparisons need no tolerance.
        // After each edit the other field is checked as well.
        QCOMPARE(w.dock.penArray()[1].current, 2.25f);
        QCOMPARE(w.dock.penArray()[1].runSpeed, 1234.5f);
        typeInto(w.dspin("spinBox_speed"), QStringLiteral("1500.75"));
        QCOMPARE(w.dock.penArray()[1].runSpeed, 1500.75f);
        QCOMPARE(w.dock.penArray()[1].current, 2.25f);
        w.clickSave();
        // The manager forgets its sets here, so the next two values come from the file and show
        // that fractions survive it.
        ZurParamMgr::resetForTests();
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 1500.75f);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].current, 2.25f);
    }

    void names()
    {
        PenWindow w;
        w.clickRow(1);
        QLineEdit* name = w.child<QLineEdit>("lineEdit_penName");
        // Typed: taken with 1 to 30 characters only.
        typeInto(name, QString(31, QLatin1Char('a')));
        // 31 characters are one too many: the pen keeps its name and the editor goes back to it.
        QCOMPARE(nameOf(w.dock.penArray()[1]), QStringLiteral("Pen 1"));
        QCOMPARE(name->text(), QStringLiteral("Pen 1"));
        typeInto(name, QStringLiteral("钢板"));
        QCOMPARE(nameOf(w.dock.penArray()[1]), QStringLiteral("钢板"));
        QCOMPARE(w.cell(1, 1), QStringLiteral("钢板"));

        // Through the name dialog: any length, cut to whole characters within 31 bytes.
        const QString eleven = QStringLiteral("不锈钢拉丝面板激光打标");
        // Eleven characters of three bytes each make 33 bytes. Only 31 fit, and cutting there
        // would split the eleventh, so ten characters with 30 bytes remain.
        QCOMPARE(eleven.size(), 11);
        // Set inside the name dialog and checked after it has closed, since a failed check inside
        // would leave the dialog open.
        bool seenInitial = false;
        whenShown<ModifyPenName>([&](ModifyPenName* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName"));
            seenInitial = edit->text() == QStringLiteral("钢板");
            edit->setText(eleven);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_ok")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_modifyPenName"), Qt::LeftButton);
        QVERIFY(seenInitial);
        QCOMPARE(nameOf(w.dock.penArray()[1]), eleven.left(10));
        // 30 and not 31: the cut falls between characters.
        QCOMPARE(qstrlen(w.dock.penArray()[1].penName), size_t(30));
        QCOMPARE(name->text(), eleven.left(10));

        // Cancelled: nothing changes.
        whenShown<ModifyPenName>([](ModifyPenName* dialog) {
            // The name "x" would be valid, so only the close button can be the reason that it is
            // not taken.
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_penName"))->setText(QStringLiteral("x"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_close")), Qt::LeftButton);
        });
        QTest::mouseClick(w.child<QPushButton>("btn_modifyPenName"), Qt::LeftButton);
        QCOMPARE(nameOf(w.dock.penArray()[1]), eleven.left(10));
    }

    void colours()
    {
        UiParam ui = UiParam::get();
        // 40 and -2 lie outside the colour table and must both show as black, while 20 is past the
        // 16 colours of the combo box but still has a colour, a grey.
        ui.penColor[3] = 40;
        ui.penColor[4] = -2;
        ui.penColor[5] = 20;
        UiParam::instance()->set(ui);
        PenWindow w;
        const auto background = [&](int row) { return w.table()->item(row, 0)->background().color(); };
        QCOMPARE(background(2), QColor(255, 0, 0));
        QCOMPARE(background(3), QColor(0, 0, 0));
        QCOMPARE(background(4), QColor(0, 0, 0));
        QCOMPARE(background(5), QColor(125, 125, 125));
        auto* combo = w.child<CComboBox>("comboBoxColor");
        QCOMPARE(combo->count(), 16);
        w.clickRow(3);
        // Index 40 has no entry among the 16, so the combo box shows entry 0, the black that the
        // cell shows.
        QCOMPARE(combo->currentIndex(), 0);

        // The user picks the next colour for pen 6 (index 6): index 7 goes to the UI store.
        w.clickRow(6);
        QCOMPARE(combo->currentIndex(), 6);
        combo->setFocus();
        // A key press takes the way of a real choice, so the handling behind the combo box runs as
        // it does for a user.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 7);
        QCOMPARE(UiParam::get().penColor[6], 7);
        // After the pick the colour is read from the cell's background image, at one pixel inside
        // the swatch.
        const QImage swatch = w.table()->item(6, 0)->background().texture().toImage();
        QCOMPARE(swatch.pixelColor(8, 8), QColor(255, 0, 255));
        QCOMPARE(UiParam::get().penColor[7], 7); // other pens keep theirs
    }

    // ---- All pen parameters dialog -------------------------------------------------------------

    // One field edited in the dialog opened from the window on pen 2; OK returns the pen with that
    // field changed and every other one as it was, whether the edit was finished (Enter) or was
    // still being typed when OK was pressed without the focus leaving it. The edits hold the pen
    // window's ranges: a digit that would leave the range is refused as it is typed.
    void advancedDialogReturnsTheEditedField_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        // Twelve characters of three bytes make 36 bytes, so a name field of 31 bytes keeps the
        // first ten.
        const QString longName = QStringLiteral("不锈钢拉丝面板激光打标机");
        QTest::newRow("name") << "lineEdit_penName"
                              << "Brass" << true << "penName" << QJsonValue("Brass");
        QTest::newRow("name of 12 Chinese characters: 10 kept")
            << "lineEdit_penName" << longName << true << "penName" << QJsonValue(longName.left(10));
        QTest::newRow("mark count") << "lineEdit_markNum"
                                    << "25" << true << "markCount" << QJsonValue(25);
        QTest::newRow("mark count typed just before OK") << "lineEdit_markNum"
                                                         << "25" << false << "markCount" << QJsonValue(25);
        QTest::newRow("speed") << "lineEdit_speed"
                               << "750" << true << "runSpeed" << QJsonValue(750);
        QTest::newRow("speed typed just before OK") << "lineEdit_speed"
                                                    << "750" << false << "runSpeed" << QJsonValue(750);
        QTest::newRow("power") << "lineEdit_power"
                               << "80" << true << "laserPower" << QJsonValue(80);
        // "1" and "15" are within 0 to 100; the final "0" would make 150 and is refused, which
        // leaves 15.
        QTest::newRow("power 150: its last digit refused") << "lineEdit_power"
                                                           << "150" << true << "laserPower" << QJsonValue(15);
        QTest::newRow("current") << "lineEdit_current"
                                 << "3.25" << true << "current" << QJsonValue(3.25);
        QTest::newRow("frequency") << "lineEdit_frequency"
                                   << "55.5" << true << "laserFreq" << QJsonValue(55.5);
        QTest::newRow("frequency, OK at once") << "lineEdit_frequency"
                                               << "55.5" << false << "laserFreq" << QJsonValue(55.5);
        QTest::newRow("MOPA pulse width") << "lineEdit_mopaPulseWidth"
                                          << "250" << true << "mopaPulse" << QJsonValue(250);
        QTest::newRow("Q pulse width") << "lineEdit_QPulseWidth"
                                       << "2.125" << true << "pulseWidth" << QJsonValue(2.125);
        QTest::newRow("negative open delay") << "lineEdit_openDelay"
                                             << "-300" << true << "openDelay" << QJsonValue(-300);
        QTest::newRow("off delay") << "lineEdit_offDelay"
                                   << "350" << true << "shutDelay" << QJsonValue(350);
        QTest::newRow("end delay") << "lineEdit_endDelay"
                                   << "450" << true << "endDelay" << QJsonValue(450);
        QTest::newRow("corner delay") << "lineEdit_cornerDelay"
                                      << "550" << true << "cornerDelay" << QJsonValue(550);
        QTest::newRow("jump speed") << "lineEdit_jumpSpeed"
                                    << "1500" << true << "jumpSpeed" << QJsonValue(1500);
        QTest::newRow("jump delay") << "lineEdit_jumpMinDelay"
                                    << "150" << true << "jumpMinDelay" << QJsonValue(150);
        QTest::newRow("dot time") << "lineEdit_dotTime"
                                  << "250" << true << "pointTime" << QJsonValue(250);
        // The row names a check box, so the text is not used; the test clicks the box and expects
        // the enabled pen to be off.
        QTest::newRow("switch off") << "chk_penSwitch" << QString() << true << "bEnable" << QJsonValue(false);
    }

    void advancedDialogReturnsTheEditedField()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(bool, finish);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        PenWindow w;
        w.clickRow(2);
        // A copy, because the pen in the window changes when the dialog closes with OK.
        const ZurPenParam before = w.dock.penArray()[2];
        QString penIdShown;
        w.advanced([&](ALLPenPara* dialog) {
            auto* penId = find<QLineEdit>(dialog, "lineEdit_penID");
            penIdShown = penId->text();
            // A failed check in this lambda leaves only the lambda; `PenWindow::advanced` then
            // rejects the open dialog, so the test does not hang.
            QVERIFY(penId->isReadOnly());
            penId->setText(QStringLiteral("9")); // whatever it shows is never written
            // The editor's name decides the way of editing: a check box is clicked, and otherwise
            // a line edit is typed into.
            if (auto* box = dialog->findChild<QCheckBox*>(editor)) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            } else {
                auto* edit = dialog->findChild<QLineEdit*>(editor);
                QVERIFY2(edit && edit->isVisible(), qPrintable(editor));
                if (finish)
                    typeInto(edit, text);
                else if (text.at(0).unicode() < 128)
                    typeWithoutFinishing(edit, text);
                else
                    QFAIL("type ASCII only when not finishing");
            }
            auto* ok = find<QPushButton>(dialog, "btn_OK");
            if (finish) {
                QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                // If something had moved the focus, the edit would already be finished, and the
                // row would no longer test an unfinished one.
                QVERIFY(dialog->focusWidget() == dialog->findChild<QWidget*>(editor));
                ok->click(); // as the default button or a shortcut would: the focus stays
            }
        });
        QCOMPARE(penIdShown, QStringLiteral("2"));
        const ZurPenParam& after = w.dock.penArray()[2];
        // The expectation is the old pen with one key replaced. Comparing the whole objects also
        // catches an edit that leaks into another field.
        QJsonObject want = PenJson::penObject(before);
        want.insert(key, expected);
        QCOMPARE(PenJson::penObject(after), want);
        QCOMPARE(unexchangedFields(after), unexchangedFields(before));
        // The window shows the returned pen.
        QCOMPARE(w.cell(2, 1), nameOf(after));
        QCOMPARE(w.cell(2, 2), QString::number(after.markCount));
        QCOMPARE(w.cell(2, 3), QString::number(after.laserPower));
    }

    void advancedDialogClosedKeepsThePen()
    {
        PenWindow w;
        w.clickRow(2);
        const ZurPenParam before = w.dock.penArray()[2];
        w.advanced([](ALLPenPara* dialog) {
            typeInto(find<QLineEdit>(dialog, "lineEdit_power"), QStringLiteral("99"));
            QCOMPARE(dialog->penParam().laserPower, 99); // the dialog's copy was edited
            QTest::mouseClick(find<QPushButton>(dialog, "btn_Close"), Qt::LeftButton);
        });
        // The power is still 3 * 2 = 6 and not the 99 seen in the dialog, since closing drops the
        // dialog's copy.
        QVERIFY(w.dock.penArray()[2] == before);
        QCOMPARE(w.spin("spinBox_power")->value(), before.laserPower);
    }

    // A pen whose fields hold more than the dialog's editors show: whole speeds, three decimals.
    static ZurPenParam finePen(const ZurPenParam& base)
    {
        // The shown text of a value here drops digits: 1234.7 is shown as 1234 and 1.2345 as
        // 1.235. Writing such an editor back without an edit would therefore change the pen.
        ZurPenParam p = base;
        p.runSpeed = 1234.7f;
        p.jumpSpeed = 2500.5f;
        p.current = 1.2345f;
        p.laserFreq = 20.1234f;
        p.pulseWidth = 1.0625f;
        p.jumpMaxDist = 20.0004f; // hidden editors too
        p.jitterDiameter = 0.12345f;
        p.jitterSpace = 0.0005f;
        return p;
    }

    // Finishing one edit writes that field alone: the speeds are shown cut to whole numbers and the
    // decimal fields to three decimals, yet every field the user left keeps every digit it had, also
    // through OK.
    void advancedDialogKeepsEveryDigit_data()
    {
        QTest::addColumn<QString>("editor"); // empty: OK without an edit
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("frequency, then OK") << "lineEdit_frequency"
                                            << "55.5" << true << "laserFreq" << QJsonValue(55.5);
        QTest::newRow("frequency typed, OK at once") << "lineEdit_frequency"
                                                     << "55.5" << false << "laserFreq" << QJsonValue(55.5);
        QTest::newRow("power") << "lineEdit_power"
                               << "12" << true << "laserPower" << QJsonValue(12);
        QTest::newRow("speed itself") << "lineEdit_speed"
                                      << "900" << true << "runSpeed" << QJsonValue(900);
        QTest::newRow("name") << "lineEdit_penName"
                              << "Brass" << true << "penName" << QJsonValue("Brass");
        QTest::newRow("switch off") << "chk_penSwitch" << QString() << true << "bEnable" << QJsonValue(false);
        // Typing what the field already shows is not a change, so the hidden .7 stays. The
        // expected value is written as `double(1234.7f)` because the pen holds a float, and
        // widening that does not give exactly 1234.7.
        QTest::newRow("shown speed typed again") << "lineEdit_speed"
                                                 << "1234" << true << "runSpeed" << QJsonValue(double(1234.7f));
        // With no editor named the dialog is only confirmed with OK. The key then carries the
        // value the pen already has, so nothing may differ.
        QTest::newRow("nothing edited") << QString() << QString() << true << "runSpeed" << QJsonValue(double(1234.7f));
    }

    void advancedDialogKeepsEveryDigit()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(bool, finish);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        ZurPenArray pens = samplePens();
        pens[1] = finePen(pens[1]);
        storeSet0(pens);
        PenWindow w;
        w.clickRow(1);
        const ZurPenParam before = w.dock.penArray()[1];
        // The fraction must have come through the store and the window unchanged, otherwise the
        // digits checked later would already be lost.
        QCOMPARE(before.runSpeed, 1234.7f);
        w.advanced([&](ALLPenPara* dialog) {
            // Whole-number fields are cut, so 1234.7 gives 1234 and 2500.5 gives 2500. The fields
            // with three decimals are rounded: 1.2345 gives 1.235.
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_speed")->text(), QStringLiteral("1234"));
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_jumpSpeed")->text(), QStringLiteral("2500"));
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_frequency")->text(), QStringLiteral("20.123"));
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_current")->text(), QStringLiteral("1.235"));
            if (editor.isEmpty()) {
                // OK alone
            } else if (auto* box = dialog->findChild<QCheckBox*>(editor)) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            } else {
                auto* edit = find<QLineEdit>(dialog, qPrintable(editor));
                QVERIFY2(edit && edit->isVisible(), qPrintable(editor));
                if (finish)
                    typeInto(edit, text);
                else
                    typeWithoutFinishing(edit, text);
            }
            auto* ok = find<QPushButton>(dialog, "btn_OK");
            if (finish)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                ok->click(); // the focus stays in the edit
        });
        const ZurPenParam& after = w.dock.penArray()[1];
        // As in `advancedDialogReturnsTheEditedField`, one key is replaced in the old pen, and the
        // whole object is compared.
        QJsonObject want = PenJson::penObject(before);
        want.insert(key, expected);
        QVERIFY2(PenJson::penObject(after) == want,
                 QJsonDocument(PenJson::penObject(after)).toJson(QJsonDocument::Compact).constData());
        QCOMPARE(unexchangedFields(after), unexchangedFields(before));
        // The frequency is compared as a float as well: it must differ in the rows that edit it
        // and must be identical in the others.
        QCOMPARE(after.laserFreq == before.laserFreq, key != QLatin1String("laserFreq"));
    }

    // Against a plain model of the record, over a long run of edits on the visible editors: a new
    // value written into exactly its field, a value typed as the editor already showed it leaving
    // the record alone, and every untouched field keeping its loaded digits, after each edit and
    // through OK.
    void advancedDialogEditsMatchAPlainModel()
    {
        // One row per visible line edit with a number. `low` and `high` bound the random values,
        // so they must lie inside what the dialog accepts; a refused digit would make the typed
        // text and the model differ.
        struct Editor {
            const char* name;
            const char* key;
            bool decimal; // else whole numbers
            bool floatField; // the pen keeps it narrowed to float
            int low, high;
        };
        // The upper speed of 5000 matches `MaxS` from `storeSet0`; changing one needs a change to
        // the other.
        const Editor editors[] = {
            {"lineEdit_markNum", "markCount", false, false, 1, 999},
            {"lineEdit_speed", "runSpeed", false, true, 1, 5000},
            {"lineEdit_power", "laserPower", false, false, 0, 100},
            {"lineEdit_current", "current", true, true, 0, 50},
            {"lineEdit_frequency", "laserFreq", true, true, 1, 2000},
            {"lineEdit_mopaPulseWidth", "mopaPulse", false, false, 1, 500},
            {"lineEdit_QPulseWidth", "pulseWidth", true, true, 0, 100},
            {"lineEdit_openDelay", "openDelay", false, false, -500, 5000},
            {"lineEdit_offDelay", "shutDelay", false, false, 0, 5000},
            {"lineEdit_endDelay", "endDelay", false, false, 0, 5000},
            {"lineEdit_cornerDelay", "cornerDelay", false, false, 0, 5000},
            {"lineEdit_jumpSpeed", "jumpSpeed", false, true, 1, 20000},
            {"lineEdit_jumpMinDelay", "jumpMinDelay", false, false, 0, 5000},
            {"lineEdit_dotTime", "pointTime", false, false, 0, 5000},
        };
        ZurPenArray pens = samplePens();
        pens[1] = finePen(pens[1]);
        storeSet0(pens);
        PenWindow w;
        w.clickRow(1);
        const ZurPenParam before = w.dock.penArray()[1];
        QJsonObject model = PenJson::penObject(before);
        // A fixed seed repeats the same edits in each run, so a step reported as failed can be
        // found again.
        QRandomGenerator random(131);
        int changes = 0;
        w.advanced([&](ALLPenPara* dialog) {
            for (int step = 0; step < 80; ++step) {
                const Editor& e = editors[random.bounded(int(std::size(editors)))];
                auto* edit = find<QLineEdit>(dialog, e.name);
                QVERIFY(edit);
                // About one step in four repeats the shown text. Otherwise decimal fields get a
                // value in thousandths, for the current from 0.000 to 49.999, and whole fields get
                // one from `low` to `high`, where the + 1 lets `high` itself occur.
                QString text;
                if (random.bounded(4) == 0) // what the editor shows, typed again
                    text = edit->text();
                else if (e.decimal)
                    text = QString::number(e.low + random.bounded((e.high - e.low) * 1000) / 1000.0, 'f', 3);
                else
                    text = QString::number(e.low + random.bounded(e.high - e.low + 1));
                // Compared before typing, because afterwards the editor shows the new text in any
                // case.
                const bool changed = text != edit->text();
                typeInto(edit, text);
                if (changed) {
                    ++changes;
                    // The model has to lose the same digits as the pen: 0.1 stored in a float
                    // field comes back as 0.10000000149011612, while an integer field keeps the
                    // number exactly.
                    const double value = text.toDouble();
                    model.insert(QLatin1String(e.key), e.floatField ? double(float(value)) : value);
                }
                // The record is checked after each step, so the failure message names the edit
                // that caused a difference and not just the final state.
                const ZurPenParam now = dialog->penParam();
                QVERIFY2(PenJson::penObject(now) == model,
                         qPrintable(QStringLiteral("step %1: %2 := %3").arg(step).arg(e.name, text)));
                QCOMPARE(unexchangedFields(now), unexchangedFields(before));
            }
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        // Guards the test itself: a run made up mostly of repeated texts would pass without
        // proving much.
        QVERIFY(changes > 40); // the run did edit
        // The same model must hold for the window's pen once OK has handed the copy back.
        QCOMPARE(PenJson::penObject(w.dock.penArray()[1]), model);
        QCOMPARE(unexchangedFields(w.dock.penArray()[1]), unexchangedFields(before));
    }

    // What is typed into the dialog is what the pen, the pen window and the parameter file keep: a
    // fraction typed into a whole-number field is rounded when the edit is confirmed, never run into
    // the whole part, and a digit that would leave the pen window's range for the field (the speed:
    // the laser set's limits, 1 to 5000 here) is refused as it is typed.
    void advancedDialogKeepsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the edit once confirmed
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("windowEditor"); // the pen window's editor of the field, if any
        // 1234.7 is rounded when Return confirms it, giving 1235. Dropping only the point would
        // give 12347.
        QTest::newRow("speed with a fraction") << "lineEdit_speed"
                                               << "1234.7"
                                               << "1235"
                                               << "runSpeed" << 1235.0 << "spinBox_speed";
        // A half is rounded up: 2500.5 becomes 2501.
        QTest::newRow("jump speed with a fraction") << "lineEdit_jumpSpeed"
                                                    << "2500.5"
                                                    << "2501"
                                                    << "jumpSpeed" << 2501.0 << "";
        // "600" is accepted; one more 0 would make 6000, above the limit of 5000, so that key has
        // no effect.
        QTest::newRow("speed above the limit") << "lineEdit_speed"
                                               << "6000"
                                               << "600"
                                               << "runSpeed" << 600.0 << "spinBox_speed";
        // At 5000 no fraction can follow without passing the limit, so the rest of the typing is
        // refused and the field keeps 5000.
        QTest::newRow("speed at the limit, its fraction refused") << "lineEdit_speed"
                                                                  << "5000.7"
                                                                  << "5000"
                                                                  << "runSpeed" << 5000.0 << "spinBox_speed";
        QTest::newRow("mark count with a fraction") << "lineEdit_markNum"
                                                    << "12.4"
                                                    << "12"
                                                    << "markCount" << 12.0 << "spinBox_markNum";
        // Rounding 999.6 up would give 1000, above the top of the range, so the field ends at 999.
        QTest::newRow("mark count at the top with a fraction") << "lineEdit_markNum"
                                                               << "999.6"
                                                               << "999"
                                                               << "markCount" << 999.0 << "spinBox_markNum";
        QTest::newRow("power above 100") << "lineEdit_power"
                                         << "150"
                                         << "15"
                                         << "laserPower" << 15.0 << "spinBox_power";
        QTest::newRow("MOPA pulse width with a fraction") << "lineEdit_mopaPulseWidth"
                                                          << "99.6"
                                                          << "100"
                                                          << "mopaPulse" << 100.0 << "spinBox_pulseWidth";
        // 250 is inside the range, and the last 0 would make 2500, above 2000.
        QTest::newRow("frequency above 2000") << "lineEdit_frequency"
                                              << "2500"
                                              << "250"
                                              << "laserFreq" << 250.0 << "doubleSpinBox_frequency";
        // "-60" is allowed, and the next 0 would make -600, below -500.
        QTest::newRow("open delay below -500") << "lineEdit_openDelay"
                                               << "-600"
                                               << "-60"
                                               << "openDelay" << -60.0 << "spinBox_openDelay";
        // The range starts at 0, so the minus sign is refused and only the 5 arrives.
        QTest::newRow("off delay negative") << "lineEdit_offDelay"
                                            << "-5"
                                            << "5"
                                            << "shutDelay" << 5.0 << "spinBox_offDelay";
    }

    void advancedDialogKeepsWhatIsTyped()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(double, expected);
        QFETCH(QString, windowEditor);
        PenWindow w;
        w.clickRow(2);
        QString confirmed;
        w.advanced([&](ALLPenPara* dialog) {
            auto* edit = find<QLineEdit>(dialog, qPrintable(editor));
            QVERIFY(edit && edit->isVisible());
            typeInto(edit, typed);
            // Read after Return and before OK, because the dialog is gone once the lambda has
            // ended.
            confirmed = edit->text();
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        QCOMPARE(confirmed, shown);
        QCOMPARE(PenJson::penObject(w.dock.penArray()[2]).value(key).toDouble(), expected);
        if (!windowEditor.isEmpty()) {
            auto* box = w.child<QAbstractSpinBox>(qPrintable(windowEditor));
            QVERIFY(box);
            // `QAbstractSpinBox` has no numeric value of its own, so the type decides which one is
            // read. The window's editor must agree with the pen, which shows that both use the
            // same range.
            auto* whole = qobject_cast<QSpinBox*>(box);
            QCOMPARE(whole ? double(whole->value()) : qobject_cast<QDoubleSpinBox*>(box)->value(), expected);
        }

        w.clickSave();
        // The file is parsed here directly and not read through the manager, so the test sees the
        // number as it was written.
        const QJsonDocument file = QJsonDocument::fromJson(readBytes(ZurParamMgr::paramFilePath(0)));
        QVERIFY(file.isObject());
        const QJsonObject pen = file.object().value(QStringLiteral("pens")).toArray().at(2).toObject();
        QCOMPARE(pen.value(key).toDouble(), expected);
    }

    // The mark count is held within 1 to 999 while it is typed: a digit past 999 and a minus sign
    // are refused, 0 and an emptied field show 1; the pen takes it when the edit finishes.
    void markCountIsHeldWhileTyping_data()
    {
        QTest::addColumn<QString>("typed"); // "<BS>" erases the whole text
        QTest::addColumn<QString>("shown");
        // 0 lies below the range and is raised to 1 at once, without waiting for Return.
        QTest::newRow("0") << "0"
                           << "1";
        QTest::newRow("1000") << "1000"
                              << "100";
        QTest::newRow("far above") << "123456"
                                   << "123";
        // The minus sign is refused while the old text is selected, so the 5 of pen 4 stays in the
        // field.
        QTest::newRow("minus sign") << "-"
                                    << "5";
        QTest::newRow("emptied") << "<BS>"
                                 << "1";
        QTest::newRow("inside the range") << "42"
                                          << "42";
    }

    void markCountIsHeldWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PenWindow w;
        w.clickRow(4); // mark count 5
        w.advanced([&](ALLPenPara* dialog) {
            auto* count = find<QLineEdit>(dialog, "lineEdit_markNum");
            count->setFocus();
            // With the whole text selected the first accepted key replaces it, and Backspace
            // empties the field.
            count->selectAll();
            if (typed == QLatin1String("<BS>"))
                QTest::keyClick(count, Qt::Key_Backspace);
            else
                QTest::keyClicks(count, typed);
            QCOMPARE(count->text(), shown);
            // The field already shows the new count but the pen still has 4 + 1 = 5. Only Return,
            // checked two lines further on, hands the value over.
            QCOMPARE(dialog->penParam().markCount, 5);
            QTest::keyClick(count, Qt::Key_Return);
            QCOMPARE(dialog->penParam().markCount, shown.toInt());
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        QCOMPARE(w.dock.penArray()[4].markCount, shown.toInt());
    }

    // The swatch shows the pen colour of "penColor"[pen number]; a number or colour index outside
    // the tables shows colour 0.
    void advancedDialogColourSwatch_data()
    {
        QTest::addColumn<int>("penId");
        QTest::addColumn<int>("colourIndex");
        QTest::addColumn<QString>("colour");
        QTest::newRow("index 2") << 6 << 2 << "#ff0000";
        QTest::newRow("index 7") << 6 << 7 << "#ff00ff";
        QTest::newRow("grey from 16") << 6 << 20 << "#7d7d7d";
        QTest::newRow("index 40") << 6 << 40 << "#000000";
        QTest::newRow("index -1") << 6 << -1 << "#000000";
        // The colour index 2 would give red, so black proves that the pen number 40 was not used
        // to look up a colour.
        QTest::newRow("pen number 40") << 40 << 2 << "#000000";
        QTest::newRow("pen number -5") << -5 << 2 << "#000000";
    }

    void advancedDialogColourSwatch()
    {
        QFETCH(int, penId);
        QFETCH(int, colourIndex);
        QFETCH(QString, colour);
        ZurPenArray pens = samplePens();
        // Only the number changes; the pen stays in row 6, which is the row clicked below.
        pens[6].penId = penId;
        storeSet0(pens);
        UiParam ui = UiParam::get();
        // All entries get the same index, so the expected colour does not depend on which valid
        // entry the pen number leads to.
        for (int& c : ui.penColor)
            c = colourIndex;
        UiParam::instance()->set(ui);
        PenWindow w;
        w.clickRow(6);
        QString style;
        w.advanced([&](ALLPenPara* dialog) {
            // The style sheet is copied out while the dialog still exists, and compared after it
            // has closed.
            style = find<QLabel>(dialog, "label_penColorValue")->styleSheet();
            QTest::mouseClick(find<QPushButton>(dialog, "btn_Close"), Qt::LeftButton);
        });
        QCOMPARE(style, QStringLiteral("background-color:") + colour);
    }

    // Reset, default-value management and set-as-default have no visible button; their slots act
    // as the form would have them act.
    void advancedDialogHiddenActions()
    {
        PenWindow w;
        w.clickRow(3);
        const ZurPenParam before = w.dock.penArray()[3];
        Messages messages;
        w.advanced([](ALLPenPara* dialog) {
            for (const char* hidden :
                 {"btn_reset", "btn_defaultMgr", "btn_setAsDefaultPen", "chk_vectorDot", "chk_jitter",
                  "lineEdit_jumpMaxDelay", "lineEdit_jumpMaxDist", "lineEdit_openingLag", "lineEdit_effectWaitTime"})
                QVERIFY2(find<QWidget>(dialog, hidden)->isHidden(), hidden);
            for (const char* shown : {"lineEdit_jumpSpeed", "lineEdit_jumpMinDelay", "lineEdit_dotTime", "btn_OK"})
                QVERIFY2(!find<QWidget>(dialog, shown)->isHidden(), shown);

            // The state before the first button, against which the default-value button must
            // change nothing.
            const ZurPenParam loaded = dialog->penParam();
            find<QPushButton>(dialog, "btn_defaultMgr")->click();
            QVERIFY(dialog->penParam() == loaded);
            // Without a document (the pen window gives none) set-as-default only takes the edits.
            typeWithoutFinishing(find<QLineEdit>(dialog, "lineEdit_endDelay"), QStringLiteral("640"));
            // 640 was typed but not finished, so finding it in the dialog's pen shows that the
            // button takes open edits first.
            find<QPushButton>(dialog, "btn_setAsDefaultPen")->click();
            QCOMPARE(dialog->penParam().endDelay, 640);

            // Reset comes after the 640 on purpose: the expected pen below has an end delay of
            // 300, so an edit already taken is overwritten too.
            find<QPushButton>(dialog, "btn_reset")->click();
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_speed")->text(), QStringLiteral("1000"));
            QCOMPARE(find<QLineEdit>(dialog, "lineEdit_penName")->text(), QStringLiteral("Default"));
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        // None of the three buttons may open a box here; the message about a successful save
        // belongs to the case with a document.
        QVERIFY(messages.texts.isEmpty());
        // The expected pen is written out by hand, so a changed reset value in the dialog shows up
        // here and has to be changed in both places.
        ZurPenParam reset;
        reset.setName("Default");
        reset.markCount = 1;
        reset.runSpeed = 1000.0f;
        reset.laserPower = 50;
        reset.current = 1.0f;
        reset.laserFreq = 200.0f;
        reset.mopaPulse = 5;
        reset.pulseWidth = 1.0f;
        reset.openDelay = 100;
        reset.shutDelay = 100;
        reset.endDelay = 300;
        reset.cornerDelay = 100;
        reset.jumpSpeed = 400.0f;
        reset.jumpMaxDelay = 500;
        reset.jumpMinDelay = 100;
        reset.jumpMaxDist = 20.0f;
        reset.bVectorDot = false;
        reset.pointPulses = 1;
        reset.bJitter = false;
        reset.jitterDiameter = 1.0f;
        reset.jitterSpace = 0.5f;
        reset.openBehind = 0;
        reset.pointTime = 100;
        // What reset leaves alone: the number, the switch, the wait time, and the fields the
        // dialog does not edit (light source, axis speed, corner-delay switch).
        reset.penId = before.penId;
        // From here on the fields come from the pen before the reset, because the reset must not
        // touch them.
        reset.bEnable = before.bEnable;
        reset.effectWaitTime = before.effectWaitTime;
        reset.LightId = before.LightId;
        reset.SpeedPer = before.SpeedPer;
        reset.bChangeCornerDelay = before.bChangeCornerDelay;
        QCOMPARE(PenJson::penObject(w.dock.penArray()[3]), PenJson::penObject(reset));
        QCOMPARE(unexchangedFields(w.dock.penArray()[3]), unexchangedFields(reset));
    }

    // With a document, set-as-default makes the pen the document's default pen and stores it in
    // the document's pen list; a number outside the list counts as pen 0.
    void advancedDialogSetsTheDocumentDefaultPen_data()
    {
        QTest::addColumn<int>("penId");
        QTest::addColumn<int>("index");
        QTest::newRow("pen 5") << 5 << 5;
        QTest::newRow("pen 31") << 31 << 31;
        // A number outside the list gives index 0, also when it is negative, as in the next row.
        QTest::newRow("pen 40") << 40 << 0;
        QTest::newRow("pen -3") << -3 << 0;
    }

    void advancedDialogSetsTheDocumentDefaultPen()
    {
        QFETCH(int, penId);
        QFETCH(int, index);
        const kit::DocumentTab tab(false);
        const ZurDocPtr& doc = tab.doc;
        const ZurPenArray kept = samplePens();
        // 9 is not the expected index in any row, so the comparison below cannot pass unless the
        // button changed it.
        QVERIFY(doc->setDefaultPenId(9) == kErrSuccess);
        // The values come from pen 3 and the number from the row, so the entry that gets replaced
        // clearly differs from what it held before.
        ZurPenParam pen = kept[3];
        pen.penId = penId;
        Messages messages;
        {
            // The dialog is built directly, because the pen window gives it no document. It works
            // on `pen` through the pointer, so `pen` must outlive it.
            ALLPenPara dialog(nullptr, &pen, tab.scene);
            // This is the list that the button stores in the document with one entry replaced. The
            // loop below checks that the other pens arrive unchanged.
            dialog.setPenArray(kept);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // Left unfinished on purpose: the button must take the 77 by itself.
            typeWithoutFinishing(find<QLineEdit>(&dialog, "lineEdit_power"), QStringLiteral("77"));
            find<QPushButton>(&dialog, "btn_setAsDefaultPen")->click();
        }
        QCOMPARE(messages.texts, QStringList {QStringLiteral("save successful!")});
        QCOMPARE(messages.titles, QStringList {CMessageBox::titleTip()});
        QCOMPARE(doc->getDefaultPenId(), index);
        const ZurPenArray stored = doc->getZurPenArray();
        QCOMPARE(int(stored.size()), kPenCount);
        for (int i = 0; i < kPenCount; ++i) {
            if (i == index) {
                QCOMPARE(stored[size_t(i)].laserPower, 77);
                // The pen keeps its own number even where it is stored elsewhere: number 40 ends
                // up in entry 0 and still reads 40.
                QCOMPARE(stored[size_t(i)].penId, penId);
            } else {
                QVERIFY(stored[size_t(i)] == kept[size_t(i)]);
            }
        }
        // The caller's pen has the edit too, although OK was never pressed.
        QCOMPARE(pen.laserPower, 77);
    }

    // ---- Pen parameter library -------------------------------------------------------------------

    // Entry 0 always shows the default pen, also when nothing was ever stored (an empty library).
    void libraryOpensWithTheDefaultPen_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("never stored") << QStringList();
        QTest::newRow("stored, entry 0 stale") << QStringList {"Steel", "Wood"};
    }

    void libraryOpensWithTheDefaultPen()
    {
        QFETCH(QStringList, stored);
        // The default pen must be stored before `storeLibrary`, which reads the set again and so
        // carries this change along.
        ZurParam param = ZurParamMgr::instance()->getZurParam(0);
        param.defaultPens[0].setName("出厂");
        param.defaultPens[0].laserPower = 33;
        ZurParamMgr::instance()->setZurParam(param, 0);
        storeLibrary(stored);
        PenWindow w;
        QVERIFY(w.child<QPushButton>("btn_selectpara")->isHidden());
        w.library([&](PenParamLibrary* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("笔号参数库"));
            QVERIFY(find<QPushButton>(dialog, "btn_setCurParamToDefault")->isHidden());
            // Where entry 0 was stored as "stale default", the list must show the default pen's
            // name in its place.
            QCOMPARE(listTexts(dialog), QStringList {"出厂"} + stored);
            QCOMPARE(find<QListWidget>(dialog, "lwt_PenList")->currentRow(), 0);
            QCOMPARE(dialog->library()[0].laserPower, 33);
            QTest::mouseClick(find<QPushButton>(dialog, "btn_Close"), Qt::LeftButton);
        });
        // Close stores the library, so the case in which nothing was stored ends with one entry,
        // the default pen.
        const std::vector<ZurPenParam> library = storedLibrary();
        QCOMPARE(namesOf(library), QStringList {"出厂"} + stored);
        QVERIFY(library[0] == ZurParamMgr::instance()->getZurParam(0).defaultPens[0]);
    }

    // Save-as stores the current pen under a name: a new name appends an entry numbered with the
    // list's length, a name in use asks first and Yes replaces that entry with its number.
    void librarySaveAs_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer"); // 0: no question expected
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("replaced"); // the entry holding the current pen, -1 none
        const QString x40(40, QLatin1Char('x'));
        const QString x31(31, QLatin1Char('x'));
        // The list holds three entries before the save, Default, A and B, so the new one gets the
        // number 3.
        QTest::newRow("new name") << QStringList {"A", "B"} << "C" << 0 << QStringList {"Default", "A", "B", "C"}
                                  << QList<int> {0, 1, 2, 3} << 3;
        QTest::newRow("name in use, Yes") << QStringList {"A", "B"} << "B" << int(CMessageBox::Yes)
                                          << QStringList {"Default", "A", "B"} << QList<int> {0, 1, 2} << 2;
        // A refused overwrite leaves the names, the numbers and the parameters as they were, hence
        // -1 for the replaced entry.
        QTest::newRow("name in use, No") << QStringList {"A", "B"} << "B" << int(CMessageBox::No)
                                         << QStringList {"Default", "A", "B"} << QList<int> {0, 1, 2} << -1;
        // Entry 0 can be overwritten as well, and the test then finds the same pen in the default
        // pen list.
        QTest::newRow("name of entry 0, Yes")
            << QStringList() << "Default" << int(CMessageBox::Yes) << QStringList {"Default"} << QList<int> {0} << 0;
        // The full 40 characters are compared with the stored 31, so no question comes up. The new
        // name is cut only when it is stored, which leaves two entries with the same text.
        QTest::newRow("long name never matches its cut form")
            << QStringList {x31} << x40 << 0 << QStringList {"Default", x31, x31} << QList<int> {0, 1, 2} << 2;
        QTest::newRow("12 Chinese characters: 10 kept")
            << QStringList() << QStringLiteral("不锈钢拉丝面板激光打标机") << 0
            << QStringList {"Default", QStringLiteral("不锈钢拉丝面板激光打")} << QList<int> {0, 1} << 1;
    }

    void librarySaveAs()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ids);
        QFETCH(int, replaced);
        storeLibrary(stored);
        PenWindow w;
        w.clickRow(7);
        // Pen 7 supplies the parameters to be saved. Its power of 3 * 7 = 21 differs from the 10
        // and 20 of the library entries.
        const ZurPenParam current = w.dock.penArray()[7];
        Messages messages;
        messages.answer = answer;
        std::vector<ZurPenParam> before;
        w.library([&](PenParamLibrary* dialog) {
            // Taken from the dialog and not from the manager, since opening it has already
            // replaced entry 0.
            before = dialog->library();
            saveAs(dialog, name);
            QCOMPARE(listTexts(dialog), names);
            // After a refresh no row is current; a refused overwrite refreshes nothing.
            QCOMPARE(find<QListWidget>(dialog, "lwt_PenList")->currentRow(), answer == CMessageBox::No ? 0 : -1);
            QTest::mouseClick(find<QPushButton>(dialog, "btn_Close"), Qt::LeftButton);
        });
        if (answer) {
            QCOMPARE(messages.texts, QStringList {QStringLiteral(
                                         "The Parameter Name Already Exists! Do You Cover The Old Parameters?")});
            QCOMPARE(messages.titles, QStringList {CMessageBox::titleAsk()});
        } else {
            QVERIFY(messages.texts.isEmpty());
        }
        const std::vector<ZurPenParam> library = storedLibrary();
        QCOMPARE(namesOf(library), names);
        QCOMPARE(idsOf(library), ids);
        for (int i = 0; i < int(library.size()); ++i) {
            const ZurPenParam& entry = library[size_t(i)];
            if (i == replaced) {
                // The saved entry is the window's pen with two changes: the number is the entry's
                // position, and `setName` cuts the name in the same way as the stored one.
                ZurPenParam expected = current;
                expected.penId = i;
                expected.setName(name.toStdString());
                QVERIFY2(entry == expected, qPrintable(QString::number(i)));
                // Decoding a name that was cut inside a character would put a replacement
                // character there, and encoding it again would give other bytes.
                QVERIFY(QString::fromUtf8(entry.penName).toUtf8() == QByteArray(entry.penName));
            } else {
                QVERIFY2(entry == before[size_t(i)], qPrintable(QString::number(i)));
            }
        }
        // Entry 0 goes back into the default pen list.
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).defaultPens[0] == library[0]);
        // The window's pen is not the library's business unless OK takes an entry.
        QVERIFY(w.dock.penArray()[7] == current);
    }

    void libraryDelete_data()
    {
        // The row decides the outcome: no row and entry 0 are refused with a message of their own,
        // and entry 2 is removed without a question.
        QTest::addColumn<int>("row"); // -1: no row current
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("no row") << -1 << "Please Select A Parameter First" << QStringList {"Default", "A", "B", "C"}
                                << QList<int> {0, 1, 2, 3};
        QTest::newRow("entry 0") << 0 << "Cannot Delete Default Configs, Please Re-Select"
                                 << QStringList {"Default", "A", "B", "C"} << QList<int> {0, 1, 2, 3};
        // Removing B, number 2, leaves 0, 1 and 3. The numbers after the gap do not move up, so a
        // number is no longer the same as a position.
        QTest::newRow("entry 2: later numbers kept")
            << 2 << QString() << QStringList {"Default", "A", "C"} << QList<int> {0, 1, 3};
    }

    void libraryDelete()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ids);
        storeLibrary({"A", "B", "C"});
        PenWindow w;
        Messages messages;
        w.library([&](PenParamLibrary* dialog) {
            if (row < 0)
                find<QListWidget>(dialog, "lwt_PenList")->setCurrentRow(-1); // as after a save-as
            else
                clickListRow(dialog, row);
            QTest::mouseClick(find<QPushButton>(dialog, "btn_delCurParam"), Qt::LeftButton);
            QCOMPARE(listTexts(dialog), names);
            // No row or entry 0 is current here, or none after the delete, so OK stores the
            // library without handing an entry to the window.
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(messages.titles, QStringList {CMessageBox::titleTip()});
        QCOMPARE(namesOf(storedLibrary()), names);
        QCOMPARE(idsOf(storedLibrary()), ids);
    }

    // A delete leaves no row current: a second delete asks for a selection, and an entry saved
    // afterwards is numbered with the new length, whatever numbers the list already holds.
    void libraryAfterADelete()
    {
        storeLibrary({"A", "B", "C"});
        PenWindow w;
        Messages messages;
        w.library([&](PenParamLibrary* dialog) {
            clickListRow(dialog, 1);
            QTest::mouseClick(find<QPushButton>(dialog, "btn_delCurParam"), Qt::LeftButton);
            QTest::mouseClick(find<QPushButton>(dialog, "btn_delCurParam"), Qt::LeftButton);
            saveAs(dialog, QStringLiteral("D"));
            // Deleting A, number 1, leaves 0, 2 and 3. The list then has three entries, so D is
            // numbered 3 although C already has that number.
            QCOMPARE(idsOf(dialog->library()), (QList<int> {0, 2, 3, 3}));
            QTest::mouseClick(find<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        });
        // Exactly one message: the first delete worked silently, and the second had no row to work
        // on.
        QCOMPARE(messages.texts, QStringList {QStringLiteral("Please Select A Parameter First")});
        QCOMPARE(namesOf(storedLibrary()), (QStringList {"Default", "B", "C", "D"}));
    }

    // OK on an entry other than the first gives the window's pen that entry's parameters (its own
    // number kept); OK and Close both store the library, the window's close button does not.
    void libraryClosing_data()
    {
        // `taken` says whether the window's pen gets the entry, `stored` whether the manager gets
        // the dialog's library. Only the first row expects both.
        QTest::addColumn<QString>("how"); // a button name, or "window" for the close button
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("stored");
        QTest::newRow("OK on entry 2") << "btn_OK" << 2 << true << true;
        QTest::newRow("OK on entry 0") << "btn_OK" << 0 << false << true;
        QTest::newRow("OK without a row") << "btn_OK" << -1 << false << true;
        QTest::newRow("Close on entry 2") << "btn_Close" << 2 << false << true;
        QTest::newRow("window closed") << "window" << 2 << false << false;
    }

    void libraryClosing()
    {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(bool, taken);
        QFETCH(bool, stored);
        storeLibrary({"on disk"});
        // Two libraries are set up: "on disk" is in the file, then "A" and "B" replace it in the
        // manager only. Together with "Saved", added in the dialog, the names show which of the
        // three states survives.
        QCOMPARE(ZurParamMgr::instance()->save(0), kErrSuccess);
        storeLibrary({"A", "B"});
        PenWindow w;
        w.clickRow(5);
        const ZurPenParam before = w.dock.penArray()[5];
        w.library([&](PenParamLibrary* dialog) {
            // The save leaves no row current, which is the state the row with -1 needs; the other
            // rows click one afterwards.
            saveAs(dialog, QStringLiteral("Saved"));
            if (row >= 0)
                clickListRow(dialog, row);
            if (how == QLatin1String("window"))
                dialog->close();
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>(how), Qt::LeftButton);
        });
        const ZurPenParam& pen = w.dock.penArray()[5];
        if (taken) {
            QCOMPARE(nameOf(pen), QStringLiteral("B"));
            // B is entry 2 with the power 10 * 2 = 20. The number stays 5, because a pen keeps its
            // place in the window's list.
            QCOMPARE(pen.laserPower, 20);
            QCOMPARE(pen.penId, 5);
            QCOMPARE(w.cell(5, 1), QStringLiteral("B"));
            QCOMPARE(w.spin("spinBox_power")->value(), 20);
        } else {
            QVERIFY(pen == before);
        }
        // After the window's close button even the "stale default" entry is still there, so
        // opening the dialog alone stores nothing.
        QCOMPARE(namesOf(storedLibrary()),
                 stored ? (QStringList {"Default", "A", "B", "Saved"}) : (QStringList {"stale default", "A", "B"}));
        // Nothing reaches the parameter file: only Save in the window writes it.
        ZurParamMgr::resetForTests();
        QCOMPARE(namesOf(storedLibrary()), (QStringList {"stale default", "on disk"}));
    }

    // ---- Column widths -------------------------------------------------------------------------

    void columnWidthsAreKeptAcrossWindows()
    {
        // Five different widths for a table of six columns: the last column is not part of the
        // stored text. Different values show a swapped order.
        const int widths[5] = {61, 131, 71, 51, 41};
        {
            PenWindow w;
            for (int i = 0; i < 5; ++i)
                w.table()->setColumnWidth(i, widths[i]);
            // Closing writes the widths. The window is then destroyed, so the second one can get
            // them only from the UI store.
            QVERIFY(w.dock.close());
        }
        QCOMPARE(ostrivane::UiCache_GetString(kGroup, kWidthKey), QStringLiteral("61,131,71,51,41"));
        PenWindow again;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(again.table()->columnWidth(i), widths[i]);
    }

    void escapeStoresNothing()
    {
        PenWindow w;
        // Escape has to be enabled explicitly. It hides the window without storing the layout,
        // unlike `close` in the test above.
        w.dock.setEscapeEnabled(true);
        w.table()->setColumnWidth(0, 77);
        QTest::keyClick(&w.dock, Qt::Key_Escape);
        QVERIFY(!w.dock.isVisible());
        QCOMPARE(ostrivane::UiCache_GetString(kGroup, kWidthKey), QString());
    }

    void malformedColumnWidthsSetOnlyWhatParses()
    {
        // Only the first of the three parts is a number. The empty part, the "x" and the two
        // columns with no part at all keep their default widths of 120, 80, 50 and 40 points,
        // converted to pixels.
        ostrivane::UiCache_SetString(kGroup, kWidthKey, QStringLiteral("80,,x"));
        PenWindow w;
        QCOMPARE(w.table()->columnWidth(0), 80);
        QCOMPARE(w.table()->columnWidth(1), ostrivane::Display_PointsToPixels(120));
        QCOMPARE(w.table()->columnWidth(2), ostrivane::Display_PointsToPixels(80));
        QCOMPARE(w.table()->columnWidth(3), ostrivane::Display_PointsToPixels(50));
        QCOMPARE(w.table()->columnWidth(4), ostrivane::Display_PointsToPixels(40));
    }

    // ---- Pen list exchange ---------------------------------------------------------------------

    void exportThenImportKeepsEveryPen()
    {
        ZurPenArray pens = samplePens();
        // Fractions, a name outside ASCII and a switched-off pen cover the values most easily
        // changed on the way through a text file.
        pens[1].runSpeed = 1234.5f;
        pens[1].current = 1.5f;
        pens[1].laserFreq = 0.1f;
        pens[2].setName("激光");
        pens[3].bEnable = false;
        pens[3].jumpMaxDist = 12.25f;
        storeSet0(pens);
        PenWindow w;
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("pens.json"));
        {
            Messages messages;
            // Both helpers must be in place before the click, since the slot asks for the file
            // name and reports its result before the click returns.
            FileAnswer file(path);
            // Reached as a user reaches it: the Export button beside Save.
            QPushButton* exportButton = w.child<QPushButton>("pushButton_export");
            QVERIFY(exportButton && exportButton->isVisible());
            QTest::mouseClick(exportButton, Qt::LeftButton);
            QCOMPARE(messages.texts, QStringList {QStringLiteral("导出材质参数成功")});
            QCOMPARE(int(file.requests.size()), 1);
            QVERIFY(file.requests[0].save);
            QCOMPARE(file.requests[0].directory, QDir::homePath());
            QCOMPARE(file.requests[0].filter, QStringLiteral("Json Files (*.json)"));
        }

        // The file: a JSON array, one object of exactly the 24 keys per pen.
        const QByteArray text = readBytes(path);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().size(), kPenCount);
        // Both key lists are sorted, so the order inside an object does not matter while an extra
        // or absent key does.
        QStringList expectedKeys = kPenKeys;
        expectedKeys.sort();
        for (const QJsonValue& v : doc.array()) {
            QStringList keys = v.toObject().keys();
            keys.sort();
            QCOMPARE(keys, expectedKeys);
        }
        const QJsonObject pen1 = doc.array().at(1).toObject();
        QCOMPARE(pen1.value(QStringLiteral("runSpeed")).toDouble(), 1234.5);
        QCOMPARE(pen1.value(QStringLiteral("penName")).toString(), QStringLiteral("Pen 1"));
        QVERIFY(text.contains("0.10000000149011612")); // the single-precision 0.1, widened exactly
        QCOMPARE(doc.array().at(2).toObject().value(QStringLiteral("penName")).toString(), QStringLiteral("激光"));

        // Other pens in the window, then the file back in: every pen as exported.
        storeSet0(samplePens());
        // With the sample pens back in the window, the import has real differences to bring back;
        // without this step the comparison would pass even if nothing was imported.
        w.dock.reloadParams();
        QCOMPARE(w.cell(2, 1), QStringLiteral("Pen 2"));
        {
            Messages messages;
            FileAnswer file(path);
            QPushButton* importButton = w.child<QPushButton>("pushButton_import");
            QVERIFY(importButton && importButton->isVisible());
            QTest::mouseClick(importButton, Qt::LeftButton);
            QCOMPARE(messages.texts, QStringList {QStringLiteral("导入材质参数成功")});
            QVERIFY(!file.requests.at(0).save);
        }
        // The comparison also covers the fields the file does not carry. They match because the
        // sample pens in the window hold the same values as the exported ones, and the import
        // leaves them in place.
        QVERIFY(w.dock.penArray() == pens);
        QCOMPARE(w.cell(2, 1), QStringLiteral("激光"));
        // Only the window changed; the parameter manager gets the pens with Save.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 110.0f);
        w.clickSave();
        ZurParamMgr::resetForTests();
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[1].runSpeed, 1234.5f);
    }

    void exportFailureAndCancel()
    {
        PenWindow w;
        {
            Messages messages;
            // The folder does not exist, so the file cannot be written there, and the box must
            // report it.
            FileAnswer file(QDir(quorix::test::tempRoot()).filePath(QStringLiteral("no/such/folder/p.json")));
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_export_clicked"));
            QCOMPARE(messages.texts, QStringList {QStringLiteral("导出材质参数失败")});
        }
        {
            Messages messages;
            // A cancelled dialog is not an error: neither slot may show a box.
            FileAnswer cancelled {QString()};
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_export_clicked"));
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
            QVERIFY(messages.texts.isEmpty());
        }
    }

    void refusedImportsLeaveThePens_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("logged"); // what the reader logs, at critical level
        QTest::newRow("not JSON") << QByteArray("pens: none") << "not valid JSON"
                                  << "Failed to parse JSON: illegal value";
        QTest::newRow("truncated") << QByteArray("[{\"laserPower\": 5}") << "not valid JSON"
                                   << "Failed to parse JSON: unterminated array";
        QTest::newRow("top-level object") << QByteArray("{\"laserPower\": 5}") << "JSON array"
                                          << "Received JSON is not an array.";
        QTest::newRow("empty array") << QByteArray("[]") << "no pens" << QString();
        // Pens are counted from 0 in the messages, as in the window.
        QTest::newRow("power 150") << QByteArray("[{\"laserPower\": 150}]") << "Pen 0: \"laserPower\" is 150"
                                   << QString();
        // The mark count starts at 1, as in the editors.
        QTest::newRow("markCount 0") << QByteArray("[{\"markCount\": 0}]") << "Pen 0: \"markCount\" is 0" << QString();
        QTest::newRow("speed above the source's limit")
            << QByteArray("[{\"runSpeed\": 6000}]") << "\"runSpeed\" is 6000, outside the range 1 to 5000" << QString();
        QTest::newRow("open delay below -500")
            << QByteArray("[{}, {\"openDelay\": -501}]") << "Pen 1: \"openDelay\"" << QString();
        QTest::newRow("light source 2") << QByteArray("[{\"LightId\": 2}]") << "\"LightId\" is 2" << QString();
        QTest::newRow("frequency above 2000")
            << QByteArray("[{\"laserFreq\": 2000.5}]") << "\"laserFreq\"" << QString();
        // The types are strict: a number written as text is refused and not converted.
        QTest::newRow("number as text") << QByteArray("[{\"laserPower\": \"50\"}]") << "not a whole number"
                                        << QString();
        QTest::newRow("fraction for a count")
            << QByteArray("[{\"markCount\": 1.5}]") << "not a whole number" << QString();
        QTest::newRow("null current") << QByteArray("[{\"current\": null}]") << "\"current\" is not a number"
                                      << QString();
        QTest::newRow("number for a switch") << QByteArray("[{\"bEnable\": 0}]") << "not true or false" << QString();
        QTest::newRow("number for a name") << QByteArray("[{\"penName\": 7}]") << "not a text" << QString();
        // The first element is acceptable and the second is not. The whole import must be refused,
        // so pen 0 may not take the defaults that the empty object would give it.
        QTest::newRow("element not an object") << QByteArray("[{}, 5]") << "Pen 1 is not a JSON object" << QString();
    }

    void refusedImportsLeaveThePens()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        QFETCH(QString, logged);
        if (!logged.isEmpty()) {
            for (int read = 0; read < 2; ++read) // by the import slot, then by importPenJson
                QTest::ignoreMessage(QtCriticalMsg, qPrintable(logged));
        }
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("refused.json"));
        writeAll(path, content);
        PenWindow w;
        // Row 1 is selected so that its power of 3 can be checked in the editor as well as in the
        // table.
        w.clickRow(1);
        const ZurPenArray before = w.dock.penArray();
        Messages messages;
        FileAnswer file(path);
        QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith(QStringLiteral("导入材质参数失败\n")), qPrintable(messages.texts[0]));
        QVERIFY2(messages.texts[0].contains(problem), qPrintable(messages.texts[0]));
        // The whole array is compared, which also shows that no pen was changed before the faulty
        // element was reached.
        QVERIFY(w.dock.penArray() == before);
        QCOMPARE(w.cell(0, 3), QStringLiteral("0"));
        QCOMPARE(w.cell(1, 3), QStringLiteral("3"));
        QCOMPARE(w.spin("spinBox_power")->value(), 3);
        // The return value is the number of pens taken over, so 0 means refused.
        QCOMPARE(w.dock.importPenJson(path), 0);
    }

    void missingFileIsRefused()
    {
        PenWindow w;
        QString problem;
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("none.json"));
        // Called directly, without the slot, so the reason comes back through the second argument
        // and not in a box.
        QCOMPARE(w.dock.importPenJson(path, &problem), 0);
        QVERIFY2(problem.contains(QStringLiteral("cannot be opened")), qPrintable(problem));
        QVERIFY(w.dock.penArray() == samplePens());
    }

    void importOverwritesTheFirstPens_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("overwritten");
        // 40 elements are more than the window has pens; the surplus is ignored and the import
        // still succeeds.
        QTest::newRow("longer than the list") << 40 << kPenCount;
        QTest::newRow("shorter than the list") << 3 << 3;
    }

    void importOverwritesTheFirstPens()
    {
        QFETCH(int, elements);
        QFETCH(int, overwritten);
        QJsonArray array;
        for (int i = 0; i < elements; ++i)
            array.append(QJsonObject {{"laserPower", 33},
                                      {"penName", QStringLiteral("imported %1").arg(i)},
                                      {"penId", i},
                                      {"runSpeed", 2500.25}});
        // An element leaves keys out: they take the pen defaults.
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("many.json"));
        writeAll(path, QJsonDocument(array).toJson());
        PenWindow w;
        // The result counts the overwritten pens, not the elements in the file.
        QCOMPARE(w.dock.importPenJson(path), overwritten);
        const ZurPenArray pens = w.dock.penArray();
        const ZurPenParam defaults;
        const ZurPenArray sample = samplePens();
        for (int i = 0; i < kPenCount; ++i) {
            const ZurPenParam& p = pens[size_t(i)];
            if (i < overwritten) {
                QCOMPARE(p.laserPower, 33);
                QCOMPARE(nameOf(p), QStringLiteral("imported %1").arg(i));
                QCOMPARE(p.runSpeed, 2500.25f);
                // An absent key takes the default and not the pen's former value, so the mark
                // count does not stay at i + 1.
                QCOMPARE(p.markCount, defaults.markCount);
                QCOMPARE(p.current, defaults.current);
                QCOMPARE(p.LightId, defaults.LightId);
                QCOMPARE(p.bVectorDot, true); // not in the file format: kept
            } else {
                // Pens after the last element are left alone in every field.
                QVERIFY(p == sample[size_t(i)]);
            }
        }
        // The window shows them once the import slot has run.
        Messages messages;
        FileAnswer file(path);
        QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
        // The last overwritten row is checked, where a count that is off by one would show.
        QCOMPARE(w.cell(overwritten - 1, 1), QStringLiteral("imported %1").arg(overwritten - 1));
        QCOMPARE(w.cell(overwritten - 1, 3), QStringLiteral("33"));
    }

    void closingWithImportedPensAsks_data()
    {
        QTest::addColumn<QString>("how"); // "close": the window's close button; "escape": the Escape key
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open"); // the window stays open
        QTest::addColumn<bool>("stored"); // the imported pens reach the parameter file
        // Two ways of closing with three answers each give six rows. Escape must ask just as the
        // close button does.
        for (const char* how : {"close", "escape"}) {
            QTest::addRow("%s, save", how) << how << int(CMessageBox::Yes) << false << true;
            QTest::addRow("%s, drop", how) << how << int(CMessageBox::No) << false << false;
            QTest::addRow("%s, stay", how) << how << int(CMessageBox::Cancel) << true << false;
        }
    }

    // An import fills the window's pens only: closing the window asks before they are lost, as a
    // changed document does; the answer saves, drops or keeps the window open.
    void closingWithImportedPensAsks()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(bool, stored);
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("asked.json"));
        // One element is enough: only pen 0 is replaced, so its name tells the imported state from
        // the stored one.
        writeAll(path, QJsonDocument(QJsonArray {QJsonObject {{"penName", "imported"}, {"laserPower", 44}}}).toJson());
        PenWindow w;
        // Without this the rows that use the Escape key would not close the window.
        w.dock.setEscapeEnabled(true);
        Messages messages;
        {
            FileAnswer file(path);
            QVERIFY(QMetaObject::invokeMethod(&w.dock, "on_pushButton_import_clicked"));
        }
        QCOMPARE(messages.texts, QStringList {CPenMgrDock::tr("导入材质参数成功")});
        // The success message of the import is removed so that the next check sees the closing
        // question alone. The answer is set only now, after the import has had its own box.
        messages.texts.clear();
        messages.answer = answer;
        if (how == QLatin1String("close"))
            w.dock.close();
        else
            QTest::keyClick(&w.dock, Qt::Key_Escape);
        QCOMPARE(messages.texts, QStringList {CPenMgrDock::tr("材质参数已修改，是否保存？")});
        QCOMPARE(w.dock.isVisible(), open);
        // Dropping the changes puts the stored pens back into the window; after saving or staying
        // it still holds the imported one.
        QCOMPARE(nameOf(w.dock.penArray()[0]),
                 answer == CMessageBox::No ? QStringLiteral("Pen 0") : QStringLiteral("imported"));
        // The manager reads the file again, so the name shows whether the answer really wrote it.
        ZurParamMgr::resetForTests();
        QCOMPARE(nameOf(ZurParamMgr::instance()->getZurParam(0).pens[0]),
                 stored ? QStringLiteral("imported") : QStringLiteral("Pen 0"));

        // Saved, dropped or still open: closing again asks no more unless the pens still differ.
        messages.texts.clear();
        // "No" lets the window close in any case, so the last check does not depend on the first
        // answer.
        messages.answer = CMessageBox::No;
        w.dock.show();
        w.dock.close();
        // After "stay" the pens still differ from the stored ones and one question comes. After
        // saving or dropping there is nothing left to ask about.
        QCOMPARE(messages.texts.size(), open ? 1 : 0);
        QVERIFY(!w.dock.isVisible());
    }

    void closingUnchangedAsksNothing()
    {
        PenWindow w;
        Messages messages;
        // Selecting a row fills the editors, which must not count as a change to the pens.
        w.clickRow(4);
        QVERIFY(w.dock.close());
        QVERIFY(messages.texts.isEmpty());
    }

    void importedNamesAreCutAtWholeCharacters()
    {
        // As in `names`, eleven characters take 33 bytes, and the cut to 31 leaves ten whole ones
        // with 30 bytes.
        const QString eleven = QStringLiteral("不锈钢拉丝面板激光打标");
        const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("names.json"));
        writeAll(path, QJsonDocument(QJsonArray {QJsonObject {{"penName", eleven}}}).toJson());
        PenWindow w;
        // Called directly and not through the slot, so the number of pens taken is checked without
        // any box.
        QCOMPARE(w.dock.importPenJson(path), 1);
        const ZurPenParam& pen = w.dock.penArray()[0];
        QCOMPARE(qstrlen(pen.penName), size_t(30));
        QCOMPARE(nameOf(pen), eleven.left(10));
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before the first widget and is destroyed after the test
    // object, which is declared below it.
    CApp app(argc, argv);
    TstPenWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_pen_window.moc"
