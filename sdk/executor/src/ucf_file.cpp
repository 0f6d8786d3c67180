/*
 * Stores a galvo's lens correction as an indented JSON file and reads it back. Saving turns the
 * scalar values, the nine-point table and the list of point grids into one object and writes it
 * through a temporary file. Loading checks the format tag and version first, then each value, and
 * hands the result over only at the end. Both directions share the key names and the point
 * encoding of ParamJson, so a change on one side needs the same change on the other.
 */
#include "executor/CalibFunc.h"
#include "param/ParamJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QString>

#include <cmath>
#include <limits>

namespace {

// Written by saveUcf and compared by loadUcf: with another value, files already saved are refused.
constexpr const char* kFormat = "quorix-cor";

// A missing key yields an undefined value, so it fails the type test just as a string does, and
// `out` stays untouched.
bool readNumber(const QJsonObject& o, const char* key, double& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return true;
}

// A whole number an int holds; anything else would not convert.
bool readWhole(const QJsonObject& o, const char* key, int& out)
{
    double d = 0;
    // The range is tested before the cast, which is undefined for a value an int cannot hold: 3.0
    // gives 3, while 3.5 and 2147483648 are refused.
    if (!readNumber(o, key, d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

} // namespace

namespace CalibFunc {

bool saveUcf(const char* utf8Path, const GalvoParam& lens, int version)
{
    if (!utf8Path || !*utf8Path || version != CalVer96)
        return false;
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("version"), version);
    o.insert(QStringLiteral("galvoSize"), lens.galvoSize);
    o.insert(QStringLiteral("nResolution"), lens.nResolution);
    o.insert(QStringLiteral("nMdR"), lens.nMdR);
    o.insert(QStringLiteral("fRR"), lens.fRR);
    o.insert(QStringLiteral("rotateCenterX"), lens.rotateCenterX);
    o.insert(QStringLiteral("rotateCenterY"), lens.rotateCenterY);
    QJsonArray pt9;
    for (const CalData& c : lens.calPt9.pt)
        pt9.append(ParamJson::calDataArray(c));
    o.insert(QStringLiteral("pt9"), pt9);
    QJsonArray grids;
    for (const StackData& s : lens.stackDataList) {
        QJsonObject g;
        g.insert(QStringLiteral("n"), s.n);
        g.insert(QStringLiteral("flag"), s.flag);
        QJsonArray pts;
        for (const CalData& c : s.points)
            pts.append(ParamJson::calDataArray(c));
        g.insert(QStringLiteral("points"), pts);
        grids.append(g);
    }
    o.insert(QStringLiteral("grids"), grids);

    // QSaveFile replaces the target only in commit(), so a save that fails earlier leaves an
    // existing file as it was.
    QSaveFile f(QString::fromUtf8(utf8Path));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Indented);
    if (f.write(text) != text.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool loadUcf(const char* utf8Path, GalvoParam& lens)
{
    if (!utf8Path || !*utf8Path)
        return false;
    QFile f(QString::fromUtf8(utf8Path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError pe {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)
        || o.value(QStringLiteral("version")).toDouble(-1) != CalVer96)
        return false;

    // Everything is read into a copy first: a malformed file changes nothing.
    GalvoParam out = lens;
    if (!readNumber(o, "galvoSize", out.galvoSize) || !readWhole(o, "nResolution", out.nResolution)
        || !readWhole(o, "nMdR", out.nMdR) || !readNumber(o, "fRR", out.fRR)
        || !readNumber(o, "rotateCenterX", out.rotateCenterX) || !readNumber(o, "rotateCenterY", out.rotateCenterY))
        return false;

    const QJsonArray pt9 = o.value(QStringLiteral("pt9")).toArray();
    if (pt9.size() != 9)
        return false;
    for (int i = 0; i < 9; ++i)
        if (!ParamJson::readCalData(pt9.at(i), out.calPt9.pt[i]))
            return false;

    // Tested explicitly because toArray() would turn a missing key into an empty list, which is
    // itself a valid value here.
    const QJsonValue gridsValue = o.value(QStringLiteral("grids"));
    if (!gridsValue.isArray())
        return false;
    // The copy still holds the caller's grids; without this the loaded ones would be added behind
    // them.
    out.stackDataList.clear();
    for (const QJsonValue& gv : gridsValue.toArray()) {
        const QJsonObject g = gv.toObject();
        StackData s;
        if (!gv.isObject() || !readWhole(g, "n", s.n) || !readWhole(g, "flag", s.flag))
            return false;
        const QJsonArray pts = g.value(QStringLiteral("points")).toArray();
        // A grid is n by n: n = 3 needs 9 points, n = 0 none. The product is taken in 64 bits, as
        // n = 70000 gives 4900000000, past a 32-bit int.
        if (s.n < 0 || qint64(s.n) * s.n != pts.size())
            return false;
        for (const QJsonValue& pv : pts) {
            CalData c;
            if (!ParamJson::readCalData(pv, c))
                return false;
            s.points.push_back(c);
        }
        // The test comes after the checks, so a malformed entry refuses the file even when its
        // flag is 0.
        if (s.flag != 0) // an entry marked as ignored is left out
            out.stackDataList.push_back(std::move(s));
    }
    lens = std::move(out);
    return true;
}

} // namespace CalibFunc
