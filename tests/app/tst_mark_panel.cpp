// The marking panel on real widgets: its form and options, the current document, shortcuts,
// hardware keys and device messages (from the current device only, delivered from device
// threads), the pens put back after a run, the counters of the "default" laser set, stop and
// door messages.

#include "MarkWindowFixture.h"
#include "core/context/MainActionId.h"

#include "AdminLogin.h"
#include "MainWindowStart.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "dataSource/Sources.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkRequest.h"
#include "panels/marking/MarkSet.h"
#include "panels/pens/ALLPenPara.h"
#include "panels/peripherals/SerialScreen.h"
#include "shape/PathOps.h"
#include "shape/TextEntity.h"
#include "shell/CPenMgrDock.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "utils/Image.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/MenuButton.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace marktest;
using MarkRequest::Trigger;

// Qt can keep a custom type in a QVariant column once its metatype is declared. The trigger column
// of triggerKeywords_data and the matching QFETCH need this. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace below and ahead of the first
// use.
Q_DECLARE_METATYPE(MarkRequest::Trigger)

namespace {

using quorix::test::readBytes;

// Looks the source text up in the translation context of the panel's class, so an expected text
// follows whatever language is loaded. Without a matching entry Qt returns the source itself. The
// argument must therefore be the exact source string the panel uses, Chinese or English, or the
// comparison fails once a translation is loaded.
QString panelText(const char* source)
{
    return QCoreApplication::translate("MarkMgrDlgKEV", source);
}

// Builds the form in which the box recorder keeps a box: title, a bar, then the text. A box shown
// with the tip title and the text "busy" is found in boxes.seen as tip("busy").
QString tip(const QString& text)
{
    return CMessageBox::titleTip() + QLatin1Char('|') + text;
}

// The mark type lives in the shared UiParam, not in the panel or the document, so a change
// outlives the test that made it. init() puts the plane type back before each test.
void setMarkType(int type)
{
    UiParam::update([type](UiParam& p) { p.markType = type; });
}

// A document saved as a user leaves it: one 8 x 8 pixel picture whose lower left corner is at
// (x, 0), and the axis type and circumference that a clamp run of an earlier version gave it. With
// `serial`, a text whose content is a serial number instead of the picture. Returns its path.
QString savedDocument(const QString& name, double x, bool serial = false)
{
    auto doc = std::make_shared<ZurDoc>();
    // The text is added first and then replaced through editShape by a clone that refers to the
    // data source. The clone carries the ids, while the list passed with it carries the entities,
    // so both must come from the same list.
    if (serial) {
        auto text = std::make_shared<TextEntity>("serial", L"1");
        text->changeEnableDataSource(true);
        doc->addShape(ShapeList {text});
        auto numbers = std::make_shared<SequenceDataEntity>();
        SequenceDataParam p = numbers->getParam();
        // The number starts at 1 and has room up to 1000, so a few test runs stay far from the end
        // of the range. serialValue() reads 1 from the saved file, 2 after a run of one part and 3
        // after the next.
        p.startIndex = p.currentIndex = 1;
        p.endIndex = 1000;
        p.leadZero = false;
        numbers->changeParam(p);
        DataSourceEntityList sources;
        sources.append(numbers->uuid(), numbers);
        ShapePtr copy = text->clone(true);
        copy->changeDataSources(sources.getDsIdList());
        if (doc->editShape({text}, copy, sources) != kErrSuccess)
            return QString();
    } else {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::black);
        if (!doc->createShapeFromImage(utils::Image::fromQImage(image), PointF2d(x, 0)))
            return QString();
    }
    // Set before saving, so these values belong to the stored bytes that
    // runsLeaveAnUneditedDocumentAsItWas compares after the run.
    doc->setAxisType(1, 157.5f);
    const QString path = quorix::test::tempFile(name + QStringLiteral(".orzr"));
    // A file left by an earlier run of the test program goes first, so what is read later was
    // written by this save. A failed step gives an empty path, which the callers check before they
    // open anything.
    QFile::remove(path);
    return doc->saveAs(path.toStdWString()) == kErrSuccess ? path : QString();
}

// The lines logged while it lives, kept to be waited for; every line still goes on to the test's
// own handler.
class LoggedLines {
public:
    // Empties the list before the handler goes in, so has() does not find a line from an earlier
    // instance. The state is static and the previous handler is kept in s_next, so just one
    // instance may live at a time: a second one would store take() as its own successor and call
    // itself without end.
    LoggedLines()
    {
        s_lines.clear();
        s_next = qInstallMessageHandler(&LoggedLines::take);
    }
    // Puts back the handler that was active before, which also ends the collecting. The lines stay
    // in the static list until the next instance clears it.
    ~LoggedLines() { qInstallMessageHandler(s_next); }
    // Compares whole lines, not parts of them, so the expected text must be the complete console
    // line. The lock is needed because Qt calls a message handler in whichever thread logs.
    static bool has(const QString& line)
    {
        QMutexLocker lock(&s_mutex);
        return s_lines.contains(line);
    }

private:
    // Stores the line and then passes it on. The inner block ends the lock before s_next is
    // called: the mutex is not recursive, so a next handler that logs something itself would come
    // back here and block for good.
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines << text;
        }
        s_next(type, context, text);
    }
    // Static because Qt takes a plain function pointer as message handler, which cannot carry an
    // object. take() can reach its list, lock and successor in no other way.
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_next = nullptr;
};

// The current value of the document's first serial number (-1 without one).
int64_t serialValue(const ZurDocPtr& doc)
{
    // Walks the shapes in document order and the data sources of each. The cast gives null for a
    // source of another kind, which is passed over, so the first serial number found decides.
    for (const ShapePtr& shape : doc->getShapeList())
        for (const auto& source : doc->getDsEntityList(shape))
            if (const auto numbers = std::dynamic_pointer_cast<SequenceDataEntity>(source.second))
                return numbers->getParam().currentIndex;
    // The numbers made by savedDocument() start at 1, so -1 cannot be mistaken for one of their
    // values.
    return -1;
}

} // namespace

// Drives the marking panel against a simulated controller. init() gives each test a fresh
// document, panel and state log, and cleanup() takes them down once the device is idle. The later
// tests use the shared main window instead, with the panel it owns. Qt Test runs the slots in the
// order of declaration, and some of the last ones count on that: they take the main window as
// started, and homeTabClearsThePanel also needs a document left open by the tests before it.
class TestMarkPanel : public QObject, OnSimulator {
    Q_OBJECT

    std::unique_ptr<Canvas> canvas;
    // While it lives, this panel answers the shortcut signals and the relay's device messages.
    // Tests that drive the main window's own panel therefore destroy it first; otherwise two
    // panels could react to one request.
    std::unique_ptr<MarkMgrDlgKEV> panel;
    // Records the state signals of the relay from the end of init() on. A count of 0 means that
    // the device has reported no state change during the test, which is how the tests prove that a
    // request started nothing.
    std::unique_ptr<StateLog> states;
    // Stands in for the user at message boxes. It lists them in seen as "title|text", runs onBox
    // while a box is showing, and closes them with answerWith. Tests use onBox to make something
    // happen at the very moment a box is open.
    Boxes boxes;
    // Collects the frames meant for the serial touch screen, fed by the sink that initTestCase()
    // installs. take() hands them over and empties the recorder.
    ScreenRecorder screen;

    DevPar current() const { return sim->devPar(); }
    // The current device with nothing but its MAC address changed. A message from it that is
    // ignored shows that the panel tells devices apart by that address, since the other fields are
    // equal.
    DevPar other() const
    {
        DevPar d = sim->devPar();
        d.mac = "5A-51-00-00-00-99";
        return d;
    }
    // Sends the message from a device thread, as a real controller would, while the panel lives in
    // the GUI thread. Its effect may come after this call returns, so callers wait with waitFor or
    // QTRY, or let some time pass before they check that nothing happened.
    void message(const DevPar& d, int id, const char* text)
    {
        onDeviceThread([&] { relay->devMsg(d, id, text, ""); });
    }
    // The key counterpart of message(). An event of 1 is a press and 0 a release; the panel acts
    // on the press.
    void key(const DevPar& d, int k, int event)
    {
        onDeviceThread([&] { relay->keyChanged(d, k, event); });
    }
    // Looks through the logged history, not at the present state, so a run that has already ended
    // still counts. Previews count as well: a test that follows a preview with another check has
    // to clear the log in between, as shortcutsWorkWhileDisabled does.
    bool markedAtAll() const
    {
        for (const QList<QVariant>& s : *states)
            if (s.at(1).value<MarkState>() == MarkStateMarking || s.at(1).value<MarkState>() == MarkStatePreview)
                return true;
        return false;
    }
    // A red-light preview started straight on the device client, without the panel.
    bool startPreviewRun()
    {
        // Going round the panel leaves its own control data untouched and opens no status dialog,
        // so a dialog seen afterwards belongs to the message under test. A successful doMark says
        // no more than that the request was taken, so the state is awaited too.
        ZurMarkCtrlData ctrl;
        ctrl.redLight = true;
        ctrl.flag = true;
        return client->doMark(nullptr, ctrl, canvas->doc) == kErrSuccess
               && waitFor([this] { return sim->markState() == MarkStatePreview; });
    }
    bool startEndlessRun()
    {
        // Continuous marking does not end by itself, which gives a test time to pause and resume
        // it. The test has to stop it again; cleanup() does so when a failed check left the test
        // early.
        ZurMarkCtrlData ctrl;
        ctrl.continuous = true;
        ctrl.flag = true;
        return client->doMark(nullptr, ctrl, canvas->doc) == kErrSuccess
               && waitFor([this] { return sim->markState() == MarkStateMarking; });
    }
    bool stopRun()
    {
        // Waits until the device is ready again, because the stop takes effect after the call.
        // Returns false when that does not happen within the waiting time.
        client->stopMark(nullptr);
        return waitFor([this] { return sim->markState() == MarkStateReady; });
    }

private slots:
    void initTestCase()
    {
        // A failed check in a helper returns from the helper alone, so the failure has to be asked
        // for here. Otherwise the set-up would go on with a simulator that did not open.
        openSimulator();
        if (QTest::currentTestFailed())
            return;
        boxes.install();
        // The sink holds this object, so cleanupTestCase() takes it out again before the test
        // object goes.
        setScreenFrameSinkForTests([this](const QByteArray& f) { screen.add(f); });
    }

    void cleanupTestCase()
    {
        // The panel goes before the document it points to, and before the box recorder is removed,
        // since its destructor still stores the options.
        panel.reset();
        canvas.reset();
        Boxes::remove();
        setScreenFrameSinkForTests(nullptr);
    }

    void init()
    {
        // The simulator may still be finishing the run of the test before. Waiting for it and then
        // delivering the queued signals keeps late reports away from the new panel and the new
        // state log.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCoreApplication::processEvents();
        setMarkType(MarkRequest::MarkTypePlane);
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        // Replaces just the marking options, because the panel stores them in set 0 and they would
        // carry over from test to test. The part and time counters are kept, so tests of the
        // counters compare with a value read beforehand and not with a fixed number.
        set.markCtrl = ZurMarkCtrlData();
        ZurParamMgr::instance()->setZurParam(set, 0);
        canvas = std::make_unique<Canvas>();
        // A rectangle from (-10, -5) to (10, 5). Its four edges are the four Mark vectors that
        // many tests expect in the last job; one more shape in this document would change that
        // count.
        canvas->addRect(-10, -5, 20, 10);
        panel = std::make_unique<MarkMgrDlgKEV>();
        // Read after the options were reset, so the check boxes start from the defaults.
        panel->loadCtrlData();
        panel->on_currentDoc_changed(canvas->scene);
        // Emptied after the panel was made, so a box from the set-up does not count. An onBox
        // function left by the test before may refer to local variables that no longer exist, so
        // it must be dropped before a box can call it.
        boxes.seen.clear();
        boxes.onBox = nullptr;
        boxes.answerWith = 0;
        screen.take();
        // Made last, so the set-up itself leaves no entry in it.
        states = std::make_unique<StateLog>(relay);
    }

    void cleanup()
    {
        // A test that failed half-way can leave a preview or an endless run going. It is stopped
        // here, or the next test would find the device busy.
        if (sim->markState() != MarkStateReady)
            stopRun();
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // Gives reports still in the event queue a moment to arrive while their receivers exist.
        // After that the log goes first, then the panel, then the document it shows.
        quorix::test::waitPast(5);
        states.reset();
        panel.reset();
        canvas.reset();
    }

    // ---- Form ------------------------------------------------------------------------------------

    void form()
    {
        QCOMPARE(panel->objectName(), QStringLiteral("MarkMgrDlgKEV"));
        // isHidden() is asked and not isVisible(), because the panel itself is not shown in this
        // test: isVisible() would be false for each of its children, the ones meant to be seen
        // included. isHidden() tells which widgets were hidden on their own account.
        for (const char* hidden :
             {"horizontalWidget", "ckB_AutoRedlight", "ckB_Continuous", "pbtn_Focus", "MarkMgrDlg_Content"}) {
            QWidget* w = panel->findChild<QWidget*>(QLatin1String(hidden));
            QVERIFY2(w && w->isHidden(), hidden);
        }
        for (const char* shown : {"ckB_Select", "ckB_RedLightOutLine", "btn_RedRight", "btnMark", "widget_2"}) {
            QWidget* w = panel->findChild<QWidget*>(QLatin1String(shown));
            QVERIFY2(w && !w->isHidden(), shown);
        }
        auto* mark = panel->findChild<MenuButton*>(QStringLiteral("btnMark"));
        // The mark button adds its key after the translated word, while the preview button below
        // has "(F1)" inside the source text. The two expected texts are therefore put together
        // differently.
        QCOMPARE(mark->text(), panelText("Mark") + QStringLiteral("(F2)"));
        QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("btn_RedRight"))->text(), panelText("预览(F1)"));
        QCOMPARE(panel->findChild<QCheckBox*>(QStringLiteral("ckB_Select"))->text(), panelText("选择标刻"));
        QCOMPARE(panel->findChild<QCheckBox*>(QStringLiteral("ckB_RedLightOutLine"))->text(), panelText("红光轮廓"));
        QVERIFY(panel->getIsFiledA());
    }

    // The options block appears with the first change notice of the current document only.
    void contentFollowsTheCurrentDocument()
    {
        QWidget* content = panel->findChild<QWidget*>(QStringLiteral("MarkMgrDlg_Content"));
        // Three notices, each testing one condition: a scene that is not current is not connected,
        // even with its correct id; the current scene with a foreign id is filtered out; the
        // current scene with its own id brings the options up.
        Canvas second;
        emit second.scene->signal_doc_changed(QString::fromStdString(second.scene->uuid()));
        QVERIFY(content->isHidden());
        emit canvas->scene->signal_doc_changed(QStringLiteral("{not-this-scene}"));
        QVERIFY(content->isHidden());
        canvas->scene->notifyDocChanged();
        QVERIFY(!content->isHidden());
    }

    // A new current document replaces the old one's connection; the home tab (a null handle)
    // clears the document and drops the connection too.
    void switchingDocuments()
    {
        QWidget* content = panel->findChild<QWidget*>(QStringLiteral("MarkMgrDlg_Content"));
        Canvas second;
        // Setting another document does not count as a change of it, so the options stay hidden.
        // The notice of the old scene that follows would show them if its connection were still
        // there.
        panel->on_currentDoc_changed(second.scene);
        QCOMPARE(panel->currentDoc(), second.scene);
        canvas->scene->notifyDocChanged();
        QVERIFY(content->isHidden());

        panel->on_currentDoc_changed(DocSceneHandle());
        QVERIFY(!panel->currentDoc());
        second.scene->notifyDocChanged();
        QVERIFY(content->isHidden());

        // Mark on the home tab does nothing at all.
        panel->slot_btnMarkMainclick();
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(states->count(), 0);

        // The first document comes back and its notice works again. This also shows that the
        // hidden checks above did not pass merely because the block could no longer appear.
        panel->on_currentDoc_changed(canvas->scene);
        canvas->scene->notifyDocChanged();
        QVERIFY(!content->isHidden());
    }

    // ---- Options ---------------------------------------------------------------------------------

    void optionsAreStoredInSetZero()
    {
        const QString path = ZurParamMgr::paramFilePath(0);
        // The two boxes are stored in different places of set 0: the selection in the marking
        // options, the outline in the red-light part of the "default" laser set. Both have to be
        // checked, since saving one says nothing about the other.
        panel->findChild<QCheckBox*>(QStringLiteral("ckB_Select"))->setChecked(true);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).markCtrl.selectionOnly);
        panel->findChild<QCheckBox*>(QStringLiteral("ckB_RedLightOutLine"))->setChecked(true);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").r_Red.outlineType, 1);

        // Both reached the file.
        ZurParamMgr::instance()->setZurParam(ZurParam(), 0);
        // The set in memory was just overwritten with an empty one, so the values found after this
        // load can have come from the file alone.
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).markCtrl.selectionOnly);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").r_Red.outlineType, 1);

        // Another panel shows them; showing them stores nothing.
        const QByteArray saved = readBytes(path);
        MarkMgrDlgKEV second;
        second.loadCtrlData();
        QVERIFY(second.findChild<QCheckBox*>(QStringLiteral("ckB_Select"))->isChecked());
        QVERIFY(second.findChild<QCheckBox*>(QStringLiteral("ckB_RedLightOutLine"))->isChecked());
        second.setOutlineChecked(0);
        QVERIFY(!second.findChild<QCheckBox*>(QStringLiteral("ckB_RedLightOutLine"))->isChecked());
        QCOMPARE(readBytes(path), saved);
    }

    void destructionStoresTheOptions()
    {
        auto* select = panel->findChild<QCheckBox*>(QStringLiteral("ckB_Select"));
        // With its signals blocked the box changes without the panel noticing, so the option is
        // not stored at the click. The check before the reset confirms this, and the destructor is
        // left as the one place that can have written it.
        select->blockSignals(true);
        select->setChecked(true);
        select->blockSignals(false);
        QVERIFY(!ZurParamMgr::instance()->getZurParam(0).markCtrl.selectionOnly);
        panel.reset();
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).markCtrl.selectionOnly);
    }

    // ---- Shortcuts ---------------------------------------------------------------------------------

    void shortcutsWorkWhileDisabled()
    {
        // The shortcuts arrive as signals of ShortKeyMgr, and a signal reaches a disabled widget
        // where a key event would not. The request runs inside the emit and returns when its
        // dialog has closed, so the dialog watcher must exist before the emit and can be asked
        // right after it.
        panel->setEnabled(false);
        const auto stopper = previewStopper();
        emit ShortKeyMgr::instance()->signal_shortkeyTriggered(idOf(MainActionId::KeyPreview));
        QVERIFY(stopper->seen());
        QVERIFY(panel->ctrlData().redLight);

        // The preview above has filled the log; without this the count of 0 at the end could not
        // hold.
        states->clear();
        OnModal<ConfigParamDlg> parameters([](ConfigParamDlg* d) { d->reject(); });
        emit ShortKeyMgr::instance()->signal_shortkeyTriggered(idOf(MainActionId::KeyDeviceParameters));
        QVERIFY(parameters.seen());

        // This id must start nothing. Should a dialog open all the same, it is rejected at once,
        // so the test fails at the check and does not hang in a modal window.
        OnModal<MarkStatusDlg> anyStatus([](MarkStatusDlg* d) { d->reject(); });
        emit ShortKeyMgr::instance()->signal_shortkeyTriggered(0x1004);
        quorix::test::waitPast(20);
        QVERIFY(!anyStatus.seen());
        QCOMPARE(states->count(), 0);
    }

    void markShortcutMarks()
    {
        // The empty handler leaves the dialog alone, so it closes by itself when the run ends. The
        // emit returns after that, and the last job is complete when its vectors are counted.
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        emit ShortKeyMgr::instance()->signal_shortkeyTriggered(idOf(MainActionId::KeyMark));
        QVERIFY(status.seen());
        QVERIFY(markedAtAll());
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
    }

    // ---- Device messages ---------------------------------------------------------------------------

    void triggerKeywords_data()
    {
        // The keyword is matched at the start of the text and a tail is allowed. "redSigTrip" is
        // also the beginning of "redSigTripOneKey" and "redSigTripStop", so the longer keywords
        // have to be tried first, or both would be taken for a plain preview. A text that starts
        // with no keyword, the empty one included, counts as an input port trigger.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("one-key preview") << QByteArray("redSigTripOneKey") << Trigger::PreviewOneKey;
        QTest::newRow("one-key mark") << QByteArray("markSigTripOneKey") << Trigger::MarkOneKey;
        QTest::newRow("red to mark") << QByteArray("redToMarkSigTrip") << Trigger::RedToMark;
        QTest::newRow("stop red, with a tail") << QByteArray("redSigTripStop now") << Trigger::StopRed;
        QTest::newRow("stop red, start mark") << QByteArray("stopRedStartMarkSigTrip") << Trigger::StopRedStartMark;
        QTest::newRow("pause") << QByteArray("markSigTripPause") << Trigger::Pause;
        QTest::newRow("continue") << QByteArray("markSigTripContinue") << Trigger::Resume;
        QTest::newRow("preview") << QByteArray("redSigTrip") << Trigger::Preview;
        QTest::newRow("preview, with a tail") << QByteArray("redSigTripX") << Trigger::Preview;
        QTest::newRow("keyword after a first character") << QByteArray("xredSigTrip") << Trigger::InputPort;
        QTest::newRow("empty") << QByteArray() << Trigger::InputPort;
    }

    void triggerKeywords()
    {
        QFETCH(QByteArray, text);
        QFETCH(Trigger, trigger);
        QCOMPARE(MarkRequest::triggerOf(text), trigger);
    }

    void stopRedStopsTheRun()
    {
        QVERIFY(startPreviewRun());
        // The same keyword from another device must leave the preview running. The short wait
        // gives it time to arrive, or the check would pass before the message was handled.
        message(other(), 1, "redSigTripStop");
        quorix::test::waitPast(30);
        // QCOMPARE wants the same type on both sides. The simulator gives its state as a plain
        // int, so the enum value is converted here and in the similar checks below.
        QCOMPARE(sim->markState(), int(MarkStatePreview));

        message(current(), 1, "redSigTripStop, please");
        QVERIFY(waitFor([this] { return sim->markState() == MarkStateReady; }));
    }

    void pauseAndContinue()
    {
        QVERIFY(startEndlessRun());
        // Sent with id 16, while the stop above used id 1: both ids carry trigger texts. The
        // endless run makes sure that the changes of state come from the messages and not from the
        // run's own end.
        message(current(), 16, "markSigTripPause");
        QVERIFY(waitFor([this] { return sim->markState() == MarkStatePause; }));
        message(current(), 16, "markSigTripContinue");
        QVERIFY(waitFor([this] { return sim->markState() == MarkStateMarking; }));
        QVERIFY(stopRun());
    }

    void oneKeyPreviewAndMark_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("preview");
        // The one-key texts act at once, the other two after a delay of 100 ms. "portTrig" is no
        // keyword, so it is taken as an input port and asks for a mark.
        QTest::newRow("redSigTripOneKey") << QByteArray("redSigTripOneKey") << true;
        QTest::newRow("redSigTrip, 100 ms later") << QByteArray("redSigTrip") << true;
        QTest::newRow("markSigTripOneKey") << QByteArray("markSigTripOneKey") << false;
        QTest::newRow("input port, 100 ms later") << QByteArray("portTrig") << false;
    }

    void oneKeyPreviewAndMark()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, preview);
        // A preview goes on until someone stops it, so its watcher has to end it. A marking run
        // ends by itself and closes its dialog, so an empty handler is enough there.
        std::unique_ptr<OnModal<MarkStatusDlg>> status
            = preview ? previewStopper() : std::make_unique<OnModal<MarkStatusDlg>>([](MarkStatusDlg*) {});

        message(current(), 1, text.constData());
        QVERIFY(waitFor([&] { return status->seen(); }, 2000));
        // seen() turns true as soon as the dialog is up. The test must also wait for it to close,
        // or cleanup() would destroy the panel while its own request is still inside the modal
        // dialog.
        QVERIFY(waitFor([this] { return !MarkStatusDlg::s_isOpen; }));
        QCOMPARE(panel->ctrlData().redLight, preview);
        QVERIFY(markedAtAll());
    }

    void messagesThatStartNothing_data()
    {
        QTest::addColumn<bool>("fromCurrent");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        // Each row spoils one condition and keeps the others valid: the id is neither 1 nor 16, or
        // the device is not the current one. The keywords themselves would start a run, as the
        // tests above show.
        QTest::newRow("id 2") << true << 2 << QByteArray("markSigTripOneKey");
        QTest::newRow("id 0") << true << 0 << QByteArray("redSigTripOneKey");
        QTest::newRow("another device, one-key mark") << false << 1 << QByteArray("markSigTripOneKey");
        QTest::newRow("another device, input port") << false << 1 << QByteArray("portTrig");
        QTest::newRow("another device, preview") << false << 16 << QByteArray("redSigTrip");
    }

    void messagesThatStartNothing()
    {
        QFETCH(bool, fromCurrent);
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });

        message(fromCurrent ? current() : other(), id, text.constData());
        quorix::test::waitPast(200); // past the delayed requests

        QVERIFY(!status.seen());
        QCOMPARE(states->count(), 0);
        QCOMPARE(boxes.seen, QStringList());
    }

    // While any message box shows, a controller's mark trigger writes its console line only.
    void triggersWaitForOpenBoxes()
    {
        bool dialogDuringBox = false;
        boxes.onBox = [&](const BoxRequest&) {
            // Qt Test fails a test when an announced message does not come, so each of these lines
            // is also a check that the trigger was refused with exactly this text. The slot is
            // called directly, so the refusal happens while the box is certainly open.
            QTest::ignoreMessage(QtInfoMsg, "markSigTripOneKey CMessageBox::m_isShowing");
            panel->slot_devMsg(current(), 1, QStringLiteral("markSigTripOneKey"), QString());
            QTest::ignoreMessage(QtInfoMsg, "redSigTripOneKey CMessageBox::m_isShowing");
            panel->slot_devMsg(current(), 16, QStringLiteral("redSigTripOneKey"), QString());
            for (const int id : {1, 16}) {
                QTest::ignoreMessage(QtInfoMsg, "stopRedStartMarkSigTrip CMessageBox::m_isShowing");
                panel->slot_devMsg(current(), id, QStringLiteral("stopRedStartMarkSigTrip"), QString());
            }
            dialogDuringBox = MarkStatusDlg::s_isOpen;
        };
        CMessageBox::show(nullptr, QStringLiteral("busy"), CMessageBox::titleTip(), CMessageBox::Ok);
        // Longer than the 100 ms delay of some triggers, so a request put off and not dropped
        // would show up in the checks below.
        quorix::test::waitPast(150);
        QVERIFY(!dialogDuringBox);
        QCOMPARE(states->count(), 0);
        QCOMPARE(boxes.seen, QStringList {tip(QStringLiteral("busy"))});
    }

    // The shared box counts as open at every showing: a controller's mark trigger while it shows
    // a second time writes its console line only.
    void triggersWaitForTheSharedBoxShownAgain()
    {
        CMessageBox::showShared(QStringLiteral("first")); // whatever showed it before, shown and closed
        bool dialogDuringBox = false;
        // Set after the first showing, so the trigger is sent during the second one alone. A flag
        // raised when the shared box is made, and not when it is shown, would miss this case.
        boxes.onBox = [&](const BoxRequest&) {
            QTest::ignoreMessage(QtInfoMsg, "markSigTripOneKey CMessageBox::m_isShowing");
            panel->slot_devMsg(current(), 1, QStringLiteral("markSigTripOneKey"), QString());
            dialogDuringBox = MarkStatusDlg::s_isOpen;
        };
        CMessageBox::showShared(QStringLiteral("again"));
        QVERIFY(!dialogDuringBox);
        QCOMPARE(states->count(), 0);
        QCOMPARE(boxes.seen, (QStringList {tip(QStringLiteral("first")), tip(QStringLiteral("again"))}));
    }

    // A trigger that asks for a Mark later comes with no box showing, and a box opens before the
    // Mark would start: the Mark is dropped as the trigger would have been, with its console line.
    // Without a box it starts (the control).
    void deferredMarkWaitsForABoxOpenedMeanwhile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("box");
        const QString showing = QStringLiteral("CMessageBox::m_isShowing");
        // The expected line is the trigger's keyword followed by the reason. An input port trigger
        // has no keyword, so its line is the reason alone. The rows without a box leave the line
        // empty because they do not look for one.
        QTest::newRow("red to mark, 500 ms") << QByteArray("redToMarkSigTrip") << "redToMarkSigTrip " + showing << true;
        QTest::newRow("stop red start mark, 100 ms")
            << QByteArray("stopRedStartMarkSigTrip") << "stopRedStartMarkSigTrip " + showing << true;
        QTest::newRow("input port, 100 ms") << QByteArray("portTrig") << showing << true;
        QTest::newRow("red to mark, no box") << QByteArray("redToMarkSigTrip") << QString() << false;
        QTest::newRow("stop red start mark, no box") << QByteArray("stopRedStartMarkSigTrip") << QString() << false;
    }
    void deferredMarkWaitsForABoxOpenedMeanwhile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        QFETCH(bool, box);
        // The refusal comes later, from inside the box's event loop, so the test has to wait for
        // the line. ignoreMessage could not be waited for, which is why the lines are collected
        // here.
        LoggedLines log;
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        bool markedInTheBox = false;
        bool droppedInTheBox = false;
        boxes.onBox = [&](const BoxRequest&) {
            // Keeps the event loop going inside the box until the delayed request has either
            // opened its dialog or been refused. The outcome is noted in two variables and checked
            // outside, since a failed QVERIFY in this function would leave the function and not
            // the test.
            if (!QTest::qWaitFor([&] { return status.seen() || LoggedLines::has(line); }, kWaitMs))
                return;
            markedInTheBox = status.seen();
            droppedInTheBox = LoggedLines::has(line);
        };
        // The trigger comes first and the box after it. At this moment nothing is showing, so the
        // trigger itself is accepted and the later check at the start of the Mark is the one that
        // has to refuse.
        panel->slot_devMsg(current(), 1, QString::fromLatin1(text), QString());
        if (!box) {
            QVERIFY(waitFor([&] { return status.seen(); }, 3000));
            QVERIFY(waitFor([this] { return !MarkStatusDlg::s_isOpen; }));
            QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
            return;
        }
        CMessageBox::show(nullptr, QStringLiteral("busy"), CMessageBox::titleTip(), CMessageBox::Ok);
        QVERIFY(droppedInTheBox);
        QVERIFY(!markedInTheBox);
        QVERIFY(!status.seen());
        QCOMPARE(states->count(), 0);
    }

    void redToMark_data()
    {
        QTest::addColumn<int>("markType");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        // Two ways to the same refusal: the first row sets another mark type, the second sends its
        // text with id 16. With id 1 in plane mode the second text does lead to a run, as
        // redToMarkInPlaneMode shows.
        QTest::newRow("red to mark, roller") << 1 << 1 << QByteArray("redToMarkSigTrip");
        QTest::newRow("stop red start mark, id 16") << 0 << 16 << QByteArray("stopRedStartMarkSigTrip");
    }

    // On a moving axis the red light is not turned into a marking run: the preview goes on.
    void redToMark()
    {
        QFETCH(int, markType);
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        setMarkType(markType);
        // Started straight on the client, so the panel has not opened a box or dialog of its own.
        // The first box seen is therefore the answer to the message.
        QVERIFY(startPreviewRun());

        message(current(), id, text.constData());
        QVERIFY(waitFor([this] { return !boxes.seen.isEmpty(); }, 2000));

        QCOMPARE(boxes.seen, QStringList {tip(panelText("轴运动中，无法标刻！"))});
        // The refusal must not stop the red light as a side effect. Since the preview is still
        // going, the test ends it itself.
        QCOMPARE(sim->markState(), int(MarkStatePreview));
        QVERIFY(stopRun());
    }

    void redToMarkInPlaneMode_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("red to mark") << 1 << QByteArray("redToMarkSigTrip");
        QTest::newRow("stop red start mark") << 1 << QByteArray("stopRedStartMarkSigTrip");
    }

    // The preview stops and a marking run of the document follows.
    void redToMarkInPlaneMode()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        QVERIFY(startPreviewRun());
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});

        message(current(), id, text.constData());
        QVERIFY(waitFor([&] { return status.seen(); }, 3000));
        QVERIFY(waitFor([this] { return !MarkStatusDlg::s_isOpen; }));

        // Two sides of the change are checked: the panel now asks for a mark, and the last job the
        // device received is no red-light job. Without the second check the four vectors could not
        // be told from those of a preview.
        QVERIFY(!panel->ctrlData().redLight);
        QVERIFY(!sim->lastJob().redLight);
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
    }

    void fieldFlags()
    {
        // Field texts are taken with id 7 as well as id 1, so for them the id does not decide.
        // Each switch is awaited because the message comes from another thread, and the last one
        // shows that another device cannot change the flag.
        message(current(), 7, "IsFiledB");
        QTRY_VERIFY(!panel->getIsFiledA());
        message(current(), 1, "IsFiledA");
        QTRY_VERIFY(panel->getIsFiledA());
        message(other(), 1, "IsFiledB");
        quorix::test::waitPast(20);
        QVERIFY(panel->getIsFiledA());
    }

    void stopSignal_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("input");
        // The text is read as the index of an input. 2 and 12 have a name that is added to the
        // message; 13 and -1 lie outside the list and add nothing; a text that is no number reads
        // as 0, so "door" gives "Stop 0".
        QTest::newRow("input 2") << QByteArray("2") << QStringLiteral("急停 2");
        QTest::newRow("input 12") << QByteArray("12") << QStringLiteral("Stop 12");
        QTest::newRow("input 13: none") << QByteArray("13") << QString();
        QTest::newRow("negative: none") << QByteArray("-1") << QString();
        QTest::newRow("no number: input 0") << QByteArray("door") << QStringLiteral("Stop 0");
    }

    void stopSignal()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, input);
        // Every input gets a name of its own, so a wrong index shows in the message. Input 2 has a
        // Chinese name, which must pass through the stored std::string unharmed.
        editDefaultSet([](ZurLaserSet& l) {
            for (int i = 0; i < kStopMarkInputs; ++i)
                l.stopMarkNames[i] = QStringLiteral("Stop %1").arg(i).toStdString();
            l.stopMarkNames[2] = "急停 2";
        });

        message(current(), static_cast<int>(kErrStopSignal), text.constData());
        QVERIFY(waitFor([this] { return !boxes.seen.isEmpty(); }, 2000));

        // The name follows the error text directly, without a separator of its own.
        QCOMPARE(boxes.seen, QStringList {tip(Translate::sdkErrorText(static_cast<int>(kErrStopSignal)) + input)});
    }

    void doorMessage()
    {
        ostrivane::OEMCfg_SetString(QStringLiteral("UI"), QStringLiteral("EDoorPortWarn"),
                                    QStringLiteral("安全门已打开"));
        // The shared box takes a second report while it shows instead of opening another box.
        boxes.onBox = [this](const BoxRequest&) {
            panel->slot_devMsg(current(), static_cast<int>(kErrDoorOpen), QString(), QString());
        };

        message(current(), static_cast<int>(kErrDoorOpen), "");
        QVERIFY(waitFor([this] { return !boxes.seen.isEmpty(); }, 2000));
        quorix::test::waitPast(20);

        QCOMPARE(boxes.seen.size(), 1);
        // Checked twice on purpose: the box holds the text configured above, and it equals what
        // Translate gives for this error. The second check alone would also pass if the configured
        // text were ignored in both places.
        QVERIFY(boxes.seen.front().contains(QStringLiteral("安全门已打开")));
        QCOMPARE(boxes.seen.front(), tip(Translate::sdkErrorText(static_cast<int>(kErrDoorOpen))));
    }

    // ---- Hardware keys -----------------------------------------------------------------------------

    // During a run the mark key does nothing and the preview key stops the run.
    void keysDuringARun()
    {
        // A continuous run does not end by itself, so the end seen below must come from the
        // preview key. The option is set at its check box, the way a user would.
        panel->findChild<QCheckBox*>(QStringLiteral("ckB_Continuous"))->setChecked(true);
        bool stillSingle = false;
        bool stoppedByKey = false;
        // Runs inside the status dialog while the request below is still waiting. The findings are
        // kept in variables because a failed check in here would not end the test.
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg*) {
            QVERIFY(waitFor([this] { return sim->markState() == MarkStateMarking; }));
            const int before = states->count();
            // The mark key is pressed on both roads, the touch screen and the controller.
            // Afterwards the same run must still be marking with its dialog open.
            sim->pressKey(16, 1); // the touch screen's mark key
            key(current(), 16, 1);
            quorix::test::waitPast(50);
            stillSingle = sim->markState() == MarkStateMarking && MarkStatusDlg::s_isOpen;
            Q_UNUSED(before)
            key(current(), 15, 0); // released: nothing
            quorix::test::waitPast(20);
            // The release just before must have done nothing; this press is what stops the run.
            key(current(), 15, 1);
            stoppedByKey = waitFor([this] { return sim->markState() == MarkStateReady; });
        });

        panel->slot_btnMarkMainclick();

        QVERIFY(status.seen());
        QVERIFY(stillSingle);
        QVERIFY(stoppedByKey);
        // Stopping with the key ends the run but leaves the user's continuous option as it was.
        QVERIFY(panel->ctrlData().continuous);
    }

    void keysWithoutARun_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("preview");
        // Key 16 marks and key 15 previews, and both act the same whether they come from the
        // controller or the touch screen.
        QTest::newRow("controller key 16") << false << 16 << false;
        QTest::newRow("controller key 15") << false << 15 << true;
        QTest::newRow("screen key 16") << true << 16 << false;
        QTest::newRow("screen key 15") << true << 15 << true;
    }

    void keysWithoutARun()
    {
        QFETCH(bool, screen);
        QFETCH(int, key);
        QFETCH(bool, preview);
        std::unique_ptr<OnModal<MarkStatusDlg>> status
            = preview ? previewStopper() : std::make_unique<OnModal<MarkStatusDlg>>([](MarkStatusDlg*) {});

        // The fetched value called key hides the member function of that name, so the call for the
        // controller has to go through this.
        if (screen)
            sim->pressKey(key, 1);
        else
            this->key(current(), key, 1);
        QVERIFY(waitFor([&] { return status->seen(); }, 2000));
        QVERIFY(waitFor([this] { return !MarkStatusDlg::s_isOpen; }));
        QCOMPARE(panel->ctrlData().redLight, preview);
    }

    void keysThatStartNothing()
    {
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        // One condition fails in each call: another device, a release in place of a press, and a
        // key that is neither 15 nor 16.
        key(other(), 16, 1);
        key(current(), 16, 0);
        key(current(), 14, 1);
        quorix::test::waitPast(50);
        QVERIFY(!status.seen());
        QCOMPARE(states->count(), 0);
    }

    // ---- After a run -------------------------------------------------------------------------------

    void pensAfterARun_data()
    {
        QTest::addColumn<bool>("testArray");
        QTest::addColumn<int>("cur");
        QTest::addColumn<int>("pre");
        QTest::addColumn<bool>("restored");
        // The relay reports the new state first and the previous one second. A run that ended goes
        // from 5 to 0 and a preview from 6 to 0, and these two put the pens back. 0 after 0, or 5
        // after 2, does not; nor does the end of a run while the document is a parameter test
        // array.
        QTest::newRow("run ended") << false << 0 << 5 << true;
        QTest::newRow("preview ended") << false << 0 << 6 << true;
        QTest::newRow("not after a run") << false << 0 << 0 << false;
        QTest::newRow("run started") << false << 5 << 2 << false;
        QTest::newRow("test array") << true << 0 << 5 << false;
    }

    void pensAfterARun()
    {
        QFETCH(bool, testArray);
        QFETCH(int, cur);
        QFETCH(int, pre);
        QFETCH(bool, restored);
        // One shape with a remembered pen and one without. The first has "penid" 4 but is switched
        // to pen 2 with fill pen 1, as if a run had changed it; putting back gives 4 for both. The
        // second has nothing remembered and must keep pen 3.
        const ShapePtr own = canvas->addRect(20, -5, 5, 5);
        const ShapePtr plain = canvas->addRect(30, -5, 5, 5);
        canvas->object(own)->setIntUserData("penid", 4, false);
        FillParam fill;
        fill.layers[0].enable = true;
        // Layer 0 is on and follows the shape's pen when it is put back. Layer 2 gets a pen but is
        // not switched on, to show that such a layer keeps its 7.
        fill.layers[0].penId = 1;
        fill.layers[2].penId = 7;
        own->changeFillParam(fill);
        own->changePenNo(2);
        plain->changePenNo(3);
        canvas->scene->setParameterTestArray(testArray);

        const DevPar d = current();
        onDeviceThread([&] { relay->devMarkState(d, cur, pre, ""); });
        quorix::test::waitPast(20);

        QCOMPARE(int(own->getPenNo()), restored ? 4 : 2);
        QCOMPARE(int(own->getFillParam().layers[0].penId), restored ? 4 : 1);
        QCOMPARE(int(own->getFillParam().layers[2].penId), 7); // switched off: left alone
        QCOMPARE(int(plain->getPenNo()), 3);
    }

    // ---- Counters ----------------------------------------------------------------------------------

    void counterArithmetic_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("seconds");
        // The parts are the count minus the last count, 8 - 5 = 3, and the time is cut to whole
        // seconds, 1999 ms to 1. A count below the last one means that the counter started again,
        // so it is taken whole: 2 after 8 adds 2. A report without parts or without time adds
        // nothing to either total.
        QTest::newRow("5 to 8 in 1999 ms") << 8 << 1999 << 5 << 3 << 1;
        QTest::newRow("first report") << 3 << 2500 << 0 << 3 << 2;
        QTest::newRow("counter restarted") << 2 << 1000 << 8 << 2 << 1;
        QTest::newRow("no time") << 9 << 0 << 5 << 0 << 0;
        QTest::newRow("no count") << 0 << 3000 << 5 << 0 << 0;
    }

    void counterArithmetic()
    {
        QFETCH(int, count);
        QFETCH(int, timeMs);
        QFETCH(int, last);
        QFETCH(int, parts);
        QFETCH(int, seconds);
        // Both totals start above zero, so a result that replaced them would not pass for one that
        // adds to them.
        ZurLaserSet set;
        set.totalPartCount = 100;
        set.totalMarkTime = 50;
        MarkRequest::addMarkingReport(set, count, static_cast<uint32_t>(timeMs), last);
        QCOMPARE(set.totalPartCount, 100 + parts);
        QCOMPARE(set.totalMarkTime, 50 + seconds);
    }

    // The counters of set 0 add the parts of each run, counted from the device's part count when
    // the run was requested: a reset of the device's counter, or a count the device kept from
    // before the program started, neither lowers nor inflates them.
    void countersFollowTheDevice()
    {
        // Sets how many parts the next run marks. It writes to the shared set, so it has to be
        // called before the run that should use it.
        const auto storeCount = [](int count) {
            ZurParam set = ZurParamMgr::instance()->getZurParam(0);
            set.markCtrl.count = count; // parts a run, one report each
            ZurParamMgr::instance()->setZurParam(set, 0);
        };
        const auto total = [] { return ZurParamMgr::instance()->getZurParam(0).getParam("default").totalPartCount; };
        const auto run = [this](MarkMgrDlgKEV* p) {
            OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
            p->slot_btnMarkMainclick();
            return status.seen();
        };
        const std::shared_ptr<MarkControl> ctrl = ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl();
        ctrl->resetMarkCount(0);
        // The totals carry over from earlier tests, so the checks below count upwards from this
        // value.
        const int before = total();

        storeCount(3);
        QVERIFY(run(panel.get()));
        // Awaited, since the part reports arrive through the event loop and may be added after the
        // dialog has closed.
        QTRY_COMPARE(total(), before + 3);

        // The device's counter starts again and ends where it was.
        ctrl->resetMarkCount(0);
        // The device ends at 3 again, the same number as last time. Counting from the last number
        // seen would give 3 - 3 = 0 parts; counting from the value at the request gives the 3 that
        // were marked.
        QVERIFY(run(panel.get()));
        QTRY_COMPARE(total(), before + 6);

        // Down to 2: below the 3 seen last.
        storeCount(2);
        ctrl->resetMarkCount(0);
        QVERIFY(run(panel.get()));
        QTRY_COMPARE(total(), before + 8);

        // A panel of a later program start finds the device at 2 already.
        panel.reset();
        // The new panel knows nothing of the parts reported to the old one. The device stands at 2
        // and marks one more, so a panel that counted from zero would add 3 where 1 is right. The
        // count is stored after the old panel has gone, because its destructor writes options to
        // the same set.
        panel = std::make_unique<MarkMgrDlgKEV>();
        panel->on_currentDoc_changed(canvas->scene);
        storeCount(1);
        QVERIFY(run(panel.get()));
        QTRY_COMPARE(total(), before + 9);
        quorix::test::waitPast(20);
        // Read once more after a short wait, because the awaited check above passes at the first
        // match and would miss a report that is added twice.
        QCOMPARE(total(), before + 9);
    }

    // The counters reach the parameter file when a run has counted its parts: a restart (the file
    // read again) finds them as the strip showed them, not as the last other save left them.
    void countersLastOverARestart()
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl.count = 2;
        ZurParamMgr::instance()->setZurParam(set, 0);
        // Puts the old totals into the file first. What the file holds later beyond these numbers
        // was written because of the run.
        QCOMPARE(ZurParamMgr::instance()->save(0), kErrSuccess);
        const int partsBefore = set.getParam("default").totalPartCount;
        const int totalBefore = set.partTotal;
        QSignalSpy shown(panel.get(), &MarkMgrDlgKEV::partTotalChanged);

        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        panel->slot_btnMarkMainclick();
        QVERIFY(status.seen());
        QTRY_COMPARE(ZurParamMgr::instance()->getZurParam(0).partTotal, totalBefore + 2);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // The last notice must carry the final total. Earlier ones may carry totals in between, as
        // the run reports its two parts one by one.
        QTRY_VERIFY(!shown.isEmpty() && shown.last().at(0).toInt() == totalBefore + 2);
        // The run's end has reached the panel once the file holds the new total.
        const auto written = [] {
            // Reads the file itself, past the manager. A file that cannot be opened, or is half
            // written and does not parse, gives -1, so the wait below simply tries again.
            QFile file(ZurParamMgr::paramFilePath(0));
            return file.open(QIODevice::ReadOnly)
                       ? QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("partTotal")).toInt(-1)
                       : -1;
        };
        QTRY_COMPARE(written(), totalBefore + 2);

        ZurParamMgr::resetForTests(); // as a new start: the sets come from their files
        const ZurParam read = ZurParamMgr::instance()->getZurParam(0);
        QCOMPARE(read.partTotal, totalBefore + 2);
        // The overall part total and the counter of the "default" laser set are separate values,
        // so both have to survive the restart.
        QCOMPARE(read.getParam("default").totalPartCount, partsBefore + 2);
    }

    // An object whose fill cannot be made is named before the run, with why; the rest is marked only
    // when the user says so, and nothing starts when nothing else is left to mark.
    void objectsThatCannotBeMarkedAsSetAreNamed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("alone");
        QTest::newRow("mark the rest") << int(CMessageBox::Yes) << false;
        QTest::newRow("keep the rest") << int(CMessageBox::No) << false;
        QTest::newRow("nothing else to mark") << int(CMessageBox::Yes) << true;
    }
    void objectsThatCannotBeMarkedAsSetAreNamed()
    {
        QFETCH(int, answer);
        QFETCH(bool, alone);
        // The document with the ordinary rectangle is replaced by an empty one, so the shape added
        // below is the only one. The panel has to be pointed at the new scene, or it would not
        // mark this document.
        if (alone) {
            canvas = std::make_unique<Canvas>();
            panel->on_currentDoc_changed(canvas->scene);
        }
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].count = 5000; // more sets of lines than a fill may have
        const ShapePtr dense = canvas->addRect(20, -5, 10, 10);
        // The message names the object, so it gets a name that can be searched for in the text.
        dense->changeName("dense");
        dense->changeFillParam(fill);
        boxes.answerWith = answer;

        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        panel->slot_btnMarkMainclick();
        QCOMPARE(boxes.seen.size(), 1);
        const QString said = boxes.seen.front();
        // The limit is written the way the default locale writes numbers, with its grouping signs.
        // The expected text is made with the same locale, so the test does not depend on the
        // machine's language settings.
        QVERIFY2(said.contains(QLatin1String("dense: "))
                     && said.contains(QLocale().toString(qulonglong(PathOps::kMaxHatchLines))),
                 qPrintable(said));
        // While something else could be marked the box is a question; with nothing left it is a
        // plain message. In the row "nothing else to mark" the answer Yes must therefore start
        // nothing either.
        QCOMPARE(said.startsWith(CMessageBox::titleQuestion()), !alone);
        const bool marks = !alone && answer == CMessageBox::Yes;
        QCOMPARE(status.seen(), marks);
        if (marks) {
            QTRY_VERIFY(markedAtAll());
            QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
            QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4)); // the other rectangle alone
        } else {
            quorix::test::waitPast(100);
            QVERIFY(!markedAtAll());
        }
    }

    // With safe marking the estimate arms the job for the start switch: when the user keeps the
    // rest from the laser, the switch must not run it (with nothing armed it says so).
    void keptFromTheLaserLeavesNothingArmed()
    {
        // With this setting a Mark waits for the start switch, which the next line puts on input
        // 3. Both are shared settings.
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
        editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = {true, 3, true, 0}; });
        // Puts both settings back even when a failed check leaves the test early. Later tests
        // expect a Mark to start without a switch.
        const auto restore = qScopeGuard([] {
            ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 0);
            editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = GpiPar(); });
        });
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].count = 5000; // more sets of lines than a fill may have
        canvas->addRect(20, -5, 10, 10)->changeFillParam(fill);
        boxes.answerWith = int(CMessageBox::No);
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        // Empties the list of jobs run, so the count of 0 at the end speaks of this test alone.
        sim->clearRunJobs();

        panel->slot_btnMarkMainclick();
        QCOMPARE(boxes.seen.size(), 1);
        // The user has just answered No, so nothing may be armed. The second box says there is no
        // Mark waiting, which proves that the press was received and refused, and not simply lost.
        sim->setInput(3, true);
        QVERIFY(waitFor([this] { return boxes.seen.size() == 2; }));
        QCOMPARE(boxes.seen.back(), tip(panelText("没有等待开关的标刻：请先点击标刻。")));
        sim->setInput(3, false);
        quorix::test::waitPast(100);

        QVERIFY(!status.seen());
        QVERIFY(!markedAtAll());
        QCOMPARE(sim->runJobs().size(), size_t(0));
    }

    // With safe marking the start switch starts only the Mark its window waits for. However that
    // window closes without a run (Stop, Escape, closed), or while it waits the document is edited
    // or another one (or none) becomes current, the switch marks nothing and the panel says there
    // is nothing to mark; after a run the switch started, a press marks nothing more.
    void switchStartsOnlyTheMarkItsWindowWaitsFor_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
        QTest::newRow("document edited") << "edit";
        QTest::newRow("another document") << "other";
        QTest::newRow("no document") << "none";
        QTest::newRow("run by the switch") << "press";
    }
    void switchStartsOnlyTheMarkItsWindowWaitsFor()
    {
        QFETCH(QString, way);
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
        editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = {true, 3, true, 0}; });
        // Declared before the guard below on purpose: local objects go in reverse order, so the
        // guard first makes the fixture's document current again and then this one is destroyed.
        // The other way round the panel would still point to a scene that is gone.
        std::unique_ptr<Canvas> other;
        const auto restore = qScopeGuard([this] {
            ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 0);
            editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = GpiPar(); });
            panel->on_currentDoc_changed(canvas->scene);
        });
        const QString nothing = tip(panelText("没有等待开关的标刻：请先点击标刻。"));
        // A full press: on, then off again. The input has to return to off, or the next press
        // would bring no change.
        const auto press = [this] {
            sim->setInput(3, true);
            sim->setInput(3, false);
        };
        const auto said = [this, &nothing] { return boxes.seen.contains(nothing); };
        sim->clearRunJobs();

        QString hint;
        bool saidWhileWaiting = false;
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            // The hint is read while the window is open, because the dialog is gone when it is
            // compared.
            hint = d->findChild<QLabel*>(QStringLiteral("label_tip"))->text();
            QPushButton* stop = d->findChild<QPushButton*>(QStringLiteral("btn_stop"));
            if (way == "stop") {
                QTest::mouseClick(stop, Qt::LeftButton);
            } else if (way == "escape") {
                QTest::keyClick(d, Qt::Key_Escape);
            } else if (way == "close") {
                d->close();
            } else if (way == "press") {
                press(); // the window closes at the run's end
            } else {
                // These three ways take the waiting Mark's basis away while its window stays open.
                // The press must then be answered with the message, and the window is closed with
                // Stop afterwards, since no run will close it.
                if (way == "edit") {
                    canvas->addRect(30, -5, 5, 5);
                } else if (way == "other") {
                    other = std::make_unique<Canvas>();
                    other->addRect(0, 0, 5, 5);
                    panel->on_currentDoc_changed(other->scene);
                } else {
                    panel->on_currentDoc_changed(DocSceneHandle());
                }
                press();
                saidWhileWaiting = waitFor(said);
                QTest::mouseClick(stop, Qt::LeftButton);
            }
        });
        panel->slot_btnMarkMainclick();
        QVERIFY(status.seen());
        QCOMPARE(hint, QCoreApplication::translate("MarkStatusDlg", "请按下开关执行打标"));
        const bool runs = way == "press";
        // Asked for the three ways that press while the window is open. The others either close
        // the window without a press or start a run with it.
        if (!runs && way != "stop" && way != "escape" && way != "close")
            QVERIFY(saidWhileWaiting);
        QVERIFY(!MarkStatusDlg::s_isOpen);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // One press gives exactly one job, and in the other ways none at all. The list of jobs
        // would also show a run that the state log had not yet reported.
        QCOMPARE(sim->runJobs().size(), size_t(runs ? 1 : 0));
        QCOMPARE(markedAtAll(), runs);

        // The window is gone: a press now marks nothing and says so.
        boxes.seen.clear();
        // Cleared just before, so the message must come from this new press. The number of jobs
        // has to stay as it was, also after the run that the switch started.
        press();
        QVERIFY(waitFor(said));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCOMPARE(sim->runJobs().size(), size_t(runs ? 1 : 0));
    }

    // ---- Pen switch and laser IO ---------------------------------------------------------------------

    void penSwitchEvents()
    {
        const DevPar d = current();
        QByteArrayList frames;
        // Taking the frames empties the recorder, so they are added to a list and not lost between
        // two polls. Returns true as soon as there is one.
        const auto collect = [&] {
            frames += screen.take();
            return !frames.isEmpty();
        };
        onDeviceThread([&] { relay->penSwitchEvent(d, 3); });
        QVERIFY(waitFor(collect, 2000));
        // Pen switch event 3 becomes screen event 4, and event 0 becomes screen event 5. The list
        // is cleared in between, or the second wait would end at once on the first frame.
        QCOMPARE(frames, QByteArrayList {screenEventFrame(4, 0.0f).toHex().toUpper()});
        frames.clear();
        onDeviceThread([&] { relay->penSwitchEvent(d, 0); });
        QVERIFY(waitFor(collect, 2000));
        QCOMPARE(frames, QByteArrayList {screenEventFrame(5, 0.0f).toHex().toUpper()});
    }

    void laserIo()
    {
        const DevPar d = current();
        // The lower 32 bits of this value are 5 and the bits above are 0x12345. The panel keeps
        // the lower part, so the state is 5.
        onDeviceThread([&] { relay->laserIoChanged(d, 0x1234500000005ull); });
        QTRY_COMPARE(panel->laserIoState(), 5);
    }

    // ---- The whole road, on the real main window ------------------------------------------------------

    // A 20 x 10 rectangle in a new document, its speed set to 500 mm/s in the marking parameters,
    // F2: the controller marks exactly its four edges at that speed, the status dialog closes at the
    // end of the run and the part counter of the "default" set goes up by one.
    void endToEndOnTheMainWindow()
    {
        panel.reset(); // the window brings its own panel
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl.count = 1;
        ZurParamMgr::instance()->setZurParam(set, 0);
        const int partsBefore = ZurParamMgr::instance()->getZurParam(0).getParam("default").totalPartCount;

        // There is one main window for the whole program. It is started here and stays for the
        // tests that follow, which start it themselves only if it is not visible yet.
        MainWindow* window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel);
        QVERIFY(!markPanel->isEnabled()); // the home tab

        DocViewDock* dock = window->docViewDock();
        QVERIFY(!dock->openDoc(QString(), false) || dock->currentDoc());
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        QCOMPARE(markPanel->currentDoc(), scene);
        QVERIFY(markPanel->isEnabled());

        // The rectangle, drawn with the rectangle tool: a drag of 80 x 40 pixels at 4 pixels a
        // millimetre.
        DocView* view = dock->tabs().last().view.data();
        QVERIFY(view && view->scene() == scene.data());
        dragRectangle(view);
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
        const ShapePtr rect = scene->doc()->getShapeList().front();
        QCOMPARE(rect->type(), ShapeType(kShapeRectangle));
        const Rect2dConcept range = rect->getRange();
        QCOMPARE(range.width(), 20.0);
        QCOMPARE(range.height(), 10.0);
        const QSharedPointer<InteractiveObject> object = scene->objectOf(rect.get());
        QVERIFY(object);
        // The parameter panel writes to the selected objects, so the rectangle must be selected
        // before the speed is typed.
        scene->selectObject(object, true);
        QTRY_VERIFY(!scene->selectedObjects(false).empty());

        // 500 mm/s in the speed field of the marking parameters.
        auto* speed = window->markSet()->findChild<QLineEdit*>(QStringLiteral("labelDeep"));
        // The speed field goes by the object name labelDeep. The check below on the object's
        // "Speed" value confirms that it is the right one.
        QVERIFY(speed);
        speed->setFocus();
        speed->selectAll();
        // Typed key by key and confirmed with Return, so the value takes the same road as a user's
        // entry. Setting the text directly could leave out the commit.
        QTest::keyClicks(speed, QStringLiteral("500"));
        QTest::keyClick(speed, Qt::Key_Return);
        float written = 0.0f;
        QVERIFY(object->floatUserData("Speed", &written, 0.0f));
        QCOMPARE(written, 500.0f);

        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        QTest::keyClick(window, Qt::Key_F2);

        // The request returns when its status dialog has closed at the end of the run.
        QVERIFY(status.seen());
        QVERIFY(!MarkStatusDlg::s_isOpen);
        QCOMPARE(sim->markState(), int(MarkStateReady));
        const MarkJob job = sim->lastJob();
        QCOMPARE(job.parts, 1);
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
        double markUs = 0.0;
        QList<QPointF> corners;
        for (const JobVector& v : job.vectors) {
            // Jumps between the edges are also in the job and must count neither for the time nor
            // for the corners. The end points are enough, because the four edges of a closed
            // rectangle end once at each corner.
            if (v.kind != JobKind::Mark)
                continue;
            markUs += v.durUs;
            corners << QPointF(v.x1, v.y1);
        }
        const double l = range.left();
        const double b = range.bottom();
        for (const QPointF& expected :
             {QPointF(l, b), QPointF(l + 20, b), QPointF(l + 20, b + 10), QPointF(l, b + 10)}) {
            // Looks for each corner anywhere in the list, so the test does not prescribe where the
            // contour starts or in which direction it runs.
            const bool found = std::any_of(corners.begin(), corners.end(), [&](const QPointF& c) {
                return std::abs(c.x() - expected.x()) < 1e-3 && std::abs(c.y() - expected.y()) < 1e-3;
            });
            QVERIFY2(found, qPrintable(QStringLiteral("corner %1,%2").arg(expected.x()).arg(expected.y())));
        }
        // 60 mm of edges at 500 mm/s.
        QVERIFY2(std::abs(markUs - 120000.0) < 2000.0, qPrintable(QString::number(markUs)));
        QTRY_COMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").totalPartCount, partsBefore + 1);
    }

    // A drawing and a picture dropped together on the view of the real main window both land
    // selected, and Mark sends the drawing's outline.
    void dropOnTheMainWindow()
    {
        panel.reset(); // the window brings its own panel
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl.count = 1;
        ZurParamMgr::instance()->setZurParam(set, 0);
        MainWindow* window = MainWindow::instance();
        // The window may be running already from the test before. This way the test also works
        // when it is chosen alone on the command line.
        if (!window->isVisible()) {
            QVERIFY(kit::startMainWindow(window));
        }
        DocViewDock* dock = window->docViewDock();
        QVERIFY(dock->openDoc(QString(), true));
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        DocView* view = dock->tabs().last().view.data();
        QVERIFY(view && view->scene() == scene.data());

        const QString folder = quorix::test::tempRoot() + QStringLiteral("/drop");
        QDir().mkpath(folder);
        const QString svg = folder + QStringLiteral("/frame.svg"), png = folder + QStringLiteral("/dot.png");
        {
            // The block closes the file at its end, so the drawing is completely on disk before
            // the drop reads it.
            QFile f(svg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"5mm\" viewBox=\"0 0 10 5\">"
                    "<rect width=\"10\" height=\"5\"/></svg>");
        }
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        QVERIFY(image.save(png, "PNG"));

        QMimeData mime;
        // Both files travel in one drop. Their order matters below, where the drawing is expected
        // as the first shape and the picture as the second.
        mime.setUrls({QUrl::fromLocalFile(svg), QUrl::fromLocalFile(png)});
        const QPoint pos = view->viewport()->rect().center();
        // A drop follows an enter event, so both are sent in that order. They go to the viewport,
        // the part of a scroll area that receives drag and drop.
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);

        const ShapeList shapes = scene->doc()->getShapeList();
        QCOMPARE(shapes.size(), size_t(2));
        // The drawing arrives as a group around its contents and the picture as an image shape.
        // The canvas object of the second must be a PictureObject too, not a general one.
        QCOMPARE(shapes[0]->type(), ShapeType(kShapeGroup));
        QCOMPARE(shapes[1]->type(), ShapeType(kShapeImage));
        QCOMPARE(scene->selectedObjects(true).size(), size_t(2));
        QVERIFY(scene->objectOf(shapes[1].get()).dynamicCast<PictureObject>());

        const Rect2dConcept range = shapes[0]->getRange();
        OnModal<MarkStatusDlg> status([](MarkStatusDlg*) {});
        QTest::keyClick(window, Qt::Key_F2);
        QVERIFY(status.seen());
        QCOMPARE(sim->markState(), int(MarkStateReady));
        const MarkJob job = sim->lastJob();
        QList<QPointF> corners;
        // Takes both ends of each marked line, since here only the presence of the four outline
        // corners matters, not the number of lines. Vectors of other kinds, such as the dots of a
        // picture, are passed over.
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                corners << QPointF(v.x0, v.y0) << QPointF(v.x1, v.y1);
        const double l = range.left(), b = range.bottom(), r = range.right(), t = range.top();
        for (const QPointF& expected : {QPointF(l, b), QPointF(r, b), QPointF(r, t), QPointF(l, t)}) {
            const bool found = std::any_of(corners.begin(), corners.end(), [&](const QPointF& c) {
                return std::abs(c.x() - expected.x()) < 1e-3 && std::abs(c.y() - expected.y()) < 1e-3;
            });
            QVERIFY2(found, qPrintable(QStringLiteral("corner %1,%2").arg(expected.x()).arg(expected.y())));
        }
    }

    // The device parameters (F9) ask for the administrator first, as the menu's device pages do:
    // a refused login opens nothing.
    void deviceParametersAskForTheAdministrator()
    {
        MainWindow* window = MainWindow::instance();
        {
            // No onBox is set, so the login box is closed with the recorder's default answer and
            // counts as refused. The block ends this watcher before the second one is made for the
            // accepted login.
            OnModal<ConfigParamDlg> dialog([](ConfigParamDlg* d) { d->reject(); });
            window->getMarkMgrDlgKEV()->on_btn_Param_clicked();
            QVERIFY(!dialog.seen());
        }
        // Answers the same login box as an administrator would, after which the dialog has to
        // open.
        boxes.onBox = [](const BoxRequest& r) { kit::answerAdminLogin(r.box); };
        OnModal<ConfigParamDlg> dialog([](ConfigParamDlg* d) { d->reject(); });
        window->getMarkMgrDlgKEV()->on_btn_Param_clicked();
        boxes.onBox = nullptr;
        QVERIFY(dialog.seen());
    }

    // Accepted device parameters are shown by the pen window at once.
    void deviceParametersReloadThePenWindow()
    {
        MainWindow* window = MainWindow::instance();
        boxes.onBox = [](const BoxRequest& r) { kit::answerAdminLogin(r.box); };
        // The login answer must not stay active for later boxes, also when a check fails on the
        // way.
        const auto plain = qScopeGuard([this] { boxes.onBox = nullptr; });
        // The pen window is made on first use: made here, it shows the pens before the change.
        QVERIFY(window->penMgrDock());
        // The set is changed behind the pen window's back. The check that follows makes sure that
        // the window still shows the old speed, so the 777 found at the end can only come from the
        // reload after the dialog was accepted.
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.pens[5].runSpeed = 777.0f;
        ZurParamMgr::instance()->setZurParam(set, 0);
        QVERIFY(window->penMgrDock()->penArray()[5].runSpeed != 777.0f);
        OnModal<ConfigParamDlg> dialog([](ConfigParamDlg* d) { d->accept(); });

        window->getMarkMgrDlgKEV()->on_btn_Param_clicked();

        QVERIFY(dialog.seen());
        QCOMPARE(window->penMgrDock()->penArray()[5].runSpeed, 777.0f);
    }

    // A pen edited in the pen window's all-parameters dialog, confirmed and saved in the pen
    // window, is in the parameter file; a new document takes it, and a shape marked with that pen
    // is marked at the pen's new speed.
    void penEditedInTheAdvancedDialogMarksAtItsSpeed()
    {
        MainWindow* window = MainWindow::instance();
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        // The start values differ from those typed later, 2000 against 750 for the speed and 2
        // against 1 for the count, so a value that did not get through is noticed.
        set.markCtrl.count = 1;
        set.pens[3].runSpeed = 2000.0f;
        set.pens[3].markCount = 2;
        set.pens[3].bEnable = true;
        // No delays: a mark vector then lasts its length at the speed.
        set.pens[3].openDelay = set.pens[3].shutDelay = set.pens[3].endDelay = set.pens[3].cornerDelay = 0;
        ZurParamMgr::instance()->setZurParam(set, 0);

        // Command 95 opens the pen window, as the top tool bar's menu does.
        CAction command(window);
        // The slot takes no argument, so the command's number travels as the value of the action
        // that triggers it. The action must carry it before it is triggered.
        command.setValue(idOf(MainActionId::MaterialParameters));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        command.trigger();
        CPenMgrDock* pens = window->penMgrDock();
        QVERIFY(pens->isVisible());
        auto* table = pens->findChild<QTableWidget*>(QStringLiteral("tabWgt_penTable"));
        // Row 3 is pen 3, counted from 0. The item's rectangle is in viewport coordinates, so the
        // click goes to the viewport and not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(3, 1)).center());
        QCOMPARE(pens->currentIndex(), 3);

        OnModal<ALLPenPara> advanced([](ALLPenPara* dialog) {
            // Fills one field as a user does: select the old text, type over it, confirm with
            // Return.
            const auto type = [dialog](const char* name, const char* text) {
                auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, QLatin1String(text));
                QTest::keyClick(edit, Qt::Key_Return);
            };
            type("lineEdit_speed", "750");
            type("lineEdit_markNum", "1");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_OK")), Qt::LeftButton);
        });
        QTest::mouseClick(pens->findChild<QPushButton*>(QStringLiteral("btn_advancedSetting")), Qt::LeftButton);
        QVERIFY(advanced.seen());
        QCOMPARE(pens->penArray()[3].runSpeed, 750.0f);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).pens[3].runSpeed, 2000.0f); // not before Save

        // The button called pushButton saves the pens and closes the window. The file is read
        // directly afterwards, so the check does not rest on what the manager holds in memory.
        QTest::mouseClick(pens->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        QVERIFY(!pens->isVisible());
        const QJsonDocument file = QJsonDocument::fromJson(readBytes(ZurParamMgr::paramFilePath(0)));
        QVERIFY(file.isObject());
        const QJsonObject stored = file.object().value(QStringLiteral("pens")).toArray().at(3).toObject();
        QCOMPARE(stored.value(QStringLiteral("runSpeed")).toDouble(), 750.0);
        QCOMPARE(stored.value(QStringLiteral("markCount")).toInt(), 1);

        DocViewDock* dock = window->docViewDock();
        QVERIFY(dock->openDoc(QString(), false));
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        QCOMPARE(window->getMarkMgrDlgKEV()->currentDoc(), scene);
        auto rect = std::make_shared<RectangleEntity>("r");
        rect->changeWidth(20);
        rect->changeHeight(10);
        const Rect2dConcept range = rect->getRange();
        // Moved by the difference to where the shape lies now, so the result is (-10, -5) for the
        // lower left corner whatever position a new rectangle starts with.
        rect->translate(-10 - range.left(), -5 - range.bottom());
        rect->changePenNo(3);
        scene->doc()->addShape(ShapeList {rect});

        QVERIFY(markByF2(window, sim));
        const MarkJob job = sim->lastJob();
        // Four edges marked once. With the old count of 2 there would be eight vectors, so this
        // also shows that the new count reached the run.
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            QCOMPARE(int(v.pen), 3);
            // Length over time, from microseconds to seconds: an edge of 20 mm at 750 mm/s lasts
            // about 26667 microseconds. The 7.5 allowed is one percent. This works because the
            // delays were set to 0 above and add nothing to the duration.
            const double speed = std::hypot(v.x1 - v.x0, v.y1 - v.y0) / v.durUs * 1e6;
            QVERIFY2(std::abs(speed - 750.0) < 7.5, qPrintable(QString::number(speed)));
        }
    }

    // ---- An unedited document stays unedited ------------------------------------------------------

    // A saved document nobody edited, opened in the window, through every road a request can take:
    // afterwards its tab shows no "*", it is not modified, its undo steps are those it had, and
    // closing it asks nothing. Its picture lies outside the marking range for the refusal.
    void runsLeaveAnUneditedDocumentAsItWas_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("mark, cancelled while its job is built") << "cancel";
        QTest::newRow("mark, run to its end") << "end";
        QTest::newRow("mark, stopped") << "stop";
        QTest::newRow("mark, refused: out of the marking range") << "refused";
        QTest::newRow("red-light preview, started and stopped") << "preview";
    }

    void runsLeaveAnUneditedDocumentAsItWas()
    {
        QFETCH(QString, road);
        panel.reset(); // the window brings its own panel
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        // So many parts cannot be finished before Stop is pressed, so that road really ends by the
        // stop and not by itself. The other roads need one part.
        set.markCtrl.count = road == QLatin1String("stop") ? 100000 : 1;
        ZurParamMgr::instance()->setZurParam(set, 0);
        MainWindow* window = MainWindow::instance();
        if (!window->isVisible()) {
            QVERIFY(kit::startMainWindow(window));
        }
        const QString path
            = savedDocument(QStringLiteral("unedited-") + road, road == QLatin1String("refused") ? 500.0 : 0.0);
        QVERIFY(!path.isEmpty());
        const QByteArray stored = readBytes(path);
        DocViewDock* dock = window->docViewDock();
        QVERIFY(dock->openDoc(path, false));
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        const ZurDocPtr doc = scene->doc();
        const QString uuid = QString::fromStdString(scene->uuid());
        // Finds the tab by its scene each time it is asked, and gives a null pointer when there is
        // none. The test asks again after the run, so a tab that was replaced would be noticed
        // too.
        const auto title = [dock, scene] {
            for (const DocTab& tab : dock->tabs())
                if (tab.scene == scene)
                    return tab.title;
            return QSharedPointer<DocTitle>();
        };
        QVERIFY(title() && !title()->isModified());
        QVERIFY(!doc->isContentChanged());
        // The number of undo steps is compared and not assumed to be zero, because opening may
        // leave some.
        const size_t steps = doc->getUndoList().size();
        boxes.seen.clear();

        if (road == QLatin1String("cancel")) {
            CancelWhileBuilding cancel;
            // The function refers to a local object, so it is taken out right after the key press,
            // before that object goes.
            boxes.onBox = [&cancel](const BoxRequest& r) { cancel.answer(r); };
            QTest::keyClick(window, Qt::Key_F2);
            boxes.onBox = nullptr;
            QVERIFY(cancel.reached());
            QCOMPARE(cancel.boxes(), QStringList {CancelWhileBuilding::expectedBox()});
            QVERIFY(!markedAtAll());
        } else if (road == QLatin1String("end")) {
            QVERIFY(markByF2(window, sim));
            QVERIFY(markedAtAll());
        } else if (road == QLatin1String("stop") || road == QLatin1String("preview")) {
            const MarkState running = road == QLatin1String("stop") ? MarkStateMarking : MarkStatePreview;
            OnModal<MarkStatusDlg> status([this, running](MarkStatusDlg* d) {
                // Stop is pressed once the device is really in the expected state. Pressed
                // earlier, it would test a request that had not yet become a run.
                QVERIFY(waitFor([this, running] { return sim->markState() == running; }));
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btn_stop")), Qt::LeftButton);
            });
            QTest::keyClick(window, road == QLatin1String("stop") ? Qt::Key_F2 : Qt::Key_F1);
            QVERIFY(status.seen());
            QVERIFY(waitFor([this] { return sim->markState() == MarkStateReady; }));
        } else {
            QTest::keyClick(window, Qt::Key_F2);
            QCOMPARE(boxes.seen,
                     QStringList {tip(panelText("The Graphic Element Exceeds The Marking Range, Please Check"))});
            QVERIFY(!markedAtAll());
        }
        // Delivers change notices that are still queued. Without this a "*" that comes late would
        // appear after the checks and go unseen.
        QCoreApplication::processEvents();

        QVERIFY2(!title()->isModified(), "the tab shows \"*\"");
        QVERIFY(!doc->isContentChanged());
        QCOMPARE(doc->getUndoList().size(), steps);
        boxes.seen.clear();
        // A question about saving would be recorded, so an empty list shows that the document
        // closed silently. The comparison of the bytes also catches a save that happened without
        // asking.
        QVERIFY(dock->closeDoc(uuid));
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(readBytes(path), stored);
    }

    // A picture hidden on the canvas is left out of the run by a flag the run writes into it: where
    // that flag was not saved yet, the run changes what the document saves, and the tab says so at
    // once. Saved, the document then stays unchanged by the next run.
    void hiddenPictureFlagIsSavedOnce()
    {
        panel.reset(); // the window brings its own panel
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl.count = 1;
        ZurParamMgr::instance()->setZurParam(set, 0);
        MainWindow* window = MainWindow::instance();
        if (!window->isVisible()) {
            QVERIFY(kit::startMainWindow(window));
        }
        const QString path = quorix::test::tempFile(QStringLiteral("hidden-picture.orzr"));
        {
            auto doc = std::make_shared<ZurDoc>();
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::black);
            // One picture left of the origin and one right of it, so the sign of x in the job
            // tells which of them was marked.
            QVERIFY(doc->createShapeFromImage(utils::Image::fromQImage(image), PointF2d(-10, 0)));
            const ShapePtr hidden = doc->createShapeFromImage(utils::Image::fromQImage(image), PointF2d(10, 0));
            QVERIFY(hidden);
            hidden->getUserData().set("Visible", false);
            QFile::remove(path);
            QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
        }
        DocViewDock* dock = window->docViewDock();
        // The same file is opened twice. In the first round the run adds the missing flag, so the
        // tab is marked and closing asks once. The second round finds the flag saved, so nothing
        // changes and nothing is asked.
        for (const bool first : {true, false}) {
            QVERIFY(dock->openDoc(path, false));
            const DocSceneHandle scene = dock->currentDoc();
            QVERIFY(scene && scene->doc() && dock->tabs().last().scene == scene);
            const QSharedPointer<DocTitle> title = dock->tabs().last().title;
            QVERIFY(!title->isModified());
            const size_t steps = scene->doc()->getUndoList().size();

            QVERIFY(markByF2(window, sim));
            QCoreApplication::processEvents();
            // Only the shown picture's dots, left of the origin.
            QVERIFY(sim->lastJob().count(JobKind::Dot) > 0);
            for (const JobVector& v : sim->lastJob().vectors)
                if (v.kind == JobKind::Dot || v.kind == JobKind::Mark)
                    QVERIFY2(v.x0 < 0 && v.x1 < 0, qPrintable(QString::number(v.x0)));
            QCOMPARE(title->isModified(), first);
            QCOMPARE(scene->doc()->isContentChanged(), first);
            // The flag is not an edit by the user, so it must not become an undo step even in the
            // round where it changes the document.
            QCOMPARE(scene->doc()->getUndoList().size(), steps);
            boxes.seen.clear();
            QVERIFY(dock->closeDoc(QString::fromStdString(scene->uuid()))); // saved when asked
            QCOMPARE(boxes.seen.size(), first ? 1 : 0);
        }
    }

    // A run that steps a serial number changes what the document stores: the tab says so, and
    // closing it offers to save; the undo steps stay those it had.
    void runThatStepsASerialMarksTheDocumentChanged()
    {
        panel.reset(); // the window brings its own panel
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl.count = 1;
        ZurParamMgr::instance()->setZurParam(set, 0);
        MainWindow* window = MainWindow::instance();
        if (!window->isVisible()) {
            QVERIFY(kit::startMainWindow(window));
        }
        const QString path = savedDocument(QStringLiteral("serial"), 0.0, true);
        QVERIFY(!path.isEmpty());
        DocViewDock* dock = window->docViewDock();
        QVERIFY(dock->openDoc(path, false));
        const DocSceneHandle scene = dock->currentDoc();
        QVERIFY(scene && scene->doc());
        const ZurDocPtr doc = scene->doc();
        // Read after opening, so it also shows that the number and its link to the text came
        // through saving and loading.
        QCOMPARE(serialValue(doc), int64_t(1));
        const QSharedPointer<DocTitle> title = dock->tabs().last().title;
        QVERIFY(dock->tabs().last().scene == scene);
        QVERIFY(!title->isModified());
        const size_t steps = doc->getUndoList().size();

        QVERIFY(markByF2(window, sim));
        // One part steps the number once, from 1 to 2. The wait is needed because the step and the
        // change of the title may come after the dialog has closed.
        QTRY_COMPARE(serialValue(doc), int64_t(2));
        QTRY_VERIFY(title->isModified());
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->getUndoList().size(), steps);

        // Saved, then run again: each run is measured from its own start.
        QVERIFY(dock->saveDocument(scene));
        // Saving makes the document clean again, so the mark that the next run sets cannot be a
        // leftover of the first one.
        QVERIFY(!title->isModified());
        QVERIFY(markByF2(window, sim));
        QTRY_COMPARE(serialValue(doc), int64_t(3));
        QTRY_VERIFY(title->isModified());
        QCOMPARE(doc->getUndoList().size(), steps);
        boxes.seen.clear();
        // With No the document closes without being saved, and closing still succeeds.
        boxes.answerWith = CMessageBox::No;
        QVERIFY(dock->closeDoc(QString::fromStdString(scene->uuid())));
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen.first().contains(DocViewDock::tr("File has changed, would you like to save file")),
                 qPrintable(boxes.seen.first()));
    }

    // The home tab's scene clears the panel's document; requests then do nothing.
    void homeTabClearsThePanel()
    {
        // Takes over the window with a document open from the test before, which the first check
        // confirms. The first tab is the home tab.
        MainWindow* window = MainWindow::instance();
        DocViewDock* dock = window->docViewDock();
        MarkMgrDlgKEV* markPanel = window->getMarkMgrDlgKEV();
        QVERIFY(markPanel->currentDoc());
        QVERIFY(dock->selectDoc(QString::fromStdString(dock->tabs().first().scene->uuid())));
        QVERIFY(!dock->currentDoc());
        QVERIFY(!markPanel->currentDoc());
        QVERIFY(!markPanel->isEnabled());
        // Cleared so that the count speaks of the key press alone. F2 goes to the window as
        // before, but with no current document it may neither start a run nor show a box.
        states->clear();
        QTest::keyClick(window, Qt::Key_F2);
        QCOMPARE(states->count(), 0);
        QCOMPARE(boxes.seen, QStringList());
    }
};

// The application has to exist before any widget, and the test object after it. The result is kept
// so that the client processes can be shut down after the last test and before the program
// returns.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestMarkPanel test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_mark_panel.moc"
