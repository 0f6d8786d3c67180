#include "param/DeviceRecords.h"

#include "param/AxisPulses.h"
#include "param/ParamJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

template <typename T, size_t N> bool sameArray(const T (&a)[N], const T (&b)[N])
{
    return std::equal(a, a + N, b);
}

// Map point i of a fresh map is the input step itself: 0, 10, ... 100 percent.
void linearMap(float (&map)[kLaserMapPoints])
{
    for (int i = 0; i < kLaserMapPoints; ++i)
        map[i] = 10.0f * static_cast<float>(i);
}

// The factory values of one rotary group and its axis (the values a controller reset writes).
void factoryGroup(ZurRotMoveCtrlData& m, ExtAxisPar& a, int projectType, float speedMotor, float accMotor, bool toZero,
                  bool revRot, int pitchPulse, float screwPitch, float startS, float runS, float accS)
{
    m.nProjectType = projectType;
    m.fAccSpeed = 100000000.0f;
    m.fAccSpeedScan = 100000000.0f;
    m.fSpeedMotor = speedMotor;
    m.fAccSpeedMotor = accMotor;
    m.fSpeedScan = 5000.0f;
    m.fSamePosFilter = 0.01f;
    m.fSharpArcFilter = 0.0f;
    m.fSpeedStep = 10.0f;
    m.bChangePower = false;
    m.bToZero = toZero;

    a.axset.resetFactory(revRot, pitchPulse, screwPitch);
    a.startS = startS;
    a.runS = runS;
    a.accS = accS;
    a.bPreciseZ = true;
}

} // namespace

bool toAxisPulses(double count, int32_t& pulses)
{
    // -2^31 is left out, so that a count and its reverse both fit.
    if (!std::isfinite(count) || std::fabs(count) >= 2147483648.0)
        return false;
    pulses = static_cast<int32_t>(count);
    return true;
}

AxisPulseFault toAxisPulses(int32_t pitchPulse, double screwPitch, double distance, int unit, int32_t& pulses,
                            bool rounded)
{
    if (pitchPulse <= 0)
        return AxisPulseFault::PulsesPerTurn;
    if (!(screwPitch > 0.0) || !std::isfinite(screwPitch))
        return AxisPulseFault::DistancePerTurn;
    double count = distance;
    if (unit == 2)
        count = double(pitchPulse) * distance / 360.0;
    else if (unit != 1)
        count = double(pitchPulse) * distance / screwPitch;
    if (rounded)
        count = std::round(count);
    return toAxisPulses(count, pulses) ? AxisPulseFault::None : AxisPulseFault::Range;
}

void ExtAxisSet::resetFactory(bool revRot, int pitchPulse_, float screwPitch_)
{
    axisId = 0;
    axisEnable = true;
    bRevRot = revRot;
    bRotAxis = false;
    pitchPulse = pitchPulse_;
    screwPitch = screwPitch_;
    maxRunS = 320.0f;
    maxStartS = 100.0f;
    maxAccS = 255.0f;
    zEnable = false;
    zRevert = false;
    zStartS = 2.0f;
    zRunS = 10.0f;
    zAcc = 10.0f;
    zOffset = 0.0f;
    zTimeout = 10;
    lEnable = false;
    lLeftP = 0.0f;
    lRightP = 1000.0f;
    signalVT = 0;
    gearRatio = 1.0f;
    gapCompensate = 0.0f;
}

CalDataPt9::CalDataPt9()
{
    // The ideal 3 x 3 grid over the middle of a 120 mm field, row by row from the top left.
    constexpr float step = 40.0f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CalData& c = pt[row * 3 + col];
            c.xT = c.xA = (static_cast<float>(col) - 1.0f) * step;
            c.yT = c.yA = (1.0f - static_cast<float>(row)) * step;
        }
    }
}

bool CalDataPt9::operator==(const CalDataPt9& o) const
{
    return sameArray(pt, o.pt);
}

bool GalvoBox::operator==(const GalvoBox& o) const
{
    return scaleX == o.scaleX && scaleY == o.scaleY && bucketX == o.bucketX && bucketY == o.bucketY && prrlX == o.prrlX
           && prrlY == o.prrlY && trapeX == o.trapeX && trapeY == o.trapeY;
}

bool GalvoParam::operator==(const GalvoParam& o) const
{
    return galvoSize == o.galvoSize && workSizeW == o.workSizeW && workSizeH == o.workSizeH
           && nResolution == o.nResolution && nMdR == o.nMdR && fRR == o.fRR && offsetX == o.offsetX
           && offsetY == o.offsetY && rotateAngle == o.rotateAngle && rotateCenterX == o.rotateCenterX
           && rotateCenterY == o.rotateCenterY && bXYFlip == o.bXYFlip && bXInvert == o.bXInvert
           && bYInvert == o.bYInvert && nXYFlip == o.nXYFlip && nXInvert == o.nXInvert && nYInvert == o.nYInvert
           && boxCorPar == o.boxCorPar && bUseCorFile == o.bUseCorFile && szCorFile == o.szCorFile && calPt9 == o.calPt9
           && stackDataList == o.stackDataList;
}

bool LaserCheckPar::operator==(const LaserCheckPar& o) const
{
    return bEnable == o.bEnable && sameArray(pinState, o.pinState);
}

Co2LaserPar::Co2LaserPar()
{
    linearMap(powerMap);
    linearMap(daPowerMap);
}

bool Co2LaserPar::operator==(const Co2LaserPar& o) const
{
    return pwmEnable == o.pwmEnable && preionEnable == o.preionEnable && preionPw == o.preionPw
           && preionFreq == o.preionFreq && fpsEnable == o.fpsEnable && fpsStartPower == o.fpsStartPower
           && fpsPowerStep == o.fpsPowerStep && sameArray(powerMap, o.powerMap) && daEnable == o.daEnable
           && sameArray(daPowerMap, o.daPowerMap) && leakType == o.leakType && moOnTime == o.moOnTime
           && moOffTime == o.moOffTime;
}

YagLaserPar::YagLaserPar()
{
    linearMap(daCurrentMap);
}

bool YagLaserPar::operator==(const YagLaserPar& o) const
{
    return pwmEnable == o.pwmEnable && pwmPulseInverse == o.pwmPulseInverse && fpsEnable == o.fpsEnable
           && fpsEndOpenPwm == o.fpsEndOpenPwm && fpsTime == o.fpsTime && daEnable == o.daEnable
           && sameArray(daCurrentMap, o.daCurrentMap) && leakType == o.leakType && moOnTime == o.moOnTime
           && moOffTime == o.moOffTime;
}

UvLaserPar::UvLaserPar()
{
    linearMap(daCurrentMap);
}

bool UvLaserPar::operator==(const UvLaserPar& o) const
{
    return pwmEnable == o.pwmEnable && pwmPulseInverse == o.pwmPulseInverse && powerEnable == o.powerEnable
           && fpsEnable == o.fpsEnable && fpsEndOpenPwm == o.fpsEndOpenPwm && fpsTime == o.fpsTime
           && daEnable == o.daEnable && sameArray(daCurrentMap, o.daCurrentMap) && leakType == o.leakType
           && moOnTime == o.moOnTime && moOffTime == o.moOffTime;
}

FiberLaserPar::FiberLaserPar()
{
    linearMap(powerMap);
}

bool FiberLaserPar::operator==(const FiberLaserPar& o) const
{
    return leakType == o.leakType && moOnTime == o.moOnTime && moOffTime == o.moOffTime
           && sameArray(powerMap, o.powerMap);
}

MopaLaserPar::MopaLaserPar()
{
    linearMap(powerMap);
}

bool MopaLaserPar::operator==(const MopaLaserPar& o) const
{
    return leakType == o.leakType && moOnTime == o.moOnTime && moOffTime == o.moOffTime
           && sameArray(powerMap, o.powerMap);
}

QcwLaserPar::QcwLaserPar()
{
    linearMap(daPowerMap);
}

bool QcwLaserPar::operator==(const QcwLaserPar& o) const
{
    return pwmEnable == o.pwmEnable && daEnable == o.daEnable && sameArray(daPowerMap, o.daPowerMap)
           && daDelay == o.daDelay && daLeakType == o.daLeakType && leakType == o.leakType && moOnTime == o.moOnTime
           && moOffTime == o.moOffTime;
}

bool LaserParam::operator==(const LaserParam& o) const
{
    return Street == o.Street && checkPar == o.checkPar && co2Par == o.co2Par && yagPar == o.yagPar && uvPar == o.uvPar
           && fiberPar == o.fiberPar && mopaPar == o.mopaPar && qcwPar == o.qcwPar;
}

bool RedLightPar::operator==(const RedLightPar& o) const
{
    return outlineType == o.outlineType && speed == o.speed && bInnerSrc == o.bInnerSrc
           && focusOffsetX == o.focusOffsetX && focusOffsetY == o.focusOffsetY && offsetX == o.offsetX
           && offsetY == o.offsetY && scaleX == o.scaleX && scaleY == o.scaleY;
}

bool ExtAxisSet::operator==(const ExtAxisSet& o) const
{
    return axisId == o.axisId && axisEnable == o.axisEnable && bRevRot == o.bRevRot && bRotAxis == o.bRotAxis
           && pitchPulse == o.pitchPulse && screwPitch == o.screwPitch && maxRunS == o.maxRunS
           && maxStartS == o.maxStartS && maxAccS == o.maxAccS && zEnable == o.zEnable && zRevert == o.zRevert
           && zSignal == o.zSignal && zStartS == o.zStartS && zRunS == o.zRunS && zAcc == o.zAcc && zOffset == o.zOffset
           && zPreciseRunS == o.zPreciseRunS && zOrder == o.zOrder && zTimeout == o.zTimeout && lEnable == o.lEnable
           && lLeftP == o.lLeftP && lRightP == o.lRightP && signalVT == o.signalVT && leftLVT == o.leftLVT
           && rightLVT == o.rightLVT && gearRatio == o.gearRatio && gapCompensate == o.gapCompensate;
}

bool ExtAxisPar::operator==(const ExtAxisPar& o) const
{
    return mvMode == o.mvMode && axset == o.axset && startS == o.startS && runS == o.runS && accS == o.accS
           && bPreciseZ == o.bPreciseZ;
}

bool ExtAxisDriverPar::operator==(const ExtAxisDriverPar& o) const
{
    return fVoltateCycle == o.fVoltateCycle && fValtateStartPulse == o.fValtateStartPulse
           && fValtateRunPulse == o.fValtateRunPulse && fValtateStandbyPulse == o.fValtateStandbyPulse;
}

ExtParamProxy::ExtParamProxy(const ExtParamProxy& o)
    : m_param(o.m_param ? o.m_param->clone() : nullptr)
    , m_axisKind(o.m_axisKind)
{
}

ExtParamProxy& ExtParamProxy::operator=(const ExtParamProxy& o)
{
    if (this != &o) {
        m_param = o.m_param ? o.m_param->clone() : nullptr;
        m_axisKind = o.m_axisKind;
    }
    return *this;
}

bool ZurRotMoveCtrlData::operator==(const ZurRotMoveCtrlData& o) const
{
    return axisId == o.axisId && nProjectType == o.nProjectType && fAccSpeed == o.fAccSpeed
           && fSpeedMotor == o.fSpeedMotor && fAccSpeedMotor == o.fAccSpeedMotor && fSpeedScan == o.fSpeedScan
           && fAccSpeedScan == o.fAccSpeedScan && fSamePosFilter == o.fSamePosFilter
           && fSharpArcFilter == o.fSharpArcFilter && fSpeedStep == o.fSpeedStep && bChangePower == o.bChangePower
           && bMarkToZero == o.bMarkToZero && bRedMarkToZero == o.bRedMarkToZero && bExtFlag == o.bExtFlag
           && bToZero == o.bToZero && workAreaWidth_WhirlHit == o.workAreaWidth_WhirlHit;
}

bool ZurRotDivCtrlData::operator==(const ZurRotDivCtrlData& o) const
{
    return splitDirection == o.splitDirection && splitStep == o.splitStep && workDiameter == o.workDiameter
           && markByLines == o.markByLines && segmentWidths == o.segmentWidths && returnAfterMark == o.returnAfterMark
           && returnAfterRedLight == o.returnAfterRedLight && markCount == o.markCount
           && continuousMark == o.continuousMark && selectionOnly == o.selectionOnly
           && startInputEnabled == o.startInputEnabled && moveStep == o.moveStep && startInput == o.startInput
           && axisIndex == o.axisIndex;
}

ZurExtMarkerParam::ZurExtMarkerParam()
{
    resetFactoryGroups();
}

void ZurExtMarkerParam::resetFactoryGroups()
{
    factoryGroup(rotMovePar, rotMoveParExt, 1, 100.0f, 100.0f, false, true, 3200, 16.0f, 10.0f, 10.0f, 10.0f);
    factoryGroup(rollerPar, rollerParExt, 0, 33.0f, 100.0f, true, false, 3200, 62.8f, 10.0f, 20.0f, 10.0f);
    factoryGroup(clampPar, clampParExt, 0, 60.0f, 50.0f, true, false, 12800, 210.0f, 1.0f, 10.0f, 10.0f);
    rotMovePar.workAreaWidth_WhirlHit = 350.0f;
}

bool ZurExtMarkerParam::operator==(const ZurExtMarkerParam& o) const
{
    return rotMovePar == o.rotMovePar && rollerPar == o.rollerPar && clampPar == o.clampPar
           && rotMoveParExt == o.rotMoveParExt && rollerParExt == o.rollerParExt && clampParExt == o.clampParExt
           && axisZParExt == o.axisZParExt && rotMoveDriverPar == o.rotMoveDriverPar
           && rollerDriverPar == o.rollerDriverPar && clampDriverPar == o.clampDriverPar
           && axisZDriverPar == o.axisZDriverPar && rotDivPar == o.rotDivPar;
}

bool AxisTestPar::operator==(const AxisTestPar& o) const
{
    return enabled == o.enabled && unit == o.unit && distance == o.distance && reverse == o.reverse
           && reserved1 == o.reserved1 && reserved2 == o.reserved2 && reserved3 == o.reserved3;
}

void ZurPenParam::setName(const std::string& utf8)
{
    size_t n = std::min(utf8.size(), static_cast<size_t>(kPenNameBytes - 1));
    // Step back over continuation bytes so that a multi-byte character is kept whole or dropped.
    if (n < utf8.size()) {
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(penName, utf8.data(), n);
    std::memset(penName + n, 0, kPenNameBytes - n);
}

bool ZurPenParam::operator==(const ZurPenParam& o) const
{
    return penId == o.penId && std::strncmp(penName, o.penName, kPenNameBytes) == 0 && bEnable == o.bEnable
           && markCount == o.markCount && runSpeed == o.runSpeed && laserPower == o.laserPower
           && effectWaitTime == o.effectWaitTime && current == o.current && laserFreq == o.laserFreq
           && pulseWidth == o.pulseWidth && mopaPulse == o.mopaPulse && openDelay == o.openDelay
           && shutDelay == o.shutDelay && endDelay == o.endDelay && cornerDelay == o.cornerDelay
           && bChangeCornerDelay == o.bChangeCornerDelay && pointTime == o.pointTime && openBehind == o.openBehind
           && jumpSpeed == o.jumpSpeed && jumpMinDelay == o.jumpMinDelay && jumpMaxDelay == o.jumpMaxDelay
           && jumpMaxDist == o.jumpMaxDist && LightId == o.LightId && SpeedPer == o.SpeedPer
           && bVectorDot == o.bVectorDot && pointPulses == o.pointPulses && bJitter == o.bJitter
           && jitterDiameter == o.jitterDiameter && jitterSpace == o.jitterSpace;
}

ZurPenArray::ZurPenArray(int count)
    : std::vector<ZurPenParam>(static_cast<size_t>(std::max(count, 0)))
{
    for (int i = 0; i < count; ++i)
        (*this)[static_cast<size_t>(i)].penId = i;
}

bool ZurMarkCtrlData::operator==(const ZurMarkCtrlData& o) const
{
    if (mode != o.mode || flag != o.flag || count != o.count || continuous != o.continuous
        || selectionOnly != o.selectionOnly || redLight != o.redLight || extParam.axisKind() != o.extParam.axisKind())
        return false;
    const ExtParam* a = extParam.get();
    const ExtParam* b = o.extParam.get();
    if (!a || !b)
        return a == b;
    if (a->extKind() != b->extKind())
        return false;
    if (a->extKind() == ExtParam::KindRotMove)
        return static_cast<const ZurRotMoveCtrlData&>(*a) == static_cast<const ZurRotMoveCtrlData&>(*b);
    if (a->extKind() == ExtParam::KindRotDiv)
        return static_cast<const ZurRotDivCtrlData&>(*a) == static_cast<const ZurRotDivCtrlData&>(*b);
    return true;
}

bool ZurSysParam::operator==(const ZurSysParam& o) const
{
    return smoothLevel == o.smoothLevel && sameArray(reserved, o.reserved);
}

ZurLaserSet::ZurLaserSet()
{
    extAxes.resize(kExtAxisCount);
    for (int i = 0; i < kExtAxisCount; ++i)
        extAxes[static_cast<size_t>(i)].axset.axisId = i;
}

bool ZurLaserSet::operator==(const ZurLaserSet& o) const
{
    // The file form carries every member, so two sets are equal exactly when their file forms are.
    return ParamJson::writeLaserSetFile(*this) == ParamJson::writeLaserSetFile(o);
}

ZurLaserSet& ZurLaserSetArray::getParam(const std::string& name)
{
    for (ZurLaserSet& s : sets)
        if (s.name == name)
            return s;
    ZurLaserSet created;
    created.name = name;
    sets.push_back(std::move(created));
    return sets.back();
}

const ZurLaserSet& ZurLaserSetArray::getParam(const std::string& name) const
{
    for (const ZurLaserSet& s : sets)
        if (s.name == name)
            return s;
    static const ZurLaserSet fallback;
    return fallback;
}

SdkError ZurLaserSetArray::setParam(const ZurLaserSet& set)
{
    for (ZurLaserSet& s : sets) {
        if (s.name == set.name) {
            s = set;
            return kErrSuccess;
        }
    }
    sets.push_back(set);
    return kErrSuccess;
}

SdkError ZurLaserSetArray::removeParam(const std::string& name)
{
    if (name == "default")
        return kErrNoDefaultRemove;
    const auto it = std::find_if(sets.begin(), sets.end(), [&](const ZurLaserSet& s) { return s.name == name; });
    if (it == sets.end())
        return kErrNotFound;
    sets.erase(it);
    return kErrSuccess;
}

bool ZurLaserSetArray::hasParam(const std::string& name) const
{
    return std::any_of(sets.begin(), sets.end(), [&](const ZurLaserSet& s) { return s.name == name; });
}

std::vector<std::string> ZurLaserSetArray::names() const
{
    std::vector<std::string> out;
    out.reserve(sets.size());
    for (const ZurLaserSet& s : sets)
        out.push_back(s.name);
    return out;
}

ZurParam::ZurParam()
{
    sets.emplace_back(); // "default"
}

bool ZurParam::operator==(const ZurParam& o) const
{
    return ParamJson::writeParamFile(*this) == ParamJson::writeParamFile(o);
}
