// The program settings on real widgets (offscreen): the settings dialog with its page list and
// permission bindings, the General, Edit and System pages (what they show of a record, what OK
// writes back, clamping and unmatched choices), the language list from the translation folder,
// the read-only shortcut page and the editor of one shortcut with its conflict check.

#include "Children.h"
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/users/UserPermission.h"
#include "panels/settings/EditSettingWidget.h"
#include "panels/settings/GeneralSettingWidget.h"
#include "panels/settings/SettingDialog.h"
#include "panels/settings/ShortKeyPropertyDialog.h"
#include "panels/settings/ShortcutKeysDialog.h"
#include "panels/settings/ShortkeySettingWidget.h"
#include "panels/settings/SystemSettingWidget.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CColorButton.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/ShortKeyEdit.h"
#include "widgets/controls/UiPropertyObj.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <utility>

namespace {

using KeyData = ShortKeyMgr::KeyData;
using A = MainActionId;

// The resource folders that initTestCase() hands to UserPermission::init. languageFromFolder()
// replaces the second one for a single row and puts it back through a scope guard.
const QString kQss = QStringLiteral(":/qss/Resources/qss");
const QString kLang = QStringLiteral(":/Resources/lang");

using quorix::test::child;

// The number fields of the two pages by the record member they edit.
struct NumberField {
    // The object name of the line edit, as child() looks it up in the dialog.
    const char* edit;
    // Takes a double for int and float members alike, so that one test row type serves every
    // field; the value is converted to the member's own type on the way in.
    std::function<void(SettingParam&, double)> set;
    std::function<double(const SettingParam&)> get;
};

// The member pointer is a template argument, so neither lambda captures anything and both convert
// to the std::function fields of NumberField.
template <auto Member> NumberField uiField(const char* edit)
{
    // The decltype cast names the member's type, so 25.0 is stored as the int 25 in a whole-number
    // member and as 25.0f in a float one. A fraction given to an int member would be cut off here,
    // before the page sees it.
    return {edit, [](SettingParam& p, double v) { p.uiParam.*Member = decltype(UiParam {}.*Member)(v); },
            [](const SettingParam& p) { return double(p.uiParam.*Member); }};
}

// Lookup from the member name used in the data rows to its edit and accessors. Callers use at(),
// which throws on a name that is not in the table instead of inserting an empty field whose
// accessors could not be called.
const std::map<QString, NumberField>& numberFields()
{
    // Built on the first call and kept until the program ends, so the references that numbers()
    // and typedNumbers() hold into it stay valid.
    static const std::map<QString, NumberField> fields = {
        {"workAreaWidth", uiField<&UiParam::workAreaWidth>("edit_workArea_width")},
        {"workAreaHeight", uiField<&UiParam::workAreaHeight>("edit_workArea_height")},
        {"fixGridInterval", uiField<&UiParam::fixGridInterval>("edit_fixGrid")},
        {"pasteOffsetX", uiField<&UiParam::pasteOffsetX>("edit_paste_offsetx")},
        {"pasteOffsetY", uiField<&UiParam::pasteOffsetY>("edit_paste_offsety")},
        {"autoSaveInterval", uiField<&UiParam::autoSaveInterval>("edit_saveInterval")},
        {"keyboardSmallMoveStep", uiField<&UiParam::keyboardSmallMoveStep>("edit_move_smallstep")},
        {"keyboardLargeMoveStep", uiField<&UiParam::keyboardLargeMoveStep>("edit_move_largestep")},
        {"keyboardRotate", uiField<&UiParam::keyboardRotate>("edit_rotate_step")},
        {"keyboardScale", uiField<&UiParam::keyboardScale>("edit_scale_step")},
    };
    return fields;
}

// Builds an enabled shortcut record. A key and modifier of 0 stand for a shortcut without a
// combination, which shortcutPageOverlay() and editShortcut() both rely on.
KeyData entry(int id, int key, int modifier, bool inEdit = true)
{
    KeyData k;
    k.id = id;
    k.key = key;
    k.modifier = modifier;
    k.enabled = true;
    k.disabledFocusInEdit = inEdit;
    return k;
}

// The rows of a shortcut table as (function, keys) texts.
QList<QPair<QString, QString>> tableRows(QTableWidget* table)
{
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* name = qobject_cast<QLabel*>(table->cellWidget(row, 0));
        auto* keys = qobject_cast<QLabel*>(table->cellWidget(row, 1));
        rows.append({name ? name->text() : QStringLiteral("<none>"), keys ? keys->text() : QStringLiteral("<none>")});
    }
    return rows;
}

// The expected text of a combination. Modifier bits lie above the key codes, so the sum equals
// their bitwise union: Ctrl+C is 0x04000000 + 0x43 = 0x04000043. NativeText follows the platform's
// way of writing keys, so expectations built here must be compared with text in that same form.
// Two zeros give an empty string.
QString keysText(int key, int modifier)
{
    return QKeySequence(key + modifier).toString(QKeySequence::NativeText);
}

// Gives the current user each right of the default list except the denied types. An empty list
// therefore grants them all, which is how the scope guards of the permission tests undo a denial.
void setRights(const QList<int>& denied)
{
    UserPermission::PermissionList rights = UserPermission::defaultPermissions();
    for (PermissionItem& item : rights)
        item.hasPermision = !denied.contains(item.type);
    // A failed comparison leaves this helper only: it is recorded as a failure, but the calling
    // test goes on with its next statement.
    QCOMPARE(UserPermission::setPermissions(UserPermission::currentUser(), rights), 0);
}

// QCOMPARE inside a function that returns a code: a failure returns 0 (Cancel).
#define QCOMPARE_RET(actual, expected)                                                                                 \
    do {                                                                                                               \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                                \
            return 0;                                                                                                  \
    } while (false)

// Opening for writing is what creates the file; the QFile destructor closes it. The language list
// is built from names alone, so the content can stay empty.
void writeEmptyFile(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name. Dialogs and message boxes are answered through one hook, which reads the three
// members below; init() resets them before every row, so answers left over from one row cannot
// reach the next.
class TstProgramSettings : public QObject {
    Q_OBJECT

private:
    // Requests answered from m_codes, in the order they came. A dialog that m_onDialog takes over
    // is not recorded here, so an empty list proves that no box was asked for only in tests that
    // set no handler.
    QList<BoxRequest> m_boxes;
    // Codes handed out from the front, one per recorded request. When none are left the answer is
    // 0.
    QList<int> m_codes;
    // Drives the next dialog run with exec (instead of the codes); returns the code to press.
    std::function<int(QDialog*)> m_onDialog;

private slots:
    void initTestCase()
    {
        // The style and language folders are set before any test creates a widget, since the
        // System page fills its language list when it is built.
        UserPermission::init(kQss, kLang);
        // From here on this function supplies the result of a dialog or message box, so no test
        // waits for a user. It captures this and must be removed again before the test object
        // goes, as cleanupTestCase() does.
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            // Only a request of kind Dialog can use the handler, so a message box raised meanwhile
            // still takes a code. std::exchange empties the member before the handler runs: it
            // serves one dialog, and a dialog opened from inside it falls through to the codes.
            if (r.kind == BoxRequest::Dialog && m_onDialog)
                return std::exchange(m_onDialog, nullptr)(r.box);
            m_boxes.append(r);
            return m_codes.isEmpty() ? 0 : m_codes.takeFirst();
        });
    }

    // Qt Test calls this before every test function and again before every data row.
    void init()
    {
        m_boxes.clear();
        m_codes.clear();
        // A handler captures locals of its test by reference, so one left unused must not survive
        // into the next test, where those locals are gone.
        m_onDialog = nullptr;
        // The shortcut manager is one instance for the whole program, and several tests change its
        // list. Without the reset their outcome would depend on the order in which they run.
        QCOMPARE(ShortKeyMgr::instance()->resetToDefaults(), kErrSuccess);
    }

    void cleanupTestCase()
    {
        // An empty function takes the hook out, and with it the captured pointer to this object.
        DialogAnswerHook::setForTests({});
        CApp::instance()->setOemObject(nullptr);
    }

    // ---- The dialog ---------------------------------------------------------------------------

    void pageList()
    {
        // Checks the start page, the page behind each list entry, and that a second dialog starts
        // afresh. Item rectangles are used for the mouse, so the dialog is shown and exposed
        // first.
        SettingDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("系统设置"));
        // At least the size of its form (the pages' content may need more).
        QVERIFY(dialog.width() >= 780 && dialog.height() >= 470);

        auto* tree = child<QTreeWidget>(&dialog, "tree_list");
        auto* stack = child<QStackedWidget>(&dialog, "stackedWidget");
        QCOMPARE(tree->topLevelItemCount(), 5);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_general"));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));

        // Both lists are in tree order: the item with index i has texts[i] and must bring up
        // pages[i]. The stack is compared by object name, so its internal page order does not
        // matter.
        const QStringList texts = {"General", "Edit", "User Manage", "Shortcut key", "System Setting"};
        const QStringList pages = {"page_general", "page_edit", "page_userManage", "page_shortkey", "page_system"};
        // Pressed in a mixed order, each item shows its own page.
        for (int i : {3, 1, 4, 2, 0}) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            QCOMPARE(item->text(0), texts[i]);
            // visualItemRect() is given in viewport coordinates, so the events go to the viewport
            // and not to the tree itself.
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            QCOMPARE(stack->currentWidget()->objectName(), pages[i]);
        }
        // User Manage holds no control.
        QVERIFY(child<QWidget>(&dialog, "page_userManage")->findChildren<QWidget*>().isEmpty());

        // The next dialog keeps nothing of this one's page or geometry.
        const QSize first = dialog.size();
        // Makes size and position differ clearly from a fresh dialog before closing, so that a
        // geometry saved on close would show up as a wrong size in the next one.
        dialog.resize(first + QSize(200, 150));
        dialog.move(40, 30);
        dialog.close();
        SettingDialog next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QTest::qWait(100); // a remembered geometry would be restored 50 ms after construction
        QCOMPARE(next.size(), first);
        QCOMPARE(child<QStackedWidget>(&next, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("page_general"));
    }

    // Crosses the pressed button with the page in front. User Manage has no controls of its own,
    // so OK from there shows that edits made on the other pages are collected as well.
    void okAndCancel_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("page");
        QTest::newRow("OK on the General page") << true << "General";
        QTest::newRow("OK on User Manage") << true << "User Manage";
        QTest::newRow("Cancel on the General page") << false << "General";
        QTest::newRow("Cancel on User Manage") << false << "User Manage";
    }

    // Loads a record, runs the dialog through exec() with a handler that edits one field on each
    // of three pages, and checks what getParam() returns. After OK it must hold the edits; after
    // Cancel it must hold the loaded values.
    void okAndCancel()
    {
        QFETCH(bool, ok);
        QFETCH(QString, page);

        SettingParam loaded;
        loaded.uiParam.fixGridInterval = 10;
        loaded.uiParam.keyboardRotate = 30;
        loaded.sysParam.smoothLevel = 1;
        // No page edits this member in the test, so the 99 must come out again whichever button
        // ends the dialog.
        loaded.sysExtraInt = 99;
        SettingDialog dialog;
        dialog.setParam(loaded);

        // Runs in place of the user while exec() is on the stack, which keeps the captured
        // references valid. It makes its edits before returning, so with Cancel there really is
        // something to discard.
        m_onDialog = [&](QDialog* box) {
            auto* tree = child<QTreeWidget>(box, "tree_list");
            const QList<QTreeWidgetItem*> items = tree->findItems(page, Qt::MatchExactly);
            QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.value(0)).center());
            QCOMPARE_RET(child<QStackedWidget>(box, "stackedWidget")->currentWidget()->objectName(),
                         page == QLatin1String("General") ? QStringLiteral("page_general")
                                                          : QStringLiteral("page_userManage"));
            child<QLineEdit>(box, "edit_fixGrid")->setText(QStringLiteral("25"));
            // 45.5 has an exact binary form, so the float comparison after OK needs no tolerance.
            child<QLineEdit>(box, "edit_rotate_step")->setText(QStringLiteral("45.5"));
            auto* smooth = child<QComboBox>(box, "combo_smooth");
            // Selected by its stored value and not by its position, because the record keeps the
            // item's data.
            smooth->setCurrentIndex(smooth->findData(4));
            return ok ? 1 : 0;
        };
        const int result = dialog.exec();

        QCOMPARE(result, ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const SettingParam got = dialog.getParam();
        QCOMPARE(got.uiParam.fixGridInterval, ok ? 25 : 10);
        QCOMPARE(got.uiParam.keyboardRotate, ok ? 45.5f : 30.0f);
        QCOMPARE(int(got.sysParam.smoothLevel), ok ? 4 : 1);
        QCOMPARE(got.sysExtraInt, 99);
    }

    // A page is bound to its right: without it the page is shown with its controls disabled and
    // OK writes what it was loaded with.
    void permissions_data()
    {
        QTest::addColumn<int>("deniedKey");
        QTest::addColumn<QString>("disabledPage");
        QTest::newRow("general, key 1") << 1 << "widget_general";
        QTest::newRow("edit, key 2") << 2 << "widget_edit";
        // An empty page name equals none of the four names in the loop, so this row expects all
        // four pages to stay enabled.
        QTest::newRow("user management, key 3: nothing bound") << 3 << QString();
        QTest::newRow("shortcuts, key 4") << 4 << "widget_shortkey";
        QTest::newRow("system, key 5") << 5 << "widget_system";
    }

    // Denies one right, builds a dialog and expects exactly the page named in the row to be
    // disabled, while the list entries stay usable.
    void permissions()
    {
        QFETCH(int, deniedKey);
        QFETCH(QString, disabledPage);
        // Set before the dialog is built, because the enabled states are checked right after
        // construction, with no load or show in between.
        setRights({deniedKey});
        // A failing comparison returns from the test at once. The guard still runs then, so the
        // denied right cannot spill over into later tests.
        const auto restore = qScopeGuard([] { setRights({}); });

        SettingDialog dialog;
        for (const char* page : {"widget_general", "widget_edit", "widget_shortkey", "widget_system"})
            QCOMPARE(child<QWidget>(&dialog, page)->isEnabled(), disabledPage != QLatin1String(page));
        // The list itself is not restricted: without a right the page can still be opened and
        // looked at, so each item must keep its enabled flag.
        auto* tree = child<QTreeWidget>(&dialog, "tree_list");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            QVERIFY(tree->topLevelItem(i)->flags() & Qt::ItemIsEnabled);
    }

    // Disabled controls still take part in loading and writing. The test follows the values of a
    // forbidden Edit page from the record into the controls and back, next to a permitted General
    // page that is changed at the same time.
    void editPageWithoutRightStoresWhatItLoaded()
    {
        setRights({2});
        const auto restore = qScopeGuard([] { setRights({}); });

        SettingParam loaded;
        loaded.uiParam.pasteOffsetX = 7.25f;
        loaded.uiParam.autoSaveEnable = true;
        loaded.uiParam.autoSaveInterval = 12;
        loaded.uiParam.keyboardRotate = 400; // clamped on load, as for anyone
        loaded.sysParam.smoothLevel = 3;
        SettingDialog dialog;
        dialog.setParam(loaded);
        dialog.show();
        QVERIFY(!child<QWidget>(&dialog, "widget_edit")->isEnabled());
        // Typing into the disabled page reaches nothing.
        auto* offset = child<QLineEdit>(&dialog, "edit_paste_offsetx");
        QTest::keyClicks(offset, QStringLiteral("99"));
        QCOMPARE(offset->text(), QStringLiteral("7.25"));
        // Set from code on the permitted page. That 30 is written, while the Edit page keeps its
        // loaded values, shows that one OK serves both kinds of page.
        child<QLineEdit>(&dialog, "edit_fixGrid")->setText(QStringLiteral("30"));
        child<QPushButton>(&dialog, "btn_yes")->click();

        const SettingParam got = dialog.getParam();
        QCOMPARE(got.uiParam.pasteOffsetX, 7.25f);
        QCOMPARE(got.uiParam.autoSaveEnable, true);
        QCOMPARE(got.uiParam.autoSaveInterval, 12);
        // The result is 360 and not the stored 400: OK reads back what the page holds after
        // loading, so clamping happens even for a user who may not edit the page.
        QCOMPARE(got.uiParam.keyboardRotate, 360.0f);
        QCOMPARE(int(got.sysParam.smoothLevel), 3);
        QCOMPARE(got.uiParam.fixGridInterval, 30); // the General page is permitted
    }

    // writePages touches only the pages' fields of the record it is given.
    void writePagesKeepsOtherFields()
    {
        // The dialog is loaded with one record and writes into another, so a member of the second
        // can only change if writePages assigns it.
        SettingDialog dialog;
        dialog.setParam(SettingParam());
        child<QLineEdit>(&dialog, "edit_fixGrid")->setText(QStringLiteral("40"));
        child<QLineEdit>(&dialog, "edit_paste_offsety")->setText(QStringLiteral("3.5"));

        // These members get recognisable values that are checked one by one afterwards. Copying
        // the dialog's whole record over this one would replace them with the values of the
        // default record loaded above.
        SettingParam fresh;
        fresh.uiParam.historyDocuments = {"/tmp/a.orzr"};
        fresh.uiParam.IsTips = 1;
        fresh.uiParam.fBestFocalDistance = 123.0f;
        fresh.uiParam.markType = 3;
        fresh.uiParam.showGrid = false;
        fresh.uiParam.fieldWidth = 150.0f;
        fresh.sysParam.reserved[0] = 7;
        fresh.sysExtraInt = 5;
        // Called directly, with no OK before it: the two typed values are read from the controls
        // at this moment.
        dialog.writePages(fresh);

        QCOMPARE(fresh.uiParam.fixGridInterval, 40);
        QCOMPARE(fresh.uiParam.pasteOffsetY, 3.5f);
        QCOMPARE(fresh.uiParam.historyDocuments, std::vector<std::string> {"/tmp/a.orzr"});
        QCOMPARE(fresh.uiParam.IsTips, 1);
        QCOMPARE(fresh.uiParam.fBestFocalDistance, 123.0f);
        QCOMPARE(fresh.uiParam.markType, 3);
        QCOMPARE(fresh.uiParam.showGrid, false);
        QCOMPARE(fresh.uiParam.fieldWidth, 150.0f);
        QCOMPARE(int(fresh.sysParam.reserved[0]), 7);
        QCOMPARE(fresh.sysExtraInt, 5);
    }

    // ---- General and Edit pages ---------------------------------------------------------------

    // What a page shows of a loaded number, and what OK writes back (clamped into the range).
    void numbers_data()
    {
        // Each row names the stored number, the text shown after loading and the number written by
        // OK. The text also fixes the precision of a field: one decimal for the rotation, two for
        // moves and paste offsets, none for whole numbers.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("written");

        QTest::newRow("rotate 400 -> 360") << "keyboardRotate" << 400.0 << "360.0" << 360.0;
        QTest::newRow("rotate 12.5") << "keyboardRotate" << 12.5 << "12.5" << 12.5;
        QTest::newRow("scale 0 -> 1") << "keyboardScale" << 0.0 << "1" << 1.0;
        QTest::newRow("scale 150 -> 100") << "keyboardScale" << 150.0 << "100" << 100.0;
        // The smallest step is 0.01, so a stored 0 becomes a move that still has an effect. 0.01
        // has no exact binary form, which is why numbers() compares as float.
        QTest::newRow("small step 0 -> 0.01") << "keyboardSmallMoveStep" << 0.0 << "0.01" << 0.01;
        QTest::newRow("large step") << "keyboardLargeMoveStep" << 12.5 << "12.50" << 12.5;
        // Paste offsets may be zero but not negative, unlike the fields whose lower limit is 1 or
        // 0.01.
        QTest::newRow("paste offset -3 -> 0") << "pasteOffsetX" << -3.0 << "0.00" << 0.0;
        QTest::newRow("paste offset y") << "pasteOffsetY" << 2.25 << "2.25" << 2.25;
        QTest::newRow("autosave 0 -> 1 minute") << "autoSaveInterval" << 0.0 << "1" << 1.0;
        // 40000 minutes are 2,400,000,000 ms, more than the 2,147,483,647 an int can hold. The
        // page must keep the minutes as they are and not cut them to what would fit.
        QTest::newRow("autosave beyond an int of ms") << "autoSaveInterval" << 40000.0 << "40000" << 40000.0;
        QTest::newRow("grid 0 -> 1") << "fixGridInterval" << 0.0 << "1" << 1.0;
        QTest::newRow("grid 25") << "fixGridInterval" << 25.0 << "25" << 25.0;
        QTest::newRow("work width 0 -> 1") << "workAreaWidth" << 0.0 << "1" << 1.0;
        QTest::newRow("work height 300") << "workAreaHeight" << 300.0 << "300" << 300.0;
    }

    // Takes a number through the whole path: record, setParam, text in the edit, OK, getParam.
    void numbers()
    {
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(double, written);
        const NumberField& f = numberFields().at(field);

        SettingParam loaded;
        f.set(loaded, stored);
        SettingDialog dialog;
        dialog.setParam(loaded);
        // Checked before OK is pressed, which shows that the range is applied on loading and not
        // first on writing.
        QCOMPARE(child<QLineEdit>(&dialog, f.edit)->text(), shown);
        // click() works without the dialog being shown and leaves its result behind, so no event
        // loop is needed.
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Both sides are narrowed to float. A float member holding 0.01 reads back as about
        // 0.0099999998 when widened to double and would not equal the double 0.01.
        QCOMPARE(float(f.get(dialog.getParam())), float(written));
    }

    // Typed text that leaves the range is clamped when OK reads it; whole-number fields drop the
    // fraction.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written");
        // The fraction is cut off and not rounded: 12.9 gives 12, where rounding would give 13.
        QTest::newRow("grid 12.9 -> 12") << "fixGridInterval"
                                         << "12.9" << 12.0;
        QTest::newRow("autosave 3") << "autoSaveInterval"
                                    << "3" << 3.0;
        QTest::newRow("rotate 361") << "keyboardRotate"
                                    << "361" << 360.0;
        QTest::newRow("scale 0") << "keyboardScale"
                                 << "0" << 1.0;
    }

    // Starts from a default record, so a changed number can only come from the typed text.
    void typedNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, written);
        const NumberField& f = numberFields().at(field);
        SettingDialog dialog;
        dialog.setParam(SettingParam());
        // QLineEdit does not validate text set from code, so out-of-range input such as "361"
        // stays in the field and it is left to OK to bring it to 360.
        child<QLineEdit>(&dialog, f.edit)->setText(typed);
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(float(f.get(dialog.getParam())), float(written));
    }

    // A stored choice that no item offers leaves the item chosen at construction, and OK writes
    // that item's value.
    void choices_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("written");
        QTest::newRow("start: previous files") << "combo_start_openFile" << 1 << 1;
        // 7 matches no item, so the item chosen at construction, with value 0, stays current, and
        // OK replaces the unknown 7 in the record by 0.
        QTest::newRow("start: unknown 7") << "combo_start_openFile" << 7 << 0;
        QTest::newRow("render: antialiasing") << "combo_viewRender" << 1 << 1;
        QTest::newRow("render: unknown 9") << "combo_viewRender" << 9 << 0;
        QTest::newRow("smoothing: ultra high") << "combo_smooth" << 4 << 4;
        QTest::newRow("smoothing: ultra low") << "combo_smooth" << 0 << 0;
        // The smoothing list starts on the item with value 2, unlike the other two lists, which
        // start on 0. A stored 9 therefore becomes 2.
        QTest::newRow("smoothing: unknown 9 -> medium") << "combo_smooth" << 9 << 2;
    }

    // The same stored value goes into all three members, which keeps the setup free of branches;
    // only the member that belongs to the row's combo box is compared.
    void choices()
    {
        QFETCH(QString, combo);
        QFETCH(int, stored);
        QFETCH(int, written);
        SettingParam loaded;
        loaded.uiParam.appStartOpenFile = stored;
        loaded.uiParam.painterRenderHint = stored;
        loaded.sysParam.smoothLevel = uint8_t(stored);
        SettingDialog dialog;
        dialog.setParam(loaded);
        // Compares the item's data, which is what goes into the record, and not its index.
        QCOMPARE(child<QComboBox>(&dialog, qPrintable(combo))->currentData().toInt(), written);
        child<QPushButton>(&dialog, "btn_yes")->click();
        const SettingParam got = dialog.getParam();
        const int value = combo == QLatin1String("combo_start_openFile") ? got.uiParam.appStartOpenFile
                          : combo == QLatin1String("combo_viewRender")   ? got.uiParam.painterRenderHint
                                                                         : int(got.sysParam.smoothLevel);
        QCOMPARE(value, written);
    }

    // Fixes the values offered by the three lists and their order. These numbers are stored in
    // saved records, so changing one would give existing settings another meaning.
    void choiceItems()
    {
        SettingDialog dialog;
        // Collects the data of each item from top to bottom; the visible texts are left aside.
        const auto values = [&](const char* name) {
            auto* combo = child<QComboBox>(&dialog, name);
            QList<int> v;
            for (int i = 0; i < combo->count(); ++i)
                v << combo->itemData(i).toInt();
            return v;
        };
        QCOMPARE(values("combo_start_openFile"), (QList<int> {0, 1}));
        QCOMPARE(values("combo_smooth"), (QList<int> {0, 1, 2, 3, 4}));
        QCOMPARE(values("combo_viewRender"), (QList<int> {0, 1}));
    }

    // Colours are shown by their RGB part and stored with alpha 0xFF, changed or not.
    void colours_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QColor>("shown");
        QTest::addColumn<int>("written");
        // The high byte is filled in even if the user touches nothing: 0x00FFFFFF becomes
        // 0xFFFFFFFF. The cast is there because that literal is too large for int and would
        // otherwise be unsigned, while the column holds int.
        QTest::newRow("default white without alpha") << 0xFFFFFF << QColor(255, 255, 255) << int(0xFFFFFFFF);
        QTest::newRow("dark red") << 0x800000 << QColor(128, 0, 0) << int(0xFF800000);
        // The stored alpha 0x40 is ignored and replaced: 0x40123456 is shown as (0x12, 0x34, 0x56)
        // and written as 0xFF123456.
        QTest::newRow("stored with alpha") << int(0x40123456) << QColor(0x12, 0x34, 0x56) << int(0xFF123456);
    }

    // Loads two colours and presses OK without touching either button.
    void colours()
    {
        QFETCH(int, stored);
        QFETCH(QColor, shown);
        QFETCH(int, written);
        SettingParam loaded;
        loaded.uiParam.workAreaColor = stored;
        // A second, different colour in every row: if the two buttons or the two members were
        // swapped, both comparisons would fail.
        loaded.uiParam.freeAreaColor = 0x00FF00;
        SettingDialog dialog;
        dialog.setParam(loaded);
        QCOMPARE(child<CColorButton>(&dialog, "label_foreground")->color(), shown);
        QCOMPARE(child<CColorButton>(&dialog, "label_background")->color(), QColor(0, 255, 0));
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(dialog.getParam().uiParam.workAreaColor, written);
        QCOMPARE(dialog.getParam().uiParam.freeAreaColor, int(0xFF00FF00));
    }

    // Clearing a checkable group disables its field; the field is still written.
    void checkableGroups_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("edit");
        QTest::newRow("fixed grid") << "group_fixGrid"
                                    << "edit_fixGrid";
        QTest::newRow("autosave") << "group_autoSave"
                                  << "edit_saveInterval";
    }

    // Unticks a group by mouse after typing 17 into its field. The choice and the number are
    // stored apart, so the number must reach the record although its field is disabled by then.
    void checkableGroups()
    {
        QFETCH(QString, group);
        QFETCH(QString, edit);
        SettingParam loaded;
        // gridStyle 0 ticks the fixed-grid group and the flag below ticks the autosave group, so
        // both rows start from a ticked box.
        loaded.uiParam.gridStyle = 0;
        loaded.uiParam.autoSaveEnable = true;
        SettingDialog dialog;
        dialog.setParam(loaded);
        dialog.show();
        auto* box = child<QGroupBox>(&dialog, qPrintable(group));
        auto* field = child<QLineEdit>(&dialog, qPrintable(edit));
        QVERIFY(box->isChecked());
        field->setText(QStringLiteral("17"));
        QVERIFY(field->isEnabled());
        // A click on the group's check box, as the user unticks it.
        QStyleOptionGroupBox option;
        // The style needs title, state and sub-controls to place the check box. They are filled in
        // by hand, because the group box's own way of initialising the option is protected.
        option.initFrom(box);
        option.subControls = QStyle::SC_GroupBoxCheckBox;
        option.features = QStyleOptionFrame::None;
        option.text = box->title();
        option.state |= QStyle::State_On;
        const QRect check
            = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        // Aimed at the check box and not at the middle of the group, where the click would land on
        // the content and toggle nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, check.center());
        QVERIFY(!box->isChecked());
        QVERIFY(!field->isEnabled());
        child<QPushButton>(&dialog, "btn_yes")->click();

        const UiParam got = dialog.getParam().uiParam;
        if (group == QLatin1String("group_fixGrid")) {
            // Unticked means style 1 here, while the interval is still the typed 17.
            QCOMPARE(got.gridStyle, 1);
            QCOMPARE(got.fixGridInterval, 17);
        } else {
            QCOMPARE(got.autoSaveEnable, false);
            QCOMPARE(got.autoSaveInterval, 17);
        }
    }

    void gridStyleTicksTheGroup_data()
    {
        QTest::addColumn<int>("gridStyle");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("fixed") << 0 << true;
        QTest::newRow("by the rulers") << 1 << false;
        // Any value other than 0 leaves the group unticked in these rows, and writing knows just
        // two results, so a stored 5 comes back as 1.
        QTest::newRow("unknown value") << 5 << false;
    }

    // Loads a grid style, checks the tick it produces and presses OK with no change, so the last
    // comparison shows how the tick turns back into a number.
    void gridStyleTicksTheGroup()
    {
        QFETCH(int, gridStyle);
        QFETCH(bool, ticked);
        SettingParam loaded;
        loaded.uiParam.gridStyle = gridStyle;
        SettingDialog dialog;
        dialog.setParam(loaded);
        QCOMPARE(child<QGroupBox>(&dialog, "group_fixGrid")->isChecked(), ticked);
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(dialog.getParam().uiParam.gridStyle, ticked ? 0 : 1);
    }

    // ---- System page --------------------------------------------------------------------------

    void shippedLanguages()
    {
        // Built on its own, without the dialog. The items must carry the same language codes, in
        // the same order, as UserPermission::languages().
        SystemSettingWidget page;
        auto* combo = child<QComboBox>(&page, "combo_lang");
        QStringList codes;
        for (int i = 0; i < combo->count(); ++i)
            codes << combo->itemData(i).toString();
        QCOMPARE(codes, UserPermission::languages());
        // Each language by its name, as the Language submenu shows it, never by its file's name.
        QCOMPARE(combo->itemText(codes.indexOf(QStringLiteral("tr_en"))), QStringLiteral("English"));
        // The expectation goes through the page's own translation context, so it holds whichever
        // language is loaded. The check after it makes sure that this translation is a real name
        // and not a code.
        QCOMPARE(combo->itemText(codes.indexOf(QStringLiteral("tr_chs"))), SystemSettingWidget::tr("中文"));
        QVERIFY(!SystemSettingWidget::tr("中文").startsWith(QLatin1String("tr_")));
        // Before the page is shown, isVisible() is false for every child and would prove nothing;
        // isHidden() tells whether the group was hidden on purpose. After show() the visibility
        // test becomes meaningful.
        QVERIFY(child<QGroupBox>(&page, "group_network")->isHidden());
        page.show();
        QVERIFY(!child<QGroupBox>(&page, "group_network")->isVisible());
    }

    // The list comes from the translation folder: names ending in ".qm" in any letter case, in
    // name order without regard to case. A stored language the list lacks leaves the first item.
    void languageFromFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("written");

        // Covers an upper-case suffix, a foreign suffix, and ".qm" in the middle of a name.
        // "tr_x.qm.bak" ends in ".bak" and must be left out.
        const QStringList files = {"tr_en.qm", "qt_zh_CN.qm", "TR_chs.QM", "tr_french.qm", "notes.txt", "tr_x.qm.bak"};
        // The suffix is dropped and the letter case of the name is kept. With case ignored, "qt"
        // comes before "tr"; a plain character comparison would put "TR_chs" first, since capitals
        // sort before small letters.
        const QStringList listed = {"qt_zh_CN", "TR_chs", "tr_en", "tr_french"};
        QTest::newRow("offered language") << files << "tr_french" << listed << "tr_french";
        QTest::newRow("missing language -> first item") << files << "tr_klingon" << listed << "qt_zh_CN";
        // With an empty list there is no first item to fall back on, so OK must leave the stored
        // code alone instead of writing an empty one.
        QTest::newRow("no translation at all keeps the stored one")
            << QStringList {"readme.txt"} << "tr_klingon" << QStringList {} << "tr_klingon";
    }

    // Points the program at a temporary folder, opens a dialog on it and compares both the offered
    // codes and the code written by OK.
    void languageFromFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, stored);
        QFETCH(QStringList, listed);
        QFETCH(QString, written);

        QTemporaryDir folder(quorix::test::tempRoot() + QStringLiteral("/lang-XXXXXX"));
        QVERIFY(folder.isValid());
        for (const QString& name : files)
            writeEmptyFile(folder.filePath(name));
        // Must come before the dialog is built, since that is when the page reads the folder.
        UserPermission::init(kQss, folder.path());
        // Declared after the folder and before the dialog. Locals go in reverse order, so the
        // dialog is destroyed first, then the shipped languages return, and only then is the
        // folder deleted.
        const auto restore = qScopeGuard([] { UserPermission::init(kQss, kLang); });

        SettingParam loaded;
        loaded.uiParam.currentLang = stored.toStdString();
        SettingDialog dialog;
        dialog.setParam(loaded);
        auto* combo = child<QComboBox>(&dialog, "combo_lang");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemData(i).toString();
        QCOMPARE(shown, listed);
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(QString::fromStdString(dialog.getParam().uiParam.currentLang), written);
    }

    // Choosing a language only changes the record. The language in use and the texts on screen
    // must be the same after OK as before it.
    void choosingLanguageChangesNoText()
    {
        const QString before = UserPermission::currentLanguage();
        SettingParam loaded;
        loaded.uiParam.currentLang = "tr_chs";
        SettingDialog dialog;
        dialog.setParam(loaded);
        auto* combo = child<QComboBox>(&dialog, "combo_lang");
        combo->setCurrentIndex(combo->findData(QStringLiteral("tr_en")));
        const QString label = child<QLabel>(&dialog, "label_2")->text();
        child<QPushButton>(&dialog, "btn_yes")->click();
        QCOMPARE(dialog.getParam().uiParam.currentLang, std::string("tr_en"));
        QCOMPARE(UserPermission::currentLanguage(), before);
        QCOMPARE(child<QLabel>(&dialog, "label_2")->text(), label);
    }

    // ---- Shortcut page ------------------------------------------------------------------------

    void shortcutRows_data()
    {
        // The lists give the expected rows from top to bottom, in ascending id. The editions
        // differ in a single row: focus, which sits third and moves every later row by one when it
        // is present.
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<QList<MainActionId>>("ids");
        const QList<MainActionId> common = {A::KeyNewFile,
                                            A::KeyOpenFile,
                                            A::KeySaveFile,
                                            A::KeySaveFileAs,
                                            A::KeyMoveUp,
                                            A::KeyMoveDown,
                                            A::KeyMoveLeft,
                                            A::KeyMoveRight,
                                            A::KeyMoveUpCoarsely,
                                            A::KeyMoveDownCoarsely,
                                            A::KeyMoveLeftCoarsely,
                                            A::KeyMoveRightCoarsely,
                                            A::KeyMoveToOrigin,
                                            A::KeyGroup,
                                            A::KeyUnGroup,
                                            A::KeyFill,
                                            A::KeySelectAll,
                                            A::KeyReverseSelection,
                                            A::KeyCopy,
                                            A::KeyCut,
                                            A::KeyPaste,
                                            A::KeyUndo,
                                            A::KeyRedo,
                                            A::KeyScaleUp,
                                            A::KeyScaleDown};
        QTest::newRow("generic: with focus")
            << QByteArray("QORV") << (QList<MainActionId> {A::KeyMark, A::KeyPreview, A::KeyFocus} + common);
        QTest::newRow("RUX: without focus")
            << QByteArray("RUX") << (QList<MainActionId> {A::KeyMark, A::KeyPreview} + common);
    }

    // Sets an edition, builds the page and compares it row by row with the manager's records and
    // the expected order.
    void shortcutRows()
    {
        QFETCH(QByteArray, edition);
        QFETCH(QList<MainActionId>, ids);
        CApp::instance()->setOemObject(createOEMObject(edition.constData()));
        const auto restore = qScopeGuard([] { CApp::instance()->setOemObject(nullptr); });
        // init() already reset the manager, but before this edition was set. The second reset
        // gives it the defaults that belong to the edition under test.
        QCOMPARE(ShortKeyMgr::instance()->resetToDefaults(), kErrSuccess);

        ShortkeySettingWidget page;
        auto* table = child<QTableWidget>(&page, "tableWidget");
        const auto rows = tableRows(table);
        QCOMPARE(rows.size(), ids.size());
        // The manager's list is not in row order, so its records are indexed by id. at() throws if
        // an expected shortcut is absent from the manager.
        std::map<int, KeyData> manager;
        for (const KeyData& k : ShortKeyMgr::instance()->keyDataList())
            manager[k.id] = k;
        for (int row = 0; row < ids.size(); ++row) {
            const KeyData& k = manager.at(idOf(ids[row]));
            QCOMPARE(rows[row].first, Translate::shortcutName(idOf(ids[row])));
            QCOMPARE(rows[row].second, keysText(k.key, k.modifier));
            auto* keys = qobject_cast<QLabel*>(table->cellWidget(row, 1));
            // The label with the key text carries the action id in its KEYID property;
            // shortcutPageOverlay() uses it to find rows without depending on their position.
            QCOMPARE(MainActionId(keys->property("KEYID").toInt()), ids[row]);
            QCOMPARE(keys->alignment(), Qt::Alignment(Qt::AlignCenter));
            // This column is hidden, as checked further down, but it is still filled, so its text
            // must agree with the manager's flag.
            QCOMPARE(qobject_cast<QLabel*>(table->cellWidget(row, 2))->text(),
                     k.disabledFocusInEdit ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
        // Marking (F2) before preview (F1): ascending id, not the manager's order.
        QCOMPARE(rows[0], qMakePair(QStringLiteral("标刻"), QStringLiteral("F2")));
        QCOMPARE(rows[1], qMakePair(QStringLiteral("预览"), QStringLiteral("F1")));
        if (ids.contains(A::KeyFocus))
            QCOMPARE(rows[2], qMakePair(QStringLiteral("对焦"), QStringLiteral("F3")));

        QCOMPARE(table->columnCount(), 3);
        QVERIFY(table->isColumnHidden(2));
        QCOMPARE(table->columnWidth(0), 260);
        QCOMPARE(table->columnWidth(1), 260);
        QVERIFY(child<QPushButton>(&page, "btn_reset")->isHidden());
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // Where the manager lacks an id, the page shows its own values; the manager's other ids are
    // not shown.
    void shortcutPageOverlay()
    {
        // The manager's list is altered in three ways: one id left out, one present without keys,
        // and one id added that the page does not know.
        QList<KeyData> list;
        for (const KeyData& k : ShortKeyMgr::defaultKeyDataList(true)) {
            if (k.id == idOf(A::KeyMoveToOrigin))
                continue; // the page's own "C" shows
            // An entry with key 0 is not the same as a missing one. The manager has a record for
            // opening files, so its empty combination wins over the page's own value and the row
            // shows nothing.
            list << (k.id == idOf(A::KeyOpenFile) ? entry(idOf(A::KeyOpenFile), 0, 0) : k);
        }
        list << entry(0x3020, Qt::Key_F12, 0); // an id of no shortcut
        QCOMPARE(ShortKeyMgr::instance()->setKeyDataList(list), kErrSuccess);

        ShortkeySettingWidget page;
        auto* table = child<QTableWidget>(&page, "tableWidget");
        // Keyed by action id, so the checks can ask whether a row exists at all as well as what it
        // says.
        QMap<int, QString> byId;
        for (int row = 0; row < table->rowCount(); ++row) {
            auto* keys = qobject_cast<QLabel*>(table->cellWidget(row, 1));
            byId[keys->property("KEYID").toInt()] = keys->text();
        }
        QCOMPARE(byId.value(idOf(A::KeyMoveToOrigin)), QStringLiteral("C"));
        QCOMPARE(byId.value(idOf(A::KeyOpenFile)), QString()); // key and modifier 0: empty
        QVERIFY(!byId.contains(0x3020));
        // Removing the selection has an action id but no row on this page.
        QVERIFY(!byId.contains(idOf(A::KeyRemoveSelection)));
        QCOMPARE(byId.value(idOf(A::KeyCopy)), keysText(Qt::Key_C, Qt::ControlModifier));
    }

    // The table is read-only: a double click on a key text must neither open an editor nor change
    // the table or the manager.
    void doubleClickChangesNothing()
    {
        const QList<KeyData> before = ShortKeyMgr::instance()->keyDataList();
        ShortkeySettingWidget page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* table = child<QTableWidget>(&page, "tableWidget");
        const auto rows = tableRows(table);
        const QRect cell = table->visualRect(table->model()->index(3, 1));
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // Lets queued work run, so that a dialog opened with a delay would be there when the
        // checks look for it.
        QCoreApplication::processEvents();
        // Two ways a dialog could appear: one run through the hook would be recorded in m_boxes,
        // one opened past it would be the active modal widget.
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(tableRows(table), rows);
        QCOMPARE(ShortKeyMgr::instance()->keyDataList(), before);
    }

    void resetAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("yes") << int(CMessageBox::Yes) << true;
        QTest::newRow("no") << int(CMessageBox::No) << false;
    }

    // Changes one shortcut, presses reset and answers the question. Yes must bring back F1 in the
    // table and in the manager; No must leave F9 in both.
    void resetAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, reset);
        QList<KeyData> changed = ShortKeyMgr::defaultKeyDataList(true);
        changed[0].key = Qt::Key_F9; // 0x1002, preview
        QCOMPARE(ShortKeyMgr::instance()->setKeyDataList(changed), kErrSuccess);

        ShortkeySettingWidget page;
        auto* table = child<QTableWidget>(&page, "tableWidget");
        // Preview is the first record in the manager's list but the second row of the table,
        // because rows follow ascending id and marking comes before it.
        QCOMPARE(tableRows(table)[1].second, QStringLiteral("F9"));
        m_codes = {answer};
        // The reset button is hidden on this page. click() works regardless, as it asks only that
        // the button is enabled.
        child<QPushButton>(&page, "btn_reset")->click();
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].buttons, int(CMessageBox::Yes | CMessageBox::No));
        QCOMPARE(m_boxes[0].title, CMessageBox::titleTip());
        QCOMPARE(tableRows(table)[1].second, reset ? QStringLiteral("F1") : QStringLiteral("F9"));
        // Compares the whole list, so a reset that refreshed only the table, or a refusal that
        // still touched the manager, would fail here.
        QCOMPARE(ShortKeyMgr::instance()->keyDataList() == changed, !reset);
    }

    void shortcutDialog()
    {
        ShortcutKeysDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("快捷键"));
        auto* page = child<ShortkeySettingWidget>(&dialog, "widget");
        const auto rows = tableRows(child<QTableWidget>(page, "tableWidget"));
        QCOMPARE(rows[0].first, QStringLiteral("标刻"));
        QVERIFY(dialog.findChildren<QPushButton*>().size() == 1); // only the page's hidden reset
        const QList<KeyData> before = ShortKeyMgr::instance()->keyDataList();
        // The code 1 would mean Accepted, yet exec() is expected to return Rejected: this dialog
        // just shows the shortcuts and has no way to accept.
        m_codes = {1};
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(ShortKeyMgr::instance()->keyDataList(), before);
    }

    // ---- Editing one shortcut -----------------------------------------------------------------

    void editShortcut_data()
    {
        // Columns: the keys pressed, whether the field is cleared instead, and the function that
        // must be named as the conflict.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifier");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("conflict"); // the function named, empty when accepted

        // Conflicts are written as ids and turned into names here, so the rows follow the same
        // translation as the message.
        const auto name = [](int id) { return Translate::shortcutName(id); };
        QTest::newRow("another function's combination")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << false << name(0x3018);
        // Ctrl+M belongs to 0x3010 and 0x3013 in the test's table. The message names one function
        // only, and it must be the one with the lower id.
        QTest::newRow("shared by two: the lower id")
            << int(Qt::Key_M) << int(Qt::ControlModifier) << false << name(0x3010);
        // The shortcut being edited is left out of the search; otherwise pressing OK without a
        // change would report a conflict with itself.
        QTest::newRow("its own combination") << int(Qt::Key_C) << int(Qt::ControlModifier) << false << QString();
        QTest::newRow("a free combination") << int(Qt::Key_F9) << int(Qt::ShiftModifier) << false << QString();
        // Key and modifier are compared together: Ctrl+V is taken, Shift+V is free.
        QTest::newRow("same key, other modifier") << int(Qt::Key_V) << int(Qt::ShiftModifier) << false << QString();
        QTest::newRow("cleared field") << 0 << 0 << true << QString();
    }

    // Edits 0x3016, which starts as Ctrl+C, in a table of five shortcuts. An accepted combination
    // closes the dialog and is returned; a taken one raises a message and leaves the dialog open
    // with the old combination.
    void editShortcut()
    {
        QFETCH(int, key);
        QFETCH(int, modifier);
        QFETCH(bool, cleared);
        QFETCH(QString, conflict);

        ShortKeyPropertyDialog::KeyTable table;
        // 0x3013 is put in ahead of 0x3010, so the lower id does not win merely by being added
        // first. 0x2001 has no keys, which makes the cleared row meaningful: two empty
        // combinations must not count as a conflict.
        for (const KeyData& k :
             {entry(0x3016, Qt::Key_C, Qt::ControlModifier), entry(0x3018, Qt::Key_V, Qt::ControlModifier),
              entry(0x3013, Qt::Key_M, Qt::ControlModifier), entry(0x3010, Qt::Key_M, Qt::ControlModifier),
              entry(0x2001, 0, 0)})
            table[k.id] = k;
        ShortKeyPropertyDialog dialog(table);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("设置快捷键"));
        dialog.setKeyData(table.at(0x3016));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(child<QLabel>(&dialog, "label_function")->text(), Translate::shortcutName(0x3016));
        auto* edit = child<ShortKeyEdit>(&dialog, "lineEdit");
        auto* check = child<QCheckBox>(&dialog, "checkBox");
        QVERIFY(check->isChecked());
        // Remembered as text, because a refused combination has to be replaced in the field by
        // exactly this.
        const QString own = edit->text();

        if (cleared)
            edit->setKeySequence(QKeySequence());
        else
            QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifier));
        // Unticked in every row, so the flag can be checked in the result whether or not the
        // combination is accepted.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isChecked());
        // Answers the conflict message. In rows without a conflict the code stays unused and
        // init() drops it before the next row.
        m_codes = {CMessageBox::Ok};
        QTest::mouseClick(child<QPushButton>(&dialog, "btn_yes"), Qt::LeftButton);

        // Read after the dialog has either closed or refused, since keyData() must be right in
        // both cases.
        const KeyData got = dialog.keyData();
        // The flag changes even when the combination is refused: only key and modifier go back to
        // the old values, so the user keeps the rest of the edit.
        QCOMPARE(got.disabledFocusInEdit, false);
        QCOMPARE(got.enabled, true);
        if (conflict.isEmpty()) {
            QVERIFY(m_boxes.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(got.key, key);
            QCOMPARE(got.modifier, modifier);
        } else {
            QCOMPARE(m_boxes.size(), 1);
            QCOMPARE(m_boxes[0].text, QStringLiteral("Short key conflict with::") + conflict);
            QCOMPARE(m_boxes[0].title, CMessageBox::titleTip());
            QCOMPARE(m_boxes[0].buttons, int(CMessageBox::Ok));
            // A conflict does not end the dialog. The user can press another combination at once,
            // starting from the shortcut's own keys.
            QVERIFY(dialog.isVisible());
            QCOMPARE(edit->text(), own);
            QVERIFY(!check->isChecked());
            QCOMPARE(got.key, int(Qt::Key_C));
            QCOMPARE(got.modifier, int(Qt::ControlModifier));
            // Cancel now ends it without the combination.
            QTest::mouseClick(child<QPushButton>(&dialog, "btn_no"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }
};

int main(int argc, char** argv)
{
    // The application object comes first, since widgets cannot be created without one and the
    // tests reach it through CApp::instance(). Being declared first, it also outlives the test
    // object.
    CApp app(argc, argv);
    TstProgramSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_program_settings.moc"
