/*
 * Turns key presses into shortcut ids by scanning an ordered table, and keeps that table as a JSON
 * list in the configuration folder. The constructor fills in the defaults before it tries the
 * stored file, so a usable table exists even when loading fails. setKeyDataList and
 * resetToDefaults replace the table in memory first and then save it, while load swaps in a new
 * table only once every record has been read.
 */
#include "ShortKeyMgr.h"

#include "core/context/AppContext.h"
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"

#include "param/Seri.h"
#include "utils/ErrorHandle.h"
#include "zurDI/ZurDirMgr.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariant>

namespace {

constexpr const char* kFileName = "shortkey.cfg";
constexpr const char* kListKey = "m_keyDataList";
constexpr int kRespStopOrContinue = utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue;

// Only the exact answer RespStop counts as a stop; any other answer lets the record go on with its
// next key.
bool raiseStops(SdkError err)
{
    return utils::ErrorHandle::instance()->raiseError(err, kRespStopOrContinue) == utils::ErrorHandle::RespStop;
}

// Reports a failure whose outcome is already settled: the caller returns the error whatever the
// handler answers.
void raise(SdkError err)
{
    utils::ErrorHandle::instance()->raiseError(err, kRespStopOrContinue);
}

utils::path storePath()
{
    return ZurDirMgr::configPath().join(std::string(kFileName));
}

// Plain ints, so that combinations can be compared directly with the pressed modifiers: kCtrl |
// kShift is 0x04000000 | 0x02000000 = 0x06000000.
constexpr int kNone = Qt::NoModifier;
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
using A = MainActionId;

struct DefaultRow {
    MainActionId id;
    int key;
    int modifier;
    bool disabledFocusInEdit;
};

// Every default entry is enabled. Marking, preview, focus and the file commands work while a
// field has the focus; editing the selection does not (the field edits its text instead).
constexpr DefaultRow kDefaults[] = {
    {A::KeyPreview, Qt::Key_F1, kNone, false},
    {A::KeyMark, Qt::Key_F2, kNone, false},
    {A::KeyFocus, Qt::Key_F3, kNone, false},
    {A::KeyNewFile, Qt::Key_N, kCtrl, false},
    {A::KeyOpenFile, Qt::Key_O, kCtrl, false},
    {A::KeySaveFile, Qt::Key_S, kCtrl, false},
    {A::KeySaveFileAs, Qt::Key_S, kCtrl | kShift, false},
    {A::KeyRemoveSelection, Qt::Key_Delete, kNone, true},
    {A::KeyMoveUp, Qt::Key_Up, kNone, true},
    {A::KeyMoveDown, Qt::Key_Down, kNone, true},
    {A::KeyMoveLeft, Qt::Key_Left, kNone, true},
    {A::KeyMoveRight, Qt::Key_Right, kNone, true},
    {A::KeyMoveUpCoarsely, Qt::Key_Up, kShift, true},
    {A::KeyMoveDownCoarsely, Qt::Key_Down, kShift, true},
    {A::KeyMoveLeftCoarsely, Qt::Key_Left, kShift, true},
    {A::KeyMoveRightCoarsely, Qt::Key_Right, kShift, true},
    {A::KeyMoveToOrigin, Qt::Key_C, kShift, true},
    {A::KeyGroup, Qt::Key_G, kCtrl, true},
    {A::KeyUnGroup, Qt::Key_U, kCtrl, true},
    {A::KeyCombine, Qt::Key_M, kCtrl, true},
    {A::KeySplit, Qt::Key_K, kCtrl, true},
    {A::KeyFill, Qt::Key_L, kCtrl, true},
    {A::KeyConvertToBezier, Qt::Key_Q, kCtrl, true},
    {A::KeySelectAll, Qt::Key_A, kCtrl, true},
    {A::KeyReverseSelection, Qt::Key_I, kCtrl, true},
    {A::KeyCopy, Qt::Key_C, kCtrl, true},
    {A::KeyCut, Qt::Key_X, kCtrl, true},
    {A::KeyPaste, Qt::Key_V, kCtrl, true},
    {A::KeyUndo, Qt::Key_Z, kCtrl, true},
    {A::KeyRedo, Qt::Key_Y, kCtrl, true},
    {A::KeyScaleUp, Qt::Key_PageUp, kShift, true},
    {A::KeyScaleDown, Qt::Key_PageDown, kShift, true},
};

// While one of these has the keyboard focus, entries marked disabledFocusInEdit stay silent.
bool focusIsInEdit()
{
    // The focus widget of the focused window, tested by class name: these settings know no widgets.
    const QObject* focus = QGuiApplication::focusObject();
    // inherits() is also true for subclasses of the named widgets. Without a focus object the
    // result is false and no entry is silenced.
    return focus && (focus->inherits("QLineEdit") || focus->inherits("QPlainTextEdit") || focus->inherits("QSpinBox"));
}

// The match is exact apart from the keypad bit, so Ctrl+Shift+S (0x06000000) does not trigger the
// Ctrl+S entry (0x04000000). Shift+Up on the keypad arrives as 0x22000000 and matches a wanted
// 0x02000000.
bool modifiersMatch(int pressed, int wanted)
{
    // Keys of the numeric keypad carry the keypad bit on top of the modifiers held.
    constexpr int keypad = Qt::KeypadModifier;
    return pressed == wanted || (pressed == keypad && wanted == 0) || pressed == (wanted | keypad);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// KeyData

SdkError ShortKeyMgr::KeyData::toJson(SeriObject& json) const
{
    // err holds the latest result only: a failure the handler lets pass is overwritten by the next
    // key. The caller therefore sees an error from a stop or from the last key.
    SdkError err = json.set("id", id);
    if (err && raiseStops(err))
        return err;
    if ((err = json.set("key", key)) && raiseStops(err))
        return err;
    if ((err = json.set("modifier", modifier)) && raiseStops(err))
        return err;
    if ((err = json.set("enabled", enabled)) && raiseStops(err))
        return err;
    // A failure of the last key always ends the record.
    if ((err = json.set("disabledFocusInEdit", disabledFocusInEdit)))
        raise(err);
    return err;
}

SdkError ShortKeyMgr::KeyData::fromJson(const SeriObject& json)
{
    // Values go straight into the members, so a stop leaves the record half filled; load() returns
    // before it would append such an entry.
    SdkError err = json.get("id", id);
    if (err && raiseStops(err))
        return err;
    if ((err = json.get("key", key)) && raiseStops(err))
        return err;
    if ((err = json.get("modifier", modifier)) && raiseStops(err))
        return err;
    if ((err = json.get("enabled", enabled)) && raiseStops(err))
        return err;
    if ((err = json.get("disabledFocusInEdit", disabledFocusInEdit)))
        raise(err);
    return err;
}

// ---------------------------------------------------------------------------------------------
// ShortKeyMgr

ShortKeyMgr::ShortKeyMgr()
    : QObject(nullptr)
{
    m_keyDataList = defaultKeyDataList(focusShortcutOffered());
    // The result can be dropped because load() has raised its failures itself and left the
    // defaults in place.
    if (storePath().isExist())
        load();
}

ShortKeyMgr* ShortKeyMgr::instance()
{
    // Created once on first use and never deleted, so the pointer stays valid until the process
    // ends.
    static ShortKeyMgr* const s_instance = new ShortKeyMgr;
    return s_instance;
}

// The focus shortcut exists only in editions that offer focusing.
bool ShortKeyMgr::focusShortcutOffered()
{
    const IOEMObject* edition = AppContext::edition();
    // With an edition object, a value that is missing or not convertible reads as false and hides
    // the focus entry.
    return edition ? edition->value(QStringLiteral("ShortkeySettingWidget_FOCUS")).toBool() : true;
}

// Gives 32 entries with the focus row and 31 without it, in the order of kDefaults, which is also
// the order handleKeyPress searches.
QList<ShortKeyMgr::KeyData> ShortKeyMgr::defaultKeyDataList(bool withFocus)
{
    QList<KeyData> list;
    for (const DefaultRow& row : kDefaults) {
        if (row.id == A::KeyFocus && !withFocus)
            continue;
        KeyData k;
        k.id = idOf(row.id);
        k.key = row.key;
        k.modifier = row.modifier;
        k.enabled = true;
        k.disabledFocusInEdit = row.disabledFocusInEdit;
        list.append(k);
    }
    return list;
}

void ShortKeyMgr::handleKeyPress(QKeyEvent* event)
{
    if (!event)
        return;
    const int m = static_cast<int>(event->modifiers());
    const int k = event->key();
    const bool inEdit = focusIsInEdit();
    for (const KeyData& entry : qAsConst(m_keyDataList)) {
        // A silenced entry is passed over, not consumed, so a later entry with the same keys can
        // still fire.
        if (!entry.enabled || (entry.disabledFocusInEdit && inEdit))
            continue;
        if (k == entry.key && modifiersMatch(m, entry.modifier)) {
            emit signal_shortkeyTriggered(entry.id);
            // Leaving at once makes the first match win. It also keeps the loop away from the list
            // after the signal, since a connected slot may replace the table.
            return;
        }
    }
}

SdkError ShortKeyMgr::setKeyDataList(const QList<KeyData>& list)
{
    // The new table takes effect even when saving fails; the returned code speaks for the file
    // alone.
    m_keyDataList = list;
    return save();
}

SdkError ShortKeyMgr::resetToDefaults()
{
    m_keyDataList = defaultKeyDataList(focusShortcutOffered());
    return save();
}

// The document is built completely in memory first, so a record that cannot be converted leaves
// the stored file as it was.
SdkError ShortKeyMgr::save()
{
    SeriDocument doc(utils::JsonSave, ".cfg");
    SeriArray array(utils::JsonSave);
    array.reserve(static_cast<size_t>(m_keyDataList.size()));
    for (const KeyData& entry : qAsConst(m_keyDataList)) {
        SeriObject item(utils::JsonSave);
        // The entry has raised its own failure already.
        if (SdkError err = entry.toJson(item))
            return err;
        array.addSeriObject(std::move(item));
    }
    if (SdkError err = doc.setSeriArray(kListKey, std::move(array))) {
        raise(err);
        return err;
    }
    return doc.writeToFile(storePath());
}

SdkError ShortKeyMgr::load()
{
    const utils::path path = storePath();
    if (!path.isExist())
        return kErrSuccess;
    SeriDocument doc(utils::JsonLoad, ".cfg");
    // A damaged file reports why it cannot be read, not merely that the list is missing.
    SdkError err = doc.readFromFile(path);
    SeriArray array(utils::JsonLoad);
    if (!err)
        err = doc.getSeriArray(kListKey, array);
    if (err) {
        raise(err);
        return err;
    }
    QList<KeyData> list;
    list.reserve(static_cast<int>(array.size()));
    for (size_t i = 0; i < array.size(); ++i) {
        SeriObject item(utils::JsonLoad);
        if ((err = array.getSeriObject(i, item))) {
            raise(err);
            return err;
        }
        KeyData entry;
        // Not raised here, because fromJson has already done so.
        if ((err = entry.fromJson(item)))
            return err;
        list.append(entry);
    }
    // A stored empty list is valid and leaves no shortcuts at all.
    m_keyDataList = list;
    return kErrSuccess;
}
