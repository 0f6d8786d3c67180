#pragma once

// The device parameter JSON: one writer and one reader per record kind, shared by the copy the
// controller keeps (compact document, keys sorted by Qt's JSON) and by the parameter files.
//
// Readers work in one of two forms:
// - DeviceDocument: a missing key or a value of the wrong JSON type gives the document default
//   (0, 0.0, false; -1 for a port index; 500/300/300/300 for driver values) silently.
// - ParameterFile: a missing key gives the record's own default; a value of the wrong type is
//   raised through utils::ErrorHandle (flags 3), and an answer of RespStop stops the read.
// Keys that no table names are ignored; arrays replace only the points they hold.

#include "param/DeviceRecords.h"

#include "utils/SdkError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The two focal distances of the program's UI store that travel with the controller copy.
struct DeviceUiValues {
    float bfd = 0.0f; // best focal distance, lens A
    float bfdB = 0.0f; // best focal distance, lens B
};

namespace ParamJson {

enum Form { DeviceDocument, ParameterFile };

// State of one read: its form and whether the error policy asked to stop.
class ReadContext {
public:
    explicit ReadContext(Form form = DeviceDocument)
        : m_form(form)
    {
    }

    Form form() const { return m_form; }
    bool stopped() const { return m_stopped; }
    SdkError firstError() const { return m_firstError; }
    int errorCount() const { return m_errors; }

    // A present key of the wrong type. In a parameter file the error handler is asked.
    void wrongType(const QString& key);

private:
    Form m_form;
    bool m_stopped = false;
    SdkError m_firstError = kErrSuccess;
    int m_errors = 0;
};

// A calibration point as [xT, yT, xA, yA]; reading refuses another form and numbers no float holds.
QJsonArray calDataArray(const CalData& c);
bool readCalData(const QJsonValue& v, CalData& c);

// Lens section: lens keys with `suffix` appended ("" lens A, "2" lens B) and the correction box
// object "GalvoBox"+suffix. The integer copies of the flip flags follow the flags on read.
void writeLens(const GalvoParam& lens, const char* suffix, QJsonObject& section);
void readLens(const QJsonObject& section, const char* suffix, GalvoParam& lens, ReadContext& ctx);

// Laser section; `pwe` travels inside "mopaPar".
void writeLaser(const LaserParam& laser, bool pwe, QJsonObject& section);
void readLaser(const QJsonObject& section, LaserParam& laser, bool& pwe, ReadContext& ctx);

void writeRed(const RedLightPar& red, QJsonObject& section);
void readRed(const QJsonObject& section, RedLightPar& red, ReadContext& ctx);

// Port records: four keys for an input, five for an output (a parameter file adds "bLevel").
QJsonObject writeGpi(const GpiPar& gpi);
void readGpi(const QJsonObject& o, GpiPar& gpi, ReadContext& ctx);
QJsonObject writeGpo(const GpoPar& gpo, Form form = DeviceDocument);
void readGpo(const QJsonObject& o, GpoPar& gpo, ReadContext& ctx);

// "Io": EndGpo, ingGpo, LightGpo, RGpo, Gpi.
void writeIo(const ZurLaserSet& set, QJsonObject& section, Form form = DeviceDocument);
void readIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx);
// "ExIo": the eleven extended inputs, nine outputs and stopMarkGpi_0 .. stopMarkGpi_12. After a
// read the laser-ready output has no port: it is never restored from a stored copy.
void writeExIo(const ZurLaserSet& set, QJsonObject& section, Form form = DeviceDocument);
void readExIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx);

// Motion record; "workAreaWidth_WhirlHit" only with `withWidth` (the rotary move group). A
// parameter file also carries "bExtFlag".
QJsonObject writeMotion(const ZurRotMoveCtrlData& m, bool withWidth, Form form = DeviceDocument);
void readMotion(const QJsonObject& o, ZurRotMoveCtrlData& m, bool withWidth, ReadContext& ctx);

QJsonObject writeAxis(const ExtAxisPar& axis);
void readAxis(const QJsonObject& o, ExtAxisPar& axis, ReadContext& ctx);

QJsonObject writeDriver(const ExtAxisDriverPar& d);
void readDriver(const QJsonObject& o, ExtAxisDriverPar& d, ReadContext& ctx);

// "ExtMark": three motion records, four axis records, four driver records. A parameter file
// also carries "rotDivPar".
void writeExtMark(const ZurExtMarkerParam& ext, QJsonObject& section, Form form = DeviceDocument);
void readExtMark(const QJsonObject& section, ZurExtMarkerParam& ext, ReadContext& ctx);

QJsonObject writeRotDiv(const ZurRotDivCtrlData& d);
void readRotDiv(const QJsonObject& o, ZurRotDivCtrlData& d, ReadContext& ctx);

// A pen: the 24 keys of the pen table exchange plus the five dot and jitter values.
QJsonObject writePen(const ZurPenParam& pen);
void readPen(const QJsonObject& o, ZurPenParam& pen, ReadContext& ctx);

// The whole controller copy: both sources' "default" sets (prefixes "r_" source 0, "b_"
// source 1), source 0's IO, counters, speed limits and extension marker, and the UI values.
QJsonObject writeDeviceDocument(const ZurParam& source0, const ZurParam& source1, const DeviceUiValues& ui);
// Applies a document to the records (only the keys of the document's tables change; source 1
// takes only its lens, laser and red-light sections).
void readDeviceDocument(const QJsonObject& doc, ZurParam& source0, ZurParam& source1, DeviceUiValues& ui);

// Parameter file: {"format": "quorix-param", "version": 1, ...}.
constexpr const char* kParamFileFormat = "quorix-param";
constexpr int kParamFileVersion = 1;

QJsonObject writeLaserSetFile(const ZurLaserSet& set);
void readLaserSetFile(const QJsonObject& o, ZurLaserSet& set, ReadContext& ctx);
QJsonObject writeParamFile(const ZurParam& param);
// kErrTypeMismatch for another "format", kErrIllegalVersion for a newer major version, or the
// code the error policy stopped at; `param` is changed only on success. `keyErrors` receives the
// number of values of the wrong type (each already put to the error policy).
SdkError readParamFile(const QJsonObject& file, ZurParam& param, int* keyErrors = nullptr);

} // namespace ParamJson
