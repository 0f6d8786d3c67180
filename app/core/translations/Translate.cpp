/*
 * Turns numeric codes, ids and bit values into the texts shown to the user, by searching constant
 * tables row by row. Many lookups go through textOr, which answers an unknown number with a
 * fallback that contains the number; others return an empty string, a general text or a name
 * supplied by the caller. Nothing is stored between calls, so they need no particular order, but a
 * string fetched before a language change keeps its old language and has to be fetched again. The
 * edition's configuration has a say in two places: the document extension and the door warning.
 */
#include "Translate.h"

#include "core/context/MainActionId.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"

#include <cstddef>

namespace {

// One row of a text table. The texts are marked for lupdate where they are written and translated
// where they are used, so a table stays plain data.
struct KeyText {
    // A code, an id, a position or a bit value, depending on the table. It is compared as a whole
    // number, so combined bits are not taken apart.
    int key;
    // A source text for tr() in the translated tables, but a finished name or a file name in
    // kBarcodeNames and kBarcodeImages. Those two are read through findText directly, since textOr
    // would send their content to the translator.
    const char* text;
};

// Finds the first row with the given key, or returns null. The table size N is deduced from the
// argument, so rows can be added without changing a count anywhere. Nothing checks for duplicate
// keys: a second row with the same key would simply never be reached. The returned pointer refers
// to a string literal and stays valid for the whole run.
template <std::size_t N> const char* findText(const KeyText (&table)[N], int key)
{
    for (const KeyText& row : table) {
        if (row.key == key)
            return row.text;
    }
    // Null lets each caller choose its own answer for an unknown key, such as a numbered fallback,
    // an empty string or a general text.
    return nullptr;
}

// The translated text of key, or the fallback format filled with the key (never translated).
template <std::size_t N> QString textOr(const KeyText (&table)[N], int key, const char* fallbackFormat)
{
    // The lookup uses the row's text as its key, so rewording a row detaches it from its existing
    // translations until they are updated too. Without a matching translation, tr() returns the
    // source text itself.
    if (const char* text = findText(table, key))
        return Translate::tr(text);
    // The format needs a %1, which arg() replaces with the key in decimal. For example, shape type
    // 17 has no row, so "[ShapeType] %1" becomes "[ShapeType] 17". fromLatin1 is enough because
    // the formats passed in are plain ASCII.
    return QString::fromLatin1(fallbackFormat).arg(key);
}

// Result codes of the libraries and of the program (SdkError).
constexpr KeyText kSdkErrors[] = {
    {0x1, QT_TRANSLATE_NOOP("Translate", "Operation failed, please contact the supplier")},
    {0x3, QT_TRANSLATE_NOOP("Translate", "User cancel")},
    {0x100000, QT_TRANSLATE_NOOP("Translate", "Socket initialization failed")},
    {0x100001, QT_TRANSLATE_NOOP("Translate", "gdi+ initialization failed")},
    {0x200001, QT_TRANSLATE_NOOP("Translate", "Operation timeout")},
    {0x210000, QT_TRANSLATE_NOOP("Translate", "Illegal content length")},
    {0x210001, QT_TRANSLATE_NOOP("Translate", "Illegal parameter")},
    {0x210002, QT_TRANSLATE_NOOP("Translate", "Content not supported")},
    {0x210003, QT_TRANSLATE_NOOP("Translate", "Illegal checksum")},
    {0x210004, QT_TRANSLATE_NOOP("Translate", "Illegal version")},
    {0x210005, QT_TRANSLATE_NOOP("Translate", "Illegal service")},
    {0x210006, QT_TRANSLATE_NOOP("Translate", "Illegal shape")},
    {0x210007, QT_TRANSLATE_NOOP("Translate", "Illegal path")},
    {0x210008, QT_TRANSLATE_NOOP("Translate", "Illegal shape type")},
    {0x210009, QT_TRANSLATE_NOOP("Translate", "Illegal plugin")},
    {0x220000, QT_TRANSLATE_NOOP("Translate", "Out of range")},
    {0x220001, QT_TRANSLATE_NOOP("Translate", "Memory not enough")},
    {0x220002, QT_TRANSLATE_NOOP("Translate", "Insufficient cache size passed in")},
    {0x220003, QT_TRANSLATE_NOOP("Translate", "Write error")},
    {0x220004, QT_TRANSLATE_NOOP("Translate", "Read error")},
    {0x220005, QT_TRANSLATE_NOOP("Translate", "UUID already exists")},
    {0x220006, QT_TRANSLATE_NOOP("Translate", "UUID does not exist")},
    {0x220007, QT_TRANSLATE_NOOP("Translate", "Device busy or resource occupied")},
    {0x220008, QT_TRANSLATE_NOOP("Translate", "Insufficient permissions")},
    {0x230000, QT_TRANSLATE_NOOP("Translate", "Not initialized")},
    {0x230001, QT_TRANSLATE_NOOP("Translate", "Not started")},
    {0x230002, QT_TRANSLATE_NOOP("Translate", "Not supported")},
    {0x230003, QT_TRANSLATE_NOOP("Translate", "Not found")},
    {0x230004, QT_TRANSLATE_NOOP("Translate", "Not opened")},
    {0x230005, QT_TRANSLATE_NOOP("Translate", "Not loaded")},
    {0x230006, QT_TRANSLATE_NOOP("Translate", "Not enabled")},
    {0x230007, QT_TRANSLATE_NOOP("Translate", "Not subscribed")},
    {0x240000, QT_TRANSLATE_NOOP("Translate", "Already opened")},
    {0x240001, QT_TRANSLATE_NOOP("Translate", "Already exists")},
    {0x240002, QT_TRANSLATE_NOOP("Translate", "Already registered")},
    {0x240003, QT_TRANSLATE_NOOP("Translate", "Already subscribed")},
    {0x240004, QT_TRANSLATE_NOOP("Translate", "Already at head")},
    {0x240005, QT_TRANSLATE_NOOP("Translate", "Already at tail")},
    {0x240006, QT_TRANSLATE_NOOP("Translate", "Already loaded")},
    {0x240007, QT_TRANSLATE_NOOP("Translate", "Already enabled")},
    {0x250000, QT_TRANSLATE_NOOP("Translate", "Too few items")},
    {0x250001, QT_TRANSLATE_NOOP("Translate", "Too many items")},
    {0x250002, QT_TRANSLATE_NOOP("Translate", "Mismatch items")},
    {0x260000, QT_TRANSLATE_NOOP("Translate", "Mode mismatch")},
    {0x260001, QT_TRANSLATE_NOOP("Translate", "Type mismatch")},
    {0x270000, QT_TRANSLATE_NOOP("Translate", "Access failed")},
    {0x270001, QT_TRANSLATE_NOOP("Translate", "Parser failed")},
    {0x270002, QT_TRANSLATE_NOOP("Translate", "Generate failed")},
    {0x280000, QT_TRANSLATE_NOOP("Translate", "Callback not set")},
    {0x280001, QT_TRANSLATE_NOOP("Translate", "Reach eof")},
    {0x280002, QT_TRANSLATE_NOOP("Translate", "Retry later")},
    {0x300000, QT_TRANSLATE_NOOP("Translate", "Invalid board")},
    {0x300001, QT_TRANSLATE_NOOP("Translate", "Invalid controller")},
    {0x300002, QT_TRANSLATE_NOOP("Translate", "Invalid executor")},
    {0x300003, QT_TRANSLATE_NOOP("Translate", "Executor failed")},
    {0x300004, QT_TRANSLATE_NOOP("Translate", "Executor not supported")},
    {0x300010, QT_TRANSLATE_NOOP("Translate", "No valid shape")},
    {0x300011, QT_TRANSLATE_NOOP("Translate", "Mark cancelled by user")},
    {0x300012, QT_TRANSLATE_NOOP("Translate", "Can not mark again during the marking process")},
    {0x300015, QT_TRANSLATE_NOOP("Translate", "Marking not started")},
    {0x300016, QT_TRANSLATE_NOOP("Translate", "正在加工中，请稍后再试！")},
    {0x300017, QT_TRANSLATE_NOOP("Translate", "Invalid datamarker")},
    {0x300018, QT_TRANSLATE_NOOP("Translate", "No special information")},
    {0x300019, QT_TRANSLATE_NOOP("Translate", "Marker parameter mismatch")},
    {0x300020, QT_TRANSLATE_NOOP("Translate", "Device state abnormal")},
    {0x300021, QT_TRANSLATE_NOOP("Translate", "Abnormal laser status")},
    {0x300050, QT_TRANSLATE_NOOP("Translate", "Waiting for data")},
    {0x300051, QT_TRANSLATE_NOOP("Translate", "All data has been marked")},
    {0x300052, QT_TRANSLATE_NOOP("Translate", "Marking data is empty, unable to continue mark")},
    {0x300053, QT_TRANSLATE_NOOP("Translate", "Failed to fetch data")},
    {0x300060, QT_TRANSLATE_NOOP("Translate", "Invalid pen id of data")},
    {0x300061, QT_TRANSLATE_NOOP("Translate", "Mismatch data")},
    {0x300062, QT_TRANSLATE_NOOP("Translate", "Unknown data")},
    {0x10000001, QT_TRANSLATE_NOOP("Translate", "File does not exist")},
    {0x10000002, QT_TRANSLATE_NOOP("Translate", "File already exists")},
    {0x10000011, QT_TRANSLATE_NOOP("Translate", "Prohibit to remove default parameter")},
    {0x10000020, QT_TRANSLATE_NOOP("Translate", "Device not found")},
    {0x10000021, QT_TRANSLATE_NOOP("Translate", "Device is invalid")},
    {0x10000022, QT_TRANSLATE_NOOP("Translate", "Device id is mismatched")},
    {0x10000023, QT_TRANSLATE_NOOP("Translate", "Device not associated with data")},
    {0x10000025, QT_TRANSLATE_NOOP("Translate", "Update FPGA failed")},
    {0x10000030, QT_TRANSLATE_NOOP("Translate", "Can not mark without document")},
    {0x10000031, QT_TRANSLATE_NOOP("Translate", "Can not mark without any shape")},
    {0x10000040, QT_TRANSLATE_NOOP("Translate", "Marking is unsupported in the original image preview mode")},
    {0x10000041, QT_TRANSLATE_NOOP("Translate", "The safety door is opened")},
    {0x10000042, QT_TRANSLATE_NOOP("Translate", "Stop marking signal triggered")},
    {0x10000043, QT_TRANSLATE_NOOP("Translate", "Pause marking signal triggered")},
    {0x10000044, QT_TRANSLATE_NOOP("Translate", "Laser alarm signal triggered")},
};

// Must stay equal to the key of the door row in kSdkErrors. sdkErrorText tests it only after that
// row has been found, so without the row an edition's own wording would not be used either.
constexpr int kDoorOpenCode = 0x10000041;

using A = MainActionId;

// Names of the commands, keyed by idOf() so that the numbers stay defined in one place. The table
// is constexpr, which requires idOf() to be usable at compile time. shortcutName also reads it
// through actionName, so a change of wording here shows up in the shortcut names that refer to the
// same command.
constexpr KeyText kActionNames[] = {
    {idOf(A::NewFile), QT_TRANSLATE_NOOP("Translate", "New file")},
    {idOf(A::OpenFile), QT_TRANSLATE_NOOP("Translate", "Open file")},
    {idOf(A::SaveFile), QT_TRANSLATE_NOOP("Translate", "Save file")},
    {idOf(A::SaveFileAs), QT_TRANSLATE_NOOP("Translate", "SaveAs file")},
    {idOf(A::FileManage), QT_TRANSLATE_NOOP("Translate", "File manage")},
    {idOf(A::CloseFile), QT_TRANSLATE_NOOP("Translate", "Close file")},
    {idOf(A::RecentlyUsed), QT_TRANSLATE_NOOP("Translate", "Recently used")},
    {idOf(A::Print), QT_TRANSLATE_NOOP("Translate", "Print")},
    {idOf(A::DataSource), QT_TRANSLATE_NOOP("Translate", "Data source")},
    {idOf(A::SystemReboot), QT_TRANSLATE_NOOP("Translate", "System Reboot")},
    {idOf(A::PowerOff), QT_TRANSLATE_NOOP("Translate", "Power off")},
    {idOf(A::Cut), QT_TRANSLATE_NOOP("Translate", "Cut")},
    {idOf(A::Copy), QT_TRANSLATE_NOOP("Translate", "Copy")},
    {idOf(A::Paste), QT_TRANSLATE_NOOP("Translate", "Paste")},
    {idOf(A::Redo), QT_TRANSLATE_NOOP("Translate", "Redo")},
    {idOf(A::Undo), QT_TRANSLATE_NOOP("Translate", "Undo")},
    {idOf(A::Combine), QT_TRANSLATE_NOOP("Translate", "Combine")},
    {idOf(A::Split), QT_TRANSLATE_NOOP("Translate", "Split")},
    {idOf(A::Group), QT_TRANSLATE_NOOP("Translate", "Group")},
    {idOf(A::UnGroup), QT_TRANSLATE_NOOP("Translate", "UnGroup")},
    {idOf(A::Fill), QT_TRANSLATE_NOOP("Translate", "Fill")},
    {idOf(A::Sort), QT_TRANSLATE_NOOP("Translate", "Sort")},
    {idOf(A::Show), QT_TRANSLATE_NOOP("Translate", "Show")},
    {idOf(A::Hide), QT_TRANSLATE_NOOP("Translate", "Hide")},
    {idOf(A::ConvertToBezier), QT_TRANSLATE_NOOP("Translate", "Convert to Bezier")},
    {idOf(A::ConvertToDashedLine), QT_TRANSLATE_NOOP("Translate", "Convert to dotline")},
    {idOf(A::SplitText), QT_TRANSLATE_NOOP("Translate", "Split text")},
    {idOf(A::Offset), QT_TRANSLATE_NOOP("Translate", "Offset")},
    {idOf(A::Array), QT_TRANSLATE_NOOP("Translate", "Array")},
    {idOf(A::Transform), QT_TRANSLATE_NOOP("Translate", "Transform")},
    {idOf(A::Model), QT_TRANSLATE_NOOP("Translate", "Model")},
    {idOf(A::Trim), QT_TRANSLATE_NOOP("Translate", "Trim")},
    {idOf(A::RemoveIntersections), QT_TRANSLATE_NOOP("Translate", "Remove intersections")},
    {idOf(A::AutoConnect), QT_TRANSLATE_NOOP("Translate", "Auto connect")},
    {idOf(A::SerialNumberIncrease), QT_TRANSLATE_NOOP("Translate", "Serial number increase")},
    {idOf(A::SerialNumberDecrease), QT_TRANSLATE_NOOP("Translate", "Serial number decrease")},
    {idOf(A::SerialNumberReset), QT_TRANSLATE_NOOP("Translate", "Serial number reset")},
    {idOf(A::SqlDataReset), QT_TRANSLATE_NOOP("Translate", "Sql data reset")},
    {idOf(A::ChangeText), QT_TRANSLATE_NOOP("Translate", "Change text")},
    {idOf(A::SelectAll), QT_TRANSLATE_NOOP("Translate", "Select all")},
    {idOf(A::ReverseSelection), QT_TRANSLATE_NOOP("Translate", "Reverse selection")},
    {idOf(A::RemoveSelection), QT_TRANSLATE_NOOP("Translate", "Remove selection")},
    {idOf(A::SelectByPen), QT_TRANSLATE_NOOP("Translate", "Select graphic by pen number")},
    {idOf(A::LockSelection), QT_TRANSLATE_NOOP("Translate", "Lock selection")},
    {idOf(A::UnlockSelection), QT_TRANSLATE_NOOP("Translate", "Unlock selection")},
    {idOf(A::UnlockAll), QT_TRANSLATE_NOOP("Translate", "Unlock all")},
    {idOf(A::MoveToOrigin), QT_TRANSLATE_NOOP("Translate", "Move Shape to Origin")},
    {idOf(A::HorizontalMirror), QT_TRANSLATE_NOOP("Translate", "Horizontal mirror")},
    {idOf(A::VerticalMirror), QT_TRANSLATE_NOOP("Translate", "Vertical mirror")},
    {idOf(A::ShowPaths), QT_TRANSLATE_NOOP("Translate", "Show or hide paths")},
    {idOf(A::ZoomIn), QT_TRANSLATE_NOOP("Translate", "Zoom in")},
    {idOf(A::ZoomOut), QT_TRANSLATE_NOOP("Translate", "Zoom out")},
    {idOf(A::ViewWorkspace), QT_TRANSLATE_NOOP("Translate", "View workspace")},
    {idOf(A::ViewSelection), QT_TRANSLATE_NOOP("Translate", "View selected objects in maximum view")},
    {idOf(A::ViewAll), QT_TRANSLATE_NOOP("Translate", "View all objects in maximum view")},
    {idOf(A::AlignLeft), QT_TRANSLATE_NOOP("Translate", "Align left")},
    {idOf(A::AlignRight), QT_TRANSLATE_NOOP("Translate", "Align right")},
    {idOf(A::AlignTop), QT_TRANSLATE_NOOP("Translate", "Align top")},
    {idOf(A::AlignBottom), QT_TRANSLATE_NOOP("Translate", "Align bottom")},
    {idOf(A::AlignCenter), QT_TRANSLATE_NOOP("Translate", "Align center")},
    {idOf(A::DistributeVertically), QT_TRANSLATE_NOOP("Translate", "Vertical distribution")},
    {idOf(A::DistributeHorizontally), QT_TRANSLATE_NOOP("Translate", "Horizontal distribution")},
    {idOf(A::AlignVerticalCenters), QT_TRANSLATE_NOOP("Translate", "Vertical alignment")},
    {idOf(A::AlignHorizontalCenters), QT_TRANSLATE_NOOP("Translate", "Horizontal alignment")},
    {idOf(A::ArrangeBottomLeftUpwards), QT_TRANSLATE_NOOP("Translate", "Arrange from the bottom left corner upwards")},
    {idOf(A::ArrangeTopRightDownwards), QT_TRANSLATE_NOOP("Translate", "Arrange from the top right corner downwards")},
    {idOf(A::ArrangeTopRightLeftwards),
     QT_TRANSLATE_NOOP("Translate", "Arrange from the top right corner to the left")},
    {idOf(A::ArrangeBottomLeftRightwards),
     QT_TRANSLATE_NOOP("Translate", "Arrange from the bottom left corner to the right")},
    {idOf(A::RotationMotionTest), QT_TRANSLATE_NOOP("Translate", "Rotation and motion test")},
    {idOf(A::RotationAngleMark), QT_TRANSLATE_NOOP("Translate", "Rotation angle mark")},
    {idOf(A::RotationDivideMark), QT_TRANSLATE_NOOP("Translate", "Rotation divide mark")},
    {idOf(A::RotationTextMark), QT_TRANSLATE_NOOP("Translate", "Rotation text mark")},
    {idOf(A::RingMark), QT_TRANSLATE_NOOP("Translate", "ring mark")},
    {idOf(A::SuperRulerMark), QT_TRANSLATE_NOOP("Translate", "super ruler mark")},
    {idOf(A::MultiFileMark), QT_TRANSLATE_NOOP("Translate", "multifile mark")},
    {idOf(A::ProjectMark), QT_TRANSLATE_NOOP("Translate", "project mark")},
    {idOf(A::TcpControlMark), QT_TRANSLATE_NOOP("Translate", "TCP control mark")},
    {idOf(A::NinePointCorrection), QT_TRANSLATE_NOOP("Translate", "Nine point correction")},
    {idOf(A::ShowGrid), QT_TRANSLATE_NOOP("Translate", "Show grid")},
    {idOf(A::ShowRuler), QT_TRANSLATE_NOOP("Translate", "Show scale")},
    {idOf(A::GridSnap), QT_TRANSLATE_NOOP("Translate", "Grid Snap")},
    {idOf(A::IoState), QT_TRANSLATE_NOOP("Translate", "IO state")},
};

// A shortcut row names its own text or, when text is null, the command whose name it shows.
struct ShortcutRow {
    // The shortcut's own id, the one that shortcutName is asked for. It is a different enumerator
    // from the command in commandId, even where both share a name.
    MainActionId id;
    // Null is meaningful here: it sends shortcutName on to commandId. An empty string would not do
    // that and would be taken as the row's text.
    const char* text;
    // Read only when text is null; the rows with a text of their own hold A::None. A command named
    // here needs a row in kActionNames, or the shortcut is shown with the numbered fallback
    // "Act%1".
    MainActionId commandId;
};

// Covers every id in the default table of ShortKeyMgr.cpp and also four that have no default keys:
// KeyRotateClockwise, KeyRotateAnticlockwise, KeyTransform and KeyDeviceParameters. When a default
// shortcut is added there, it needs a row here to get a readable name. The order of the rows has
// no effect, as the lookup goes by id.
constexpr ShortcutRow kShortcutNames[] = {
    {A::KeyMark, QT_TRANSLATE_NOOP("Translate", "标刻"), A::None},
    {A::KeyPreview, QT_TRANSLATE_NOOP("Translate", "预览"), A::None},
    {A::KeyFocus, QT_TRANSLATE_NOOP("Translate", "对焦"), A::None},
    {A::KeyNewFile, nullptr, A::NewFile},
    {A::KeyOpenFile, nullptr, A::OpenFile},
    {A::KeySaveFile, nullptr, A::SaveFile},
    {A::KeySaveFileAs, nullptr, A::SaveFileAs},
    {A::KeyRemoveSelection, nullptr, A::RemoveSelection},
    {A::KeyMoveUp, QT_TRANSLATE_NOOP("Translate", "Shape Move Up"), A::None},
    {A::KeyMoveDown, QT_TRANSLATE_NOOP("Translate", "Shape Move down"), A::None},
    {A::KeyMoveLeft, QT_TRANSLATE_NOOP("Translate", "Shape Move left"), A::None},
    {A::KeyMoveRight, QT_TRANSLATE_NOOP("Translate", "Shape Move right"), A::None},
    {A::KeyMoveUpCoarsely, QT_TRANSLATE_NOOP("Translate", "Shape Move Up coarsely"), A::None},
    {A::KeyMoveDownCoarsely, QT_TRANSLATE_NOOP("Translate", "Shape Move down coarsely"), A::None},
    {A::KeyMoveLeftCoarsely, QT_TRANSLATE_NOOP("Translate", "Shape Move left coarsely"), A::None},
    {A::KeyMoveRightCoarsely, QT_TRANSLATE_NOOP("Translate", "Shape Move right coarsely"), A::None},
    {A::KeyMoveToOrigin, QT_TRANSLATE_NOOP("Translate", "Shape Move to center"), A::None},
    {A::KeyRotateClockwise, QT_TRANSLATE_NOOP("Translate", "Shape rotate clockwise"), A::None},
    {A::KeyRotateAnticlockwise, QT_TRANSLATE_NOOP("Translate", "Shape rotate anticlockwise"), A::None},
    {A::KeyGroup, nullptr, A::Group},
    {A::KeyUnGroup, nullptr, A::UnGroup},
    {A::KeyCombine, nullptr, A::Combine},
    {A::KeySplit, nullptr, A::Split},
    {A::KeyFill, nullptr, A::Fill},
    {A::KeyTransform, nullptr, A::Transform},
    {A::KeyConvertToBezier, nullptr, A::ConvertToBezier},
    {A::KeySelectAll, nullptr, A::SelectAll},
    {A::KeyReverseSelection, nullptr, A::ReverseSelection},
    {A::KeyCopy, nullptr, A::Copy},
    {A::KeyCut, nullptr, A::Cut},
    {A::KeyPaste, nullptr, A::Paste},
    {A::KeyUndo, nullptr, A::Undo},
    {A::KeyRedo, nullptr, A::Redo},
    {A::KeyScaleUp, QT_TRANSLATE_NOOP("Translate", "Shape zoom in"), A::None},
    {A::KeyScaleDown, QT_TRANSLATE_NOOP("Translate", "Shape zoom out"), A::None},
    {A::KeyDeviceParameters, QT_TRANSLATE_NOOP("Translate", "Config setting"), A::None},
};

// Runs without a gap from -1 to 6. The key -1 is an ordinary row, so it gets a text of its own and
// is not treated as an unknown state.
constexpr KeyText kMarkStates[] = {
    {-1, QT_TRANSLATE_NOOP("Translate", "Invalid status")},
    {0, QT_TRANSLATE_NOOP("Translate", "Ready status")},
    {1, QT_TRANSLATE_NOOP("Translate", "Prepare to exit")},
    {2, QT_TRANSLATE_NOOP("Translate", "Prepare for marking")},
    {3, QT_TRANSLATE_NOOP("Translate", "Waiting for marking")},
    {4, QT_TRANSLATE_NOOP("Translate", "Marking pause status")},
    {5, QT_TRANSLATE_NOOP("Translate", "Marking in progress...")},
    {6, QT_TRANSLATE_NOOP("Translate", "preview in progress...")},
};

// The numbering has gaps: 17 to 19 and 21 have no row, and neither has 0. shapeTypeName answers
// those with its numbered fallback.
constexpr KeyText kShapeTypes[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "Circle")},    {2, QT_TRANSLATE_NOOP("Translate", "Bezier")},
    {3, QT_TRANSLATE_NOOP("Translate", "Ellipse")},   {4, QT_TRANSLATE_NOOP("Translate", "Polyline")},
    {5, QT_TRANSLATE_NOOP("Translate", "Rectangle")}, {6, QT_TRANSLATE_NOOP("Translate", "Polygon")},
    {7, QT_TRANSLATE_NOOP("Translate", "Text")},      {8, QT_TRANSLATE_NOOP("Translate", "Barcode")},
    {9, QT_TRANSLATE_NOOP("Translate", "QRcode")},    {10, QT_TRANSLATE_NOOP("Translate", "Lemniscate")},
    {11, QT_TRANSLATE_NOOP("Translate", "Image")},    {12, QT_TRANSLATE_NOOP("Translate", "Input")},
    {13, QT_TRANSLATE_NOOP("Translate", "Output")},   {14, QT_TRANSLATE_NOOP("Translate", "Timer")},
    {15, QT_TRANSLATE_NOOP("Translate", "Axis")},     {16, QT_TRANSLATE_NOOP("Translate", "Spiral")},
    {20, QT_TRANSLATE_NOOP("Translate", "Point")},    {22, QT_TRANSLATE_NOOP("Translate", "Group")},
};

// 0 is "Operation succeeded", shared with textOperationSucceeded.
constexpr KeyText kFpgaUpgradeErrors[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "Uninitialized read write function")},
    {2, QT_TRANSLATE_NOOP("Translate", "Protocol type not initialized")},
    {3, QT_TRANSLATE_NOOP("Translate", "File open failed")},
    {4, QT_TRANSLATE_NOOP("Translate", "File parsing failed")},
    {5, QT_TRANSLATE_NOOP("Translate", "Parameter abnormality")},
    {6, QT_TRANSLATE_NOOP("Translate", "Communication abnormality")},
    {7, QT_TRANSLATE_NOOP("Translate", "FPGA cannot switch to BOOT mode")},
    {8, QT_TRANSLATE_NOOP("Translate", "FPGA cannot switch to APP mode")},
    {9, QT_TRANSLATE_NOOP("Translate", "Waiting for FPGA idle timeout")},
    {10, QT_TRANSLATE_NOOP("Translate", "No FPGA version information available")},
    {11, QT_TRANSLATE_NOOP("Translate", "Binding failed")},
    {12, QT_TRANSLATE_NOOP("Translate", "Failed to query board network information")},
    {13, QT_TRANSLATE_NOOP("Translate", "External configuration reset setting")},
    {14, QT_TRANSLATE_NOOP("Translate", "Application CRC verification error")},
    {15, QT_TRANSLATE_NOOP("Translate", "NSTATUS set by external device due to error")},
    {16, QT_TRANSLATE_NOOP("Translate", "User watchdog timer timeout, application does not include update module")},
    {17, QT_TRANSLATE_NOOP("Translate", "Configuration reset triggered from logical array")},
    {18, QT_TRANSLATE_NOOP("Translate", "Undefined error")},
};

// Numbers 9 and 10 have no row, so dataSourceTypeName(9) gives "Variant-9", while 11 is
// "Keyboard".
constexpr KeyText kDataSourceTypes[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "Fixed Text")}, {2, QT_TRANSLATE_NOOP("Translate", "Sequence")},
    {3, QT_TRANSLATE_NOOP("Translate", "Date")},       {4, QT_TRANSLATE_NOOP("Translate", "Time")},
    {5, QT_TRANSLATE_NOOP("Translate", "Shift")},      {6, QT_TRANSLATE_NOOP("Translate", "Socket")},
    {7, QT_TRANSLATE_NOOP("Translate", "Serial")},     {8, QT_TRANSLATE_NOOP("Translate", "File")},
    {11, QT_TRANSLATE_NOOP("Translate", "Keyboard")},
};

// The keys are single bits, except 68, which is 64 + 4 and has a text of its own instead of a mix
// of "Convert to bezier" and "Fusion". Other sums are not split: 3 finds neither "Add" nor
// "Remove" and ends as "NodeEdit-3".
constexpr KeyText kNodeEdits[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "Add")},
    {2, QT_TRANSLATE_NOOP("Translate", "Remove")},
    {4, QT_TRANSLATE_NOOP("Translate", "Fusion")},
    {8, QT_TRANSLATE_NOOP("Translate", "Separate")},
    {16, QT_TRANSLATE_NOOP("Translate", "Convert to line")},
    {32, QT_TRANSLATE_NOOP("Translate", "Convert to arc")},
    {64, QT_TRANSLATE_NOOP("Translate", "Convert to bezier")},
    {68, QT_TRANSLATE_NOOP("Translate", "section 3D")},
    {128, QT_TRANSLATE_NOOP("Translate", "Sharp transition")},
    {256, QT_TRANSLATE_NOOP("Translate", "Smooth transition")},
    {512, QT_TRANSLATE_NOOP("Translate", "Symmetry transition")},
    {1024, QT_TRANSLATE_NOOP("Translate", "Direction reverse")},
    {2048, QT_TRANSLATE_NOOP("Translate", "Closed")},
    {4096, QT_TRANSLATE_NOOP("Translate", "Align")},
};

// 0 is "Cancel", shared with textCancel.
constexpr KeyText kCtrlActions[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "Remove Node")},
    {2, QT_TRANSLATE_NOOP("Translate", "Add Node")},
    {4, QT_TRANSLATE_NOOP("Translate", "Move Here")},
    {8, QT_TRANSLATE_NOOP("Translate", "Move XY Here")},
    {16, QT_TRANSLATE_NOOP("Translate", "Synchronize Position")},
    {32, QT_TRANSLATE_NOOP("Translate", "Synchronize Z")},
};

// Starts at 0, unlike the shape types, so 0 is a real mode here ("Rectangle"). Some words, such as
// "Rectangle", "Circle" and "Fill", also occur in other tables; equal source texts in the same
// context share one translation.
constexpr KeyText kMbarModes[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "Rectangle")},     {1, QT_TRANSLATE_NOOP("Translate", "Dot")},
    {2, QT_TRANSLATE_NOOP("Translate", "Circle")},        {3, QT_TRANSLATE_NOOP("Translate", "Line")},
    {4, QT_TRANSLATE_NOOP("Translate", "Bitmap")},        {5, QT_TRANSLATE_NOOP("Translate", "Arcuate")},
    {6, QT_TRANSLATE_NOOP("Translate", "Retrogression")}, {7, QT_TRANSLATE_NOOP("Translate", "Dashline")},
    {8, QT_TRANSLATE_NOOP("Translate", "Fill")},
};

// Covers 0 to 3; a higher number is shown as "Font-" followed by that number.
constexpr KeyText kFontTypes[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "TrueType Font")},
    {1, QT_TRANSLATE_NOOP("Translate", "SingleType Font")},
    {2, QT_TRANSLATE_NOOP("Translate", "Bitmap Font")},
    {3, QT_TRANSLATE_NOOP("Translate", "Custom Font")},
};

// Maps the role of the port already in use to the message about the clash. Two of the source texts
// are Chinese, so a language without a translation for them shows the Chinese wording.
constexpr KeyText kInputPortConflicts[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "Conflicting with door input port")},
    {1, QT_TRANSLATE_NOOP("Translate", "Conflict with marking pause input port")},
    {2, QT_TRANSLATE_NOOP("Translate", "Conflict with laser ready input port")},
    {3, QT_TRANSLATE_NOOP("Translate", "与红光指示端输入端口冲突")},
    {4, QT_TRANSLATE_NOOP("Translate", "与开始标刻输入端口冲突")},
};
// Used for a role without a row. It is marked for lupdate like the rows, because
// inputPortConflictText sends it through tr() in the same way.
constexpr const char* kOtherInputPortConflict = QT_TRANSLATE_NOOP("Translate", "与其他输入端口冲突");

// The role numbers are not those of kInputPortConflicts: role 0 is the stop marking port here but
// the door port there. A role must therefore go to the function for its own direction, or the
// message names the wrong port.
constexpr KeyText kOutputPortConflicts[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "Conflict with stop marking output port")},
    {1, QT_TRANSLATE_NOOP("Translate", "Conflict with laser ready output port")},
    {2, QT_TRANSLATE_NOOP("Translate", "Conflict with laser power output port")},
    {3, QT_TRANSLATE_NOOP("Translate", "与红光指示端口冲突")},
    {4, QT_TRANSLATE_NOOP("Translate", "Conflict with marking output port")},
    {5, QT_TRANSLATE_NOOP("Translate", "Conflict with marking end output port")},
    {6, QT_TRANSLATE_NOOP("Translate", "Conflict with laser alarm output port")},
    {7, QT_TRANSLATE_NOOP("Translate", "Conflict with laser source output port")},
    {8, QT_TRANSLATE_NOOP("Translate", "Conflict with focus output port")},
};
// Shown as it stands in every language: deliberately kept out of the translator.
constexpr char kOtherOutputPortConflict[] = "与其他输出端口冲突";

// Axis letters are the same in every language.
constexpr const char* kAxisNames[] = {"X", "Y", "Z", "A", "B", "C", "U", "V"};

// Position 0 stands for no movement, 1 to 5 are the centre and the four corners clockwise from the
// top left, and 6 is a location given separately.
constexpr KeyText kGalvoGotos[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "No move")},          {1, QT_TRANSLATE_NOOP("Translate", "Center")},
    {2, QT_TRANSLATE_NOOP("Translate", "Left top")},         {3, QT_TRANSLATE_NOOP("Translate", "Right top")},
    {4, QT_TRANSLATE_NOOP("Translate", "Right bottom")},     {5, QT_TRANSLATE_NOOP("Translate", "Left bottom")},
    {6, QT_TRANSLATE_NOOP("Translate", "Specify location")},
};

// Key 0 has a text of its own, "None Leak", so it does not reach the fallback.
constexpr KeyText kLaserLeaks[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "None Leak")},
    {1, QT_TRANSLATE_NOOP("Translate", "Laser Leak")},
    {2, QT_TRANSLATE_NOOP("Translate", "Once Leak")},
};

// Only 1, 3 and 6 have names. Any other number is shown by laserTypeName with its value, for
// example "[Laser]2".
constexpr KeyText kLaserTypes[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "YAG Laser")},
    {3, QT_TRANSLATE_NOOP("Translate", "Mopa Laser")},
    {6, QT_TRANSLATE_NOOP("Translate", "QCW Laser")},
};

// One bit per tool bar, from 1 to 256. The lookup expects a single bit; a mask such as 3 (file and
// view) has no row and comes out as "View3".
constexpr KeyText kToolBars[] = {
    {1, QT_TRANSLATE_NOOP("Translate", "File tool")},
    {2, QT_TRANSLATE_NOOP("Translate", "View tool")},
    {4, QT_TRANSLATE_NOOP("Translate", "Align tool")},
    {8, QT_TRANSLATE_NOOP("Translate", "Edit tool")},
    {16, QT_TRANSLATE_NOOP("Translate", "Draw tool")},
    {32, QT_TRANSLATE_NOOP("Translate", "Object list tool")},
    {64, QT_TRANSLATE_NOOP("Translate", "Object property tool")},
    {128, QT_TRANSLATE_NOOP("Translate", "Pen tool")},
    {256, QT_TRANSLATE_NOOP("Translate", "Control tool")},
};

// Covers 0 to 2. "Ellipse" is the same source text as in kShapeTypes and shares its translation.
constexpr KeyText kWobbleTypes[] = {
    {0, QT_TRANSLATE_NOOP("Translate", "Wheel line")},
    {1, QT_TRANSLATE_NOOP("Translate", "Sine line")},
    {2, QT_TRANSLATE_NOOP("Translate", "Ellipse")},
};

// Bar-code display names: the program's own names for the symbologies, never translated.
constexpr KeyText kBarcodeNames[] = {
    {1, "Code11"},
    {2, "Standard 2/5"},
    {3, "Interleaved 2/5"},
    {4, "Code 2/5 IATA"},
    {6, "Code 2/5 LOGIC"},
    {7, "Code 2/5 IND"},
    {8, "Code39"},
    {9, "Code39-Extend"},
    {13, "EAN8/15"},
    {14, "EAN8/15-Check"},
    {16, "EAN128"},
    {18, "Codebar"},
    {20, "Code128"},
    {21, "Deutshe Post Leitcode"},
    {22, "Deutshe Post Identcode"},
    {23, "Code16K"},
    {24, "Code49"},
    {25, "Code93"},
    {28, "Flattermarken"},
    {29, "GS1DataBarOmn"},
    {30, "GS1DataBarLtd"},
    {31, "GS1DataBarExp"},
    {32, "Telepen Alpha"},
    {34, "UPCA"},
    {35, "UPCA-Check"},
    {37, "UPCE"},
    {38, "UPCE-Check"},
    {40, "UspsPostnet"},
    {47, "MSI Plessey"},
    {49, "FIM"},
    {50, "LOGMARS"},
    {51, "Pharma"},
    {52, "PZN"},
    {53, "PharmaTwo"},
    {55, "PDF417"},
    {56, "PDF417Comp"},
    {57, "MaxiCode"},
    {58, "QR"},
    {60, "Code128B"},
    {63, "AusPost"},
    {66, "AusReply"},
    {67, "AusRoute"},
    {68, "AusDirect"},
    {69, "ISBNX"},
    {70, "RM4SCC"},
    {71, "DataMatrix"},
    {72, "EAN14"},
    {73, "VIN"},
    {74, "Codablock-F"},
    {75, "NVE-18"},
    {76, "JapanPost"},
    {77, "KoreaPost"},
    {79, "GS1DataBarStk"},
    {80, "GS1DataBarOmnstk"},
    {81, "GS1DataBarExpstk"},
    {82, "Planet"},
    {84, "Micro PDF417"},
    {85, "UspsIMail"},
    {86, "Plessey"},
    {87, "TelepenNumeric"},
    {89, "ITF14"},
    {90, "Kix"},
    {92, "Aztec"},
    {93, "Daft"},
    {96, "Dpd"},
    {97, "Micro QR"},
    {98, "HIBC128"},
    {99, "HIBC39"},
    {102, "HIBC DM"},
    {104, "HIBC QR"},
    {106, "HIBC PDF"},
    {108, "HIBC MicroPDF"},
    {110, "HIBC BlockF"},
    {112, "HIBC Aztec"},
    {115, "DotCode"},
    {116, "HanXin"},
    {121, "RoyalMailMark"},
    {128, "AztecRunes"},
    {129, "Code32"},
    {130, "EAN8/15 CC"},
    {131, "EAN128 CC"},
    {132, "GS1DataBarOmn CC"},
    {133, "GS1DataBarLtd CC"},
    {134, "GS1DataBarExp CC"},
    {135, "UPCA CC"},
    {136, "UPCE CC"},
    {137, "GS1DataBarStk CC"},
    {138, "GS1DataBarOmnstk CC"},
    {139, "GS1DataBarExpstk CC"},
    {140, "Channel"},
    {141, "CodeOne"},
    {142, "GridMatrix"},
    {143, "UpnQR"},
    {144, "Ultra"},
    {145, "RectMicroQR"},
    {150, "Code128A"},
    {151, "Code128C"},
    {152, "EAN128A"},
    {153, "EAN128B"},
    {154, "EAN128C"},
};

// Example pictures in the theme's "bars" folder.
constexpr KeyText kBarcodeImages[] = {
    {3, "Code25.bmp"},     {7, "Code25.bmp"},     {8, "Code_39.bmp"},      {9, "cdoe39_extend.png"},
    {13, "EAN 8.png"},     {16, "EAN 128A.bmp"},  {18, "CodeBar.png"},     {20, "Code128Optimized.bmp"},
    {23, "Code16K.png"},   {24, "Code49.png"},    {25, "Code_93.bmp"},     {34, "UPCA.png"},
    {35, "UPCA.png"},      {37, "UPCE.png"},      {38, "UPCE.png"},        {55, "PDF417.bmp"},
    {58, "QR_Code.bmp"},   {60, "Code128A.bmp"},  {71, "DataMatrix.bmp"},  {72, "EAN-14.png"},
    {84, "PDF417.bmp"},    {89, "ITF14.png"},     {92, "Aztec.bmp"},       {97, "MiroQR.png"},
    {115, "Dotcode.png"},  {116, "HanXin.png"},   {142, "GridMatrix.png"}, {150, "Code128B.bmp"},
    {151, "Code128C.bmp"}, {152, "EAN 128A.bmp"}, {153, "EAN 128A.bmp"},   {154, "EAN 128A.bmp"},
};

// Shared by types 16, 152, 153 and 154, so the text has one source and one translation. The
// adjacent literals are joined by the compiler into a single string, and that complete string is
// the key for the translation; a changed space at a line end is enough to lose it.
constexpr const char* kDescGs1_128 = QT_TRANSLATE_NOOP(
    "Translate", "GS1-128 is a barcode standard, also known as UCC/EAN-128. It is a variable length code that can "
                 "encode any text information containing numbers, letters, and symbols. It is further divided into "
                 "three encoding methods: A, B, and C, with different encoding rules");
// Shared by types 20, 60, 150 and 151. As with the text above, an edit here changes the
// description of the four types together and needs a new translation.
constexpr const char* kDescCode128
    = QT_TRANSLATE_NOOP("Translate", "Code 128 is a high-density linear bar code standard that can encode all ASCII "
                                     "character sets, including numbers, letters, symbols and Control character");

// Uses the same type numbers as kBarcodeNames and kBarcodeImages, but the three tables are filled
// independently. Type 35, for instance, has a name and a picture but no description, and type 57
// has a name and a description but no picture. A new bar-code type may need a row in each of them.
constexpr KeyText kBarcodeDescriptions[] = {
    {3, QT_TRANSLATE_NOOP(
            "Translate",
            "Code 2 of 5 IATA encoding standard is a dual density digital encoding that can encode numbers 0-9")},
    {7, QT_TRANSLATE_NOOP("Translate",
                          "Code 2 of 5 Industrial encoding standard is a dual density digital encoding that can encode "
                          "numbers 0-9. Each character must be an even digit number, so if the numeric character is an "
                          "odd digit number, a 0 must be added before it to make it an even digit number. Code 2 of 5 "
                          "Industrial coding standard also includes a Check digit to check the accuracy of coding")},
    {8, QT_TRANSLATE_NOOP("Translate",
                          "Code 3 of 9 is a numerical coding standard consisting of numbers 0 to 9, uppercase letters "
                          "A to Z, and some special characters such as spaces, minus signs, and periods")},
    {9, QT_TRANSLATE_NOOP("Translate",
                          "Extended Code 3 of 9 is an extended version of Code 3 of 9 coding standard, which can "
                          "encode more character sets, including all ASCII characters (except Control character)")},
    {13, QT_TRANSLATE_NOOP(
             "Translate",
             "EAN-8 encoding standard is a dual density barcode composed of numbers 0 to 9. Its structure includes a "
             "2-digit country code, a 5-digit manufacturer code, and a 1-digit checksum. Checksum can be obtained by "
             "calculating the numerical characters in the encoding to check the accuracy of the encoding")},
    {16, kDescGs1_128},
    {18,
     QT_TRANSLATE_NOOP(
         "Translate", "Codabar is a linear barcode standard with relatively simple coding rules, which only include "
                      "numbers 0 to 9, characters $, -,:,/,., and+, as well as A~D with start always stop characters")},
    {20, kDescCode128},
    {23, QT_TRANSLATE_NOOP(
             "Translate",
             "Code 16K is a high-density linear barcode standard that can encode long data strings up to 128 ASCII "
             "characters. It is an extension of Code 128, with higher density and larger data capacity")},
    {24, QT_TRANSLATE_NOOP(
             "Translate",
             "Code 49 is a high-density two-dimensional barcode standard that can encode a large amount of data, up to "
             "8 character sets (including numbers, letters, symbols, and Chinese characters), and each character set "
             "can encode up to 126 characters. It is a matrix barcode composed of multiple rows and columns")},
    {25, QT_TRANSLATE_NOOP("Translate", "Code 93 is a high-density linear bar code standard, which can encode up to 47 "
                                        "characters, including numbers, letters, symbols and Control character. It is "
                                        "an extension of Code 39 with higher density and larger data capacity")},
    {34,
     QT_TRANSLATE_NOOP("Translate", "UPC-A barcode consists of 12 digits, of which the first 6 digits are manufacturer "
                                    "code, the last 5 digits are product code, and the last one is Check digit")},
    {37,
     QT_TRANSLATE_NOOP("Translate",
                       "UPC-E code is composed of 8 digits, of which the first digit is a digital system character, "
                       "the eighth digit is a check digit, and the middle six digits are compressed digits. There are "
                       "a total of 6 characters in the digital system, namely 0, 1, 2, 3, 4, and 7. Compressed numbers "
                       "can only be used for specific sequences of numbers and cannot be generated arbitrarily")},
    {55, QT_TRANSLATE_NOOP(
             "Translate",
             "PDF417 is a high-capacity two-dimensional barcode symbol system that can store a large amount of data, "
             "including text, numbers, images, and binary data, and can contain multiple lines of data")},
    {57,
     QT_TRANSLATE_NOOP(
         "Translate",
         "MaxiCode is characterized by high density, fast scanning, and fault tolerance. It is a circular pattern, "
         "composed of multiple rings and sectors, which contains the encoding area for storing and transmitting data")},
    {58, QT_TRANSLATE_NOOP("Translate", "QR code is a two-dimensional code symbol system that can store various types "
                                        "of information such as numbers, letters, text, URLs, images, etc")},
    {60, kDescCode128},
    {71,
     QT_TRANSLATE_NOOP("Translate", "Data Matrix is a two-dimensional matrix barcode symbol system that can encode a "
                                    "large amount of data, including numbers, letters, symbols, and binary data")},
    {72, QT_TRANSLATE_NOOP("Translate", "EAN-14 can encode 14 digits, including information such as the production "
                                        "date, batch number, and serial number of the product")},
    {84,
     QT_TRANSLATE_NOOP("Translate", "The encoding length of MicroPDF417 barcode is variable and can encode different "
                                    "types of data, including numbers, letters, symbols, and binary data")},
    {89,
     QT_TRANSLATE_NOOP("Translate", "ITF-14 barcode, with a fixed length of 14 digits. The first digit is the "
                                    "manufacturer's code of the product, the middle digit is the identification code "
                                    "of the product, and the last digit is the packaging code of the product")},
    {92, QT_TRANSLATE_NOOP("Translate",
                           "Aztec barcode can encode a large amount of data, including text, numbers, links, images, "
                           "and other types of data. It is necessary to encode according to the specified encoding "
                           "rules to ensure that the generated barcode can be correctly recognized")},
    {97, QT_TRANSLATE_NOOP("Translate", "Micro QR is a variant of the QR code symbol system, which is a small, "
                                        "two-dimensional, matrix barcode symbol system")},
    {115, QT_TRANSLATE_NOOP("Translate", "DotCode has a variable encoding length and can encode different types of "
                                         "data, including numbers, letters, symbols, and binary data")},
    {116, QT_TRANSLATE_NOOP("Translate", "The encoding length of Hanxin Code is variable and can encode different "
                                         "types of data, including numbers, letters, symbols, and binary data")},
    {131, QT_TRANSLATE_NOOP("Translate", "GS1-128 is a barcode symbol system, also known as EAN-128, UCC-128, SSCC-18, "
                                         "consisting of an application identifier (AI) and its corresponding data")},
    {142, QT_TRANSLATE_NOOP("Translate", "Grid Matrix is a two-dimensional, variable-size square matrix symbology that "
                                         "is designed specifically to encode Chinese characters")},
    {150, kDescCode128},
    {151, kDescCode128},
    {152, kDescGs1_128},
    {153, kDescGs1_128},
    {154, kDescGs1_128},
};

} // namespace

// The functions from here to textYes hand a literal straight to tr(), which lets lupdate collect
// the text without a separate mark. The translation is looked up on every call, so the result
// follows the language in use at that moment.
QString Translate::textAsk()
{
    return tr("Ask");
}
// Also the answer of ctrlActionName for action 0, so a new wording appears in both places.
QString Translate::textCancel()
{
    return tr("Cancel");
}
// Also serves as the name of a port that is not assigned: inputPortName and outputPortName return
// it for negative numbers.
QString Translate::textClose()
{
    return tr("Close");
}
QString Translate::textConfirm()
{
    return tr("Confirm");
}
QString Translate::textContinue()
{
    return tr("Continue");
}
QString Translate::textHint()
{
    return tr("Hint");
}
QString Translate::textInvalid()
{
    return tr("Invalid");
}
QString Translate::textNext()
{
    return tr("Next");
}
QString Translate::textNo()
{
    return tr("No");
}
QString Translate::textOpen()
{
    return tr("Open");
}
// A general message without a code. sdkErrorText is the one that adds the number of the failure.
QString Translate::textOperationFailed()
{
    return tr("Operation failed");
}
// Also returned by fpgaUpgradeErrorText for code 0, so the wording has to suit an upgrade as well.
QString Translate::textOperationSucceeded()
{
    return tr("Operation succeeded");
}
QString Translate::textPrevious()
{
    return tr("Previous");
}
QString Translate::textProcessingSuspended()
{
    return tr("Processing is suspended, Do you want to continue processing?");
}
QString Translate::textQuestion()
{
    return tr("Question");
}
// Shares its source text with node edit 2 in kNodeEdits, and therefore its translation too.
QString Translate::textRemove()
{
    return tr("Remove");
}
QString Translate::textTip()
{
    return tr("Tip");
}
// The limit of 30M is only words here, and nothing in this function measures a file. The code that
// applies the limit and this text, with its translations, have to be changed together.
QString Translate::textVectorFileTooLarge()
{
    return tr("The vector image file is larger than 30M and does not support import");
}
QString Translate::textWarning()
{
    return tr("Warning");
}
QString Translate::textYes()
{
    return tr("Yes");
}

// Builds a file dialog filter such as "File(*.orzr)". The extension comes from the edition's
// configuration, with "orzr" as the default, and is expected without a dot because the pattern
// already supplies "*.".
QString Translate::documentFileFilter()
{
    const QString extension
        = ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("DocExtensionName"), QStringLiteral("orzr"));
    // Both values are passed in one arg() call, which fills the places in a single pass. A percent
    // sign with a digit in the translated word is therefore not mistaken for a place to fill, as
    // it could be with two chained calls.
    return QStringLiteral("%1(*.%2)").arg(tr("File"), extension);
}

// The code itself serves as the name: "tr_en" comes back as "tr_en", without a table or a
// translation.
QString Translate::languageName(const QString& languageCode)
{
    return languageCode;
}

// Translates three fixed account names and passes any other name through as it was entered.
QString Translate::userRoleName(const QString& userName)
{
    // The comparison is exact and case-sensitive, so "admin" is treated as an ordinary user name
    // and comes back unchanged. These literals are identifiers and must stay untranslated; only
    // the returned texts go through tr().
    if (userName == QLatin1String("Admin"))
        return tr("Administrator");
    if (userName == QLatin1String("Operator"))
        return tr("Operator");
    // "Default" is shown as the state of nobody being signed in, not as a user called Default.
    if (userName == QLatin1String("Default"))
        return tr("Not Logged In");
    return userName;
}

// Port numbers count from 0, so 0 gives "IN0" and only negative values mean no port. There is no
// upper limit: a number beyond the board's ports is formatted like any other. The prefix is the
// same in every language.
QString Translate::inputPortName(int port)
{
    return port < 0 ? textClose() : QStringLiteral("IN%1").arg(port);
}

// The counterpart for outputs, with the same rule for negative numbers: -1 gives the text of
// textClose, 3 gives "OUT3".
QString Translate::outputPortName(int port)
{
    return port < 0 ? textClose() : QStringLiteral("OUT%1").arg(port);
}

// An empty result means that there is no fault, so a caller can test the string itself. The three
// messages tell the user that the axis has not moved, so they suit a check made before the motion
// starts.
QString Translate::axisPulseFaultText(AxisPulseFault fault)
{
    // There is no default label, which lets compilers that check enum switches warn when a new
    // fault is added without a message. A value outside the enumerators falls through to the empty
    // string at the end.
    switch (fault) {
    case AxisPulseFault::None:
        break;
    case AxisPulseFault::PulsesPerTurn:
        // These texts belong to the translation context "AxisTurnDialog", not to "Translate". tr()
        // would search the wrong context, find nothing and show the source text, so translate() is
        // called with the context spelled out.
        return QCoreApplication::translate("AxisTurnDialog", "轴的每圈脉冲数必须大于0，未移动。");
    case AxisPulseFault::DistancePerTurn:
        return QCoreApplication::translate("AxisTurnDialog", "轴的每圈距离必须大于0，未移动。");
    case AxisPulseFault::Range:
        return QCoreApplication::translate("AxisTurnDialog", "移动距离换算出的脉冲数超出范围，未移动。");
    }
    return QString();
}

// Joins the text of a known code with the code itself: 0x3 gives "User cancel[Error 0x3]". An
// unknown code has no text in front, and neither has 0, which has no row: the result is "[Error
// 0x0]". The function does not treat 0 as success, so callers test for that before asking.
QString Translate::sdkErrorText(int code)
{
    QString text;
    if (const char* source = findText(kSdkErrors, code)) {
        // An edition may word its door warning itself; the text it gives is translated like any other.
        if (code == kDoorOpenCode) {
            // The built-in source text is handed over as the default, so an edition without an
            // entry of its own still gets the usual warning. fromUtf8 matches the encoding that
            // tr() expects for its source text.
            const QString doorWarning = ostrivane::OEMCfg_GetString(
                QStringLiteral("UI"), QStringLiteral("EDoorPortWarn"), QString::fromUtf8(source));
            // A text from the configuration is unknown to lupdate, so it is translated only when
            // the loaded translations hold exactly the same wording; otherwise it appears as
            // configured. The temporary byte array lives until the end of this statement, which
            // keeps the pointer valid for the whole tr() call.
            text = tr(doorWarning.toUtf8().constData());
        } else {
            text = tr(source);
        }
    }
    // Qt writes a negative number in hexadecimal as its 64-bit two's complement; show a minus sign and
    // the magnitude instead.
    const qint64 value = code;
    // The value was widened to 64 bits first, so that the negation cannot overflow: the smallest
    // int, -2147483648, becomes 2147483648 and prints as "-80000000". For -1 the final text ends
    // in "[Error 0x-1]".
    const QString hex = value < 0 ? QLatin1Char('-') + QString::number(-value, 16) : QString::number(value, 16);
    return text + QStringLiteral("[Error 0x%1]").arg(hex);
}

// An id without a row gives "Act" followed by the id in decimal, so an unnamed command still shows
// which one it is. shortcutName depends on this as well for rows that borrow a command's name.
QString Translate::actionName(int commandId)
{
    return textOr(kActionNames, commandId, "Act%1");
}

// Runs its own loop because findText works on KeyText rows, while these rows have a third field
// that decides where the name comes from.
QString Translate::shortcutName(int shortcutId)
{
    for (const ShortcutRow& row : kShortcutNames) {
        // A row without a text goes through actionName, so the shortcut and its command always
        // carry the same name. For KeyCopy this leads to the row of A::Copy and the text "Copy".
        if (idOf(row.id) == shortcutId)
            return row.text ? tr(row.text) : actionName(idOf(row.commandId));
    }
    // The fallback prints the id in decimal, although the ids are usually written in hexadecimal:
    // 0x1001 would read "Shortkey4097".
    return QStringLiteral("Shortkey%1").arg(shortcutId);
}

// An unknown state gives an empty string and not a number, unlike the lookups based on textOr. A
// caller that displays the result must be prepared for an empty text.
QString Translate::markStateText(int state)
{
    const char* text = findText(kMarkStates, state);
    return text ? tr(text) : QString();
}

// The parameter has 8 bits, so a larger integer is cut down before the lookup: 257 arrives as 1
// and is named "Circle". Callers have to check the range themselves if their value is wider.
QString Translate::shapeTypeName(quint8 type)
{
    return textOr(kShapeTypes, type, "[ShapeType] %1");
}

QString Translate::fpgaUpgradeErrorText(quint8 code)
{
    // Handled before the lookup because the table starts at 1. Without this test a successful
    // upgrade would be reported as "[upgrade fpga err] 0".
    if (code == 0)
        return textOperationSucceeded();
    return textOr(kFpgaUpgradeErrors, code, "[upgrade fpga err] %1");
}

// The fallback keeps the number visible, which helps when a document holds a source type that has
// no name in the table.
QString Translate::dataSourceTypeName(quint8 type)
{
    return textOr(kDataSourceTypes, type, "Variant-%1");
}

// Expects one operation, not a set of them. To name several, a caller has to ask for each bit
// separately and keep in mind that 68 is a value with its own row.
QString Translate::nodeEditName(int operation)
{
    return textOr(kNodeEdits, operation, "NodeEdit-%1");
}

QString Translate::ctrlActionName(int action)
{
    // Action 0 has no row in kCtrlActions; it borrows the general "Cancel" so that the word is
    // maintained in one place.
    if (action == 0)
        return textCancel();
    // As with the node edits, the keys are single bits from 1 to 32, and a sum such as 3 ends in
    // the fallback "[Ctrl Act] 3".
    return textOr(kCtrlActions, action, "[Ctrl Act] %1");
}

// Modes 0 to 8 have names; 9 would give "Mbar mode9". The number follows the word without a space,
// as the format has none.
QString Translate::mbarModeName(quint8 mode)
{
    return textOr(kMbarModes, mode, "Mbar mode%1");
}

// Kind 0 is a valid font type ("TrueType Font"), so 0 cannot be used by callers to mean that no
// font is set.
QString Translate::fontTypeName(quint8 kind)
{
    return textOr(kFontTypes, kind, "Font-%1");
}

// Gives a message for every role: numbers outside 0 to 4, negative ones included, receive the
// general text. The result is therefore not a test for whether a conflict exists; that has to be
// known before the call.
QString Translate::inputPortConflictText(int role)
{
    const char* text = findText(kInputPortConflicts, role);
    // One tr() call serves both cases, since the general text is a marked source text just like
    // the rows.
    return tr(text ? text : kOtherInputPortConflict);
}

// Also has a message for every role, with rows for 0 to 8. It differs from the input side in its
// last step, where the general text bypasses the translator.
QString Translate::outputPortConflictText(int role)
{
    if (const char* text = findText(kOutputPortConflicts, role))
        return tr(text);
    // The literal holds Chinese characters in several bytes each, so it has to be decoded as
    // UTF-8; fromLatin1 would turn every byte into a character of its own.
    return QString::fromUtf8(kOtherOutputPortConflict);
}

// Indexes the array directly, since the axes are numbered from 0 without gaps: 0 is "X" and 7 is
// "V".
QString Translate::axisName(int axis)
{
    // Derived from the array, which has 8 entries, so another letter added there extends the
    // accepted range by itself.
    constexpr int count = static_cast<int>(sizeof(kAxisNames) / sizeof(kAxisNames[0]));
    // Both ends are checked before the array is touched. Numbers outside, such as 8 or -1, are
    // returned as digits.
    if (axis >= 0 && axis < count)
        return QString::fromLatin1(kAxisNames[axis]);
    return QString::number(axis);
}

QString Translate::directionName(bool forward)
{
    // Both words stand as literals inside their own tr() call so that lupdate finds them; choosing
    // the word first and translating a variable would hide them from it.
    return forward ? tr("Forward") : tr("Reverse");
}

// Names positions 0 to 6. The fallback for others, such as "[Galvo goto] 7", is not translated,
// like the other fallback formats.
QString Translate::galvoGotoName(int position)
{
    return textOr(kGalvoGotos, position, "[Galvo goto] %1");
}

// Any number other than 0, 1 or 2 is reported as "Undefined:" followed by the number.
QString Translate::laserLeakName(int kind)
{
    return textOr(kLaserLeaks, kind, "Undefined:%1");
}

// Takes a full int, so large or negative type numbers reach the fallback unchanged instead of
// being cut to 8 bits.
QString Translate::laserTypeName(int laserType)
{
    return textOr(kLaserTypes, laserType, "[Laser]%1");
}

// Expects the bit of one tool bar, not its position: the third tool bar in the table is asked for
// with 4, not with 3.
QString Translate::toolBarName(int bit)
{
    return textOr(kToolBars, bit, "View%1");
}

// Types 0 to 2 have names; 3 gives "[WobbleType] 3".
QString Translate::wobbleTypeName(int type)
{
    return textOr(kWobbleTypes, type, "[WobbleType] %1");
}

// The caller supplies the name for a type without a row, for example 5, and gets it back
// unchanged. The table's own names are ASCII and go out without translation, so they look the same
// in every language.
QString Translate::barcodeTypeName(int type, const QString& fallbackName)
{
    const char* name = findText(kBarcodeNames, type);
    return name ? QString::fromLatin1(name) : fallbackName;
}

// An empty path means that there is no example picture for the type, so callers check for that
// before loading anything. Several types share one picture: 16, 152, 153 and 154 use the same
// file, and so do 3 and 7.
QString Translate::barcodeImagePath(int type)
{
    const char* file = findText(kBarcodeImages, type);
    if (!file)
        return QString();
    // The table holds bare file names; the folder is added here and the theme supplies the rest of
    // the path. A name in the table has to match the file in the theme letter for letter, spaces
    // included. Whether the file exists is not checked in this function.
    return ostrivane::Theme_ImagePath(QStringLiteral("bars/") + QString::fromLatin1(file));
}

// Returns an empty string for a type without a description, even when the type has a name or a
// picture. A view that shows all three has to treat each of them as optional.
QString Translate::barcodeDescription(int type)
{
    const char* text = findText(kBarcodeDescriptions, type);
    return text ? tr(text) : QString();
}
