/*
 * Converts the parameter records to JSON and back in two forms, the controller's device document
 * and the parameter file. Each record's key list is a template walked by a visitor: FieldWriter
 * inserts the fields into a QJsonObject, while for a read FieldDefaults first collects the
 * addresses of the default values, which FieldReader then consumes in the same order. Pen tables,
 * calibration grids, axis lists and other values outside the lists are handled by hand in the
 * functions further down. One ReadContext passes through a whole read; it counts the errors and
 * carries the stop flag that the key readers check before they store a value.
 */
#include "param/ParamJson.h"

#include "utils/ErrorHandle.h"
#include "utils/Json.h"
#include "utils/JsonFields.h"
#include "utils/Logger.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// The record lists, in the form of utils/JsonFields.h: each record names its keys once, in a list
// that the visitors of this file walk (reading, writing, finding the record's defaults). They stand
// at file scope so that utils::hasJsonFields finds a record's own list. Besides plain fields and
// nested records with a list of their own, a list names with a third argument
//   PortIndex()     an index whose default (-1) holds in every form,
//   DriverValue()   a driver value whose record default also fills a missing key of a document,
//   PenName()       the pen's name, kept through its accessors,
//   Unrecorded()    a value the caller keeps beside the record (false when missing),
//   listedAs(list)  a nested record with the list `list` in place of its own,
// and with v.section(key, list) keys of the same record inside a nested object. A list may ask
// v.form(). The list order is the read order, which decides where a stopped read ends.

namespace {

// These empty tags select a visitor overload at compile time. A new tag needs an overload in
// FieldReader and in FieldWriter; FieldDefaults takes any tag through its generic three-argument
// overload.
struct PortIndex { };
struct DriverValue { };
struct PenName { };
struct Unrecorded { };
// Holds the list by value, so the wrapper may be a temporary. What a list lambda captures by
// reference must still outlive the walk.
template <class List> struct ListedAs {
    List list;
};
template <class List> ListedAs<List> listedAs(List list)
{
    return ListedAs<List> {std::move(list)};
}

} // namespace

template <class V> static void fields(GalvoBox& r, V& v)
{
    v("bucketX", r.bucketX);
    v("bucketY", r.bucketY);
    v("prrlX", r.prrlX);
    v("prrlY", r.prrlY);
    v("trapeX", r.trapeX);
    v("trapeY", r.trapeY);
    v("scaleX", r.scaleX);
    v("scaleY", r.scaleY);
}

// The members nXYFlip, nXInvert and nYInvert are not in this list; readLens derives them from the
// three bool keys. The values szCorFile, calPt9 and stackDataList travel through writeLensExtra
// and readLensExtra, in parameter files.
template <class V> static void fields(GalvoParam& r, V& v)
{
    v("galvoSize", r.galvoSize);
    v("workSizeW", r.workSizeW);
    v("workSizeH", r.workSizeH);
    v("nResolution", r.nResolution);
    v("nMdR", r.nMdR);
    v("fRR", r.fRR);
    v("offsetX", r.offsetX);
    v("offsetY", r.offsetY);
    v("rotateAngle", r.rotateAngle);
    v("rotateCenterX", r.rotateCenterX);
    v("rotateCenterY", r.rotateCenterY);
    v("bXYFlip", r.bXYFlip);
    v("bXInvert", r.bXInvert);
    v("bYInvert", r.bYInvert);
    // The correction box object also carries the lens's correction-file switch.
    v.section("GalvoBox", [&](auto& b) {
        // The box list runs on the section's own visitor instead of being passed on as a nested
        // record, because a second insert under the same key would replace the first object. The
        // suffix passes down as well: for the suffix "2" the object is GalvoBox2 and its keys are
        // bucketX2, bucketY2 and so on.
        fields(r.boxCorPar, b);
        b("bUseCorFile", r.bUseCorFile);
    });
}

template <class V> static void fields(LaserCheckPar& r, V& v)
{
    v("bEnable", r.bEnable);
    v("pinState", r.pinState);
}

template <class V> static void fields(Co2LaserPar& r, V& v)
{
    v("pwmEnable", r.pwmEnable);
    v("preionEnable", r.preionEnable);
    v("preionPw", r.preionPw);
    v("preionFreq", r.preionFreq);
    v("fpsEnable", r.fpsEnable);
    v("fpsStartPower", r.fpsStartPower);
    v("fpsPowerStep", r.fpsPowerStep);
    v("powerMap", r.powerMap);
    v("daEnable", r.daEnable);
    v("daPowerMap", r.daPowerMap);
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
}

template <class V> static void fields(YagLaserPar& r, V& v)
{
    v("pwmEnable", r.pwmEnable);
    v("pwmPulseInverse", r.pwmPulseInverse);
    v("fpsEnable", r.fpsEnable);
    v("fpsEndOpenPwm", r.fpsEndOpenPwm);
    v("fpsTime", r.fpsTime);
    v("daEnable", r.daEnable);
    v("daCurrentMap", r.daCurrentMap);
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
}

template <class V> static void fields(UvLaserPar& r, V& v)
{
    v("pwmEnable", r.pwmEnable);
    v("pwmPulseInverse", r.pwmPulseInverse);
    v("powerEnable", r.powerEnable);
    v("fpsEnable", r.fpsEnable);
    v("fpsEndOpenPwm", r.fpsEndOpenPwm);
    v("fpsTime", r.fpsTime);
    v("daEnable", r.daEnable);
    v("daCurrentMap", r.daCurrentMap);
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
}

template <class V> static void fields(FiberLaserPar& r, V& v)
{
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
    v("powerMap", r.powerMap);
}

// The MOPA switch is kept beside the laser record but travels in its MOPA object.
template <class V> static void mopaFields(MopaLaserPar& r, bool& pwe, V& v)
{
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
    // The switch is no member of the record, so there is no default value to look up.
    // FieldDefaults still stores an address for it to keep the positions aligned, and the reader
    // passes over that entry. The result for a missing key is the same in a parameter file and in
    // a device document.
    v("pwe", pwe, Unrecorded());
    v("powerMap", r.powerMap);
}

template <class V> static void fields(QcwLaserPar& r, V& v)
{
    v("pwmEnable", r.pwmEnable);
    v("daEnable", r.daEnable);
    v("daPowerMap", r.daPowerMap);
    v("daDelay", r.daDelay);
    v("daLeakType", r.daLeakType);
    v("leakType", r.leakType);
    v("moOnTime", r.moOnTime);
    v("moOffTime", r.moOffTime);
}

// Takes the switch as an extra argument and so cannot be a plain fields() list. The callers wrap
// it in a lambda that binds pwe.
template <class V> static void laserFields(LaserParam& r, bool& pwe, V& v)
{
    v("Street", r.Street);
    v("checkPar", r.checkPar);
    v("co2Par", r.co2Par);
    v("yagPar", r.yagPar);
    v("uvPar", r.uvPar);
    v("fiberPar", r.fiberPar);
    // The capture by reference lets a read store straight into the caller's switch, two levels
    // below the call that supplied it.
    v("mopaPar", r.mopaPar, listedAs([&pwe](MopaLaserPar& m, auto& f) { mopaFields(m, pwe, f); }));
    v("qcwPar", r.qcwPar);
}

template <class V> static void fields(RedLightPar& r, V& v)
{
    v("outlineType", r.outlineType);
    v("speed", r.speed);
    v("bInnerSrc", r.bInnerSrc);
    v("focusOffsetX", r.focusOffsetX);
    v("focusOffsetY", r.focusOffsetY);
    v("offsetX", r.offsetX);
    v("offsetY", r.offsetY);
    v("scaleX", r.scaleX);
    v("scaleY", r.scaleY);
}

template <class V> static void fields(GpiPar& r, V& v)
{
    v("bEnable", r.bEnable);
    // As an ordinary integer, a key missing from a device document would fall back to 0; the tag
    // keeps it at -1 there too.
    v("index", r.index, PortIndex());
    v("bLevel", r.bLevel);
    v("fliterTime", r.fliterTime);
}

template <class V> static void fields(GpoPar& r, V& v)
{
    v("bEnable", r.bEnable);
    v("index", r.index, PortIndex());
    v("outTime", r.outTime);
    v("delayMode", r.delayMode);
    v("delayValue", r.delayValue);
    // The level is part of parameter files only. A list may branch on the form but not on a value
    // of r: the defaults walk runs over a different record, and if the two walks took different
    // branches, each later field would get its neighbour's default.
    if (v.form() == ParamJson::ParameterFile)
        v("bLevel", r.bLevel);
}

// A laser set is spread over several JSON objects, so it has partial lists with names of their own
// instead of one fields() list. Each caller picks the partial list that fits the object at hand.
template <class V> static void ioFields(ZurLaserSet& r, V& v)
{
    v("EndGpo", r.EndGpo);
    v("ingGpo", r.ingGpo);
    v("LightGpo", r.LightGpo);
    v("RGpo", r.RGpo);
    v("Gpi", r.Gpi);
}

// The extended ports but the numbered stop inputs, which follow them.
template <class V> static void exIoFields(ZurLaserSet& r, V& v)
{
    v("doorGpi", r.doorGpi);
    v("pauseMarkGpi", r.pauseMarkGpi);
    v("startMarkGpi", r.startMarkGpi);
    v("startRedlightGpi", r.startRedlightGpi);
    v("laserReadyGpi", r.laserReadyGpi);
    v("fcousGpi", r.fcousGpi);
    v("flameGpi", r.flameGpi);
    v("fcousFailGpi", r.fcousFailGpi);
    v("autoFocusGpi", r.autoFocusGpi);
    v("zUpGpi", r.zUpGpi);
    v("zDownGpi", r.zDownGpi);
    v("stopMarkGpo", r.stopMarkGpo);
    v("laserPowerGpo", r.laserPowerGpo);
    v("laserReadyGpo", r.laserReadyGpo);
    v("laserAlarmGpo", r.laserAlarmGpo);
    v("fcous1Gpo", r.fcous1Gpo);
    v("buzzerGpo", r.buzzerGpo);
    v("laserSourceGpo", r.laserSourceGpo);
    v("redLightGpo_a", r.redLightGpo_a);
    v("redLightGpo_b", r.redLightGpo_b);
}

// "workAreaWidth_WhirlHit" belongs to the rotary move group only.
template <class V> static void motionFields(ZurRotMoveCtrlData& r, bool withWidth, V& v)
{
    v("axisId", r.axisId);
    v("nProjectType", r.nProjectType);
    v("fAccSpeed", r.fAccSpeed);
    v("fSpeedMotor", r.fSpeedMotor);
    v("fAccSpeedMotor", r.fAccSpeedMotor);
    v("fSpeedScan", r.fSpeedScan);
    v("fAccSpeedScan", r.fAccSpeedScan);
    v("fSamePosFilter", r.fSamePosFilter);
    v("fSharpArcFilter", r.fSharpArcFilter);
    v("fSpeedStep", r.fSpeedStep);
    v("bChangePower", r.bChangePower);
    v("bMarkToZero", r.bMarkToZero);
    v("bRedMarkToZero", r.bRedMarkToZero);
    v("bToZero", r.bToZero);
    // The lambda around this list fixes withWidth, and the same lambda serves the defaults walk
    // and the read, so both take the same branch.
    if (withWidth)
        v("workAreaWidth_WhirlHit", r.workAreaWidth_WhirlHit);
    // A device read leaves this member as it was: a field the list does not name is neither read
    // nor reset.
    if (v.form() == ParamJson::ParameterFile)
        v("bExtFlag", r.bExtFlag);
}

template <class V> static void fields(ExtAxisSet& r, V& v)
{
    v("axisId", r.axisId);
    v("axisEnable", r.axisEnable);
    v("bRevRot", r.bRevRot);
    v("bRotAxis", r.bRotAxis);
    v("pitchPulse", r.pitchPulse);
    v("screwPitch", r.screwPitch);
    v("maxRunS", r.maxRunS);
    v("maxStartS", r.maxStartS);
    v("maxAccS", r.maxAccS);
    v("zEnable", r.zEnable);
    v("zRevert", r.zRevert);
    v("zSignal", r.zSignal);
    v("zStartS", r.zStartS);
    v("zRunS", r.zRunS);
    v("zAcc", r.zAcc);
    v("zOffset", r.zOffset);
    v("zPreciseRunS", r.zPreciseRunS);
    v("zOrder", r.zOrder);
    v("zTimeout", r.zTimeout);
    v("lEnable", r.lEnable);
    v("lLeftP", r.lLeftP);
    v("lRightP", r.lRightP);
    v("signalVT", r.signalVT);
    v("leftLVT", r.leftLVT);
    v("rightLVT", r.rightLVT);
    v("gearRatio", r.gearRatio);
    v("gapCompensate", r.gapCompensate);
}

template <class V> static void fields(ExtAxisPar& r, V& v)
{
    v("mvMode", r.mvMode);
    // Nested with a list of its own, so a missing axset object reads as empty and its plain values
    // take the set's defaults in a parameter file, but zero or false in a device document.
    v("axset", r.axset);
    v("startS", r.startS);
    v("runS", r.runS);
    v("accS", r.accS);
    v("bPreciseZ", r.bPreciseZ);
}

template <class V> static void fields(ExtAxisDriverPar& r, V& v)
{
    v("fVoltateCycle", r.fVoltateCycle, DriverValue());
    v("fValtateStartPulse", r.fValtateStartPulse, DriverValue());
    v("fValtateRunPulse", r.fValtateRunPulse, DriverValue());
    v("fValtateStandbyPulse", r.fValtateStandbyPulse, DriverValue());
}

template <class V> static void fields(ZurRotDivCtrlData& r, V& v)
{
    v("splitDirection", r.splitDirection);
    v("splitStep", r.splitStep);
    v("workDiameter", r.workDiameter);
    v("markByLines", r.markByLines);
    v("segmentWidths", r.segmentWidths);
    v("returnAfterMark", r.returnAfterMark);
    v("returnAfterRedLight", r.returnAfterRedLight);
    v("markCount", r.markCount);
    v("continuousMark", r.continuousMark);
    v("selectionOnly", r.selectionOnly);
    v("startInputEnabled", r.startInputEnabled);
    v("moveStep", r.moveStep);
    v("startInput", r.startInput);
    v("axisIndex", r.axisIndex);
}

template <class V> static void fields(ZurExtMarkerParam& r, V& v)
{
    // The inner lambda captures withWidth by value because it is returned and runs after this call
    // has ended; a reference to the parameter would dangle by then.
    const auto motion = [](bool withWidth) {
        return listedAs([withWidth](ZurRotMoveCtrlData& m, auto& f) { motionFields(m, withWidth, f); });
    };
    v("rotMovePar", r.rotMovePar, motion(true));
    v("rollerPar", r.rollerPar, motion(false));
    v("clampPar", r.clampPar, motion(false));
    v("rotMoveParExt", r.rotMoveParExt);
    v("rollerParExt", r.rollerParExt);
    v("clampParExt", r.clampParExt);
    v("axisZParExt", r.axisZParExt);
    v("rotMoveDriverPar", r.rotMoveDriverPar);
    v("rollerDriverPar", r.rollerDriverPar);
    v("clampDriverPar", r.clampDriverPar);
    v("axisZDriverPar", r.axisZDriverPar);
    // A device read does not touch this member. It is separate from the rotDiv record that
    // writeParamFile may store under markCtrl.
    if (v.form() == ParamJson::ParameterFile)
        v("rotDivPar", r.rotDivPar);
}

// The 24 keys of the pen table exchange, then the dot and jitter values.
template <class V> static void fields(ZurPenParam& r, V& v)
{
    v("penId", r.penId);
    // Passes the whole pen, since the name is reached through name() and setName(). The defaults
    // walk therefore stores the address of the pen itself at this position, and the reader casts
    // that entry back to a pen, not to a string.
    v("penName", r, PenName());
    v("bEnable", r.bEnable);
    v("markCount", r.markCount);
    v("runSpeed", r.runSpeed);
    v("laserPower", r.laserPower);
    v("effectWaitTime", r.effectWaitTime);
    v("current", r.current);
    v("laserFreq", r.laserFreq);
    v("pulseWidth", r.pulseWidth);
    v("mopaPulse", r.mopaPulse);
    v("openDelay", r.openDelay);
    v("shutDelay", r.shutDelay);
    v("endDelay", r.endDelay);
    v("cornerDelay", r.cornerDelay);
    v("bChangeCornerDelay", r.bChangeCornerDelay);
    v("pointTime", r.pointTime);
    v("openBehind", r.openBehind);
    v("jumpSpeed", r.jumpSpeed);
    v("jumpMinDelay", r.jumpMinDelay);
    v("jumpMaxDelay", r.jumpMaxDelay);
    v("jumpMaxDist", r.jumpMaxDist);
    v("LightId", r.LightId);
    v("SpeedPer", r.SpeedPer);
    v("bVectorDot", r.bVectorDot);
    v("pointPulses", r.pointPulses);
    v("bJitter", r.bJitter);
    v("jitterDiameter", r.jitterDiameter);
    v("jitterSpace", r.jitterSpace);
}

template <class V> static void fields(AxisTestPar& r, V& v)
{
    v("enabled", r.enabled);
    v("unit", r.unit);
    v("distance", r.distance);
    v("reverse", r.reverse);
    v("reserved1", r.reserved1);
    v("reserved2", r.reserved2);
    v("reserved3", r.reserved3);
}

// The galvo speed limits and the counter of a set.
template <class V> static void speedFields(ZurLaserSet& r, V& v)
{
    // The limits sit one level down, while tempcount stays beside the section.
    v.section("markCtrlPara", [&](auto& s) {
        s("MaxS", r.MaxS);
        s("MinS", r.MinS);
    });
    v("tempcount", r.tempcount);
}

// The plain values of a set's "other" object; its lists follow them.
template <class V> static void otherFields(ZurLaserSet& r, V& v)
{
    v("calMarkSize", r.calMarkSize);
    v("IsGALVO_B", r.IsGALVO_B);
    v("co2Feedback", r.co2Feedback);
    v("yagPulseSet", r.yagPulseSet);
    v("yagFeedback", r.yagFeedback);
    v("fiberPulseSet", r.fiberPulseSet);
    v("fiberFeedback", r.fiberFeedback);
    v("mopaFeedback", r.mopaFeedback);
    v("uvPulseSet", r.uvPulseSet);
    v("uvFeedback", r.uvFeedback);
    v("useDefaultParam", r.useDefaultParam);
    v("oneKeyOperation", r.oneKeyOperation);
    v("startPulseMode", r.startPulseMode);
    v("hardwareTrigger", r.hardwareTrigger);
    v("ioMonitor", r.ioMonitor);
    v("bAppInit", r.bAppInit);
    v("stopAtTotalCount", r.stopAtTotalCount);
    v("powerOffProtect", r.powerOffProtect);
    v("bSafetyDoor", r.bSafetyDoor);
    v("bWhirlHit", r.bWhirlHit);
    v("bRoller", r.bRoller);
    v("bClamp", r.bClamp);
    v("bAxisZ", r.bAxisZ);
    v("bVision", r.bVision);
    v("bUseGalvoB", r.bUseGalvoB);
    v("endPosMode", r.endPosMode);
    v("fiberSourceType", r.fiberSourceType);
    v("startMarkDelay", r.startMarkDelay);
    v("endMarkDelay", r.endMarkDelay);
    v("totalMarkTime", r.totalMarkTime);
    v("totalPartCount", r.totalPartCount);
    v("maxLineLength", r.maxLineLength);
    v("lightOffDistance", r.lightOffDistance);
    v("fiberMaxPwm", r.fiberMaxPwm);
    v("fiberMinPwm", r.fiberMinPwm);
    v("mopaMaxPwm", r.mopaMaxPwm);
    v("mopaMinPwm", r.mopaMinPwm);
}

// The plain values of the marking control; the extension record follows them.
template <class V> static void fields(ZurMarkCtrlData& r, V& v)
{
    v("mode", r.mode);
    v("flag", r.flag);
    v("count", r.count);
    v("continuous", r.continuous);
    v("selectionOnly", r.selectionOnly);
    v("redLight", r.redLight);
}

// The vision accessory and the part counter, the last keys of a parameter file.
template <class V> static void visionFields(ZurParam& r, V& v)
{
    // The callers pass the top-level object of the file, so vision and partTotal stand beside
    // laserSets and pens.
    v.section("vision", [&](auto& s) {
        s("visionRotate", r.visionRotate);
        s("cameraIndex", r.cameraIndex);
        s("cameraResolution", r.cameraResolution);
        s("cameraLightOn", r.cameraLightOn);
        s("fanOn", r.fanOn);
        s("cameraLightLevel", r.cameraLightLevel);
    });
    v("partTotal", r.partTotal);
}

template <class V> static void fields(DeviceUiValues& r, V& v)
{
    v("bfd", r.bfd);
    // Key and member are spelled differently. The key string belongs to the stored format and must
    // stay when a member is renamed.
    v("bfd_b", r.bfdB);
}

namespace ParamJson {

// Refused key values end up here, also numbers out of range and arrays of the wrong length. All
// are counted, but only the first code is kept, which readParamFile returns after a stop. In a
// device document the work ends with the count: nothing is logged, nobody is asked and the read
// goes on.
void ReadContext::wrongType(const QString& key)
{
    ++m_errors;
    if (m_firstError == kErrSuccess)
        m_firstError = kErrTypeMismatch;
    if (m_form != ParameterFile)
        return;
    Logger::write(Logger::Warning, "Param", "parameter file: key \"%s\" has the wrong type", qPrintable(key));
    // The handler's answer decides whether the read goes on. Only RespStop sets the flag; after
    // any other answer the reader stores its fallback and continues. Nothing here clears the flag,
    // so one stop holds for the rest of the read.
    const int answer = utils::ErrorHandle::instance()->raiseError(
        kErrTypeMismatch, utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue);
    if (answer == utils::ErrorHandle::RespStop)
        m_stopped = true;
}

namespace {

// Reads the keys of one JSON object into record fields. Each call names the key, the field and
// the record's own default; the form decides which default a missing key takes.
class Reader {
public:
    // The object is held by reference and must outlive the reader, so the result of object() needs
    // a name before a Reader is kept on it. The flag recordDefaults can only add defaults: a
    // parameter file uses them whatever the caller passes.
    Reader(const QJsonObject& o, ReadContext& ctx, QString suffix = QString(), bool recordDefaults = false)
        : m_o(o)
        , m_ctx(ctx)
        , m_suffix(std::move(suffix))
        , m_recordDefaults(recordDefaults || ctx.form() == ParameterFile)
    {
    }

    bool stopped() const { return m_ctx.stopped(); }
    ReadContext& context() { return m_ctx; }
    const QString& suffix() const { return m_suffix; }
    bool recordDefaults() const { return m_recordDefaults; }

    // With a record default of 5, a missing or refused key gives 5 in a parameter file and 0 in a
    // device document, unless the reader was built with recordDefaults.
    void integer(const char* key, int32_t& field, int32_t recordDefault)
    {
        readInt(key, field, m_recordDefaults ? recordDefault : 0);
    }
    // A key whose default is the same in every form (port index -1).
    void integerFixed(const char* key, int32_t& field, int32_t fixedDefault) { readInt(key, field, fixedDefault); }

    void uint8(const char* key, uint8_t& field, uint8_t recordDefault)
    {
        // Reads through an int32_t so that a number such as 300 is seen and refused; narrowed at
        // once, it would be stored as 44. Starting from the field's value matters after a stop:
        // readInt then leaves v alone and the old byte is written back.
        int32_t v = field;
        readInt(key, v, m_recordDefaults ? recordDefault : 0);
        if (v < 0 || v > 255) {
            bad(key);
            v = m_recordDefaults ? recordDefault : 0;
        }
        field = static_cast<uint8_t>(v);
    }

    void boolean(const char* key, bool& field, bool recordDefault)
    {
        if (stopped())
            return;
        const bool def = m_recordDefaults ? recordDefault : false;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = def;
        } else if (v.isBool()) {
            field = v.toBool();
        } else {
            // Numbers do not count as booleans: a 0 or 1 is reported as a wrong type and the
            // default is stored.
            bad(key);
            field = def;
        }
    }

    void real(const char* key, double& field, double recordDefault)
    {
        readReal(key, field, m_recordDefaults ? recordDefault : 0.0);
    }
    // A number no float holds is refused like a value of the wrong type.
    void real(const char* key, float& field, float recordDefault)
    {
        const float def = m_recordDefaults ? recordDefault : 0.0f;
        // Starts from the present value because readReal changes nothing after a stop. The value
        // then converts back to the same float and the field stays as it was.
        double v = field;
        readReal(key, v, def);
        if (!utils::doubleToFloat(v, field)) {
            bad(key);
            field = def;
        }
    }
    // Driver values: a missing key takes `missing` in every form, a present non-number 0.
    void driverValue(const char* key, float& field, float missing)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = missing;
        } else if (!v.isDouble() || !utils::doubleToFloat(v.toDouble(), field)) {
            bad(key);
            // A refused value depends on the form although a missing key does not: the device
            // document gives 0, the parameter file the same value as for a missing key.
            field = m_ctx.form() == ParameterFile ? missing : 0.0f;
        }
    }

    void text(const char* key, std::string& field, const std::string& recordDefault)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = m_recordDefaults ? recordDefault : std::string();
        } else if (v.isString()) {
            // The std::string holds UTF-8, which is what toStdString() produces and
            // fromStdString() expects when the text is written again.
            field = v.toString().toStdString();
        } else {
            bad(key);
            field = m_recordDefaults ? recordDefault : std::string();
        }
    }

    // Points 0 .. min(size, n) - 1 replace the map; points beyond the array keep their values.
    void map(const char* key, float* points, int n)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        // Unlike a plain value, a missing map falls back to no default; the present points stay.
        // With n = 10, an array of 3 changes points 0 to 2, and an array of 12 has its last two
        // entries ignored.
        if (v.isUndefined())
            return;
        if (!v.isArray()) {
            bad(key);
            return;
        }
        const QJsonArray a = v.toArray();
        const int count = std::min(a.size(), n);
        // The flag is tested for each point because bad() in the body can set it. Points stored
        // before the stop stay changed, since the map is filled in place.
        for (int i = 0; i < count && !stopped(); ++i) {
            const QJsonValue e = a.at(i);
            if (!e.isDouble() || !utils::doubleToFloat(e.toDouble(), points[i])) {
                bad(key);
                points[i] = 0.0f;
            }
        }
    }

    // Pin states: like a map, a non-number is -1 held as the byte 255.
    void pins(const char* key, uint8_t* pins, int n)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return;
        if (!v.isArray()) {
            bad(key);
            return;
        }
        const QJsonArray a = v.toArray();
        const int count = std::min(a.size(), n);
        for (int i = 0; i < count && !stopped(); ++i) {
            const QJsonValue e = a.at(i);
            if (e.isDouble()) {
                // The fraction is cut off and the low eight bits are kept, so -1 is stored as 255,
                // the same byte that a non-number gets.
                pins[i] = static_cast<uint8_t>(static_cast<int>(e.toDouble()));
            } else {
                bad(key);
                pins[i] = 255;
            }
        }
    }

    // A list of any length: missing reads as empty; an item that is not a number is left out.
    void floats(const char* key, std::vector<float>& field)
    {
        if (stopped())
            return;
        QJsonArray a;
        // Collects into a temporary, so a stopped read keeps the old list. From [1, "x", 3] comes
        // [1, 3]: later items move up, whereas map() keeps a refused point in its place as 0.
        std::vector<float> list;
        if (array(key, a)) {
            for (const QJsonValue& v : a) {
                float f = 0.0f;
                if (!v.isDouble() || !utils::doubleToFloat(v.toDouble(), f)) {
                    bad(key);
                    continue;
                }
                list.push_back(f);
            }
        }
        if (!stopped())
            field = std::move(list);
    }

    // A nested object; missing or not an object reads as empty.
    QJsonObject object(const char* key)
    {
        const QJsonValue v = value(key);
        if (v.isObject())
            return v.toObject();
        // After a stop no further error is raised, so the handler is not asked again for each
        // later section. An object that is present is still returned, but the key readers working
        // on it store nothing.
        if (!v.isUndefined() && !stopped())
            bad(key);
        return QJsonObject();
    }

    // A nested array; missing reads as empty, another type is an error.
    bool array(const char* key, QJsonArray& out)
    {
        // A true result says nothing about the stop flag. Callers that replace a whole target test
        // stopped() first.
        const QJsonValue v = value(key);
        if (v.isArray()) {
            out = v.toArray();
            return true;
        }
        if (!v.isUndefined() && !stopped())
            bad(key);
        // False stands for a missing key and for a wrong type alike; the caller then keeps its
        // target or sets a default.
        return false;
    }

    // Reports the key as it stands in the document, suffix included, for example offsetX2.
    void bad(const char* key) { m_ctx.wrongType(QLatin1String(key) + m_suffix); }

private:
    // A missing key gives an undefined value. A JSON null is not undefined, so the readers treat
    // it as a value of the wrong type, not as a missing key.
    QJsonValue value(const char* key) const { return m_o.value(QLatin1String(key) + m_suffix); }

    void readInt(const char* key, int32_t& field, int32_t def)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = def;
            return;
        }
        if (v.isDouble()) {
            const double d = v.toDouble();
            // JSON numbers arrive as doubles, so the tests for a whole number and for the range
            // come before the cast, which is undefined outside int32_t. 3.0 is taken, while 3.5
            // and 2147483648 are refused. Both limits are exact in a double, so the comparison
            // does not round.
            if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min()
                && d <= std::numeric_limits<int32_t>::max()) {
                field = static_cast<int32_t>(d);
                return;
            }
        }
        bad(key);
        field = def;
    }

    void readReal(const char* key, double& field, double def)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = def;
        } else if (v.isDouble()) {
            field = v.toDouble();
        } else {
            bad(key);
            field = def;
        }
    }

    const QJsonObject& m_o;
    ReadContext& m_ctx;
    QString m_suffix;
    bool m_recordDefaults;
};

// Writes keys with an optional suffix.
class Writer {
public:
    // Inserts straight into the caller's object, which must outlive the writer. A key set twice
    // keeps the last value, since insert() replaces an existing entry.
    Writer(QJsonObject& o, QString suffix = QString())
        : m_o(o)
        , m_suffix(std::move(suffix))
    {
    }

    void set(const char* key, const QJsonValue& v) { m_o.insert(QLatin1String(key) + m_suffix, v); }
    // Widening a float to double is exact, so the range test on reading accepts the value again
    // and the same float comes back.
    void set(const char* key, float v) { set(key, QJsonValue(static_cast<double>(v))); }
    void set(const char* key, double v) { set(key, QJsonValue(v)); }
    void set(const char* key, int32_t v) { set(key, QJsonValue(v)); }
    void set(const char* key, bool v) { set(key, QJsonValue(v)); }
    void set(const char* key, uint8_t v) { set(key, QJsonValue(static_cast<int>(v))); }
    void set(const char* key, const std::vector<float>& list)
    {
        QJsonArray a;
        for (float f : list)
            a.append(static_cast<double>(f));
        set(key, a);
    }
    void set(const char* key, const std::string& v) { set(key, QJsonValue(QString::fromStdString(v))); }
    // N comes from the array's type, so the written length follows the member's size. Documents
    // with another length can still be read, because map() takes only as many points as both sides
    // have.
    template <size_t N> void set(const char* key, const float (&points)[N]) { map(key, points, static_cast<int>(N)); }
    template <size_t N> void set(const char* key, const uint8_t (&pins)[N])
    {
        QJsonArray a;
        for (uint8_t p : pins)
            a.append(static_cast<int>(p));
        set(key, a);
    }
    void map(const char* key, const float* points, int n)
    {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(static_cast<double>(points[i]));
        set(key, a);
    }

    const QString& suffix() const { return m_suffix; }

private:
    QJsonObject& m_o;
    QString m_suffix;
};

// ---------------------------------------------------------------------------------------------
// The visitors of the record lists (see the lists above the namespace). FieldReader reads the keys
// into a record, FieldWriter writes them, FieldDefaults finds the record's own defaults. A list is
// read with the fields of a default record beside it: FieldDefaults walks the list over that record
// first, so the n-th field the reader meets has the n-th address as its default. Sections share
// the record's walk; a nested record has a walk of its own.

// The addresses of the fields a list names, in list order.
class FieldDefaults {
public:
    explicit FieldDefaults(Form form)
        : m_form(form)
    {
    }

    // Must give the same answer as the reader's form(), or a list that branches on it would name
    // different fields in the two walks.
    Form form() const { return m_form; }
    const std::vector<const void*>& addresses() const { return m_at; }

    // Each field takes exactly one entry, whatever its type. An array, a vector or a nested record
    // counts as one, and a nested record is not entered here, because the reader builds separate
    // defaults for it.
    template <class T> void operator()(const char*, T& field) { m_at.push_back(&field); }
    template <class T, class Kind> void operator()(const char*, T& field, const Kind&) { m_at.push_back(&field); }
    // A section adds no entry of its own; its fields take the next places in the same vector. For
    // speedFields, MaxS is entry 0, MinS entry 1 and tempcount entry 2.
    template <class List> void section(const char*, List list) { list(*this); }

private:
    Form m_form;
    std::vector<const void*> m_at;
};

// The defaults of `list` over a default record of its kind.
template <class R, class List> class ListDefaults {
public:
    // The defaults are whatever R holds after default construction, since the member m_record is
    // built before this body runs. The stored addresses point into this object, so it must live
    // until the read has ended, and it must not be copied: a copy would still point into the
    // original.
    ListDefaults(Form form, List& list)
        : m_fields(form)
    {
        list(m_record, m_fields);
    }
    const std::vector<const void*>& addresses() const { return m_fields.addresses(); }

private:
    R m_record;
    FieldDefaults m_fields;
};

// Fills a record in step with the addresses collected from a default record. Each call for a field
// consumes exactly one entry, through next() or skip(), also after a stop. An overload that left
// this out would shift the defaults of the fields after it and cast them to the wrong types.
class FieldReader {
public:
    FieldReader(Reader& r, const std::vector<const void*>& defaults, size_t& next)
        : m_r(r)
        , m_defaults(defaults)
        , m_next(next)
    {
    }

    Form form() const { return m_r.context().form(); }

    void operator()(const char* key, int32_t& field) { m_r.integer(key, field, next<int32_t>()); }
    void operator()(const char* key, uint8_t& field) { m_r.uint8(key, field, next<uint8_t>()); }
    void operator()(const char* key, bool& field) { m_r.boolean(key, field, next<bool>()); }
    void operator()(const char* key, float& field) { m_r.real(key, field, next<float>()); }
    void operator()(const char* key, double& field) { m_r.real(key, field, next<double>()); }
    void operator()(const char* key, std::string& field) { m_r.text(key, field, next<std::string>()); }
    void operator()(const char* key, std::vector<float>& field)
    {
        // A list has no record default: a missing key gives an empty list in both forms, so the
        // entry is only passed over.
        skip();
        m_r.floats(key, field);
    }
    template <size_t N> void operator()(const char* key, float (&points)[N])
    {
        // The entry is not used, since map() keeps the present points when the key is missing.
        skip();
        m_r.map(key, points, static_cast<int>(N));
    }
    template <size_t N> void operator()(const char* key, uint8_t (&pins)[N])
    {
        skip();
        m_r.pins(key, pins, static_cast<int>(N));
    }
    template <class S> std::enable_if_t<utils::hasJsonFields<S>> operator()(const char* key, S& record)
    {
        // The enclosing record's entry for this field is passed over, because nested() collects
        // defaults for the inner record by itself.
        skip();
        nested(key, record, [](S& r, auto& v) { fields(r, v); });
    }

    void operator()(const char* key, int32_t& field, PortIndex) { m_r.integerFixed(key, field, next<int32_t>()); }
    void operator()(const char* key, float& field, DriverValue) { m_r.driverValue(key, field, next<float>()); }
    void operator()(const char* key, bool& field, Unrecorded)
    {
        skip();
        m_r.boolean(key, field, false);
    }
    void operator()(const char* key, ZurPenParam& pen, PenName)
    {
        // Starts from the present name because text() leaves it alone after a stop. If text()
        // itself raises the stop, the fallback goes only into this local copy and the pen keeps
        // its name.
        std::string name = pen.name();
        m_r.text(key, name, next<ZurPenParam>().name());
        if (!m_r.stopped())
            pen.setName(name);
    }
    template <class S, class List> void operator()(const char* key, S& record, const ListedAs<List>& listed)
    {
        skip();
        nested(key, record, listed.list);
    }

    template <class List> void section(const char* key, List list)
    {
        // The inner reader shares m_next by reference, so the fields after the section continue at
        // the right entry. The local o must stay until list(in) returns, as Reader only refers to
        // it. Suffix and default rule are handed on unchanged.
        const QJsonObject o = m_r.object(key);
        Reader sub(o, m_r.context(), m_r.suffix(), m_r.recordDefaults());
        FieldReader in(sub, m_defaults, m_next);
        list(in);
    }

private:
    // The cast is unchecked. It holds because FieldDefaults has walked the same list in the same
    // form and stored the address of a field of exactly this type at this position.
    template <class T> const T& next() { return *static_cast<const T*>(m_defaults[m_next++]); }
    void skip() { ++m_next; }

    // A record of its own kind inside the nested object `key`, with the defaults of that kind.
    template <class S, class List> void nested(const char* key, S& record, List list)
    {
        // Defaults for the inner record come from a newly built S, not from the member of the
        // enclosing default record. If a parent starts its nested record with other values, those
        // do not reach the missing keys. The inner walk has its own counter, which starts at 0.
        const QJsonObject o = m_r.object(key);
        Reader sub(o, m_r.context(), m_r.suffix(), m_r.recordDefaults());
        const ListDefaults<S, List> defaults(form(), list);
        size_t next = 0;
        FieldReader in(sub, defaults.addresses(), next);
        list(record, in);
    }

    Reader& m_r;
    const std::vector<const void*>& m_defaults;
    size_t& m_next;
};

// Writes each field that the list names in the given form, also one that equals its default.
// QJsonObject sorts its keys, so the list order does not show in the output.
class FieldWriter {
public:
    FieldWriter(Writer& w, Form form)
        : m_w(w)
        , m_form(form)
    {
    }

    Form form() const { return m_form; }

    // The two conditions are opposites: a field with a list of its own is opened as a nested
    // object, and anything else goes to the matching Writer::set.
    template <class T> std::enable_if_t<!utils::hasJsonFields<T>> operator()(const char* key, const T& field)
    {
        m_w.set(key, field);
    }
    template <class S> std::enable_if_t<utils::hasJsonFields<S>> operator()(const char* key, S& record)
    {
        section(key, [&](auto& v) { fields(record, v); });
    }
    template <class T> void operator()(const char* key, const T& field, PortIndex) { m_w.set(key, field); }
    template <class T> void operator()(const char* key, const T& field, DriverValue) { m_w.set(key, field); }
    template <class T> void operator()(const char* key, const T& field, Unrecorded) { m_w.set(key, field); }
    void operator()(const char* key, const ZurPenParam& pen, PenName) { m_w.set(key, pen.name()); }
    template <class S, class List> void operator()(const char* key, S& record, const ListedAs<List>& listed)
    {
        section(key, [&](auto& v) { listed.list(record, v); });
    }

    template <class List> void section(const char* key, List list)
    {
        // The inner object is filled completely before it is inserted, because insert() stores a
        // copy; keys added to o afterwards would not reach the parent.
        QJsonObject o;
        Writer sub(o, m_w.suffix());
        FieldWriter out(sub, m_form);
        list(out);
        m_w.set(key, o);
    }

private:
    Writer& m_w;
    Form m_form;
};

// Reads the keys of `list` from `o` into `record`; missing keys take the record's own defaults
// where the form or `recordDefaults` says so.
template <class R, class List>
void readFields(const QJsonObject& o, R& record, ReadContext& ctx, List list, const char* suffix = "",
                bool recordDefaults = false)
{
    // The defaults are collected with the same list object and form that the read uses, which
    // keeps both walks in step. Keys in the object that the list does not name are ignored without
    // an error.
    const ListDefaults<R, List> defaults(ctx.form(), list);
    Reader r(o, ctx, QLatin1String(suffix), recordDefaults);
    size_t next = 0;
    FieldReader in(r, defaults.addresses(), next);
    list(record, in);
}

// Writes the keys of `list` from `record` into `o`.
template <class R, class List>
void writeFields(QJsonObject& o, const R& record, Form form, List list, const char* suffix = "")
{
    // Lists take a non-const record because the same template also fills records. The cast below
    // relies on lists that only hand their fields to the visitor and never assign to them.
    Writer w(o, QLatin1String(suffix));
    FieldWriter out(w, form);
    list(const_cast<R&>(record), out); // the writer only reads the fields
}

// A record with its own list, read from and written to a whole object.
template <class R> void readRecord(const QJsonObject& o, R& record, ReadContext& ctx, const char* suffix = "")
{
    readFields(
        o, record, ctx, [](R& r, auto& v) { fields(r, v); }, suffix);
}

// The default form suits records whose lists do not ask for it. For a GpoPar the caller has to
// pass the form, or bLevel would be left out of a parameter file.
template <class R> QJsonObject writeRecord(const R& record, Form form = DeviceDocument)
{
    QJsonObject o;
    writeFields(o, record, form, [](R& r, auto& v) { fields(r, v); });
    return o;
}

// Counts from 0, so the first input is stopMarkGpi_0. The number is part of the stored key.
QString stopInputKey(int i)
{
    return QStringLiteral("stopMarkGpi_%1").arg(i);
}

} // namespace

// The four values are known by position alone, so their order is part of the format.
QJsonArray calDataArray(const CalData& c)
{
    return QJsonArray {static_cast<double>(c.xT), static_cast<double>(c.yT), static_cast<double>(c.xA),
                       static_cast<double>(c.yA)};
}

// Takes all four numbers or none: c is assigned after the last test, so a false result leaves it
// as it was. It raises no error itself; the callers report the key they are reading. A value that
// is not an array fails the first test.
bool readCalData(const QJsonValue& v, CalData& c)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        return false;
    float f[4];
    for (int i = 0; i < 4; ++i)
        if (!a.at(i).isDouble() || !utils::doubleToFloat(a.at(i).toDouble(), f[i]))
            return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lens

void writeLens(const GalvoParam& lens, const char* suffix, QJsonObject& section)
{
    // The lens list does not ask for the form, so this one call serves the device document and the
    // parameter file. Both lenses of a set are written into the same section and told apart by the
    // suffix, as offsetX and offsetX2.
    writeFields(
        section, lens, DeviceDocument, [](GalvoParam& r, auto& v) { fields(r, v); }, suffix);
}

void readLens(const QJsonObject& section, const char* suffix, GalvoParam& lens, ReadContext& ctx)
{
    readRecord(section, lens, ctx, suffix);
    if (ctx.stopped())
        return;
    // These integer twins of the three switches are not stored, so they have to be set again after
    // each read. A stopped read returns above and leaves them alone.
    lens.nXYFlip = lens.bXYFlip ? 1 : 0;
    lens.nXInvert = lens.bXInvert ? 1 : 0;
    lens.nYInvert = lens.bYInvert ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Laser

void writeLaser(const LaserParam& laser, bool pwe, QJsonObject& section)
{
    // The list needs a bool it can refer to as non-const. It gets this function's own copy of pwe,
    // so the caller may pass a member of a const set.
    writeFields(section, laser, DeviceDocument, [&](LaserParam& r, auto& v) { laserFields(r, pwe, v); });
}

void readLaser(const QJsonObject& section, LaserParam& laser, bool& pwe, ReadContext& ctx)
{
    readFields(section, laser, ctx, [&](LaserParam& r, auto& v) { laserFields(r, pwe, v); });
}

// ---------------------------------------------------------------------------------------------
// Red light

void writeRed(const RedLightPar& red, QJsonObject& section)
{
    writeFields(section, red, DeviceDocument, [](RedLightPar& r, auto& v) { fields(r, v); });
}

void readRed(const QJsonObject& section, RedLightPar& red, ReadContext& ctx)
{
    readRecord(section, red, ctx);
}

// ---------------------------------------------------------------------------------------------
// Ports

QJsonObject writeGpi(const GpiPar& gpi)
{
    return writeRecord(gpi);
}

void readGpi(const QJsonObject& o, GpiPar& gpi, ReadContext& ctx)
{
    readRecord(o, gpi, ctx);
}

QJsonObject writeGpo(const GpoPar& gpo, Form form)
{
    return writeRecord(gpo, form);
}

void readGpo(const QJsonObject& o, GpoPar& gpo, ReadContext& ctx)
{
    readRecord(o, gpo, ctx);
}

// The form has to reach the outputs in this section, whose lists name bLevel in parameter files
// only.
void writeIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    writeFields(section, set, form, [](ZurLaserSet& r, auto& v) { ioFields(r, v); });
}

void readIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    readFields(section, set, ctx, [](ZurLaserSet& r, auto& v) { ioFields(r, v); });
}

void writeExIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    writeFields(section, set, form, [](ZurLaserSet& r, auto& v) { exIoFields(r, v); });
    // The numbered keys are built at run time, so these inputs are inserted by hand after the
    // listed ones. They need no form, since the list of GpiPar is the same in both.
    for (int i = 0; i < kStopMarkInputs; ++i)
        section.insert(stopInputKey(i), writeGpi(set.stopMarkGpi[i]));
}

void readExIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    readFields(section, set, ctx, [](ZurLaserSet& r, auto& v) { exIoFields(r, v); });
    Reader r(section, ctx);
    for (int i = 0; i < kStopMarkInputs; ++i) {
        // The reader takes its key as a C string, so the bytes are held in a named array that
        // lives until the call has ended. A missing input reads as an empty object, which sets its
        // index to -1 in both forms.
        const QByteArray key = stopInputKey(i).toLatin1();
        readGpi(r.object(key.constData()), set.stopMarkGpi[i], ctx);
    }
    // The laser-ready output is never restored from the controller's copy.
    if (ctx.form() == DeviceDocument)
        set.laserReadyGpo.index = -1;
}

// ---------------------------------------------------------------------------------------------
// Extension marker

QJsonObject writeMotion(const ZurRotMoveCtrlData& m, bool withWidth, Form form)
{
    QJsonObject o;
    writeFields(o, m, form, [&](ZurRotMoveCtrlData& r, auto& v) { motionFields(r, withWidth, v); });
    return o;
}

void readMotion(const QJsonObject& o, ZurRotMoveCtrlData& m, bool withWidth, ReadContext& ctx)
{
    readFields(o, m, ctx, [&](ZurRotMoveCtrlData& r, auto& v) { motionFields(r, withWidth, v); });
}

QJsonObject writeAxis(const ExtAxisPar& axis)
{
    return writeRecord(axis);
}

void readAxis(const QJsonObject& o, ExtAxisPar& axis, ReadContext& ctx)
{
    readRecord(o, axis, ctx);
}

QJsonObject writeDriver(const ExtAxisDriverPar& dr)
{
    return writeRecord(dr);
}

void readDriver(const QJsonObject& o, ExtAxisDriverPar& dr, ReadContext& ctx)
{
    readRecord(o, dr, ctx);
}

QJsonObject writeRotDiv(const ZurRotDivCtrlData& dv)
{
    return writeRecord(dv);
}

void readRotDiv(const QJsonObject& o, ZurRotDivCtrlData& dv, ReadContext& ctx)
{
    readRecord(o, dv, ctx);
}

void writeExtMark(const ZurExtMarkerParam& ext, QJsonObject& section, Form form)
{
    writeFields(section, ext, form, [](ZurExtMarkerParam& r, auto& v) { fields(r, v); });
}

void readExtMark(const QJsonObject& section, ZurExtMarkerParam& ext, ReadContext& ctx)
{
    readRecord(section, ext, ctx);
}

// ---------------------------------------------------------------------------------------------
// Pens

QJsonObject writePen(const ZurPenParam& p)
{
    return writeRecord(p);
}

void readPen(const QJsonObject& o, ZurPenParam& p, ReadContext& ctx)
{
    // A pen's missing keys take the pen defaults in every form.
    readFields(
        o, p, ctx, [](ZurPenParam& r, auto& v) { fields(r, v); }, "", true);
}

namespace {

QJsonArray writePens(const std::vector<ZurPenParam>& pens)
{
    QJsonArray a;
    for (const ZurPenParam& p : pens)
        a.append(writePen(p));
    return a;
}

// The list is read whole into a temporary and replaces the target only when nothing stopped
// the read; a table never shrinks below `minimum` pens.
void readPens(Reader& r, const char* key, std::vector<ZurPenParam>& pens, size_t minimum)
{
    QJsonArray a;
    // Without a usable array the present table stays as it is, and `minimum` is not applied.
    if (!r.array(key, a))
        return;
    // With a minimum of 4 and two pens in the array, the list has four entries: 0 and 1 are read
    // from the document, while 2 and 3 stay default pens with the ids 2 and 3. An array of six
    // gives six pens, since a longer table is not cut.
    std::vector<ZurPenParam> list(std::max(minimum, static_cast<size_t>(a.size())));
    for (size_t i = 0; i < list.size(); ++i)
        list[i].penId = static_cast<int32_t>(i);
    for (int i = 0; i < a.size() && !r.stopped(); ++i) {
        const QJsonValue v = a.at(i);
        if (!v.isObject()) {
            r.bad(key);
            // The slot remains a default pen with its index as id, so the pens after it keep their
            // positions.
            continue;
        }
        readPen(v.toObject(), list[static_cast<size_t>(i)], r.context());
    }
    if (!r.stopped())
        pens = std::move(list);
}

// Holds the lens data that the Galvo section does not carry. writeLaserSetFile puts it into the
// set's "other" object, once for each lens, so it is no part of the device document.
QJsonObject writeLensExtra(const GalvoParam& lens)
{
    QJsonObject o;
    o.insert(QStringLiteral("szCorFile"), QString::fromStdString(lens.szCorFile));
    QJsonArray pt9;
    for (const CalData& c : lens.calPt9.pt)
        pt9.append(calDataArray(c));
    o.insert(QStringLiteral("calPt9"), pt9);
    QJsonArray grids;
    for (const StackData& s : lens.stackDataList) {
        QJsonObject g;
        g.insert(QStringLiteral("n"), s.n);
        g.insert(QStringLiteral("flag"), s.flag);
        QJsonArray pts;
        for (const CalData& c : s.points)
            pts.append(calDataArray(c));
        g.insert(QStringLiteral("points"), pts);
        grids.append(g);
    }
    o.insert(QStringLiteral("stackDataList"), grids);
    return o;
}

void readLensExtra(const QJsonObject& o, GalvoParam& lens, ReadContext& ctx)
{
    static const GalvoParam d;
    Reader r(o, ctx);
    r.text("szCorFile", lens.szCorFile, d.szCorFile);

    QJsonArray pt9;
    if (r.array("calPt9", pt9)) {
        // A new block is filled and replaces the nine points together. An array of another length
        // is reported, but up to nine of its points are still tried. A refused or missing point
        // leaves that place as the new block had it, not as the lens had it before.
        CalDataPt9 block;
        if (pt9.size() != 9)
            r.bad("calPt9");
        for (int i = 0; i < std::min(pt9.size(), 9); ++i)
            if (!readCalData(pt9.at(i), block.pt[i]))
                r.bad("calPt9");
        if (!ctx.stopped())
            lens.calPt9 = block;
    }

    QJsonArray grids;
    if (r.array("stackDataList", grids)) {
        std::vector<StackData> list;
        for (const QJsonValue& gv : grids) {
            // An entry that is not an object reads as an empty one. In a parameter file this gives
            // a grid with n = 0, flag = 1 and no points, which still takes its place in the list.
            const QJsonObject g = gv.toObject();
            StackData s;
            Reader gr(g, ctx);
            gr.integer("n", s.n, 0);
            gr.integer("flag", s.flag, 1);
            QJsonArray pts;
            if (gr.array("points", pts)) {
                for (const QJsonValue& pv : pts) {
                    // A point that does not hold four numbers is left out of its grid. It is
                    // reported under stackDataList, the key that leads to it from the lens object.
                    CalData c;
                    if (readCalData(pv, c))
                        s.points.push_back(c);
                    else
                        r.bad("stackDataList");
                }
            }
            list.push_back(std::move(s));
        }
        if (!ctx.stopped())
            lens.stackDataList = std::move(list);
    }
}

// Names the top-level keys that the code reads itself; unknownKeys keeps the others. A new
// top-level key has to be added here, or it would be held in `extra` as well. The rule covers the
// top level only: an unknown key inside a nested object is dropped when the file is written again.
const char* const kLaserSetKeys[]
    = {"name", "Galvo", "Laser", "Red", "Io", "ExIo", "markCtrlPara", "tempcount", "other"};
const char* const kParamFileKeys[]
    = {"format", "version", "laserSets", "pens", "defaultPens", "markCtrl", "sys", "ExtMark", "vision", "partTotal"};

template <size_t N> QJsonObject unknownKeys(const QJsonObject& o, const char* const (&known)[N])
{
    // Removes the known keys from a copy, so the object just read stays complete for its caller.
    QJsonObject extra = o;
    for (const char* k : known)
        extra.remove(QLatin1String(k));
    return extra;
}

void mergeExtra(QJsonObject& o, const QJsonObject& extra)
{
    // A key that is already present wins, so a value kept from an earlier file cannot replace a
    // current one. The callers therefore merge as their last step, when their own keys are in
    // place.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!o.contains(it.key()))
            o.insert(it.key(), it.value());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The controller copy

QJsonObject writeDeviceDocument(const ZurParam& source0, const ZurParam& source1, const DeviceUiValues& ui)
{
    // The r_ sections come from source0 and the b_ sections from source1. Speed limits, counter,
    // ports and extension marker data are taken from source0 alone. Only the set named "default"
    // of each source takes part, without its "other" values, and the pens stay out as well.
    const ZurLaserSet& s0 = source0.getParam("default");
    const ZurLaserSet& s1 = source1.getParam("default");
    QJsonObject doc;
    writeFields(doc, s0, DeviceDocument, [](ZurLaserSet& r, auto& v) { speedFields(r, v); });

    const auto lensSection = [](const ZurLaserSet& s) {
        QJsonObject o;
        writeLens(s.galvoParam, "", o);
        writeLens(s.galvo2Param, "2", o);
        return o;
    };
    doc.insert(QStringLiteral("b_Galvo"), lensSection(s1));
    doc.insert(QStringLiteral("r_Galvo"), lensSection(s0));

    QJsonObject laser1, laser0;
    writeLaser(s1.laserPar, s1.pwe, laser1);
    writeLaser(s0.laserPar, s0.pwe, laser0);
    doc.insert(QStringLiteral("b_Laser"), laser1);
    doc.insert(QStringLiteral("r_Laser"), laser0);

    QJsonObject red1, red0;
    writeRed(s1.r_Red, red1);
    writeRed(s0.r_Red, red0);
    doc.insert(QStringLiteral("b_Red"), red1);
    doc.insert(QStringLiteral("r_Red"), red0);

    QJsonObject io, exIo, ext;
    writeIo(s0, io);
    writeExIo(s0, exIo);
    writeExtMark(source0.extMarkerPar, ext);
    doc.insert(QStringLiteral("Io"), io);
    doc.insert(QStringLiteral("ExIo"), exIo);
    doc.insert(QStringLiteral("ExtMark"), ext);

    doc.insert(QStringLiteral("UI"), writeRecord(ui));
    return doc;
}

void readDeviceDocument(const QJsonObject& doc, ZurParam& source0, ZurParam& source1, DeviceUiValues& ui)
{
    // Works directly on the two sources without a temporary, because wrongType() does not stop a
    // read in this form. A missing or wrong plain value is overwritten with zero, false or empty
    // text, so a document without a section clears the plain values of that section. Maps and the
    // fields with a tag follow their own rules.
    ReadContext ctx(DeviceDocument);
    ZurLaserSet& s0 = source0.getParam("default");
    ZurLaserSet& s1 = source1.getParam("default");
    Reader top(doc, ctx);
    readFields(doc, s0, ctx, [](ZurLaserSet& r, auto& v) { speedFields(r, v); });

    const QJsonObject galvo1 = top.object("b_Galvo");
    readLens(galvo1, "", s1.galvoParam, ctx);
    readLens(galvo1, "2", s1.galvo2Param, ctx);
    const QJsonObject galvo0 = top.object("r_Galvo");
    readLens(galvo0, "", s0.galvoParam, ctx);
    readLens(galvo0, "2", s0.galvo2Param, ctx);

    readLaser(top.object("b_Laser"), s1.laserPar, s1.pwe, ctx);
    readLaser(top.object("r_Laser"), s0.laserPar, s0.pwe, ctx);
    readRed(top.object("b_Red"), s1.r_Red, ctx);
    readRed(top.object("r_Red"), s0.r_Red, ctx);

    readIo(top.object("Io"), s0, ctx);
    readExIo(top.object("ExIo"), s0, ctx);
    readExtMark(top.object("ExtMark"), source0.extMarkerPar, ctx);

    readRecord(top.object("UI"), ui, ctx);
}

// ---------------------------------------------------------------------------------------------
// Parameter files

QJsonObject writeLaserSetFile(const ZurLaserSet& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), QString::fromStdString(s.name));

    QJsonObject galvo;
    writeLens(s.galvoParam, "", galvo);
    writeLens(s.galvo2Param, "2", galvo);
    o.insert(QStringLiteral("Galvo"), galvo);

    QJsonObject laser;
    writeLaser(s.laserPar, s.pwe, laser);
    o.insert(QStringLiteral("Laser"), laser);

    QJsonObject red;
    writeRed(s.r_Red, red);
    o.insert(QStringLiteral("Red"), red);

    QJsonObject io, exIo;
    writeIo(s, io, ParameterFile);
    writeExIo(s, exIo, ParameterFile);
    o.insert(QStringLiteral("Io"), io);
    o.insert(QStringLiteral("ExIo"), exIo);

    writeFields(o, s, ParameterFile, [](ZurLaserSet& r, auto& v) { speedFields(r, v); });

    QJsonObject other;
    writeFields(other, s, ParameterFile, [](ZurLaserSet& r, auto& v) { otherFields(r, v); });
    // Adds the values without a list to the object that otherFields has just filled; both share
    // one level, so their keys must differ.
    Writer w(other);
    w.set("endPos", QJsonArray {s.endPos.x(), s.endPos.y()});
    w.set("penLibrary", writePens(s.penLibrary));
    QJsonArray names;
    for (const std::string& n : s.stopMarkNames)
        names.append(QString::fromStdString(n));
    w.set("stopMarkNames", names);
    QJsonArray filter;
    // Stored as a double because a uint32_t can exceed the range of int. A double holds each value
    // up to 4294967295 exactly.
    for (uint32_t v : s.gpiFilter)
        filter.append(static_cast<double>(v));
    w.set("gpiFilter", filter);
    QJsonArray axes;
    for (const ExtAxisPar& a : s.extAxes)
        axes.append(writeAxis(a));
    w.set("extAxes", axes);
    w.set("axisTest", writeRecord(s.axisTest));
    w.set("galvoParam", writeLensExtra(s.galvoParam));
    w.set("galvo2Param", writeLensExtra(s.galvo2Param));
    o.insert(QStringLiteral("other"), other);

    mergeExtra(o, s.extra);
    return o;
}

void readLaserSetFile(const QJsonObject& o, ZurLaserSet& s, ReadContext& ctx)
{
    // Supplies the defaults for values read by hand; the listed fields find theirs through
    // ListDefaults.
    static const ZurLaserSet d;
    Reader r(o, ctx);
    r.text("name", s.name, d.name);

    const QJsonObject galvo = r.object("Galvo");
    readLens(galvo, "", s.galvoParam, ctx);
    readLens(galvo, "2", s.galvo2Param, ctx);
    readLaser(r.object("Laser"), s.laserPar, s.pwe, ctx);
    readRed(r.object("Red"), s.r_Red, ctx);
    readIo(r.object("Io"), s, ctx);
    readExIo(r.object("ExIo"), s, ctx);

    readFields(o, s, ctx, [](ZurLaserSet& r, auto& v) { speedFields(r, v); });

    const QJsonObject other = r.object("other");
    readFields(other, s, ctx, [](ZurLaserSet& r, auto& v) { otherFields(r, v); });
    Reader ot(other, ctx);

    QJsonArray pos;
    // Two numbers are taken as the position. An array of another shape is reported and leaves the
    // present position, while a missing key or another type gives the default one.
    if (ot.array("endPos", pos)) {
        if (pos.size() == 2 && pos.at(0).isDouble() && pos.at(1).isDouble())
            s.endPos = PointF2d(pos.at(0).toDouble(), pos.at(1).toDouble());
        else
            ot.bad("endPos");
    } else {
        s.endPos = d.endPos;
    }

    // The minimum of 0 allows an empty library, while the two pen tables of the file are filled up
    // to kPenCount.
    readPens(ot, "penLibrary", s.penLibrary, 0);

    QJsonArray names;
    if (ot.array("stopMarkNames", names)) {
        // Names are replaced one by one: a shorter array leaves the later names as they were, and
        // entries beyond kStopMarkInputs are ignored.
        for (int i = 0; i < std::min(names.size(), kStopMarkInputs); ++i) {
            if (names.at(i).isString())
                s.stopMarkNames[i] = names.at(i).toString().toStdString();
            else
                ot.bad("stopMarkNames");
        }
    }

    QJsonArray filter;
    if (ot.array("gpiFilter", filter)) {
        for (int i = 0; i < std::min(filter.size(), 4); ++i) {
            // The fallback of -1 lets a non-number fail the range test too. 4294967295 is the
            // largest value a uint32_t holds, so the cast stays in range, and a fraction is
            // refused instead of being cut off.
            const double v = filter.at(i).toDouble(-1.0);
            if (filter.at(i).isDouble() && v >= 0 && v <= 4294967295.0 && v == std::floor(v))
                s.gpiFilter[i] = static_cast<uint32_t>(v);
            else
                ot.bad("gpiFilter");
        }
    }

    QJsonArray axes;
    if (ot.array("extAxes", axes)) {
        std::vector<ExtAxisPar> list(static_cast<size_t>(axes.size()));
        for (int i = 0; i < axes.size(); ++i) {
            if (!axes.at(i).isObject())
                ot.bad("extAxes");
            // An entry that is not an object has been reported just above and is read here as an
            // empty one. The axis keeps its place in the list, with its defaults in a parameter
            // file.
            readAxis(axes.at(i).toObject(), list[static_cast<size_t>(i)], ctx);
        }
        if (!ctx.stopped())
            s.extAxes = std::move(list);
    }

    readRecord(ot.object("axisTest"), s.axisTest, ctx);
    readLensExtra(ot.object("galvoParam"), s.galvoParam, ctx);
    readLensExtra(ot.object("galvo2Param"), s.galvo2Param, ctx);

    // Replaces `extra` instead of adding to it, so keys kept from an earlier read do not pile up.
    s.extra = unknownKeys(o, kLaserSetKeys);
}

QJsonObject writeParamFile(const ZurParam& p)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kParamFileFormat));
    o.insert(QStringLiteral("version"), kParamFileVersion);

    QJsonArray sets;
    for (const ZurLaserSet& s : p.sets)
        sets.append(writeLaserSetFile(s));
    o.insert(QStringLiteral("laserSets"), sets);
    o.insert(QStringLiteral("pens"), writePens(p.pens));
    o.insert(QStringLiteral("defaultPens"), writePens(p.defaultPens));

    QJsonObject ctrl = writeRecord(p.markCtrl, ParameterFile);
    Writer c(ctrl);
    c.set("axisKind", static_cast<int32_t>(p.markCtrl.extParam.axisKind()));
    // Without an extension record only axisKind is written. The casts rest on extKind(), which
    // tells the type behind the base pointer. At most one of the two keys is written, and a record
    // of any other kind is not stored.
    if (const ExtParam* ext = p.markCtrl.extParam.get()) {
        if (ext->extKind() == ExtParam::KindRotMove)
            c.set("rotMove", writeMotion(static_cast<const ZurRotMoveCtrlData&>(*ext), true, ParameterFile));
        else if (ext->extKind() == ExtParam::KindRotDiv)
            c.set("rotDiv", writeRotDiv(static_cast<const ZurRotDivCtrlData&>(*ext)));
    }
    o.insert(QStringLiteral("markCtrl"), ctrl);

    QJsonObject sys;
    sys.insert(QStringLiteral("smoothLevel"), static_cast<int>(p.sysParam.smoothLevel));
    QJsonArray reserved;
    for (uint8_t b : p.sysParam.reserved)
        reserved.append(static_cast<int>(b));
    sys.insert(QStringLiteral("reserved"), reserved);
    sys.insert(QStringLiteral("extraInt"), p.sysExtraInt);
    o.insert(QStringLiteral("sys"), sys);

    QJsonObject ext;
    writeExtMark(p.extMarkerPar, ext, ParameterFile);
    o.insert(QStringLiteral("ExtMark"), ext);

    writeFields(o, p, ParameterFile, [](ZurParam& r, auto& v) { visionFields(r, v); });

    mergeExtra(o, p.extra);
    return o;
}

// Checks the header, reads everything into a new ZurParam and moves that into param at the very
// end, so an error return leaves the caller's parameters unchanged. If the handler chose to
// continue after wrong keys, the result is still kErrSuccess and only keyErrors tells how many
// there were.
SdkError readParamFile(const QJsonObject& file, ZurParam& param, int* keyErrors)
{
    // Set before the first return, so a file refused for its header leaves a defined count of 0.
    if (keyErrors)
        *keyErrors = 0;
    if (file.value(QStringLiteral("format")).toString() != QLatin1String(kParamFileFormat))
        return kErrTypeMismatch;
    const QJsonValue version = file.value(QStringLiteral("version"));
    if (!version.isDouble())
        return kErrIllegalVersion;
    // Lower versions pass, and so does a fraction above the known one: if kParamFileVersion were
    // 3, then 3.5 would be read and 4 refused.
    if (version.toDouble() >= kParamFileVersion + 1)
        return kErrIllegalVersion;

    ReadContext ctx(ParameterFile);
    ZurParam p;
    static const ZurParam d;
    Reader r(file, ctx);

    QJsonArray sets;
    if (r.array("laserSets", sets)) {
        // Sets that a new ZurParam starts with are removed, so only the file's sets count. Without
        // a laserSets array they stay.
        p.sets.clear();
        for (const QJsonValue& v : sets) {
            if (!v.isObject()) {
                r.bad("laserSets");
                continue;
            }
            ZurLaserSet s;
            readLaserSetFile(v.toObject(), s, ctx);
            p.setParam(s);
        }
        p.getParam("default"); // always present
    }
    readPens(r, "pens", p.pens, kPenCount);
    readPens(r, "defaultPens", p.defaultPens, kPenCount);

    const QJsonObject ctrl = r.object("markCtrl");
    readRecord(ctrl, p.markCtrl, ctx);
    Reader c(ctrl, ctx);
    int32_t axisKind = 0;
    c.integer("axisKind", axisKind, 0);
    p.markCtrl.extParam.setAxisKind(axisKind);
    // The key is looked up first because object() gives an empty object for a missing key, and
    // each file would then get an extension record. If both keys are present, rotMove is taken and
    // rotDiv is not read.
    if (ctrl.contains(QStringLiteral("rotMove"))) {
        ZurRotMoveCtrlData m;
        readMotion(c.object("rotMove"), m, true, ctx);
        p.markCtrl.extParam.setExtParam(m);
    } else if (ctrl.contains(QStringLiteral("rotDiv"))) {
        ZurRotDivCtrlData dv;
        readRotDiv(c.object("rotDiv"), dv, ctx);
        p.markCtrl.extParam.setExtParam(dv);
    }

    const QJsonObject sys = r.object("sys");
    Reader sy(sys, ctx);
    sy.uint8("smoothLevel", p.sysParam.smoothLevel, d.sysParam.smoothLevel);
    QJsonArray reserved;
    if (sy.array("reserved", reserved)) {
        // Takes at most 15 bytes; places without an entry keep their value. A fraction is cut off,
        // so 2.7 is stored as 2, while a non-number turns into -1 and is refused.
        for (int i = 0; i < std::min(reserved.size(), 15); ++i) {
            const double b = reserved.at(i).toDouble(-1.0);
            if (b >= 0 && b <= 255)
                p.sysParam.reserved[i] = static_cast<uint8_t>(b);
            else
                sy.bad("reserved");
        }
    }
    sy.integer("extraInt", p.sysExtraInt, d.sysExtraInt);

    readExtMark(r.object("ExtMark"), p.extMarkerPar, ctx);

    readFields(file, p, ctx, [](ZurParam& r, auto& v) { visionFields(r, v); });

    // Handed out before the stop test, so the caller gets the count of a stopped read too.
    if (keyErrors)
        *keyErrors = ctx.errorCount();
    if (ctx.stopped())
        return ctx.firstError();
    // Keeps top-level keys this code does not know, so they survive when the file is read and
    // saved again.
    p.extra = unknownKeys(file, kParamFileKeys);
    param = std::move(p);
    return kErrSuccess;
}

} // namespace ParamJson
