// Device parameter records, their JSON (controller copy and parameter files) and the parameter
// manager with its files.

#include "ExpectMessage.h"
#include "PeakMemory.h"
#include "ScriptedErrorHandler.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "executor/CalibFunc.h"
#include "param/DeviceRecords.h"
#include "param/ParamJson.h"
#include "utils/ErrorHandle.h"
#include "zurDI/DeviceCopy.h"
#include "zurDI/ZurParamMgr.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <vector>

using quorix::test::readBytes;
using quorix::test::writeAll;

namespace {

// ---------------------------------------------------------------------------------------------
// The key tables of the controller copy, written down independently of the codec: every key, its
// JSON kind. i int, f float real, d double real, b bool, m map (11 reals), p pin states (6 ints).

struct Key {
    // The spelling is the JSON key itself, odd ones such as "fliterTime" and "fcousGpi" included,
    // because sameShape and the round trips compare keys literally. Correcting a spelling here
    // makes those comparisons fail unless the codec changes with it.
    const char* name;
    // Two more letters appear in the file-only tables further down: u for a value that fits a byte
    // and s for text. Filler::value turns a letter it does not know into a JSON null, so a new
    // kind needs a case there first.
    char kind;
};

// lensSection uses this table twice in one object, once as it stands and once with "2" appended to
// each name, so a key added here is expected for both lenses of both sources. The position in a
// table also matters a little: it decides the number, and for a boolean the parity, that Filler
// hands out from there on.
const std::vector<Key> kLensKeys = {
    {"galvoSize", 'd'},     {"workSizeW", 'd'}, {"workSizeH", 'd'}, {"nResolution", 'i'}, {"nMdR", 'i'},
    {"fRR", 'd'},           {"offsetX", 'd'},   {"offsetY", 'd'},   {"rotateAngle", 'f'}, {"rotateCenterX", 'd'},
    {"rotateCenterY", 'd'}, {"bXYFlip", 'b'},   {"bXInvert", 'b'},  {"bYInvert", 'b'},
};
const std::vector<Key> kBoxKeys = {
    {"bucketX", 'd'}, {"bucketY", 'd'}, {"prrlX", 'd'},  {"prrlY", 'd'},       {"trapeX", 'd'},
    {"trapeY", 'd'},  {"scaleX", 'd'},  {"scaleY", 'd'}, {"bUseCorFile", 'b'},
};
// Pairs of a nested object's name and its keys. laserSection walks the list for b_Laser and again
// for r_Laser, with "Street" as the one plain value beside these objects.
const std::vector<std::pair<const char*, std::vector<Key>>> kLaserObjects = {
    {"checkPar", {{"bEnable", 'b'}, {"pinState", 'p'}}},
    {"co2Par",
     {{"pwmEnable", 'b'},
      {"preionEnable", 'b'},
      {"preionPw", 'i'},
      {"preionFreq", 'f'},
      {"fpsEnable", 'b'},
      {"fpsStartPower", 'f'},
      {"fpsPowerStep", 'f'},
      {"powerMap", 'm'},
      {"daEnable", 'b'},
      {"daPowerMap", 'm'},
      {"leakType", 'i'},
      {"moOnTime", 'i'},
      {"moOffTime", 'i'}}},
    {"yagPar",
     {{"pwmEnable", 'b'},
      {"pwmPulseInverse", 'b'},
      {"fpsEnable", 'b'},
      {"fpsEndOpenPwm", 'b'},
      {"fpsTime", 'i'},
      {"daEnable", 'b'},
      {"daCurrentMap", 'm'},
      {"leakType", 'i'},
      {"moOnTime", 'i'},
      {"moOffTime", 'i'}}},
    {"uvPar",
     {{"pwmEnable", 'b'},
      {"pwmPulseInverse", 'b'},
      {"powerEnable", 'b'},
      {"fpsEnable", 'b'},
      {"fpsEndOpenPwm", 'b'},
      {"fpsTime", 'i'},
      {"daEnable", 'b'},
      {"daCurrentMap", 'm'},
      {"leakType", 'i'},
      {"moOnTime", 'i'},
      {"moOffTime", 'i'}}},
    {"fiberPar", {{"leakType", 'i'}, {"moOnTime", 'i'}, {"moOffTime", 'i'}, {"powerMap", 'm'}}},
    {"mopaPar", {{"leakType", 'i'}, {"moOnTime", 'i'}, {"moOffTime", 'i'}, {"pwe", 'b'}, {"powerMap", 'm'}}},
    {"qcwPar",
     {{"pwmEnable", 'b'},
      {"daEnable", 'b'},
      {"daPowerMap", 'm'},
      {"daDelay", 'f'},
      {"daLeakType", 'i'},
      {"leakType", 'i'},
      {"moOnTime", 'i'},
      {"moOffTime", 'i'}}},
};
const std::vector<Key> kRedKeys = {
    {"outlineType", 'i'}, {"speed", 'f'},   {"bInnerSrc", 'b'}, {"focusOffsetX", 'd'}, {"focusOffsetY", 'd'},
    {"offsetX", 'd'},     {"offsetY", 'd'}, {"scaleX", 'd'},    {"scaleY", 'd'},
};
const std::vector<Key> kGpiKeys = {{"bEnable", 'b'}, {"index", 'i'}, {"bLevel", 'b'}, {"fliterTime", 'i'}};
// The output level is absent on purpose: the controller copy does not carry "bLevel" for an
// output. sectionKeys adds it when the same record is checked in a parameter file.
const std::vector<Key> kGpoKeys
    = {{"bEnable", 'b'}, {"index", 'i'}, {"outTime", 'i'}, {"delayMode", 'i'}, {"delayValue", 'i'}};
const std::vector<const char*> kIoOutputs = {"EndGpo", "ingGpo", "LightGpo", "RGpo"};
const std::vector<const char*> kExInputs
    = {"doorGpi",  "pauseMarkGpi", "startMarkGpi", "startRedlightGpi", "laserReadyGpi", "fcousGpi",
       "flameGpi", "fcousFailGpi", "autoFocusGpi", "zUpGpi",           "zDownGpi"};
const std::vector<const char*> kExOutputs
    = {"stopMarkGpo", "laserPowerGpo",  "laserReadyGpo", "laserAlarmGpo", "fcous1Gpo",
       "buzzerGpo",   "laserSourceGpo", "redLightGpo_a", "redLightGpo_b"};
// Shared by rotMovePar, rollerPar and clampPar in the controller copy. rotMovePar has
// "workAreaWidth_WhirlHit" on top of these keys, which fullDocument inserts by hand, and a file's
// record has "bExtFlag" as well, which sectionKeys adds.
const std::vector<Key> kMotionKeys = {
    {"axisId", 'i'},          {"nProjectType", 'i'}, {"fAccSpeed", 'f'},     {"fSpeedMotor", 'f'},
    {"fAccSpeedMotor", 'f'},  {"fSpeedScan", 'f'},   {"fAccSpeedScan", 'f'}, {"fSamePosFilter", 'f'},
    {"fSharpArcFilter", 'f'}, {"fSpeedStep", 'f'},   {"bChangePower", 'b'},  {"bMarkToZero", 'b'},
    {"bRedMarkToZero", 'b'},  {"bToZero", 'b'},
};
const std::vector<Key> kAxsetKeys = {
    {"axisId", 'i'},     {"axisEnable", 'b'},    {"bRevRot", 'b'},   {"bRotAxis", 'b'}, {"pitchPulse", 'i'},
    {"screwPitch", 'f'}, {"maxRunS", 'f'},       {"maxStartS", 'f'}, {"maxAccS", 'f'},  {"zEnable", 'b'},
    {"zRevert", 'b'},    {"zSignal", 'i'},       {"zStartS", 'f'},   {"zRunS", 'f'},    {"zAcc", 'f'},
    {"zOffset", 'f'},    {"zPreciseRunS", 'f'},  {"zOrder", 'i'},    {"zTimeout", 'i'}, {"lEnable", 'b'},
    {"lLeftP", 'f'},     {"lRightP", 'f'},       {"signalVT", 'i'},  {"leftLVT", 'i'},  {"rightLVT", 'i'},
    {"gearRatio", 'f'},  {"gapCompensate", 'f'},
};
const std::vector<Key> kAxisKeys = {{"mvMode", 'i'}, {"startS", 'f'}, {"runS", 'f'}, {"accS", 'f'}, {"bPreciseZ", 'b'}};
const std::vector<Key> kDriverKeys = {
    {"fVoltateCycle", 'f'},
    {"fValtateStartPulse", 'f'},
    {"fValtateRunPulse", 'f'},
    {"fValtateStandbyPulse", 'f'},
};

// Sections only a parameter file carries: their plain keys.
const std::vector<Key> kOtherKeys = {
    {"calMarkSize", 'd'},      {"IsGALVO_B", 'b'},       {"co2Feedback", 'b'},     {"yagPulseSet", 'b'},
    {"yagFeedback", 'b'},      {"fiberPulseSet", 'b'},   {"fiberFeedback", 'b'},   {"mopaFeedback", 'b'},
    {"uvPulseSet", 'b'},       {"uvFeedback", 'b'},      {"useDefaultParam", 'b'}, {"oneKeyOperation", 'b'},
    {"startPulseMode", 'b'},   {"hardwareTrigger", 'b'}, {"ioMonitor", 'b'},       {"bAppInit", 'b'},
    {"stopAtTotalCount", 'b'}, {"powerOffProtect", 'b'}, {"bSafetyDoor", 'b'},     {"bWhirlHit", 'b'},
    {"bRoller", 'b'},          {"bClamp", 'b'},          {"bAxisZ", 'b'},          {"bVision", 'b'},
    {"bUseGalvoB", 'b'},       {"endPosMode", 'i'},      {"fiberSourceType", 'i'}, {"startMarkDelay", 'i'},
    {"endMarkDelay", 'i'},     {"totalMarkTime", 'i'},   {"totalPartCount", 'i'},  {"maxLineLength", 'f'},
    {"lightOffDistance", 'f'}, {"fiberMaxPwm", 'f'},     {"fiberMinPwm", 'f'},     {"mopaMaxPwm", 'f'},
    {"mopaMinPwm", 'f'},
};
const std::vector<Key> kAxisTestKeys = {
    {"enabled", 'b'},   {"unit", 'u'},      {"distance", 'd'},  {"reverse", 'b'},
    {"reserved1", 'i'}, {"reserved2", 'i'}, {"reserved3", 'b'},
};
const std::vector<Key> kPenKeys = {
    {"penId", 'i'},        {"penName", 's'},     {"bEnable", 'b'},        {"markCount", 'i'},
    {"runSpeed", 'f'},     {"laserPower", 'i'},  {"effectWaitTime", 'i'}, {"current", 'f'},
    {"laserFreq", 'f'},    {"pulseWidth", 'f'},  {"mopaPulse", 'i'},      {"openDelay", 'i'},
    {"shutDelay", 'i'},    {"endDelay", 'i'},    {"cornerDelay", 'i'},    {"bChangeCornerDelay", 'b'},
    {"pointTime", 'i'},    {"openBehind", 'i'},  {"jumpSpeed", 'f'},      {"jumpMinDelay", 'i'},
    {"jumpMaxDelay", 'i'}, {"jumpMaxDist", 'f'}, {"LightId", 'i'},        {"SpeedPer", 'i'},
    {"bVectorDot", 'b'},   {"pointPulses", 'i'}, {"bJitter", 'b'},        {"jitterDiameter", 'f'},
    {"jitterSpace", 'f'},
};
const std::vector<Key> kMarkCtrlKeys = {
    {"mode", 'i'},          {"flag", 'b'},     {"count", 'i'},    {"continuous", 'b'},
    {"selectionOnly", 'b'}, {"redLight", 'b'}, {"axisKind", 'i'},
};
const std::vector<Key> kVisionKeys = {
    {"visionRotate", 's'},  {"cameraIndex", 's'}, {"cameraResolution", 's'},
    {"cameraLightOn", 'b'}, {"fanOn", 'b'},       {"cameraLightLevel", 'i'},
};
const std::vector<Key> kRotDivKeys = {
    {"splitDirection", 'i'},  {"splitStep", 'f'},           {"workDiameter", 'f'}, {"markByLines", 'b'},
    {"returnAfterMark", 'b'}, {"returnAfterRedLight", 'b'}, {"markCount", 'i'},    {"continuousMark", 'b'},
    {"selectionOnly", 'b'},   {"startInputEnabled", 'b'},   {"moveStep", 'f'},     {"axisIndex", 'i'},
};

// Fills objects with distinct values: every number different, booleans alternating (`flip`
// inverts them, so that each boolean key is read as true in one of two documents).
class Filler {
public:
    // The flag has to be a constructor argument because both documents draw the same sequence of
    // numbers. With flip set, the numbers, texts and arrays stay identical and just the booleans
    // change sides.
    explicit Filler(bool flip)
        : m_flip(flip)
    {
    }

    // Each call uses up one number, whatever the kind, so the n-th value drawn depends on how many
    // came before it. With flip off, the first four calls with the kinds i, f, d and b give 1001,
    // 2.25, 3.1 and false. Inserting a key in a table therefore shifts the numbers of the keys
    // filled after it, which the tests tolerate because they compare against the same generated
    // document.
    QJsonValue value(char kind)
    {
        // Incremented before use, so counting starts at 1. A plain number is therefore never 0,
        // which would be hard to tell from a value that was not read.
        const int n = ++m_n;
        switch (kind) {
        case 'i':
            return 1000 + n;
        case 'f':
            return n + 0.25; // exact in single precision
        case 'd':
            return n + 0.1; // needs double precision
        case 'b':
            return ((n % 2) == 1) != m_flip;
        case 'u':
            // The result stays between 1 and 200: n = 199 gives 200 and n = 200 gives 1 again. A
            // larger number would not survive being held in a byte, and the round trip would then
            // fail for a reason that has nothing to do with the key.
            return 1 + n % 200; // a byte
        case 's':
            return QStringLiteral("text %1").arg(n);
        case 'm': {
            QJsonArray a;
            // The factor 20 leaves a gap between neighbouring maps: n = 3 gives 60.5 to 70.5 and n
            // = 4 starts at 80.5. The half is exact in single precision, so the values can be
            // compared without rounding after passing through a float.
            for (int k = 0; k < 11; ++k)
                a.append(n * 20 + k + 0.5);
            return a;
        }
        case 'p': {
            QJsonArray a;
            // Reduced modulo 256 because a pin state is held as a byte. For n = 1 the array is 7,
            // 38, 69, 100, 131, 162; the step of 31 keeps the six values of one array different
            // even when they wrap round.
            for (int k = 0; k < 6; ++k)
                a.append((n * 7 + k * 31) % 256);
            return a;
        }
        }
        return QJsonValue();
    }

    QJsonObject object(const std::vector<Key>& keys, const QString& suffix = QString())
    {
        QJsonObject o;
        fill(o, keys, suffix);
        return o;
    }

    // Adds to an object that may already hold keys, which lets lensSection put both lenses side by
    // side in one object. An insert with a name already present replaces the old value, so two
    // tables filled into the same object must not share a name unless the suffix separates them.
    void fill(QJsonObject& o, const std::vector<Key>& keys, const QString& suffix = QString())
    {
        for (const Key& k : keys)
            o.insert(QLatin1String(k.name) + suffix, value(k.kind));
    }

private:
    bool m_flip;
    int m_n = 0;
};

// The two lenses are not symmetrical in their nesting. Their plain keys lie flat in one object
// ("galvoSize" and "galvoSize2"), while the box values have an object each, and in the second one
// the inner names carry the suffix too: "GalvoBox2" holds "bucketX2".
QJsonObject lensSection(Filler& f)
{
    QJsonObject o;
    f.fill(o, kLensKeys);
    f.fill(o, kLensKeys, QStringLiteral("2"));
    o.insert(QStringLiteral("GalvoBox"), f.object(kBoxKeys));
    o.insert(QStringLiteral("GalvoBox2"), f.object(kBoxKeys, QStringLiteral("2")));
    return o;
}

QJsonObject laserSection(Filler& f)
{
    QJsonObject o;
    o.insert(QStringLiteral("Street"), f.value('i'));
    for (const auto& obj : kLaserObjects)
        o.insert(QLatin1String(obj.first), f.object(obj.second));
    return o;
}

QJsonObject axisRecord(Filler& f)
{
    QJsonObject o = f.object(kAxisKeys);
    o.insert(QStringLiteral("axset"), f.object(kAxsetKeys));
    return o;
}

// A controller copy with every key of every table and distinct values.
QJsonObject fullDocument(bool flip)
{
    Filler f(flip);
    QJsonObject doc;
    doc.insert(QStringLiteral("markCtrlPara"), f.object({{"MaxS", 'i'}, {"MinS", 'i'}}));
    doc.insert(QStringLiteral("tempcount"), f.value('i'));
    doc.insert(QStringLiteral("b_Galvo"), lensSection(f));
    doc.insert(QStringLiteral("r_Galvo"), lensSection(f));
    doc.insert(QStringLiteral("b_Laser"), laserSection(f));
    doc.insert(QStringLiteral("r_Laser"), laserSection(f));
    doc.insert(QStringLiteral("b_Red"), f.object(kRedKeys));
    doc.insert(QStringLiteral("r_Red"), f.object(kRedKeys));

    QJsonObject io;
    for (const char* k : kIoOutputs)
        io.insert(QLatin1String(k), f.object(kGpoKeys));
    io.insert(QStringLiteral("Gpi"), f.object(kGpiKeys));
    doc.insert(QStringLiteral("Io"), io);

    QJsonObject exIo;
    for (const char* k : kExInputs)
        exIo.insert(QLatin1String(k), f.object(kGpiKeys));
    for (const char* k : kExOutputs)
        exIo.insert(QLatin1String(k), f.object(kGpoKeys));
    // Yields the keys "stopMarkGpi_0" to "stopMarkGpi_12". The records hold these inputs as an
    // indexed member, and the tests use its last element, 12, to prove that the tail is handled.
    for (int i = 0; i < 13; ++i)
        exIo.insert(QStringLiteral("stopMarkGpi_%1").arg(i), f.object(kGpiKeys));
    doc.insert(QStringLiteral("ExIo"), exIo);

    QJsonObject ext;
    QJsonObject rot = f.object(kMotionKeys);
    rot.insert(QStringLiteral("workAreaWidth_WhirlHit"), f.value('f'));
    ext.insert(QStringLiteral("rotMovePar"), rot);
    ext.insert(QStringLiteral("rollerPar"), f.object(kMotionKeys));
    ext.insert(QStringLiteral("clampPar"), f.object(kMotionKeys));
    // These four are axis records with a nested "axset" object, unlike the plain motion records
    // above. The Z axis appears here and among the drivers but has no motion record of its own.
    for (const char* k : {"rotMoveParExt", "rollerParExt", "clampParExt", "axisZParExt"})
        ext.insert(QLatin1String(k), axisRecord(f));
    for (const char* k : {"rotMoveDriverPar", "rollerDriverPar", "clampDriverPar", "axisZDriverPar"})
        ext.insert(QLatin1String(k), f.object(kDriverKeys));
    doc.insert(QStringLiteral("ExtMark"), ext);

    doc.insert(QStringLiteral("UI"), f.object({{"bfd", 'f'}, {"bfd_b", 'f'}}));
    return doc;
}

// Same keys at every level, same JSON types, same array lengths.
bool sameShape(const QJsonValue& a, const QJsonValue& b, const QString& where, QString& why)
{
    if (a.type() != b.type()) {
        why = where + QStringLiteral(": type differs");
        return false;
    }
    if (a.isObject()) {
        const QJsonObject oa = a.toObject(), ob = b.toObject();
        // keys() returns the names sorted, so the order in which the two objects were filled plays
        // no part. Once the lists are equal, the loop below can look up each name in both objects
        // without meeting an undefined value.
        if (oa.keys() != ob.keys()) {
            why = where + QStringLiteral(": keys differ: ") + oa.keys().join(QLatin1Char(',')) + QStringLiteral(" / ")
                  + ob.keys().join(QLatin1Char(','));
            return false;
        }
        for (const QString& k : oa.keys())
            if (!sameShape(oa.value(k), ob.value(k), where + QLatin1Char('/') + k, why))
                return false;
    }
    if (a.isArray() && a.toArray().size() != b.toArray().size()) {
        why = where + QStringLiteral(": array length differs");
        return false;
    }
    return true;
}

// Works on a copy and rebuilds the chain of objects on the way back from the recursion, so the
// caller's document stays as it was. An undefined value removes the key. The steps name object
// keys, not array positions, and an absent intermediate object is created, because toObject() on
// an undefined value gives an empty one. The path must have at least one step.
QJsonObject withValue(QJsonObject doc, const QStringList& path, const QJsonValue& v)
{
    if (path.size() == 1) {
        if (v.isUndefined())
            doc.remove(path.front());
        else
            doc.insert(path.front(), v);
        return doc;
    }
    doc.insert(path.front(), withValue(doc.value(path.front()).toObject(), path.mid(1), v));
    return doc;
}

// The value at `path` inside `root`; a number in the path indexes an array.
QJsonValue valueAt(const QJsonValue& root, const QStringList& path)
{
    QJsonValue v = root;
    for (const QString& step : path) {
        bool isIndex = false;
        const int i = step.toInt(&isIndex);
        v = isIndex ? v.toArray().at(i) : v.toObject().value(step);
    }
    return v;
}

// The counterpart of valueAt for writing. Qt's JSON containers are values, so changing a nested
// element means copying each level, replacing one entry and putting the copy back into its parent;
// an empty path ends the recursion by returning the new value itself. An array index must exist
// already, since replace() does not grow the array.
QJsonValue withValueAt(const QJsonValue& root, const QStringList& path, const QJsonValue& value)
{
    if (path.isEmpty())
        return value;
    bool isIndex = false;
    const int i = path.front().toInt(&isIndex);
    if (isIndex) {
        QJsonArray a = root.toArray();
        a.replace(i, withValueAt(a.at(i), path.mid(1), value));
        return a;
    }
    QJsonObject o = root.toObject();
    o.insert(path.front(), withValueAt(o.value(path.front()), path.mid(1), value));
    return o;
}

// A plain section of a parameter file: where it is, its keys, and the keys beside them that hold
// lists or objects.
struct FileSection {
    QStringList path;
    // Null when the section has no table of its own; sectionKeys then composes one from the
    // controller copy's tables.
    const std::vector<Key>* keys;
    // Not filled with generated values, but expected in the written section.
    // paramFileSectionRoundTrip adds them to the table's keys before it compares the full key
    // list, so a new list or object in a section has to be named here.
    QStringList rest;
};

// The position in this list is the number passed through the test data table, and the path doubles
// as the row's name. For the pens one element stands for the whole array: "pens/3" lies past the
// first entry, so a reader that handled just element 0 would be noticed.
const std::vector<FileSection>& fileSections()
{
    static const std::vector<FileSection> sections = {
        {{"laserSets", "0", "other"},
         &kOtherKeys,
         {"endPos", "penLibrary", "stopMarkNames", "gpiFilter", "extAxes", "axisTest", "galvoParam", "galvo2Param"}},
        {{"laserSets", "0", "other", "axisTest"}, &kAxisTestKeys, {}},
        {{"laserSets", "0", "markCtrlPara"}, nullptr, {}},
        {{"laserSets", "0", "Io", "EndGpo"}, nullptr, {}},
        {{"pens", "3"}, &kPenKeys, {}},
        {{"defaultPens", "0"}, &kPenKeys, {}},
        {{"markCtrl"}, &kMarkCtrlKeys, {}},
        {{"vision"}, &kVisionKeys, {}},
        {{"ExtMark", "rollerPar"}, nullptr, {}},
        {{"ExtMark", "rotDivPar"}, &kRotDivKeys, {"segmentWidths", "startInput"}},
    };
    return sections;
}

// The keys of a section whose table is made of the controller copy's tables.
std::vector<Key> sectionKeys(const FileSection& section)
{
    if (section.keys)
        return *section.keys;
    // The last step of the path selects the table. The final branch takes whatever is left, at
    // present "rollerPar" alone, so a new section with a null table would be given the motion keys
    // unless it gets a branch here.
    const QString last = section.path.back();
    std::vector<Key> keys;
    if (last == QLatin1String("markCtrlPara")) {
        keys = {{"MaxS", 'i'}, {"MinS", 'i'}};
    } else if (last == QLatin1String("EndGpo")) {
        keys = kGpoKeys;
        keys.push_back({"bLevel", 'b'}); // only a file keeps an output's level
    } else {
        keys = kMotionKeys;
        keys.push_back({"bExtFlag", 'b'});
    }
    return keys;
}

using PolicyGuard = quorix::test::ScriptedErrorHandler;

// A parameter set whose values all differ from the defaults.
ZurParam customParam()
{
    ZurParam p;
    // A reference into p, used for the long run of assignments below. Writing through it ends
    // before setParam adds the second set, since growing p.sets could move the record it refers
    // to.
    ZurLaserSet& s = p.getParam("default");
    s.galvoParam.galvoSize = 163.25;
    s.galvoParam.szCorFile = "/cor/lens-a.cor";
    s.galvoParam.calPt9.pt[4].xA = 0.5f;
    // A grid of n by n points, so n = 2 needs four. A list whose length does not match n is
    // refused when a correction file is read, as correctionFileRefused shows.
    StackData grid;
    grid.n = 2;
    grid.flag = 1;
    grid.points = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    s.galvoParam.stackDataList.push_back(grid);
    s.galvo2Param.offsetX = -3.5;
    // The flag and its integer copy are set together. readDeviceDocument leaves the two in step as
    // well, so a record with just one of them set would not be a state that the rest of the
    // program produces.
    s.galvo2Param.bXInvert = true;
    s.galvo2Param.nXInvert = 1;
    s.IsGALVO_B = true;
    s.laserPar.Street = 3;
    s.laserPar.mopaPar.powerMap[10] = 97.5f;
    s.pwe = true;
    s.r_Red.outlineType = 1;
    s.r_Red.speed = 1500.5f;
    s.doorGpi = {true, 0, true, 20};
    // The 7 is the port, and it shows the difference between the two formats: a parameter file
    // gives it back, while the controller copy returns -1 for this output.
    s.laserReadyGpo = {true, 7, true, 50, 1, 2};
    s.EndGpo.bLevel = true;
    s.stopMarkGpi[12] = {true, 12, false, 3};
    s.stopMarkNames[12] = "急停";
    s.MaxS = 8000;
    s.MinS = 2;
    s.tempcount = 17;
    s.endPos = PointF2d(12.5, -7.25);
    s.endPosMode = 4;
    s.fiberMaxPwm = 900.0f;
    s.gpiFilter[1] = 5;
    s.gpiFilter[3] = 200;
    s.totalMarkTime = 3600;
    s.extAxes[3].runS = 55.5f;
    // One more than the eight axes of a new record, so the file has to keep the length of the list
    // and not fall back to the default count. The element changed just above lies within the first
    // eight and is kept by the resize.
    s.extAxes.resize(9);
    s.axisTest.unit = 2;
    s.axisTest.distance = 12.75;
    s.bVision = true;
    ZurPenParam libPen;
    libPen.setName("铝材");
    libPen.runSpeed = 1234.5f;
    s.penLibrary.push_back(libPen);

    ZurLaserSet second;
    second.name = "aluminium";
    second.galvoParam.galvoSize = 70.0;
    p.setParam(second);

    p.pens[5].runSpeed = 100.5f;
    p.pens[5].setName("Pen five");
    p.defaultPens[0].laserPower = 42;
    p.sysParam.smoothLevel = 4;
    p.sysParam.reserved[14] = 9;
    p.sysExtraInt = -3;
    p.markCtrl.mode = 11;
    p.markCtrl.flag = true;
    p.markCtrl.count = 5;
    ZurRotDivCtrlData div;
    div.segmentWidths = {1.5f, 2.5f};
    div.startInput.index = 4;
    // Puts a rotary-division record behind the general extension pointer. The round trip has to
    // restore the concrete type as well as the values, which paramFileRoundTrip checks through
    // extKind().
    p.markCtrl.extParam.setExtParam(div);
    p.markCtrl.extParam.setAxisKind(1);
    p.extMarkerPar.axisZDriverPar.fVoltateCycle = 610.0f;
    p.extMarkerPar.rollerPar.bExtFlag = true;
    p.extMarkerPar.rotDivPar.markCount = 9;
    p.partTotal = 123;
    p.cameraResolution = "640*480";
    p.cameraLightLevel = 77;
    return p;
}

// Files of the configuration folder set aside as unusable.
QStringList badFiles(const QString& name)
{
    return QDir(quorix::test::configDir()).entryList({name + QStringLiteral(".bad-*")}, QDir::Files);
}

// Takes files of both parameter sets, whatever their name before ".bad-". Tests that count such
// files call it first, so that leftovers of an earlier row or test do not raise the count.
void removeBadFiles()
{
    QDir dir(quorix::test::configDir());
    for (const QString& f : dir.entryList({QStringLiteral("*.bad-*")}, QDir::Files))
        dir.remove(f);
}

// The manager refusing a parameter file says so, and where it kept the file aside.
void expectRefused(const QString& path, uint error)
{
    quorix::test::expectCritical(
        QStringLiteral("parameter file %1 refused (0x%2)").arg(path, QString::number(error, 16)));
    quorix::test::expectWarning(QRegularExpression(QStringLiteral("unusable file kept as ")
                                                   + QRegularExpression::escape(path) + QStringLiteral("\\.bad-\\S+")));
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and a slot whose name ends in _data
// supplies the rows for the one it is named after. The manager tests share one ZurParamMgr
// instance and the files in the configuration folder, so their order counts:
// managerWritesFactoryFiles needs files and memory that nobody has changed yet, and later tests
// put back the state that the following ones rely on.
class TestParamDevice : public QObject {
    Q_OBJECT
private slots:
    // ---- Records -------------------------------------------------------------------------------

    void recordDefaults()
    {
        ZurParam p;
        QVERIFY(p.hasParam("default"));
        QCOMPARE(p.pens.size(), size_t(32));
        // The pen number equals the position in the list. Checking the last element covers the
        // numbering of the whole range, which managerIndexesAndCompletion expects again after it
        // has shortened the list.
        QCOMPARE(p.pens[31].penId, 31);
        const ZurPenParam& pen = p.pens[0];
        QCOMPARE(pen.name(), std::string("Default"));
        QCOMPARE(pen.runSpeed, 2000.0f);
        QCOMPARE(pen.laserFreq, 30.0f);
        QCOMPARE(pen.jumpMaxDist, 20.0f);
        QCOMPARE(pen.LightId, 1);
        const ZurLaserSet& s = p.getParam("default");
        QCOMPARE(s.MaxS, 5000);
        // -1 means that no port is assigned. It cannot be 0, because 0 is a port number in use:
        // customParam assigns it to this same input.
        QCOMPARE(s.doorGpi.index, -1);
        QCOMPARE(s.extAxes.size(), size_t(8));
        QCOMPARE(s.extAxes[7].id(), 7);
        QCOMPARE(s.galvoParam.boxCorPar.scaleX, 100.0);
        // A new record carries the factory values of the rotary groups.
        QCOMPARE(p.extMarkerPar.clampParExt.axset.pitchPulse, 12800);
        QCOMPARE(p.extMarkerPar.rollerParExt.axset.screwPitch, 62.8f);
        QCOMPARE(p.extMarkerPar.rotMovePar.nProjectType, 1);
        QCOMPARE(p.extMarkerPar.axisZDriverPar.fVoltateCycle, 500.0f);
    }

    void laserSetArray()
    {
        ZurParam p;
        // Two different refusals: the default set exists but may not go, whereas an unknown name
        // is simply not found. Neither changes the list, which the size checks at the end depend
        // on.
        QCOMPARE(p.removeParam("default"), kErrNoDefaultRemove);
        QCOMPARE(p.removeParam("nothing"), kErrNotFound);
        ZurLaserSet s;
        s.name = "steel";
        s.MaxS = 10;
        QCOMPARE(p.setParam(s), kErrSuccess);
        s.MaxS = 20;
        p.setParam(s); // replaces, does not append
        QCOMPARE(p.names(), (std::vector<std::string> {"default", "steel"}));
        QCOMPARE(p.getParam("steel").MaxS, 20);
        // The const reference selects the const overload of getParam, which cannot add a record
        // for an unknown name. The size check that follows confirms that the list still has the
        // two sets stored before.
        const ZurParam& cp = p;
        QCOMPARE(cp.getParam("missing").name, std::string("default")); // a default record, nothing created
        QCOMPARE(p.sets.size(), size_t(2));
        QCOMPARE(p.removeParam("steel"), kErrSuccess);
        QCOMPARE(p.sets.size(), size_t(1));
    }

    void penNameKeepsCharactersWhole()
    {
        ZurPenParam pen;
        // 10 three-byte characters and two ASCII letters: 32 bytes, one too many.
        const std::string name = std::string("ab") + "一二三四五六七八九十";
        pen.setName(name);
        // The name may take 31 bytes. Two letters and nine characters of three bytes make 2 + 27 =
        // 29; the tenth would end at byte 32, so it is dropped entirely and two bytes stay unused.
        // Cutting at 31 would leave an incomplete UTF-8 sequence, which later could not be written
        // as valid JSON text.
        QCOMPARE(std::strlen(pen.penName), size_t(29)); // the last character would not fit whole
        QCOMPARE(pen.name(), std::string("ab") + "一二三四五六七八九");
        // A shorter name written over a longer one: if the end were not marked afresh, the rest of
        // the old name would show behind "short".
        pen.setName("short");
        QCOMPARE(pen.name(), std::string("short"));
    }

    void extParamProxyCopiesDeeply()
    {
        ZurMarkCtrlData a;
        ZurRotMoveCtrlData m;
        m.fSpeedMotor = 12.0f;
        a.extParam.setExtParam(m);
        ZurMarkCtrlData b = a;
        // Different addresses prove that the copy owns a record of its own. The comparison at the
        // end of the test still has to find both equal, so equality must look at the contents and
        // not at the pointers.
        QVERIFY(b.extParam.get() != a.extParam.get());
        QCOMPARE(b.extParam.get()->extKind(), int(ExtParam::KindRotMove));
        // The cast relies on the kind checked one step earlier. QCOMPARE leaves the function when
        // it fails, so this is not reached with a record of another type.
        QCOMPARE(static_cast<const ZurRotMoveCtrlData*>(b.extParam.get())->fSpeedMotor, 12.0f);
        QVERIFY(a == b);
    }

    // ---- Controller copy -----------------------------------------------------------------------

    // The writer emits exactly the keys of the tables, with their JSON kinds and array lengths.
    void deviceDocumentHasEveryKey()
    {
        // Factory values are enough here because sameShape ignores the values. The arguments are
        // the records of source 0, those of source 1 and the two UI numbers, which belong to
        // neither.
        const QJsonObject written = ParamJson::writeDeviceDocument(ZurParam(), ZurParam(), DeviceUiValues());
        QString why;
        QVERIFY2(sameShape(fullDocument(false), written, QStringLiteral("doc"), why), qPrintable(why));
        // Compact text with the keys sorted.
        const QByteArray text = QJsonDocument(written).toJson(QJsonDocument::Compact);
        // A blank could come from indentation alone, since neither the key names nor the values of
        // this document contain one.
        QVERIFY(!text.contains(' ') && !text.contains('\n'));
        QVERIFY(text.indexOf("\"ExIo\"") < text.indexOf("\"ExtMark\""));
        QCOMPARE(text.count("\"bRedMarkToZero\""), 3); // once per motion record
    }

    void deviceDocumentRoundTrip_data()
    {
        QTest::addColumn<bool>("flip");
        // Without flip a boolean is true when its number is odd, hence the row name; the second
        // row exchanges the two groups. Running both catches a boolean key that the reader
        // ignores, because its field would then agree with the document in at most one of the
        // rows.
        QTest::newRow("odd keys true") << false;
        QTest::newRow("even keys true") << true;
    }
    // Every key read lands in a field that writes it back under the same key.
    void deviceDocumentRoundTrip()
    {
        QFETCH(bool, flip);
        const QJsonObject doc = fullDocument(flip);
        ZurParam p0, p1;
        DeviceUiValues ui;
        // Both records start from factory values, so whatever matches the document afterwards must
        // have come from it. The r_ sections land in p0 and the b_ sections in p1.
        ParamJson::readDeviceDocument(doc, p0, p1, ui);
        const QJsonObject back = ParamJson::writeDeviceDocument(p0, p1, ui);

        // The laser-ready output is never restored: its port reads back as -1.
        const QJsonObject expected = withValue(doc, {"ExIo", "laserReadyGpo", "index"}, -1);
        // QCOMPARE on a whole object would not say where the difference lies, so the loop names
        // the first section that differs. A section present in the written document but not
        // expected is not seen by the loop; the comparison after it catches that.
        if (back != expected) {
            for (const QString& k : expected.keys())
                if (back.value(k) != expected.value(k))
                    QFAIL(qPrintable(QStringLiteral("section differs: ") + k));
        }
        QCOMPARE(back, expected);

        // The integer copies of the flip flags follow the flags.
        const ZurLaserSet& s0 = p0.getParam("default");
        // The integer copies are not in the document, so comparing documents cannot reveal a stale
        // one. In r_Galvo, bXYFlip draws the number 61, which is odd: the copy must be 1 in the
        // first row and 0 in the flipped one.
        QCOMPARE(s0.galvoParam.nXYFlip, s0.galvoParam.bXYFlip ? 1 : 0);
        QCOMPARE(s0.galvo2Param.nYInvert, s0.galvo2Param.bYInvert ? 1 : 0);
        QCOMPARE(s0.laserReadyGpo.index, -1);
        QVERIFY(ui.bfd != 0.0f);
    }

    // A controller copy whose zlib head claims more than its bytes could ever hold is refused
    // before anything is sized from the claim: the peak address space stays where it was.
    void deviceCopyClaims_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("applied");
        DeviceUiValues ui;
        ui.bfd = 7.5f;
        // qCompress puts the uncompressed length in front of the zlib data as four bytes, high
        // byte first. That head is the claim this test is about; the document behind it stays the
        // same in the first two rows.
        const QByteArray honest = qCompress(
            QJsonDocument(ParamJson::writeDeviceDocument(ZurParam(), ZurParam(), ui)).toJson(QJsonDocument::Compact),
            5);
        QByteArray claims2GiB = honest;
        // data() detaches the copy before the four bytes are overwritten, so the honest blob used
        // for the first row keeps its true length.
        qToBigEndian<quint32>(0x7FFFFF00u, claims2GiB.data());
        QTest::newRow("honest") << honest << true;
        QTest::newRow("claims 2 GiB") << claims2GiB << false;
        // Plain JSON: its first four bytes read as a claim of almost 2 GiB.
        QTest::newRow("not compressed") << QByteArray("{\"bfd\": 12.5}") << false;
    }
    void deviceCopyClaims()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, applied);
        // A peak can only rise, so the difference taken after the call is the growth caused in
        // between, even if the memory has been released again by then. Reading it before the
        // records are created counts their memory too, which is small against the limit.
        const long before = quorix::test::peakAddressSpaceKiB();
        ZurParam p0, p1;
        DeviceUiValues ui;
        QCOMPARE(applyDeviceCopy(blob, p0, p1, ui), applied);
        // The limit is 64 MiB, counted in KiB. It leaves ample room for unpacking a real document
        // but is far below the 2 GiB claimed, so a buffer sized from the head would exceed it
        // about thirty-two times over.
        QVERIFY2(quorix::test::peakAddressSpaceKiB() - before < 64 * 1024, "memory sized from the claim");
        // 0 is the value of a fresh DeviceUiValues, so in the refused rows this also shows that
        // the output was left alone. 7.5 is exact in single precision and compares without
        // rounding trouble.
        QCOMPARE(ui.bfd, applied ? 7.5f : 0.0f);
    }

    void missingSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("ExtMark") << "ExtMark";
        QTest::newRow("ExIo") << "ExIo";
        QTest::newRow("UI") << "UI";
        QTest::newRow("r_Galvo") << "r_Galvo";
    }
    // A missing section reads as empty: every key takes the document default, not the old value.
    void missingSection()
    {
        QFETCH(QString, section);
        ZurParam p0, p1;
        DeviceUiValues ui;
        // Gives the fields values from a complete document first. Starting from fresh records, the
        // test could not tell a section that was reset from one that was skipped.
        ParamJson::readDeviceDocument(fullDocument(false), p0, p1, ui);
        QJsonObject doc = fullDocument(true);
        doc.remove(section);
        ParamJson::readDeviceDocument(doc, p0, p1, ui);
        const ZurLaserSet& s = p0.getParam("default");
        if (section == QLatin1String("ExtMark")) {
            const ZurExtMarkerParam& e = p0.extMarkerPar;
            QCOMPARE(e.rotMovePar.fSpeedMotor, 0.0f);
            QCOMPARE(e.rotMovePar.workAreaWidth_WhirlHit, 0.0f);
            QCOMPARE(e.clampPar.bToZero, false);
            QCOMPARE(e.rollerParExt.axset.pitchPulse, 0);
            QCOMPARE(e.axisZParExt.runS, 0.0f);
            // The driver records are the exception to the zeros: their document defaults are 500
            // for the cycle and 300 for the three pulses. All four are checked because each is
            // read from its own object.
            for (const ExtAxisDriverPar* d :
                 {&e.rotMoveDriverPar, &e.rollerDriverPar, &e.clampDriverPar, &e.axisZDriverPar}) {
                QCOMPARE(d->fVoltateCycle, 500.0f);
                QCOMPARE(d->fValtateStartPulse, 300.0f);
                QCOMPARE(d->fValtateRunPulse, 300.0f);
                QCOMPARE(d->fValtateStandbyPulse, 300.0f);
            }
        } else if (section == QLatin1String("ExIo")) {
            // An absent input gets port -1 and not 0, for 0 would name a real port. The last stop
            // input is included to cover the keys that are built with a number.
            for (const GpiPar* g : {&s.doorGpi, &s.zDownGpi, &s.stopMarkGpi[12]}) {
                QCOMPARE(g->bEnable, false);
                QCOMPARE(g->index, -1);
                QCOMPARE(g->fliterTime, 0);
            }
            QCOMPARE(s.buzzerGpo.bEnable, false);
            QCOMPARE(s.buzzerGpo.index, -1);
            QCOMPARE(s.buzzerGpo.outTime, 0);
            // Generated integers start at 1001, so a value from 1000 up must have come from the
            // document and not from a default.
            QVERIFY(s.Gpi.index >= 1000); // "Io" was there and is kept
        } else if (section == QLatin1String("UI")) {
            QCOMPARE(ui.bfd, 0.0f);
            QCOMPARE(ui.bfdB, 0.0f);
        } else {
            // The document default of the lens size is 0, whereas a new record and an incomplete
            // parameter file give 120. The two kinds of reader must not share their defaults.
            QCOMPARE(s.galvoParam.galvoSize, 0.0);
            QCOMPARE(s.galvo2Param.nResolution, 0);
            QCOMPARE(s.galvoParam.boxCorPar.scaleX, 0.0);
            QCOMPARE(s.galvoParam.bUseCorFile, false);
        }
    }

    void valuesOfTheWrongKind_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value");
        // One column type serves integers, reals and booleans; the test converts what it reads,
        // with true as 1.
        QTest::addColumn<double>("expected");
        QTest::newRow("int as text") << QStringList {"r_Laser", "Street"} << QJsonValue("3") << 0.0;
        QTest::newRow("int with a fraction") << QStringList {"r_Laser", "Street"} << QJsonValue(2.5) << 0.0;
        // JSON does not distinguish 4 from 4.0, so a whole number is accepted as an integer, while
        // the 2.5 of the row before is turned down and not rounded.
        QTest::newRow("int, whole") << QStringList {"r_Laser", "Street"} << QJsonValue(4.0) << 4.0;
        QTest::newRow("real as bool") << QStringList {"r_Galvo", "galvoSize"} << QJsonValue(true) << 0.0;
        QTest::newRow("bool as number") << QStringList {"r_Galvo", "bXYFlip"} << QJsonValue(1) << 0.0;
        QTest::newRow("index as text") << QStringList {"ExIo", "doorGpi", "index"} << QJsonValue("2") << -1.0;
        QTest::newRow("index missing") << QStringList {"Io", "Gpi", "index"} << QJsonValue(QJsonValue::Undefined)
                                       << -1.0;
        // For a driver value, present but unusable is not the same as absent: text gives 0, and
        // the missing key in the next row gives the document default of 300. Merging the two paths
        // in the reader would break one of these rows.
        QTest::newRow("driver as text") << QStringList {"ExtMark", "axisZDriverPar", "fVoltateCycle"} << QJsonValue("x")
                                        << 0.0;
        QTest::newRow("driver missing") << QStringList {"ExtMark", "axisZDriverPar", "fValtateRunPulse"}
                                        << QJsonValue(QJsonValue::Undefined) << 300.0;
        QTest::newRow("section not an object") << QStringList {"r_Red"} << QJsonValue(5) << 0.0;
        // Numbers a float cannot hold are refused like values of the wrong kind, not read as infinity.
        QTest::newRow("real beyond a float") << QStringList {"r_Red", "speed"} << QJsonValue(1e39) << 0.0;
        QTest::newRow("driver below a float")
            << QStringList {"ExtMark", "axisZDriverPar", "fVoltateCycle"} << QJsonValue(-1e39) << 0.0;
        // The refusal applies to the single element: the first of the two numbers does not fit a
        // float and becomes 0. The largest finite float is about 3.4e38.
        QTest::newRow("map point beyond a float")
            << QStringList {"r_Laser", "co2Par", "powerMap"} << QJsonValue(QJsonArray {1e39, 2.5}) << 0.0;
    }
    void valuesOfTheWrongKind()
    {
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        ZurParam p0, p1;
        DeviceUiValues ui;
        ParamJson::readDeviceDocument(withValue(fullDocument(false), path, value), p0, p1, ui);
        const ZurLaserSet& s = p0.getParam("default");
        const QString key = path.last();
        // A value that no row expects. If a new row is added without a matching branch below, the
        // comparison fails and does not pass by chance.
        double got = -999;
        // The order of the branches matters. The path {"r_Red"} has a single step and must be
        // handled before path.at(1) is evaluated further down. The two rows ending in "index"
        // cannot be told apart by their key, which is why those branches look at the step before
        // it.
        if (key == QLatin1String("r_Red") || key == QLatin1String("speed"))
            got = s.r_Red.speed;
        else if (key == QLatin1String("powerMap"))
            got = s.laserPar.co2Par.powerMap[0];
        else if (key == QLatin1String("Street"))
            got = s.laserPar.Street;
        else if (key == QLatin1String("galvoSize"))
            got = s.galvoParam.galvoSize;
        else if (key == QLatin1String("bXYFlip"))
            got = s.galvoParam.bXYFlip ? 1 : 0;
        else if (path.at(1) == QLatin1String("doorGpi"))
            got = s.doorGpi.index;
        else if (path.at(1) == QLatin1String("Gpi"))
            got = s.Gpi.index;
        else if (key == QLatin1String("fVoltateCycle"))
            got = p0.extMarkerPar.axisZDriverPar.fVoltateCycle;
        else if (key == QLatin1String("fValtateRunPulse"))
            got = p0.extMarkerPar.axisZDriverPar.fValtateRunPulse;
        QCOMPARE(got, expected);
    }

    void partialArrays()
    {
        ZurParam p0, p1;
        DeviceUiValues ui;
        // The reference is kept across the read, so the checks also depend on readDeviceDocument
        // updating the existing default set in place. Replacing the record would lose the values
        // planted here as well.
        ZurLaserSet& s = p0.getParam("default");
        // Fills the map with 500 to 510, numbers that the document does not use for it, so that
        // each element shows afterwards whether it was overwritten.
        for (int i = 0; i < 11; ++i)
            s.laserPar.co2Par.powerMap[i] = 500.0f + i;
        QJsonObject doc = fullDocument(false);
        doc = withValue(doc, {"r_Laser", "co2Par", "powerMap"}, QJsonArray {1.5, 2.5, 3.5});
        QJsonArray fifteen;
        // Fifteen values, 100 to 114, for a map of eleven. The last one taken is 110; a reader
        // that followed the array's length would write past the end of the map.
        for (int i = 0; i < 15; ++i)
            fifteen.append(100 + i);
        doc = withValue(doc, {"r_Laser", "fiberPar", "powerMap"}, fifteen);
        // Three entries for six pins, the middle one unusable. The bad entry is replaced by -1,
        // which as a byte is 255, and does not end the reading; the last pin lies beyond the array
        // and keeps its 77.
        doc = withValue(doc, {"r_Laser", "checkPar", "pinState"}, QJsonArray {1, "x", 3});
        doc = withValue(doc, {"r_Laser", "yagPar", "daCurrentMap"}, QJsonArray {});
        s.laserPar.yagPar.daCurrentMap[0] = 42.0f;
        s.laserPar.checkPar.pinState[5] = 77;
        ParamJson::readDeviceDocument(doc, p0, p1, ui);

        QCOMPARE(s.laserPar.co2Par.powerMap[0], 1.5f);
        QCOMPARE(s.laserPar.co2Par.powerMap[2], 3.5f);
        QCOMPARE(s.laserPar.co2Par.powerMap[3], 503.0f); // beyond the array: kept
        QCOMPARE(s.laserPar.co2Par.powerMap[10], 510.0f);
        QCOMPARE(s.laserPar.fiberPar.powerMap[10], 110.0f); // first 11 of 15
        QCOMPARE(int(s.laserPar.checkPar.pinState[0]), 1);
        QCOMPARE(int(s.laserPar.checkPar.pinState[1]), 255); // a string is -1 held as a byte
        QCOMPARE(int(s.laserPar.checkPar.pinState[5]), 77);
        QCOMPARE(s.laserPar.yagPar.daCurrentMap[0], 42.0f); // an empty array changes nothing
    }

    // Source 1 takes only its lens, laser and red-light sections.
    void sourceOneKeepsItsOtherFields()
    {
        ZurParam p0, p1;
        DeviceUiValues ui;
        // Each field set here has a counterpart in the document, so it would change if the reader
        // applied the common sections to source 1. The values are picked outside what the document
        // would supply for them.
        ZurLaserSet& s1 = p1.getParam("default");
        s1.doorGpi.index = 9;
        s1.MaxS = 1234;
        s1.tempcount = 55;
        p1.extMarkerPar.axisZDriverPar.fVoltateCycle = 777.0f;
        s1.extAxes[0].runS = 3.0f;
        ParamJson::readDeviceDocument(fullDocument(false), p0, p1, ui);
        QCOMPARE(s1.doorGpi.index, 9);
        QCOMPARE(s1.MaxS, 1234);
        QCOMPARE(s1.tempcount, 55);
        QCOMPARE(p1.extMarkerPar.axisZDriverPar.fVoltateCycle, 777.0f);
        QCOMPARE(s1.extAxes[0].runS, 3.0f);
        // 120 is the size in a new record and 0 the default for an absent key. A size that is
        // neither must have been read from the document.
        QVERIFY(s1.galvoParam.galvoSize > 1.0 && s1.galvoParam.galvoSize != 120.0); // its lens did change
    }

    // ---- Pens and parameter files --------------------------------------------------------------

    void penReading_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        // The expected numbers are the defaults of a new pen: 1 mark, power 60, enabled, jump
        // speed 4000. An unusable value leads to the same result as a missing one.
        QTest::newRow("missing int") << "markCount" << QJsonValue(QJsonValue::Undefined) << 1.0;
        QTest::newRow("int with fraction") << "laserPower" << QJsonValue(50.5) << 60.0;
        QTest::newRow("bool as number") << "bEnable" << QJsonValue(0) << 1.0;
        // 0.1 has no exact float. The field holds about 0.1000000015 and that is what gets written
        // back, so the expectation is the widened float; comparing with the double 0.1 would fail,
        // because the difference is larger than QCOMPARE tolerates for doubles.
        QTest::newRow("float") << "laserFreq" << QJsonValue(0.1) << double(0.1f);
        QTest::newRow("float as text") << "jumpSpeed" << QJsonValue("fast") << 4000.0;
        // A fractional speed must come back whole, so this key may not be treated as an integer
        // even though its default is a round 2000.
        QTest::newRow("speed with fraction kept") << "runSpeed" << QJsonValue(123.5) << 123.5;
    }
    void penReading()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        // The fields below get values that differ both from the defaults and from the rows'
        // expectations. A reader that left the old value standing for a bad key would return 7,
        // 10, false or 1 and be noticed.
        ZurPenParam pen;
        pen.markCount = 7;
        pen.laserPower = 10;
        pen.bEnable = false;
        pen.jumpSpeed = 1.0f;
        QJsonObject o = ParamJson::writePen(ZurPenParam());
        // Ties the pen writer to the 29 entries of kPenKeys. A new pen field changes both this
        // count and the table.
        QCOMPARE(o.size(), 29);
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        ParamJson::ReadContext ctx;
        ParamJson::readPen(o, pen, ctx);
        const QJsonObject back = ParamJson::writePen(pen);
        QCOMPARE(back.value(key).toDouble(back.value(key).toBool() ? 1.0 : 0.0), expected);
    }

    void paramFileRoundTrip()
    {
        const ZurParam p = customParam();
        const QJsonObject file = ParamJson::writeParamFile(p);
        QCOMPARE(file.value("format").toString(), QStringLiteral("quorix-param"));
        // Through text, as the file holds it.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(file).toJson()).object();
        ZurParam q;
        QCOMPARE(ParamJson::readParamFile(reread, q), kErrSuccess);
        const ZurLaserSet& s = q.getParam("default");
        // Values outside the controller copy survive too.
        QCOMPARE(s.laserReadyGpo.index, 7);
        QCOMPARE(s.EndGpo.bLevel, true);
        QCOMPARE(s.galvoParam.szCorFile, std::string("/cor/lens-a.cor"));
        QCOMPARE(s.galvoParam.stackDataList.size(), size_t(1));
        QCOMPARE(s.galvoParam.stackDataList[0].points[3].yA, 16.0f);
        QCOMPARE(s.galvoParam.calPt9.pt[4].xA, 0.5f);
        QCOMPARE(s.stopMarkNames[12], std::string("急停"));
        QCOMPARE(s.endPos, PointF2d(12.5, -7.25));
        QCOMPARE(s.extAxes.size(), size_t(9));
        QCOMPARE(s.penLibrary.size(), size_t(1));
        QCOMPARE(s.penLibrary[0].name(), std::string("铝材"));
        QCOMPARE(q.getParam("aluminium").galvoParam.galvoSize, 70.0);
        QCOMPARE(q.pens[5].runSpeed, 100.5f);
        QCOMPARE(q.markCtrl.extParam.get()->extKind(), int(ExtParam::KindRotDiv));
        QCOMPARE(q.extMarkerPar.rollerPar.bExtFlag, true);
        QCOMPARE(q.extMarkerPar.rotDivPar.markCount, 9);
        // Comes last although it covers the fields above: if something is lost, the earlier checks
        // name the field, while this one just says that the records differ.
        QVERIFY(q == p);
    }

    // Every plain key of the sections only a file carries is read and written again: a value that
    // differs from the default at each key comes back, and the section holds no key beyond these.
    void paramFileSectionRoundTrip_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("flip");
        // Builds two rows per section from the list itself, so a section added to fileSections()
        // is tested without a change here. A row is named like "laserSets/0/other flipped".
        for (size_t i = 0; i < fileSections().size(); ++i)
            for (bool flip : {false, true})
                QTest::newRow(qPrintable(fileSections()[i].path.join(QLatin1Char('/')) + (flip ? " flipped" : "")))
                    << int(i) << flip;
    }
    void paramFileSectionRoundTrip()
    {
        QFETCH(int, section);
        QFETCH(bool, flip);
        const FileSection& where = fileSections()[size_t(section)];
        const std::vector<Key> keys = sectionKeys(where);
        Filler f(flip);
        QJsonObject values;
        f.fill(values, keys);

        // A complete factory file serves as the base. The generated values go over the plain keys
        // of one section, and the keys listed in rest keep their default content, so the reader
        // meets no gaps or wrong types.
        const QJsonObject defaults = ParamJson::writeParamFile(ZurParam());
        QJsonObject target = valueAt(defaults, where.path).toObject();
        // Guards against a path that no longer exists: valueAt would give an empty object, and the
        // generated keys would be put in a place that nobody reads.
        QVERIFY(!target.isEmpty());
        for (auto it = values.begin(); it != values.end(); ++it)
            target.insert(it.key(), it.value());
        const QJsonObject file = withValueAt(defaults, where.path, target).toObject();

        ZurParam p;
        // Starts at -1 so that the 0 expected below must have been written by the reader.
        int keyErrors = -1;
        QCOMPARE(ParamJson::readParamFile(file, p, &keyErrors), kErrSuccess);
        QCOMPARE(keyErrors, 0);
        const QJsonObject back = valueAt(ParamJson::writeParamFile(p), where.path).toObject();
        QStringList expectedKeys = where.rest;
        for (const Key& k : keys) {
            expectedKeys << QLatin1String(k.name);
            // Checked one by one so that a failure concerns a single key. The flipped row matters
            // for the booleans, whose default equals the generated value in one of the two rows.
            QCOMPARE(back.value(QLatin1String(k.name)), values.value(QLatin1String(k.name)));
        }
        expectedKeys.sort();
        // An exact comparison of the key lists also finds a key that the writer has gained and no
        // table mentions. keys() is sorted, which is why the expected list was sorted first.
        QCOMPARE(back.keys(), expectedKeys);
    }

    // Keys a file does not have take the record's defaults (not the controller copy's zeros); keys
    // it has that this version does not know are written back.
    void paramFileDefaultsAndUnknownKeys()
    {
        // Starts from custom values so that the removed keys had something other than the default
        // before: the lens size was 163.25, and 120 can come from nowhere but the record's
        // default.
        QJsonObject file = ParamJson::writeParamFile(customParam());
        QJsonArray sets = file.value("laserSets").toArray();
        QJsonObject set0 = sets.at(0).toObject();
        set0 = withValue(set0, {"Galvo", "galvoSize"}, QJsonValue(QJsonValue::Undefined));
        set0 = withValue(set0, {"Red"}, QJsonValue(QJsonValue::Undefined));
        set0.insert(QStringLiteral("futureSetting"), QStringLiteral("kept"));
        // The array and the set inside it are copies, so the changed set goes back into the array
        // and the array back into the file. Without these steps the test would read the file
        // unchanged.
        sets.replace(0, set0);
        file.insert(QStringLiteral("laserSets"), sets);
        file.remove(QStringLiteral("vision"));
        file.insert(QStringLiteral("futureTop"), QJsonArray {1, 2});
        ZurParam q;
        QCOMPARE(ParamJson::readParamFile(file, q), kErrSuccess);
        const ZurLaserSet& s = q.getParam("default");
        QCOMPARE(s.galvoParam.galvoSize, 120.0);
        QCOMPARE(s.r_Red.speed, 1000.0f);
        QCOMPARE(s.r_Red.scaleX, 1.0);
        QCOMPARE(q.cameraResolution, std::string("1920*1080"));
        const QJsonObject back = ParamJson::writeParamFile(q);
        QCOMPARE(back.value("futureTop").toArray(), (QJsonArray {1, 2}));
        QCOMPARE(back.value("laserSets").toArray().at(0).toObject().value("futureSetting").toString(),
                 QStringLiteral("kept"));
    }

    void paramFileRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<uint>("expected");
        // The codes travel through the table as plain unsigned integers and are turned back into
        // SdkError for the comparison.
        QTest::newRow("foreign format") << "format" << QJsonValue("other") << uint(kErrTypeMismatch);
        QTest::newRow("no format") << "format" << QJsonValue(QJsonValue::Undefined) << uint(kErrTypeMismatch);
        QTest::newRow("newer version") << "version" << QJsonValue(2) << uint(kErrIllegalVersion);
    }
    void paramFileRefused()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(uint, expected);
        QJsonObject file = ParamJson::writeParamFile(customParam());
        file = withValue(file, {key}, value);
        ZurParam q;
        // A marker that differs from both the default and the 123 in the file. If it survives, the
        // refusal came before anything was copied into the target.
        q.partTotal = 99;
        QCOMPARE(ParamJson::readParamFile(file, q), SdkError(expected));
        QCOMPARE(q.partTotal, 99);
    }

    // A value of the wrong type is put to the error policy: stop refuses the file, continue gives
    // that key its default and reads on.
    void paramFileWrongTypePolicy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("stop") << int(utils::ErrorHandle::RespStop);
        QTest::newRow("continue") << int(utils::ErrorHandle::RespContinue);
    }
    void paramFileWrongTypePolicy()
    {
        QFETCH(int, answer);
        // Supplies the scripted answer while the file is read and records the codes put to it. The
        // list must end with exactly one entry, so the reader may ask once for the bad key and not
        // again for its section or set.
        PolicyGuard policy(answer);
        QJsonObject file = ParamJson::writeParamFile(customParam());
        QJsonArray sets = file.value("laserSets").toArray();
        sets.replace(0, withValue(sets.at(0).toObject(), {"markCtrlPara", "MaxS"}, QJsonValue("fast")));
        file.insert(QStringLiteral("laserSets"), sets);
        ZurParam q;
        q.partTotal = 99;
        int keyErrors = 0;
        quorix::test::expectWarning(QStringLiteral("parameter file: key \"MaxS\" has the wrong type"));
        const SdkError e = ParamJson::readParamFile(file, q, &keyErrors);
        QCOMPARE(policy.codes, std::vector<SdkError> {kErrTypeMismatch});
        QCOMPARE(keyErrors, 1);
        // Up to here both answers behave alike: one warning, one question, one counted key error.
        // They differ in what follows, and the marker 99 tells whether the target was touched.
        if (answer == utils::ErrorHandle::RespStop) {
            QCOMPARE(e, kErrTypeMismatch);
            QCOMPARE(q.partTotal, 99); // nothing taken
        } else {
            QCOMPARE(e, kErrSuccess);
            QCOMPARE(q.getParam("default").MaxS, 5000); // the key's default
            QCOMPARE(q.getParam("default").MinS, 2); // the next key was read
            QCOMPARE(q.partTotal, 123);
        }
    }

    // ---- Parameter manager and its files -----------------------------------------------------

    // The first use writes factory values to both files (the test program starts without any).
    void managerWritesFactoryFiles()
    {
        // The first call of instance() does the work that this test inspects: it finds no files
        // and creates them. For that reason it stands before the tests that save their own values.
        const ZurParamMgr* mgr = ZurParamMgr::instance();
        for (int i = 0; i < 2; ++i) {
            const QString path = ZurParamMgr::paramFilePath(i);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // Reads the file with the codec directly and not through the manager, so that the
            // content on disk is checked apart from what memory holds.
            ZurParam fromFile;
            QCOMPARE(ParamJson::readParamFile(QJsonDocument::fromJson(readBytes(path)).object(), fromFile),
                     kErrSuccess);
            QVERIFY(fromFile == ZurParam());
            QVERIFY(mgr->getZurParam(i) == ZurParam());
        }
        QVERIFY(ZurParamMgr::paramFilePath(0).endsWith(QLatin1String("/lcsparam.cfg")));
        QVERIFY(ZurParamMgr::paramFilePath(1).endsWith(QLatin1String("/lcsparam_red.cfg")));
    }

    void managerIndexesAndCompletion()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        ZurParam p;
        // An incomplete set with no laser set and three pens. setZurParam has to complete it,
        // since other code asks for the "default" set and for pens up to 31 without checking.
        p.sets.clear();
        p.pens.resize(3);
        // Writing with an unknown index is refused, and so is saving. Reading is more lenient:
        // getZurParam(7) returns set 0, which is compared by address below.
        QCOMPARE(mgr->setZurParam(p, 2), kErrOutOfRange);
        QCOMPARE(mgr->save(-1), kErrOutOfRange);
        QCOMPARE(mgr->setZurParam(p, 1), kErrSuccess);
        QVERIFY(mgr->getZurParam(1).hasParam("default"));
        QCOMPARE(mgr->getZurParam(1).pens.size(), size_t(32));
        QCOMPARE(mgr->getZurParam(1).pens[31].penId, 31);
        QVERIFY(&mgr->getZurParam(7) == &mgr->getZurParam(0)); // any other index is set 0
        // Works as an undo because setZurParam did not touch the disk: the file still has the
        // factory values written at the first use.
        QCOMPARE(mgr->load(1), kErrSuccess); // back to the file
        QVERIFY(mgr->getZurParam(1) == ZurParam());
    }

    // setZurParam changes memory only; save writes; load brings the file back.
    void managerSaveAndLoad()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        const ZurParam custom = customParam();
        QCOMPARE(mgr->setZurParam(custom, 0), kErrSuccess);
        QVERIFY(mgr->getZurParam(0) == custom);
        const QByteArray before = readBytes(ZurParamMgr::paramFilePath(0));
        QCOMPARE(readBytes(ZurParamMgr::paramFilePath(0)), before); // nothing written yet
        QCOMPARE(mgr->save(0, nullptr), kErrSuccess);
        QVERIFY(readBytes(ZurParamMgr::paramFilePath(0)) != before);

        // Clears memory before the load. Without it the comparison that follows would hold even if
        // load did nothing.
        QCOMPARE(mgr->setZurParam(ZurParam(), 0), kErrSuccess);
        QCOMPARE(mgr->load(0, nullptr), kErrSuccess);
        QVERIFY(mgr->getZurParam(0) == custom);
        QCOMPARE(mgr->getZurParam(0).getParam("default").laserReadyGpo.index, 7);
    }

    // Other paths, named by wide text, Qt text or path object, Chinese included.
    void managerOtherPaths()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        mgr->setZurParam(customParam(), 0);
        const QString path = quorix::test::tempRoot() + QStringLiteral("/参数备份.cfg");
        const std::wstring wide = path.toStdWString();
        QCOMPARE(mgr->save(0, wide.c_str()), kErrSuccess);
        // Loads into set 1 what was saved from set 0: a file does not record which set it came
        // from, and naming a path leaves the set's own file out of it.
        QCOMPARE(mgr->load(1, path), kErrSuccess);
        QVERIFY(mgr->getZurParam(1) == customParam());
        QCOMPARE(mgr->load(1, utils::path(quorix::test::tempRoot()).join(std::string("missing.cfg"))),
                 kErrFileNotExist);
        QVERIFY(mgr->getZurParam(1) == customParam());
        // Puts set 1 back to factory values in memory and on disk, so that its file does not carry
        // this test's values into later ones.
        mgr->setZurParam(ZurParam(), 1);
        QCOMPARE(mgr->save(1), kErrSuccess);
    }

    void managerRefusesABadFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<uint>("expected");
        QTest::addColumn<int>("answer");
        // The first three rows answer "continue" and still expect a refusal. The policy can excuse
        // a single value, but not a file that cannot be parsed, has the wrong top level or comes
        // from a newer version.
        QTest::newRow("truncated") << "truncate" << uint(kErrParser) << int(utils::ErrorHandle::RespContinue);
        QTest::newRow("not an object") << "array" << uint(kErrTypeMismatch) << int(utils::ErrorHandle::RespContinue);
        QTest::newRow("newer version") << "version" << uint(kErrIllegalVersion)
                                       << int(utils::ErrorHandle::RespContinue);
        QTest::newRow("wrong type, policy stops")
            << "type" << uint(kErrTypeMismatch) << int(utils::ErrorHandle::RespStop);
    }
    // A file that cannot be used changes nothing in memory and is kept aside byte for byte before
    // anything could overwrite it; the error handler hears about it.
    void managerRefusesABadFile()
    {
        QFETCH(QString, damage);
        QFETCH(uint, expected);
        QFETCH(int, answer);
        removeBadFiles();
        ZurParamMgr* mgr = ZurParamMgr::instance();
        const ZurParam custom = customParam();
        mgr->setZurParam(custom, 0);
        QCOMPARE(mgr->save(0), kErrSuccess);
        const QString path = ZurParamMgr::paramFilePath(0);
        QByteArray bytes = readBytes(path);
        if (damage == QLatin1String("truncate")) {
            // Half of the indented text ends inside a list, which is why the parser's complaint
            // expected below is about an unterminated array. The offset depends on the file's size
            // and is matched as any number.
            bytes.truncate(bytes.size() / 2);
        } else if (damage == QLatin1String("array")) {
            bytes = "[1, 2, 3]";
        } else if (damage == QLatin1String("version")) {
            // The replacement works on the text as the writer lays it out, with one space after
            // the colon. If that layout changed, nothing would be replaced, the file would load
            // and the test would fail at the expected code.
            bytes.replace("\"version\": 1", "\"version\": 2");
        } else {
            bytes.replace("\"MaxS\": 8000", "\"MaxS\": \"fast\"");
        }
        writeAll(path, bytes);
        mgr->setZurParam(ZurParam(), 0); // what memory holds must survive the failed load
        PolicyGuard policy(answer);
        // Two kinds of damage log a message of their own before the manager's refusal: the parser
        // gives path and place, the codec names the key. The other two are reported by the refusal
        // alone.
        if (damage == QLatin1String("truncate"))
            quorix::test::expectWarning(QRegularExpression(QRegularExpression::escape(path)
                                                           + QStringLiteral(": unterminated array at offset \\d+")));
        else if (damage == QLatin1String("type"))
            quorix::test::expectWarning(QStringLiteral("parameter file: key \"MaxS\" has the wrong type"));
        expectRefused(path, expected);
        QCOMPARE(mgr->load(0), SdkError(expected));
        QVERIFY(mgr->getZurParam(0) == ZurParam());
        // One report per failed load. For the wrong type this means that the question asked about
        // the key is not followed by a second one about the file.
        QCOMPARE(policy.codes.size(), size_t(1));
        QCOMPARE(policy.codes.front(), SdkError(expected));
        const QStringList bad = badFiles(QStringLiteral("lcsparam.cfg"));
        QCOMPARE(bad.size(), 1);
        // Compared with the damaged bytes as written by the test, not with the earlier good file:
        // what is kept has to be what was found.
        QCOMPARE(readBytes(QDir(quorix::test::configDir()).filePath(bad.front())), bytes);
        // The bad file has been moved, not copied, so the path is free and the save below starts
        // from nothing.
        QVERIFY(!QFile::exists(path));
        // The next save writes a complete file again.
        QCOMPARE(mgr->save(0), kErrSuccess);
        QCOMPARE(mgr->load(0), kErrSuccess);
        removeBadFiles();
    }

    // A wrong-typed value that the policy lets pass takes its default; the rest is read.
    void managerWrongTypeContinues()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        mgr->setZurParam(customParam(), 0);
        QCOMPARE(mgr->save(0), kErrSuccess);
        const QString path = ZurParamMgr::paramFilePath(0);
        QByteArray bytes = readBytes(path);
        // A boolean where an integer belongs. It is not read as 1 but counts as the wrong type,
        // like the text used in the other policy tests.
        bytes.replace("\"MaxS\": 8000", "\"MaxS\": true");
        writeAll(path, bytes);
        PolicyGuard policy(utils::ErrorHandle::RespContinue);
        quorix::test::expectWarning(QStringLiteral("parameter file: key \"MaxS\" has the wrong type"));
        QCOMPARE(mgr->load(0), kErrSuccess);
        QCOMPARE(mgr->getZurParam(0).getParam("default").MaxS, 5000);
        QCOMPARE(mgr->getZurParam(0).getParam("default").MinS, 2);
        QCOMPARE(policy.codes, std::vector<SdkError> {kErrTypeMismatch});
        // A file accepted with one default filled in counts as usable and stays in its place.
        QVERIFY(badFiles(QStringLiteral("lcsparam.cfg")).isEmpty());
    }

    // A write that fails part-way leaves the old file whole and no temporary file behind.
    void managerFailedWriteKeepsTheOldFile()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        mgr->setZurParam(ZurParam(), 0);
        QCOMPARE(mgr->save(0), kErrSuccess);
        const QString path = ZurParamMgr::paramFilePath(0);
        const QByteArray before = readBytes(path);
        // Taken after the successful save, so the list includes the parameter file itself. The
        // same list afterwards proves that the interrupted attempt left nothing beside it.
        const QStringList filesBefore = QDir(quorix::test::configDir()).entryList(QDir::Files);

        mgr->setZurParam(customParam(), 0);
        struct rlimit old { };
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going past the file size limit raises SIGXFSZ, whose default action ends the process.
        // With the signal ignored, the write fails with an error and the manager gets to handle
        // it.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Lowers just the soft limit. The hard limit stays as it was, so the process is allowed to
        // raise the soft one again afterwards.
        small.rlim_cur = 4096; // far less than a parameter file
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        quorix::test::expectCritical(QStringLiteral("could not write %1 (0x220003)").arg(path));
        // The result is stored and compared after the limit and the signal handler are back. A
        // failing QCOMPARE returns at once and would otherwise leave the 4096-byte limit in force
        // for the tests that follow, and for the test log if that goes to a file.
        const SdkError e = mgr->save(0);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        QCOMPARE(e, kErrWrite);
        QCOMPARE(readBytes(path), before);
        QCOMPARE(QDir(quorix::test::configDir()).entryList(QDir::Files), filesBefore);
        QCOMPARE(mgr->save(0), kErrSuccess); // the limit gone, it writes
    }

    // On first use an unusable file is kept aside and the set starts from factory values.
    void managerFirstUseWithABadFile()
    {
        removeBadFiles();
        const QString path = ZurParamMgr::paramFilePath(1);
        // A text cut off right after the opening bracket of "laserSets". It is 55 bytes long, so
        // the offset 55 in the expected warning is the end of the text.
        writeAll(path, "{\"format\": \"quorix-param\", \"version\": 1, \"laserSets\": [");
        // Puts other values into the current instance, so that the factory values found after the
        // reset cannot be left over from it.
        ZurParamMgr::instance()->setZurParam(customParam(), 1);
        quorix::test::expectWarning(path + QStringLiteral(": unterminated array at offset 55"));
        expectRefused(path, kErrParser);
        // No error policy is set: the handler says so.
        quorix::test::expectWarning(QStringLiteral("error 0x00270001 raised (allowed responses 1)"));
        // Drops the shared instance. The next instance() call goes through the first-use path
        // again and meets the damaged file, which is why the expected messages are registered
        // before this point.
        ZurParamMgr::resetForTests();
        QVERIFY(ZurParamMgr::instance()->getZurParam(1) == ZurParam());
        QCOMPARE(badFiles(QStringLiteral("lcsparam_red.cfg")).size(), 1);
        ZurParam fromFile;
        // Shows that the set was not only filled in memory: a readable file has taken the place of
        // the one set aside.
        QCOMPARE(ParamJson::readParamFile(QJsonDocument::fromJson(readBytes(path)).object(), fromFile), kErrSuccess);
        removeBadFiles();
    }

    // ---- Correction file and recommended values ------------------------------------------------

    void correctionFileRoundTrip()
    {
        GalvoParam lens;
        lens.galvoSize = 150.0;
        lens.nResolution = 1 << 20;
        lens.fRR = 0.25;
        lens.rotateCenterX = 1.5;
        // The last of the nine points, so a loop that stops early would lose it. Each of the four
        // numbers is different, which exposes swapped members.
        lens.calPt9.pt[8] = {40.0f, -40.0f, 40.25f, -39.75f};
        StackData kept, ignored;
        kept.n = 2;
        kept.flag = 1;
        kept.points = {{0, 0, 0.1f, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1.1f}};
        ignored = kept;
        // The two grids differ in the flag alone, so it must be the flag that decides whether a
        // grid goes into the file.
        ignored.flag = 0;
        lens.stackDataList = {kept, ignored};
        const QString path = quorix::test::tempRoot() + QStringLiteral("/校正.cor");
        // Held in a variable because constData() points into it; the calls below use that pointer
        // repeatedly.
        const QByteArray utf8 = path.toUtf8();
        // Version 95 is not one the writer supports, and it says so by returning false. The call
        // without a version uses the default and succeeds.
        QVERIFY(!CalibFunc::saveUcf(utf8.constData(), lens, 95));
        QVERIFY(CalibFunc::saveUcf(utf8.constData(), lens));

        GalvoParam back;
        // The correction file covers part of the lens record. Loading must change the members it
        // has and leave the others, so back starts with a value that would be lost if the whole
        // record were replaced.
        back.offsetX = 7.0; // not part of the file: kept
        QVERIFY(CalibFunc::loadUcf(utf8.constData(), back));
        QCOMPARE(back.galvoSize, 150.0);
        QCOMPARE(back.nResolution, 1 << 20);
        QCOMPARE(back.fRR, 0.25);
        QCOMPARE(back.rotateCenterX, 1.5);
        QVERIFY(back.calPt9 == lens.calPt9);
        QCOMPARE(back.stackDataList.size(), size_t(1)); // the ignored grid is left out
        QVERIFY(back.stackDataList[0] == kept);
        QCOMPARE(back.offsetX, 7.0);
    }

    void correctionFileRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        // An empty text stands for no file at all: the test writes nothing in that case.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"format\": \"quorix-cor\", ");
        QTest::newRow("foreign") << QByteArray(R"({"format": "other", "version": 96})");
        QTest::newRow("other version") << QByteArray(R"({"format": "quorix-cor", "version": 97})");
        // Complete except for the points: nine are required and the list is empty. The scalar
        // values are valid, so the refusal rests on the block's length.
        QTest::newRow("short block") << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 1, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0, "pt9": [], "grids": []})");
        QTest::newRow("grid of the wrong size") << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 1, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0,
            "pt9": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
            "grids": [{"n": 2, "flag": 1, "points": [[0,0,0,0]]}]})");
        // A float cannot hold these: they would read as infinity.
        QTest::newRow("point beyond a float") << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 1, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0,
            "pt9": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,1e39,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
            "grids": []})");
        // The list has the right length for n = 1, so the one reason left to refuse it is the
        // number -4e38, below the smallest float of about -3.4e38.
        QTest::newRow("grid point below a float")
            << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 1, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0,
            "pt9": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
            "grids": [{"n": 1, "flag": 1, "points": [[0,-4e38,0,0]]}]})");
        // Counts an int cannot hold (their conversion was undefined).
        QTest::newRow("grid size beyond an int")
            << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 1, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0,
            "pt9": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
            "grids": [{"n": 1e300, "flag": 1, "points": []}]})");
        // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would become 0 and look like
        // an ordinary number, so the range has to be tested before the conversion.
        QTest::newRow("resolution beyond an int")
            << QByteArray(R"({"format": "quorix-cor", "version": 96, "galvoSize": 1,
            "nResolution": 4294967296, "nMdR": 0, "fRR": 0, "rotateCenterX": 0, "rotateCenterY": 0,
            "pt9": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
            "grids": []})");
    }
    void correctionFileRefused()
    {
        QFETCH(QByteArray, text);
        const QString path = quorix::test::tempRoot() + QStringLiteral("/refused.cor");
        // The rows share one path. Without the removal, the file of an earlier row would be found
        // by a row that expects none.
        QFile::remove(path);
        if (!text.isEmpty())
            writeAll(path, text);
        GalvoParam lens;
        // Two marked members, one scalar and one inside the point block. Several rows hold a valid
        // "galvoSize" of 1 ahead of the error, so the loader must finish its checks before it
        // writes into the record; otherwise 33 would already be gone.
        lens.galvoSize = 33.0;
        lens.calPt9.pt[0].xA = 9.0f;
        const GalvoParam before = lens;
        QVERIFY(!CalibFunc::loadUcf(path.toUtf8().constData(), lens));
        QVERIFY(lens == before);
    }

    void recommendedValues()
    {
        CalibFunc::CalPar current;
        CalibFunc::CalPar out;
        // A perfect box keeps the values.
        CalibFunc::Lvs perfect {100, 50, std::hypot(100.0, 50.0), 100, 100, 100, 50, 50, 50};
        // Measured equals nominal, so the current values come back: a scale of 100 and a factor of
        // 1 for the shape corrections.
        QVERIFY(CalibFunc::getRecManParas(perfect, 120, current, out));
        QCOMPARE(out.scaleX, 100.0);
        QCOMPARE(out.bucketY, 1.0);
        QCOMPARE(out.prrlX, 1.0);
        QCOMPARE(out.trapeX, 1.0);
        // Marked 1 % too wide in the middle, wider at the top than at the bottom.
        CalibFunc::Lvs measured {100, 50, std::hypot(100.0, 50.0), 102, 101, 100, 50, 50, 50};
        QVERIFY(CalibFunc::getRecManParas(measured, 120, current, out));
        // The current scale of 100 is multiplied by nominal over measured middle width, 100 / 101,
        // which gives about 99.01. The height was measured as 50 throughout, so scaleY stays at
        // 100.
        QCOMPARE(out.scaleX, 100.0 * 100.0 / 101.0);
        QCOMPARE(out.scaleY, 100.0);
        // The numbers fit the middle width over the mean of the outer two: (102 + 100) / 2 = 101,
        // so the result is 1 and the box counts as tapered but not as bulging. The taper shows in
        // trapeX instead, 102 / 100 = 1.02.
        QCOMPARE(out.bucketX, 101.0 / 101.0);
        QCOMPARE(out.trapeX, 102.0 / 100.0);
        // Nothing is computed from a measurement that is not above 0.
        measured.Y3 = 0;
        // A marker that no valid result gives. It must still be there after the refusal, so the
        // output may not be partly filled before the measurements are checked.
        out.scaleX = -1;
        QVERIFY(!CalibFunc::getRecManParas(measured, 120, current, out));
        QCOMPARE(out.scaleX, -1.0);
    }
};

// The class is declared in a source file and not in a header, so its generated meta-object code
// has to be included below; without it the slots could not be found and the program would not
// link.
QUORIX_TEST_GUILESS_MAIN(TestParamDevice)
#include "tst_param_device.moc"
