/*
 * Exercises the table that maps key combinations to main window actions: its default contents, how
 * a key press is matched against it, and how it is saved to and loaded from shortkey.cfg. Key
 * presses go straight into ShortKeyMgr::handleKeyPress(), and the ids it emits are compared with
 * the expected ones. The tests share one manager instance, one file on disk and one window whose
 * focused widget influences matching, so init() restores table, file and focus before each run.
 * Error cases install a scripted handler that answers the reported error and records its code.
 */
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/ShortKeyMgr.h"
#include "param/Seri.h"
#include "shell/CApp.h"
#include "utils/ErrorHandle.h"
#include "zurDI/ZurDirMgr.h"

#include "CommandName.h"
#include "ScriptedErrorHandler.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

using KeyData = ShortKeyMgr::KeyData;
using A = MainActionId;

using ScriptedHandler = quorix::test::ScriptedErrorHandler;

QString shortkeyFile()
{
    return ZurDirMgr::configPath().join(std::string("shortkey.cfg")).toQString();
}

// Builds a table entry for comparison or input. With inEdit true the entry stays silent while an
// edit field has the focus; the name of the field it fills, disabledFocusInEdit, has the same
// sense. The defaults thus describe an enabled entry that fires only outside edit fields.
KeyData entry(MainActionId id, int key, int modifier, bool enabled = true, bool inEdit = true)
{
    KeyData k;
    k.id = idOf(id);
    k.key = key;
    k.modifier = modifier;
    k.enabled = enabled;
    k.disabledFocusInEdit = inEdit;
    return k;
}

// Presses a key as the main window hands it on; returns every id emitted.
QList<MainActionId> press(int key, Qt::KeyboardModifiers mods)
{
    // The spy has to be connected before the key is handed over, because the ids are read as soon
    // as handleKeyPress() returns, without running an event loop. Calling the manager directly
    // also means the focused widget never receives the key itself; it matters only as the current
    // focus.
    QSignalSpy spy(ShortKeyMgr::instance(), &ShortKeyMgr::signal_shortkeyTriggered);
    QKeyEvent event(QEvent::KeyPress, key, mods);
    ShortKeyMgr::instance()->handleKeyPress(&event);
    QList<MainActionId> ids;
    for (const QList<QVariant>& args : spy)
        ids << MainActionId(args.at(0).toInt());
    return ids;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data first to
// supply rows for the test of the same name. init() and cleanup() surround each row, not just each
// function.
class TstShortKey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultTable_data();
    void defaultTable();
    void matching_data();
    void matching();
    void disabledEntryAndOrder();
    void saveLoadRoundTrip();
    void damagedFileKeepsTable_data();
    void damagedFileKeepsTable();
    void continuedKeyKeepsDefault();
    void resetToDefaults();
    void editionDecidesFocusEntry_data();
    void editionDecidesFocusEntry();

private:
    // Codes reported while the manager was being created, copied out so that they outlive the
    // handler's scope.
    std::vector<SdkError> m_startCodes;
    std::unique_ptr<QWidget> m_window;
    // The four widgets are owned by m_window: adding them to its layout makes them its children,
    // so these plain pointers must not be deleted here.
    QWidget* m_canvas = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QPlainTextEdit* m_plainEdit = nullptr;
    QSpinBox* m_spinBox = nullptr;
};

void TstShortKey::initTestCase()
{
    // The manager starts with a truncated shortkey.cfg: the default table stays in force and the
    // handler hears about it.
    writeAll(shortkeyFile(), R"({"m_keyDataList":[{"id":4097,"key":16777265,"mod)");
    {
        ScriptedHandler handler;
        // The first call creates the manager, which reads the file at that moment. The damaged
        // file and the handler must therefore both be in place beforehand, and no earlier code may
        // touch the instance.
        ShortKeyMgr::instance();
        m_startCodes = handler.codes;
    }
    QCOMPARE(m_startCodes, std::vector<SdkError> {kErrParser});
    QCOMPARE(ShortKeyMgr::instance()->keyDataList(), ShortKeyMgr::defaultKeyDataList(true));
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {A::KeyMark});

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_canvas = new QWidget;
    // A plain QWidget does not accept the focus by default; without this policy the canvas could
    // not stand for a focus outside the edit fields.
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_lineEdit = new QLineEdit;
    m_plainEdit = new QPlainTextEdit;
    m_spinBox = new QSpinBox;
    for (QWidget* w : std::initializer_list<QWidget*> {m_canvas, m_lineEdit, m_plainEdit, m_spinBox})
        layout->addWidget(w);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // Focus changes only show up in QApplication::focusWidget() once the window is active, and the
    // matching tests depend on that.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstShortKey::init()
{
    // Removing the file first gets rid of anything a previous row left, such as damaged text; the
    // reset then writes a fresh one along with the default table.
    QFile::remove(shortkeyFile());
    QCOMPARE(ShortKeyMgr::instance()->resetToDefaults(), kErrSuccess);
    m_canvas->setFocus();
}

void TstShortKey::cleanup()
{
    // Runs even when a test returned early from a failed comparison, so an error policy set in one
    // test does not reach the next.
    utils::ErrorHandle::instance()->setPolicy({});
}

void TstShortKey::defaultTable_data()
{
    QTest::addColumn<bool>("withFocus");
    QTest::addColumn<int>("count");
    QTest::newRow("focus offered") << true << 32;
    QTest::newRow("no focus") << false << 31;
}

// Checks the static default table without changing the manager. The focus entry is the only
// difference in size between the two variants, 32 against 31.
void TstShortKey::defaultTable()
{
    QFETCH(bool, withFocus);
    QFETCH(int, count);

    const QList<KeyData> list = ShortKeyMgr::defaultKeyDataList(withFocus);
    QCOMPARE(list.size(), count);
    QCOMPARE(list.first(), entry(A::KeyPreview, Qt::Key_F1, 0, true, false));
    QCOMPARE(list.at(1), entry(A::KeyMark, Qt::Key_F2, 0, true, false));
    QCOMPARE(list.last(), entry(A::KeyScaleDown, Qt::Key_PageDown, Qt::ShiftModifier, true, true));
    bool hasFocusEntry = false;
    for (int i = 0; i < list.size(); ++i) {
        const KeyData& k = list.at(i);
        QVERIFY(k.enabled && k.isValid());
        hasFocusEntry = hasFocusEntry || k.id == idOf(A::KeyFocus);
        // Marking, focus and the file commands also fire from a field; editing commands do not.
        QCOMPARE(k.disabledFocusInEdit, k.id >= idOf(A::KeyRemoveSelection));
        // No two entries share a key combination.
        for (int j = i + 1; j < list.size(); ++j)
            QVERIFY2(!k.sameKeyAs(list.at(j)), commandName(MainActionId(k.id)));
    }
    QCOMPARE(hasFocusEntry, withFocus);
}

void TstShortKey::matching_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<MainActionId>("id"); // None: nothing fires

    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier, alt = Qt::AltModifier;
    // The streamed types must equal the column types exactly, hence the int casts on the key
    // enumerators.
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "canvas" << A::KeySaveFile;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | shift) << "canvas" << A::KeySaveFileAs;
    QTest::newRow("Ctrl+Alt+S: exact modifiers") << int(Qt::Key_S) << (ctrl | alt) << "canvas" << A::None;
    QTest::newRow("S alone") << int(Qt::Key_S) << none << "canvas" << A::None;
    QTest::newRow("Delete on canvas") << int(Qt::Key_Delete) << none << "canvas" << A::KeyRemoveSelection;
    QTest::newRow("Delete in line edit") << int(Qt::Key_Delete) << none << "lineEdit" << A::None;
    QTest::newRow("Delete in text edit") << int(Qt::Key_Delete) << none << "plainEdit" << A::None;
    QTest::newRow("Delete in spin box") << int(Qt::Key_Delete) << none << "spinBox" << A::None;
    QTest::newRow("F2 in line edit") << int(Qt::Key_F2) << none << "lineEdit" << A::KeyMark;
    QTest::newRow("F1 in spin box") << int(Qt::Key_F1) << none << "spinBox" << A::KeyPreview;
    QTest::newRow("Ctrl+S in line edit") << int(Qt::Key_S) << ctrl << "lineEdit" << A::KeySaveFile;
    QTest::newRow("Ctrl+C in line edit") << int(Qt::Key_C) << ctrl << "lineEdit" << A::None;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << "canvas" << A::KeyMoveUp;
    // The keypad flag is ignored in matching while the other modifiers must agree exactly. Shift
    // plus keypad therefore counts as Shift and gives KeyMoveUpCoarsely, but Alt plus keypad still
    // leaves Alt, which no entry for Up has.
    QTest::newRow("keypad Up") << int(Qt::Key_Up) << keypad << "canvas" << A::KeyMoveUp;
    QTest::newRow("Shift+Up") << int(Qt::Key_Up) << shift << "canvas" << A::KeyMoveUpCoarsely;
    QTest::newRow("Shift+keypad Up") << int(Qt::Key_Up) << (shift | keypad) << "canvas" << A::KeyMoveUpCoarsely;
    QTest::newRow("keypad Right") << int(Qt::Key_Right) << keypad << "canvas" << A::KeyMoveRight;
    QTest::newRow("keypad Up in line edit") << int(Qt::Key_Up) << keypad << "lineEdit" << A::None;
    QTest::newRow("Alt+keypad Up") << int(Qt::Key_Up) << (alt | keypad) << "canvas" << A::None;
    QTest::newRow("Shift+C centres") << int(Qt::Key_C) << shift << "canvas" << A::KeyMoveToOrigin;
    QTest::newRow("Shift+Page Up") << int(Qt::Key_PageUp) << shift << "canvas" << A::KeyScaleUp;
    QTest::newRow("Page Up alone") << int(Qt::Key_PageUp) << none << "canvas" << A::None;
}

void TstShortKey::matching()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, focus);
    QFETCH(MainActionId, id);

    // The casts give the branches one common pointer type. A focus name other than the three
    // listed selects the canvas.
    QWidget* target = focus == QLatin1String("lineEdit")    ? static_cast<QWidget*>(m_lineEdit)
                      : focus == QLatin1String("plainEdit") ? static_cast<QWidget*>(m_plainEdit)
                      : focus == QLatin1String("spinBox")   ? static_cast<QWidget*>(m_spinBox)
                                                            : m_canvas;
    target->setFocus();
    // The focus change may arrive late, so it is polled; pressing the key earlier could test
    // against the previously focused widget.
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // A press that matches nothing emits no signal at all, so None becomes an empty list rather
    // than a list holding None.
    const QList<MainActionId> expected = id != A::None ? QList<MainActionId> {id} : QList<MainActionId> {};
    QCOMPARE(press(key, Qt::KeyboardModifiers(mods)), expected);
}

void TstShortKey::disabledEntryAndOrder()
{
    // A disabled entry never fires; of two entries on one key the first enabled one wins, once.
    QList<KeyData> list {entry(A::KeyMark, Qt::Key_F2, 0, false, false), entry(A::KeyPreview, Qt::Key_F2, 0),
                         entry(A::KeyRemoveSelection, Qt::Key_F2, 0)};
    QCOMPARE(ShortKeyMgr::instance()->setKeyDataList(list), kErrSuccess);
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {A::KeyPreview});
    // Now nothing fires: the KeyMark entry would be allowed in a field but is disabled, and the
    // two enabled entries are barred from fields.
    m_lineEdit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_lineEdit));
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {});
}

void TstShortKey::saveLoadRoundTrip()
{
    // The two entries hold opposite values in both flags, so swapping or dropping a flag on the
    // way through the file would show.
    const QList<KeyData> list {entry(A::KeyUndo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true, false),
                               entry(A::KeyDeviceParameters, Qt::Key_F9, 0, false, true)};
    ShortKeyMgr* mgr = ShortKeyMgr::instance();
    QCOMPARE(mgr->setKeyDataList(list), kErrSuccess);

    // Setting the table has already saved it, so the file is read here independently of the
    // manager to pin down its layout, including the order of the keys.
    SeriDocument doc(utils::JsonLoad, ".cfg");
    QCOMPARE(doc.readFromFile(utils::path(shortkeyFile())), kErrSuccess);
    QCOMPARE(doc.keys(), std::vector<std::string> {"m_keyDataList"});
    SeriArray array;
    QCOMPARE(doc.getSeriArray("m_keyDataList", array), kErrSuccess);
    QCOMPARE(array.size(), size_t(2));
    SeriObject first;
    QCOMPARE(array.getSeriObject(0, first), kErrSuccess);
    QCOMPARE(first.keys(), (std::vector<std::string> {"id", "key", "modifier", "enabled", "disabledFocusInEdit"}));
    int modifier = 0;
    QCOMPARE(first.get("modifier", modifier), kErrSuccess);
    // Modifiers are stored as the numeric Qt flags: Control 0x04000000 combined with Shift
    // 0x02000000.
    QCOMPARE(modifier, 0x06000000);

    // A later start reads back what was saved.
    const QByteArray bytes = readBytes(shortkeyFile());
    // The reset overwrites the file, which is why its bytes were kept. It also replaces the table
    // in memory, so the final comparison can only succeed if load() really brought the list back.
    QCOMPARE(mgr->resetToDefaults(), kErrSuccess);
    QVERIFY(mgr->keyDataList() != list);
    writeAll(shortkeyFile(), bytes);
    QCOMPARE(mgr->load(), kErrSuccess);
    QCOMPARE(mgr->keyDataList(), list);
}

void TstShortKey::damagedFileKeepsTable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("code");

    const int stop = utils::ErrorHandle::RespStop, go = utils::ErrorHandle::RespContinue;
    QTest::newRow("truncated") << QByteArray(R"({"m_keyDataList":[{"id":1)") << go << uint(kErrParser);
    QTest::newRow("empty file") << QByteArray() << go << uint(kErrParser);
    QTest::newRow("no list") << QByteArray(R"({"other":[]})") << go << uint(kErrNotFound);
    QTest::newRow("list is an object") << QByteArray(R"({"m_keyDataList":{}})") << go << uint(kErrTypeMismatch);
    // The first entry is valid and the second is not. The load still fails as a whole, so no
    // partial table is taken over.
    QTest::newRow("entry is a number") << QByteArray(
        R"({"m_keyDataList":[{"id":4097,"key":16777265,"modifier":0,"enabled":true,"disabledFocusInEdit":false},5]})")
                                       << go << uint(kErrTypeMismatch);
    // The stop answer matters here: with a continue answer, a mistyped key that is not the last
    // one would keep its default and the load would succeed, as continuedKeyKeepsDefault() shows.
    QTest::newRow("key mistyped, stop") << QByteArray(
        R"({"m_keyDataList":[{"id":4097,"key":"F2","modifier":0,"enabled":true,"disabledFocusInEdit":false}]})")
                                        << stop << uint(kErrTypeMismatch);
    // For the last key of an entry even a continue answer does not rescue the load; the error is
    // still returned.
    QTest::newRow("last key missing") << QByteArray(
        R"({"m_keyDataList":[{"id":4097,"key":16777265,"modifier":0,"enabled":true}]})")
                                      << go << uint(kErrNotFound);
}

void TstShortKey::damagedFileKeepsTable()
{
    QFETCH(QByteArray, text);
    QFETCH(int, answer);
    QFETCH(uint, code);

    ShortKeyMgr* mgr = ShortKeyMgr::instance();
    // F5 for KeyMark differs from the default F2, so a failed load that fell back to the defaults
    // would be told apart from one that leaves the current table alone.
    const QList<KeyData> custom {entry(A::KeyMark, Qt::Key_F5, 0, true, false)};
    QCOMPARE(mgr->setKeyDataList(custom), kErrSuccess);

    writeAll(shortkeyFile(), text);
    ScriptedHandler handler(answer);
    QCOMPARE(mgr->load(), SdkError(code));
    // One recorded code means the error is reported once, and it is the same code that load()
    // returns.
    QCOMPARE(handler.codes, std::vector<SdkError> {SdkError(code)});
    QCOMPARE(handler.flagList, std::vector<int> {3});
    QCOMPARE(mgr->keyDataList(), custom);
    QCOMPARE(press(Qt::Key_F5, Qt::NoModifier), QList<MainActionId> {A::KeyMark});
}

void TstShortKey::continuedKeyKeepsDefault()
{
    // A key other than the last one that the handler lets pass keeps its default value.
    writeAll(
        shortkeyFile(),
        R"({"m_keyDataList":[{"id":4098,"key":16777264,"modifier":"none","enabled":true,"disabledFocusInEdit":false}]})");
    ScriptedHandler handler(utils::ErrorHandle::RespContinue);
    ShortKeyMgr* mgr = ShortKeyMgr::instance();
    QCOMPARE(mgr->load(), kErrSuccess);
    QCOMPARE(handler.codes, std::vector<SdkError> {kErrTypeMismatch});
    // The text "none" is not a number, so modifier stays 0. The stored key 16777264 is 0x01000030,
    // which is Qt::Key_F1, and the entry therefore fires on a plain F1.
    QCOMPARE(mgr->keyDataList(), QList<KeyData> {entry(A::KeyPreview, Qt::Key_F1, 0, true, false)});
    QCOMPARE(press(Qt::Key_F1, Qt::NoModifier), QList<MainActionId> {A::KeyPreview});
}

void TstShortKey::resetToDefaults()
{
    ShortKeyMgr* mgr = ShortKeyMgr::instance();
    // An empty table is valid and is accepted without an error; it simply matches no key.
    QCOMPARE(mgr->setKeyDataList({}), kErrSuccess);
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {});

    // Deleting the file shows that the reset creates it anew instead of relying on an existing
    // one.
    QVERIFY(QFile::remove(shortkeyFile()));
    QCOMPARE(mgr->resetToDefaults(), kErrSuccess);
    QVERIFY(QFile::exists(shortkeyFile()));
    QCOMPARE(mgr->keyDataList(), ShortKeyMgr::defaultKeyDataList(true));
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {A::KeyMark});

    // What reset wrote is what a later start reads.
    QCOMPARE(mgr->setKeyDataList({}), kErrSuccess);
    QCOMPARE(mgr->resetToDefaults(), kErrSuccess);
    QCOMPARE(mgr->load(), kErrSuccess);
    QCOMPARE(mgr->keyDataList(), ShortKeyMgr::defaultKeyDataList(true));
}

void TstShortKey::editionDecidesFocusEntry_data()
{
    QTest::addColumn<QByteArray>("edition"); // empty: no edition object
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<MainActionId>>("f3");

    QTest::newRow("generic") << QByteArray("QORV") << 32 << QList<MainActionId> {A::KeyFocus};
    QTest::newRow("RUX") << QByteArray("RUX") << 31 << QList<MainActionId> {};
    QTest::newRow("DOV") << QByteArray("DOV") << 31 << QList<MainActionId> {};
    QTest::newRow("PIM") << QByteArray("PIM") << 32 << QList<MainActionId> {A::KeyFocus};
    QTest::newRow("no edition") << QByteArray() << 32 << QList<MainActionId> {A::KeyFocus};
}

void TstShortKey::editionDecidesFocusEntry()
{
    QFETCH(QByteArray, edition);
    QFETCH(int, count);
    QFETCH(QList<MainActionId>, f3);

    // The edition has to be set before the reset, because the default table is built for the
    // edition in force at that time.
    CApp::instance()->setOemObject(createOEMObject(edition.constData()));
    ShortKeyMgr* mgr = ShortKeyMgr::instance();
    QCOMPARE(mgr->resetToDefaults(), kErrSuccess);
    QCOMPARE(mgr->keyDataList().size(), count);
    QCOMPARE(press(Qt::Key_F3, Qt::NoModifier), f3);
    QCOMPARE(press(Qt::Key_F2, Qt::NoModifier), QList<MainActionId> {A::KeyMark});
    // Loading must not add or drop the focus entry: an edition that saved 31 entries reads back
    // 31.
    QCOMPARE(mgr->load(), kErrSuccess);
    QCOMPARE(mgr->keyDataList().size(), count);
    CApp::instance()->setOemObject(nullptr);
}

int main(int argc, char** argv)
{
    // The application object has to exist before the tests create widgets. Because test is
    // declared after it, test is destroyed first, and its window goes while the application is
    // still alive.
    CApp app(argc, argv);
    TstShortKey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}
#include "tst_shortkey.moc"
