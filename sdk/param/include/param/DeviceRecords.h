#pragma once

// Device parameter records: lenses, laser sources, red light, IO ports, extension axes, pens and
// the two per-light-source parameter sets the parameter manager holds. Plain values, copied
// freely. Member names are the keys under which the device parameter JSON carries them.

#include "param/Geometry.h"

#include "utils/SdkError.h"

#include <QJsonObject>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// IO ports

// An input port setting.
struct GpiPar {
    bool bEnable = false;
    int32_t index = -1; // port number, -1 none
    bool bLevel = false; // active level
    int32_t fliterTime = 0; // filter time (key spelt as the controller names it)

    bool operator==(const GpiPar& o) const
    {
        return bEnable == o.bEnable && index == o.index && bLevel == o.bLevel && fliterTime == o.fliterTime;
    }
    bool operator!=(const GpiPar& o) const { return !(*this == o); }
};

// An output port setting.
struct GpoPar {
    bool bEnable = false;
    int32_t index = -1;
    bool bLevel = false; // not carried by the controller copy
    int32_t outTime = 0; // ms
    int32_t delayMode = 0;
    int32_t delayValue = 0;

    bool operator==(const GpoPar& o) const
    {
        return bEnable == o.bEnable && index == o.index && bLevel == o.bLevel && outTime == o.outTime
               && delayMode == o.delayMode && delayValue == o.delayValue;
    }
    bool operator!=(const GpoPar& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------------
// Lenses

// One calibration point: where it was set and where it really landed (mm).
struct CalData {
    float xT = 0.0f, yT = 0.0f, xA = 0.0f, yA = 0.0f;

    bool operator==(const CalData& o) const { return xT == o.xT && yT == o.yT && xA == o.xA && yA == o.yA; }
    bool operator!=(const CalData& o) const { return !(*this == o); }
};

// The nine-point correction block; by default the ideal 3 x 3 grid, each point where it was set.
struct CalDataPt9 {
    CalData pt[9];

    CalDataPt9();
    bool operator==(const CalDataPt9& o) const;
    bool operator!=(const CalDataPt9& o) const { return !(*this == o); }
};

// One n x n grid of measured points; flag 0 marks an entry to ignore.
struct StackData {
    int n = 0;
    int flag = 1;
    std::vector<CalData> points;

    bool operator==(const StackData& o) const { return n == o.n && flag == o.flag && points == o.points; }
    bool operator!=(const StackData& o) const { return !(*this == o); }
};

// Distortion correction of a lens: scale in percent, the other factors neutral at 1.
struct GalvoBox {
    double scaleX = 100.0, scaleY = 100.0;
    double bucketX = 1.0, bucketY = 1.0;
    double prrlX = 1.0, prrlY = 1.0;
    double trapeX = 1.0, trapeY = 1.0;

    bool operator==(const GalvoBox& o) const;
    bool operator!=(const GalvoBox& o) const { return !(*this == o); }
};

// One field lens.
struct GalvoParam {
    double galvoSize = 120.0;
    double workSizeW = 120.0, workSizeH = 120.0;
    int nResolution = 65536;
    int nMdR = 0;
    double fRR = 0.0;
    double offsetX = 0.0, offsetY = 0.0;
    float rotateAngle = 0.0f;
    double rotateCenterX = 0.0, rotateCenterY = 0.0;
    bool bXYFlip = false, bXInvert = false, bYInvert = false;
    int32_t nXYFlip = 0, nXInvert = 0, nYInvert = 0; // integer copies of the three flags
    GalvoBox boxCorPar;
    bool bUseCorFile = false;
    std::string szCorFile; // UTF-8 path of the correction file
    CalDataPt9 calPt9;
    std::vector<StackData> stackDataList;

    bool operator==(const GalvoParam& o) const;
    bool operator!=(const GalvoParam& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------------
// Laser source

constexpr int kLaserMapPoints = 11; // map point i: input step i (0 %, 10 %, ... 100 % or 0 A ... 10 A)

struct LaserCheckPar {
    bool bEnable = false;
    uint8_t pinState[6] = {0, 0, 0, 0, 0, 0};

    bool operator==(const LaserCheckPar& o) const;
    bool operator!=(const LaserCheckPar& o) const { return !(*this == o); }
};

struct Co2LaserPar {
    bool pwmEnable = false;
    bool preionEnable = false;
    int32_t preionPw = 0;
    float preionFreq = 0.0f;
    bool fpsEnable = false;
    float fpsStartPower = 0.0f;
    float fpsPowerStep = 0.0f;
    float powerMap[kLaserMapPoints];
    bool daEnable = false;
    float daPowerMap[kLaserMapPoints];
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;

    Co2LaserPar();
    bool operator==(const Co2LaserPar& o) const;
    bool operator!=(const Co2LaserPar& o) const { return !(*this == o); }
};

struct YagLaserPar {
    bool pwmEnable = false;
    bool pwmPulseInverse = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;
    int32_t fpsTime = 0;
    bool daEnable = false;
    float daCurrentMap[kLaserMapPoints];
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;

    YagLaserPar();
    bool operator==(const YagLaserPar& o) const;
    bool operator!=(const YagLaserPar& o) const { return !(*this == o); }
};

struct UvLaserPar {
    bool pwmEnable = false;
    bool pwmPulseInverse = false;
    bool powerEnable = false;
    bool fpsEnable = false;
    bool fpsEndOpenPwm = false;
    int32_t fpsTime = 0;
    bool daEnable = false;
    float daCurrentMap[kLaserMapPoints];
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;

    UvLaserPar();
    bool operator==(const UvLaserPar& o) const;
    bool operator!=(const UvLaserPar& o) const { return !(*this == o); }
};

struct FiberLaserPar {
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;
    float powerMap[kLaserMapPoints];

    FiberLaserPar();
    bool operator==(const FiberLaserPar& o) const;
    bool operator!=(const FiberLaserPar& o) const { return !(*this == o); }
};

struct MopaLaserPar {
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;
    float powerMap[kLaserMapPoints];

    MopaLaserPar();
    bool operator==(const MopaLaserPar& o) const;
    bool operator!=(const MopaLaserPar& o) const { return !(*this == o); }
};

struct QcwLaserPar {
    bool pwmEnable = false;
    bool daEnable = false;
    float daPowerMap[kLaserMapPoints];
    float daDelay = 0.0f;
    int32_t daLeakType = 0;
    int32_t leakType = 0, moOnTime = 0, moOffTime = 0;

    QcwLaserPar();
    bool operator==(const QcwLaserPar& o) const;
    bool operator!=(const QcwLaserPar& o) const { return !(*this == o); }
};

// The laser part of a set: the source type and the settings of every kind of source.
struct LaserParam {
    int32_t Street = 0; // 0 CO2, 1 YAG, 2 fiber, 3 MOPA, 4 UV, 6 QCW
    LaserCheckPar checkPar;
    Co2LaserPar co2Par;
    YagLaserPar yagPar;
    UvLaserPar uvPar;
    FiberLaserPar fiberPar;
    MopaLaserPar mopaPar;
    QcwLaserPar qcwPar;

    bool operator==(const LaserParam& o) const;
    bool operator!=(const LaserParam& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------------
// Red aiming light

struct RedLightPar {
    int32_t outlineType = 0; // 0 bounding rectangle, 1 contour
    float speed = 1000.0f; // mm/s
    bool bInnerSrc = false;
    double focusOffsetX = 0.0, focusOffsetY = 0.0;
    double offsetX = 0.0, offsetY = 0.0;
    double scaleX = 1.0, scaleY = 1.0;

    bool operator==(const RedLightPar& o) const;
    bool operator!=(const RedLightPar& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------------
// Extension axes

// The settings of one axis motor.
struct ExtAxisSet {
    int32_t axisId = 0;
    bool axisEnable = false;
    bool bRevRot = false;
    bool bRotAxis = false;
    int32_t pitchPulse = 3200; // pulses per revolution
    float screwPitch = 10.0f; // mm per revolution
    float maxRunS = 320.0f, maxStartS = 100.0f, maxAccS = 255.0f;
    bool zEnable = false, zRevert = false;
    int32_t zSignal = 0;
    float zStartS = 0.0f, zRunS = 0.0f, zAcc = 0.0f, zOffset = 0.0f, zPreciseRunS = 0.0f;
    int32_t zOrder = 0;
    int32_t zTimeout = 10; // s
    bool lEnable = false;
    float lLeftP = 0.0f, lRightP = 1000.0f;
    int32_t signalVT = 0, leftLVT = 0, rightLVT = 0;
    float gearRatio = 1.0f, gapCompensate = 0.0f;

    // The factory settings of a rotary mode's axis (axis 0, enabled, the mode's direction and
    // pitch); the Z signal, order and precise speed and the limit levels stay.
    void resetFactory(bool revRot, int pitchPulse, float screwPitch);
    bool operator==(const ExtAxisSet& o) const;
    bool operator!=(const ExtAxisSet& o) const { return !(*this == o); }
};

struct ExtAxisPar {
    int32_t mvMode = 0;
    ExtAxisSet axset;
    float startS = 10.0f, runS = 10.0f, accS = 10.0f;
    bool bPreciseZ = false;

    int id() const { return axset.axisId; }

    bool operator==(const ExtAxisPar& o) const;
    bool operator!=(const ExtAxisPar& o) const { return !(*this == o); }
};

// Pulse widths of an axis driver (µs); the spellings are those of the stored keys.
struct ExtAxisDriverPar {
    float fVoltateCycle = 500.0f;
    float fValtateStartPulse = 300.0f;
    float fValtateRunPulse = 300.0f;
    float fValtateStandbyPulse = 300.0f;

    bool operator==(const ExtAxisDriverPar& o) const;
    bool operator!=(const ExtAxisDriverPar& o) const { return !(*this == o); }
};

// Extension parameters that a marking run can carry (rotary move, rotary split).
class ExtParam {
public:
    enum Kind { KindNone = 0, KindRotMove = 1, KindRotDiv = 2 };

    virtual ~ExtParam() = default;
    virtual int extKind() const = 0;
    virtual std::unique_ptr<ExtParam> clone() const = 0;

protected:
    ExtParam() = default;
    ExtParam(const ExtParam&) = default;
    ExtParam& operator=(const ExtParam&) = default;
};

// Holds a copy of one extension record and which axis group it drives.
class ExtParamProxy {
public:
    ExtParamProxy() = default;
    ExtParamProxy(const ExtParamProxy& o);
    ExtParamProxy& operator=(const ExtParamProxy& o);
    ExtParamProxy(ExtParamProxy&&) noexcept = default;
    ExtParamProxy& operator=(ExtParamProxy&&) noexcept = default;

    void setExtParam(const ExtParam& p) { m_param = p.clone(); }
    void clear() { m_param.reset(); }
    const ExtParam* get() const { return m_param.get(); }
    void setAxisKind(int kind) { m_axisKind = kind; }
    int axisKind() const { return m_axisKind; } // 0 expansion, 1 roller, 2 clamp

private:
    std::unique_ptr<ExtParam> m_param;
    int m_axisKind = 0;
};

// Motion of a rotary group (whirl / carriage expansion, roller, clamp).
struct ZurRotMoveCtrlData : ExtParam {
    int32_t axisId = 0;
    int32_t nProjectType = 0; // 0 swing sideways, 1 upright
    float fAccSpeed = 0.0f;
    float fSpeedMotor = 0.0f;
    float fAccSpeedMotor = 0.0f;
    float fSpeedScan = 0.0f;
    float fAccSpeedScan = 0.0f;
    float fSamePosFilter = 0.0f;
    float fSharpArcFilter = 0.0f;
    float fSpeedStep = 0.0f;
    bool bChangePower = false;
    bool bMarkToZero = false;
    bool bRedMarkToZero = false;
    bool bExtFlag = false; // cleared by the expansion mode
    bool bToZero = false;
    float workAreaWidth_WhirlHit = 350.0f;

    int extKind() const override { return KindRotMove; }
    std::unique_ptr<ExtParam> clone() const override { return std::make_unique<ZurRotMoveCtrlData>(*this); }

    bool operator==(const ZurRotMoveCtrlData& o) const;
    bool operator!=(const ZurRotMoveCtrlData& o) const { return !(*this == o); }
};
using AxRotMoveCtrlData = ZurRotMoveCtrlData;

// Rotary split marking: the work is turned step by step and marked strip by strip.
struct ZurRotDivCtrlData : ExtParam {
    int32_t splitDirection = 0;
    float splitStep = 0.0f;
    float workDiameter = 0.0f;
    bool markByLines = false;
    std::vector<float> segmentWidths;
    bool returnAfterMark = false;
    bool returnAfterRedLight = false;
    int32_t markCount = 1;
    bool continuousMark = false;
    bool selectionOnly = false;
    bool startInputEnabled = false;
    float moveStep = 0.0f;
    GpiPar startInput;
    int32_t axisIndex = 0; // 0 roller, 1 clamp

    int extKind() const override { return KindRotDiv; }
    std::unique_ptr<ExtParam> clone() const override { return std::make_unique<ZurRotDivCtrlData>(*this); }

    bool operator==(const ZurRotDivCtrlData& o) const;
    bool operator!=(const ZurRotDivCtrlData& o) const { return !(*this == o); }
};

// The extension-marker record of a parameter set; a new record carries the factory values of
// the rotary, roller and clamp groups.
struct ZurExtMarkerParam {
    ZurRotMoveCtrlData rotMovePar, rollerPar, clampPar;
    ExtAxisPar rotMoveParExt, rollerParExt, clampParExt, axisZParExt;
    ExtAxisDriverPar rotMoveDriverPar, rollerDriverPar, clampDriverPar, axisZDriverPar;
    ZurRotDivCtrlData rotDivPar;

    ZurExtMarkerParam();
    // Puts the factory values into the rotary, roller and clamp groups and their axes; the axis
    // ids of the motion records, their zero-return flags, the Z-axis group and the drivers stay.
    void resetFactoryGroups();
    bool operator==(const ZurExtMarkerParam& o) const;
    bool operator!=(const ZurExtMarkerParam& o) const { return !(*this == o); }
};

struct AxisTestPar {
    bool enabled = false;
    uint8_t unit = 0; // 0 mm, 1 pulse, 2 angle
    double distance = 0.0;
    bool reverse = false;
    int32_t reserved1 = 0;
    int32_t reserved2 = 1;
    bool reserved3 = false;

    bool operator==(const AxisTestPar& o) const;
    bool operator!=(const AxisTestPar& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------------------------
// Pens

constexpr int kPenNameBytes = 32; // UTF-8, at most 31 bytes and the terminator
constexpr int kPenCount = 32;

struct ZurPenParam {
    int32_t penId = 0;
    char penName[kPenNameBytes] = "Default";
    bool bEnable = true;
    int32_t markCount = 1;
    float runSpeed = 2000.0f; // mm/s
    int32_t laserPower = 60; // %
    int32_t effectWaitTime = 20; // ms, after a pen change
    float current = 1.0f; // A
    float laserFreq = 30.0f; // kHz
    float pulseWidth = 25.0f; // µs
    int32_t mopaPulse = 10; // ns
    int32_t openDelay = 0; // µs
    int32_t shutDelay = 100;
    int32_t endDelay = 50;
    int32_t cornerDelay = 80;
    bool bChangeCornerDelay = true;
    int32_t pointTime = 100; // µs per dot
    int32_t openBehind = 0;
    float jumpSpeed = 4000.0f; // mm/s
    int32_t jumpMinDelay = 100; // µs
    int32_t jumpMaxDelay = 500;
    float jumpMaxDist = 20.0f; // mm
    int32_t LightId = 1; // 1 red light source (set 0), 0 blue (set 1)
    int32_t SpeedPer = 20; // axis speed, 1..100
    bool bVectorDot = false;
    int32_t pointPulses = 1;
    bool bJitter = false;
    float jitterDiameter = 0.5f;
    float jitterSpace = 0.1f;

    std::string name() const { return penName; }
    // Stores at most 31 bytes of the UTF-8 text, never splitting a character.
    void setName(const std::string& utf8);

    bool operator==(const ZurPenParam& o) const;
    bool operator!=(const ZurPenParam& o) const { return !(*this == o); }
};

// A pen table indexed by pen id.
struct ZurPenArray : std::vector<ZurPenParam> {
    explicit ZurPenArray(int count = kPenCount);
};

// ---------------------------------------------------------------------------------------------
// Marking control and system records

struct ZurMarkCtrlData {
    int32_t mode = 1; // 1 plane, 2 red-light trace of a figure, 11 rotary split, 16 axis
    bool flag = false;
    int32_t count = 1;
    bool continuous = false;
    bool selectionOnly = false;
    bool redLight = false;
    ExtParamProxy extParam;

    bool operator==(const ZurMarkCtrlData& o) const;
    bool operator!=(const ZurMarkCtrlData& o) const { return !(*this == o); }
};

struct ZurSysParam {
    uint8_t smoothLevel = 2; // 0..4
    uint8_t reserved[15] = {};

    bool operator==(const ZurSysParam& o) const;
    bool operator!=(const ZurSysParam& o) const { return !(*this == o); }
};

// Result of a simulated run.
struct MarkStateData {
    uint64_t simTime = 0; // µs of one part
    uint64_t vectorCount = 0; // jump and mark vectors of one part
};

// ---------------------------------------------------------------------------------------------
// Laser parameter sets

constexpr int kStopMarkInputs = 13;
constexpr int kExtAxisCount = 8;

// One named laser parameter set; "default" is the working set.
struct ZurLaserSet {
    std::string name = "default";

    LaserParam laserPar;
    bool pwe = false; // MOPA switch, kept beside the laser record

    GalvoParam galvoParam; // lens A
    GalvoParam galvo2Param; // lens B
    bool IsGALVO_B = false;
    double calMarkSize = 10.0;

    RedLightPar r_Red;

    float maxLineLength = 0.0f;
    float lightOffDistance = 0.0f;
    int32_t endPosMode = 0; // where the galvo parks after a figure run (0-6)
    PointF2d endPos;

    // Laser extension block (pulse-set flags of the pen window, PWM limits, feedback switches).
    bool co2Feedback = false;
    bool yagPulseSet = false;
    bool yagFeedback = false;
    float fiberMaxPwm = 1000.0f;
    float fiberMinPwm = 1.0f;
    int32_t fiberSourceType = 0;
    bool fiberPulseSet = false;
    bool fiberFeedback = false;
    float mopaMaxPwm = 1000.0f;
    float mopaMinPwm = 1.0f;
    bool mopaFeedback = false;
    bool uvPulseSet = false;
    bool uvFeedback = false;

    bool useDefaultParam = false;
    std::vector<ZurPenParam> penLibrary;

    // Basic IO.
    GpoPar EndGpo, ingGpo, LightGpo, RGpo;
    GpiPar Gpi;
    // Extended inputs.
    GpiPar doorGpi, pauseMarkGpi, startMarkGpi, startRedlightGpi, laserReadyGpi, fcousGpi, flameGpi, fcousFailGpi,
        autoFocusGpi, zUpGpi, zDownGpi;
    // Extended outputs.
    GpoPar stopMarkGpo, laserPowerGpo, laserReadyGpo, laserAlarmGpo, fcous1Gpo, buzzerGpo, laserSourceGpo,
        redLightGpo_a, redLightGpo_b;
    GpiPar stopMarkGpi[kStopMarkInputs];
    std::string stopMarkNames[kStopMarkInputs];

    bool oneKeyOperation = false;
    bool startPulseMode = false;
    bool hardwareTrigger = false;
    uint32_t gpiFilter[4] = {0, 0, 0, 0}; // enable, index, level, filter time
    bool ioMonitor = false;
    bool bAppInit = false;

    int32_t startMarkDelay = 0; // ms
    int32_t endMarkDelay = 0; // ms
    int32_t totalMarkTime = 0; // whole seconds
    int32_t totalPartCount = 0;
    bool stopAtTotalCount = false;
    bool powerOffProtect = false;

    int32_t MaxS = 5000; // galvo speed limits, mm/s
    int32_t MinS = 1;
    int32_t tempcount = 0;

    std::vector<ExtAxisPar> extAxes; // kExtAxisCount axes, ids 0..7
    AxisTestPar axisTest;

    // Accessories.
    bool bSafetyDoor = false;
    bool bWhirlHit = false;
    bool bRoller = false;
    bool bClamp = false;
    bool bAxisZ = false;
    bool bVision = false;
    bool bUseGalvoB = false;

    QJsonObject extra; // keys of the parameter file this version does not know, written back

    ZurLaserSet();

    // The lens in use (lens B when IsGALVO_B).
    const GalvoParam& currentLens() const { return IsGALVO_B ? galvo2Param : galvoParam; }
    GalvoParam& currentLens() { return IsGALVO_B ? galvo2Param : galvoParam; }

    bool operator==(const ZurLaserSet& o) const;
    bool operator!=(const ZurLaserSet& o) const { return !(*this == o); }
};

// Named laser sets; "default" is always there once asked for.
struct ZurLaserSetArray {
    std::vector<ZurLaserSet> sets;

    // The set of that name, created when missing.
    ZurLaserSet& getParam(const std::string& name);
    // The set of that name; a default record when missing.
    const ZurLaserSet& getParam(const std::string& name) const;
    // Replaces the set of the same name, or appends it.
    SdkError setParam(const ZurLaserSet& set);
    // kErrNoDefaultRemove for "default", kErrNotFound for an unknown name.
    SdkError removeParam(const std::string& name);
    bool hasParam(const std::string& name) const;
    std::vector<std::string> names() const;
};

// One light source's device parameters (0 the red, 1 the blue light source).
struct ZurParam : ZurLaserSetArray {
    ZurPenArray pens; // working pens
    ZurPenArray defaultPens; // pen 0 is the default pen
    ZurSysParam sysParam;
    int32_t sysExtraInt = 0;
    ZurMarkCtrlData markCtrl;
    ZurExtMarkerParam extMarkerPar;
    int32_t partTotal = 0;

    // Vision accessory.
    std::string visionRotate = "0";
    std::string cameraIndex = "0";
    std::string cameraResolution = "1920*1080";
    bool cameraLightOn = false;
    bool fanOn = false;
    int cameraLightLevel = 50;

    QJsonObject extra; // keys of the parameter file this version does not know, written back

    ZurParam(); // holds "default"

    ZurLaserSetArray& laserSets() { return *this; }
    const ZurLaserSetArray& laserSets() const { return *this; }

    bool operator==(const ZurParam& o) const;
    bool operator!=(const ZurParam& o) const { return !(*this == o); }
};
