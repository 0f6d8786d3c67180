#pragma once

// The command ids of menus, tool bars and shortcuts. Every command action carries its id as its
// value, the shortcut table stores the shortcut ids in shortkey.cfg, and the document tabs
// dispatch on both: the numbers are fixed, only their names live here. The enum is known to the
// meta-object system, so a test that compares ids prints the name of the command.

#include <QObject>

namespace MainActions {
Q_NAMESPACE

enum class MainActionId : int {
    None = 0,

    // Files and the program (1 to 11)
    NewFile = 1,
    OpenFile = 2,
    SaveFile = 3,
    SaveFileAs = 4,
    FileManage = 5,
    CloseFile = 6,
    RecentlyUsed = 7,
    Print = 8,
    DataSource = 9,
    SystemReboot = 10,
    PowerOff = 11,

    // Clipboard and history
    Cut = 12,
    Copy = 13,
    Paste = 14,
    Redo = 15,
    Undo = 16,

    // Structure and display of the selection; "Combine" groups and "Group" combines, as these
    // two commands always have.
    Combine = 17,
    Split = 18,
    Group = 19,
    UnGroup = 20,
    Fill = 21,
    Sort = 22,
    Show = 23,
    Hide = 24,

    // Conversions
    ConvertToBezier = 25,
    ConvertToDashedLine = 26,
    SplitText = 27,
    Offset = 28,
    Array = 29,
    ArrayOff = 30,
    Transform = 31,
    Model = 32,
    Trim = 33,
    RemoveIntersections = 34,
    AutoConnect = 35,

    // Variable data
    SerialNumberIncrease = 36,
    SerialNumberDecrease = 37,
    SerialNumberReset = 38,
    SqlDataReset = 39,
    ChangeText = 40,

    // Selection and flags
    SelectAll = 41,
    ReverseSelection = 42,
    RemoveSelection = 43,
    SelectByPen = 44,
    LockSelection = 45,
    UnlockSelection = 46,
    UnlockAll = 47,
    MoveToOrigin = 48,
    HorizontalMirror = 49,
    VerticalMirror = 50,
    ShowPaths = 51,

    // View
    ZoomIn = 52,
    ZoomOut = 53,
    ViewWorkspace = 54,
    ViewSelection = 55,
    ViewAll = 56,

    // Alignment and distribution
    AlignLeft = 57,
    AlignRight = 58,
    AlignTop = 59,
    AlignBottom = 60,
    AlignCenter = 61,
    DistributeVertically = 62,
    DistributeHorizontally = 63,
    AlignVerticalCenters = 64,
    AlignHorizontalCenters = 65,

    // Order sweeps
    ArrangeBottomLeftUpwards = 66,
    ArrangeTopRightDownwards = 67,
    ArrangeTopRightLeftwards = 68,
    ArrangeBottomLeftRightwards = 69,

    // Special markings and device views (70 also opens the extension axes on the others road)
    RotationMotionTest = 70,
    RotationAngleMark = 71,
    RotationDivideMark = 72,
    RotationTextMark = 73,
    RingMark = 75,
    SuperRulerMark = 76,
    MultiFileMark = 77,
    ProjectMark = 78,
    TcpControlMark = 79,
    NinePointCorrection = 80,
    ShowGrid = 81,
    ShowRuler = 82,
    GridSnap = 83,
    IoState = 84,

    // Languages (85 to 92, in this order)
    LanguageChinese = 85,
    LanguageEnglish = 86,
    LanguageGerman = 87,
    LanguageFrench = 88,
    LanguageItalian = 89,
    LanguageSpanish = 90,
    LanguagePolish = 91,
    LanguageJapanese = 92,

    // Settings and device
    DeviceParametersSet1 = 93,
    DeviceParametersSet0 = 94,
    MaterialParameters = 95,
    DeviceArea = 96,
    DeviceLaser = 97,
    DevicePort = 98,
    DeviceIndicatorLight = 99,
    AdminLogin = 100,
    DeviceOther = 102,
    RestoreFactorySettings = 103,

    // Edits of the top edit tool bar
    LockSize = 104,
    UnlockSize = 105,
    Intersect = 106,
    Union = 107,
    ExcludeTop = 108,
    ExcludeIntersection = 109,
    EnlargeSelection = 110,
    ShrinkSelection = 111,
    ContourOfTexts = 112,
    Unnamed113 = 113, // no name and no action of the main window; only its enable rule is kept
    RectangularArray = 119,
    CircularArray = 120,
    MaterialTestArray = 121,

    // Main menu
    ShortcutKeys = 123,
    DeviceInfo = 124,
    About = 125,
    BackUpParameters = 126,
    SaveParameters = 127,
    ReadParameters = 128,
    ProgramSettings = 129,
    StatusStrip = 130,

    // Shortcut ids: marking, preview and focus
    KeyMark = 0x1001,
    KeyPreview = 0x1002,
    KeyFocus = 0x1003,
    // ... the file commands
    KeyNewFile = 0x2001,
    KeyOpenFile = 0x2002,
    KeySaveFile = 0x2003,
    KeySaveFileAs = 0x2004,
    // ... and the edits of the selection
    KeyRemoveSelection = 0x3001,
    KeyMoveUp = 0x3002,
    KeyMoveDown = 0x3003,
    KeyMoveLeft = 0x3004,
    KeyMoveRight = 0x3005,
    KeyMoveUpCoarsely = 0x3006,
    KeyMoveDownCoarsely = 0x3007,
    KeyMoveLeftCoarsely = 0x3008,
    KeyMoveRightCoarsely = 0x3009,
    KeyMoveToOrigin = 0x300A,
    KeyRotateClockwise = 0x300B,
    KeyRotateAnticlockwise = 0x300C,
    KeyGroup = 0x300D,
    KeyUnGroup = 0x300E,
    KeyCombine = 0x300F,
    KeySplit = 0x3010,
    KeyFill = 0x3011,
    KeyTransform = 0x3012,
    KeyConvertToBezier = 0x3013,
    KeySelectAll = 0x3014,
    KeyReverseSelection = 0x3015,
    KeyCopy = 0x3016,
    KeyCut = 0x3017,
    KeyPaste = 0x3018,
    KeyUndo = 0x3019,
    KeyRedo = 0x301A,
    KeyScaleUp = 0x301B,
    KeyScaleDown = 0x301C,
    KeyDeviceParameters = 0x40001,
};
Q_ENUM_NS(MainActionId)

// The number the actions, the signals and the stored files carry.
constexpr int idOf(MainActionId id)
{
    return static_cast<int>(id);
}

} // namespace MainActions

using MainActions::idOf;
using MainActions::MainActionId;
