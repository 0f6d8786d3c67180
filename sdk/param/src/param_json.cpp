#include "param/ParamJson.h"

#include "utils/ErrorHandle.h"
#include "utils/Logger.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace ParamJson {

void ReadContext::wrongType(const QString& key)
{
    ++m_errors;
    if (m_firstError == kErrSuccess)
        m_firstError = kErrTypeMismatch;
    if (m_form != ParameterFile)
        return;
    Logger::write(Logger::Warning, "Param", "parameter file: key \"%s\" has the wrong type", qPrintable(key));
    const int answer = utils::ErrorHandle::instance()->raiseError(kErrTypeMismatch,
                                                                  utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue);
    if (answer == utils::ErrorHandle::RespStop)
        m_stopped = true;
}

namespace {

// Reads the keys of one JSON object into record fields. Each call names the key, the field and
// the record's own default; the form decides which default a missing key takes.
class Reader {
public:
    Reader(const QJsonObject& o, ReadContext& ctx, QString suffix = QString(), bool recordDefaults = false)
        : m_o(o), m_ctx(ctx), m_suffix(std::move(suffix))
        , m_recordDefaults(recordDefaults || ctx.form() == ParameterFile)
    {
    }

    bool stopped() const { return m_ctx.stopped(); }
    ReadContext& context() { return m_ctx; }

    void integer(const char* key, int32_t& field, int32_t recordDefault)
    {
        readInt(key, field, m_recordDefaults ? recordDefault : 0);
    }
    // A key whose default is the same in every form (port index -1).
    void integerFixed(const char* key, int32_t& field, int32_t fixedDefault) { readInt(key, field, fixedDefault); }

    void uint8(const char* key, uint8_t& field, uint8_t recordDefault)
    {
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
            bad(key);
            field = def;
        }
    }

    void real(const char* key, double& field, double recordDefault)
    {
        readReal(key, field, m_recordDefaults ? recordDefault : 0.0);
    }
    void real(const char* key, float& field, float recordDefault)
    {
        double v = field;
        readReal(key, v, m_recordDefaults ? recordDefault : 0.0);
        field = static_cast<float>(v);
    }
    // Driver values: a missing key takes `missing` in every form, a present non-number 0.
    void driverValue(const char* key, float& field, float missing)
    {
        if (stopped())
            return;
        const QJsonValue v = value(key);
        if (v.isUndefined()) {
            field = missing;
        } else if (v.isDouble()) {
            field = static_cast<float>(v.toDouble());
        } else {
            bad(key);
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
                points[i] = static_cast<float>(e.toDouble());
            } else {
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
                pins[i] = static_cast<uint8_t>(static_cast<int>(e.toDouble()));
            } else {
                bad(key);
                pins[i] = 255;
            }
        }
    }

    // A nested object; missing or not an object reads as empty.
    QJsonObject object(const char* key)
    {
        const QJsonValue v = value(key);
        if (v.isObject())
            return v.toObject();
        if (!v.isUndefined() && !stopped())
            bad(key);
        return QJsonObject();
    }

    // A nested array; missing reads as empty, another type is an error.
    bool array(const char* key, QJsonArray& out)
    {
        const QJsonValue v = value(key);
        if (v.isArray()) {
            out = v.toArray();
            return true;
        }
        if (!v.isUndefined() && !stopped())
            bad(key);
        return false;
    }

    void bad(const char* key) { m_ctx.wrongType(QLatin1String(key) + m_suffix); }

private:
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
    Writer(QJsonObject& o, QString suffix = QString()) : m_o(o), m_suffix(std::move(suffix)) {}

    void set(const char* key, const QJsonValue& v) { m_o.insert(QLatin1String(key) + m_suffix, v); }
    void set(const char* key, float v) { set(key, QJsonValue(static_cast<double>(v))); }
    void set(const char* key, double v) { set(key, QJsonValue(v)); }
    void set(const char* key, int32_t v) { set(key, QJsonValue(v)); }
    void set(const char* key, bool v) { set(key, QJsonValue(v)); }
    void set(const char* key, const std::string& v) { set(key, QJsonValue(QString::fromStdString(v))); }
    void map(const char* key, const float* points, int n)
    {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(static_cast<double>(points[i]));
        set(key, a);
    }

private:
    QJsonObject& m_o;
    QString m_suffix;
};

QJsonArray calDataArray(const CalData& c)
{
    return QJsonArray{static_cast<double>(c.xT), static_cast<double>(c.yT), static_cast<double>(c.xA),
                      static_cast<double>(c.yA)};
}

bool readCalData(const QJsonValue& v, CalData& c)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        return false;
    for (const QJsonValue& e : a)
        if (!e.isDouble())
            return false;
    c.xT = static_cast<float>(a.at(0).toDouble());
    c.yT = static_cast<float>(a.at(1).toDouble());
    c.xA = static_cast<float>(a.at(2).toDouble());
    c.yA = static_cast<float>(a.at(3).toDouble());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lens

void writeLens(const GalvoParam& lens, const char* suffix, QJsonObject& section)
{
    Writer w(section, QLatin1String(suffix));
    w.set("galvoSize", lens.galvoSize);
    w.set("workSizeW", lens.workSizeW);
    w.set("workSizeH", lens.workSizeH);
    w.set("nResolution", static_cast<int32_t>(lens.nResolution));
    w.set("nMdR", static_cast<int32_t>(lens.nMdR));
    w.set("fRR", lens.fRR);
    w.set("offsetX", lens.offsetX);
    w.set("offsetY", lens.offsetY);
    w.set("rotateAngle", lens.rotateAngle);
    w.set("rotateCenterX", lens.rotateCenterX);
    w.set("rotateCenterY", lens.rotateCenterY);
    w.set("bXYFlip", lens.bXYFlip);
    w.set("bXInvert", lens.bXInvert);
    w.set("bYInvert", lens.bYInvert);

    QJsonObject box;
    Writer b(box, QLatin1String(suffix));
    b.set("bucketX", lens.boxCorPar.bucketX);
    b.set("bucketY", lens.boxCorPar.bucketY);
    b.set("prrlX", lens.boxCorPar.prrlX);
    b.set("prrlY", lens.boxCorPar.prrlY);
    b.set("trapeX", lens.boxCorPar.trapeX);
    b.set("trapeY", lens.boxCorPar.trapeY);
    b.set("scaleX", lens.boxCorPar.scaleX);
    b.set("scaleY", lens.boxCorPar.scaleY);
    b.set("bUseCorFile", lens.bUseCorFile);
    w.set("GalvoBox", box);
}

void readLens(const QJsonObject& section, const char* suffix, GalvoParam& lens, ReadContext& ctx)
{
    static const GalvoParam d;
    Reader r(section, ctx, QLatin1String(suffix));
    r.real("galvoSize", lens.galvoSize, d.galvoSize);
    r.real("workSizeW", lens.workSizeW, d.workSizeW);
    r.real("workSizeH", lens.workSizeH, d.workSizeH);
    r.integer("nResolution", lens.nResolution, d.nResolution);
    r.integer("nMdR", lens.nMdR, d.nMdR);
    r.real("fRR", lens.fRR, d.fRR);
    r.real("offsetX", lens.offsetX, d.offsetX);
    r.real("offsetY", lens.offsetY, d.offsetY);
    r.real("rotateAngle", lens.rotateAngle, d.rotateAngle);
    r.real("rotateCenterX", lens.rotateCenterX, d.rotateCenterX);
    r.real("rotateCenterY", lens.rotateCenterY, d.rotateCenterY);
    r.boolean("bXYFlip", lens.bXYFlip, d.bXYFlip);
    r.boolean("bXInvert", lens.bXInvert, d.bXInvert);
    r.boolean("bYInvert", lens.bYInvert, d.bYInvert);
    if (ctx.stopped())
        return;
    lens.nXYFlip = lens.bXYFlip ? 1 : 0;
    lens.nXInvert = lens.bXInvert ? 1 : 0;
    lens.nYInvert = lens.bYInvert ? 1 : 0;

    const QJsonObject box = r.object("GalvoBox");
    Reader b(box, ctx, QLatin1String(suffix));
    b.real("bucketX", lens.boxCorPar.bucketX, d.boxCorPar.bucketX);
    b.real("bucketY", lens.boxCorPar.bucketY, d.boxCorPar.bucketY);
    b.real("prrlX", lens.boxCorPar.prrlX, d.boxCorPar.prrlX);
    b.real("prrlY", lens.boxCorPar.prrlY, d.boxCorPar.prrlY);
    b.real("trapeX", lens.boxCorPar.trapeX, d.boxCorPar.trapeX);
    b.real("trapeY", lens.boxCorPar.trapeY, d.boxCorPar.trapeY);
    b.real("scaleX", lens.boxCorPar.scaleX, d.boxCorPar.scaleX);
    b.real("scaleY", lens.boxCorPar.scaleY, d.boxCorPar.scaleY);
    b.boolean("bUseCorFile", lens.bUseCorFile, d.bUseCorFile);
}

// ---------------------------------------------------------------------------------------------
// Laser

void writeLaser(const LaserParam& laser, bool pwe, QJsonObject& section)
{
    Writer w(section);
    w.set("Street", laser.Street);

    QJsonObject check;
    Writer c(check);
    c.set("bEnable", laser.checkPar.bEnable);
    QJsonArray pins;
    for (uint8_t p : laser.checkPar.pinState)
        pins.append(static_cast<int>(p));
    c.set("pinState", pins);
    w.set("checkPar", check);

    QJsonObject co2;
    Writer o(co2);
    const Co2LaserPar& c2 = laser.co2Par;
    o.set("pwmEnable", c2.pwmEnable);
    o.set("preionEnable", c2.preionEnable);
    o.set("preionPw", c2.preionPw);
    o.set("preionFreq", c2.preionFreq);
    o.set("fpsEnable", c2.fpsEnable);
    o.set("fpsStartPower", c2.fpsStartPower);
    o.set("fpsPowerStep", c2.fpsPowerStep);
    o.map("powerMap", c2.powerMap, kLaserMapPoints);
    o.set("daEnable", c2.daEnable);
    o.map("daPowerMap", c2.daPowerMap, kLaserMapPoints);
    o.set("leakType", c2.leakType);
    o.set("moOnTime", c2.moOnTime);
    o.set("moOffTime", c2.moOffTime);
    w.set("co2Par", co2);

    QJsonObject yag;
    Writer y(yag);
    const YagLaserPar& yp = laser.yagPar;
    y.set("pwmEnable", yp.pwmEnable);
    y.set("pwmPulseInverse", yp.pwmPulseInverse);
    y.set("fpsEnable", yp.fpsEnable);
    y.set("fpsEndOpenPwm", yp.fpsEndOpenPwm);
    y.set("fpsTime", yp.fpsTime);
    y.set("daEnable", yp.daEnable);
    y.map("daCurrentMap", yp.daCurrentMap, kLaserMapPoints);
    y.set("leakType", yp.leakType);
    y.set("moOnTime", yp.moOnTime);
    y.set("moOffTime", yp.moOffTime);
    w.set("yagPar", yag);

    QJsonObject uv;
    Writer u(uv);
    const UvLaserPar& up = laser.uvPar;
    u.set("pwmEnable", up.pwmEnable);
    u.set("pwmPulseInverse", up.pwmPulseInverse);
    u.set("powerEnable", up.powerEnable);
    u.set("fpsEnable", up.fpsEnable);
    u.set("fpsEndOpenPwm", up.fpsEndOpenPwm);
    u.set("fpsTime", up.fpsTime);
    u.set("daEnable", up.daEnable);
    u.map("daCurrentMap", up.daCurrentMap, kLaserMapPoints);
    u.set("leakType", up.leakType);
    u.set("moOnTime", up.moOnTime);
    u.set("moOffTime", up.moOffTime);
    w.set("uvPar", uv);

    QJsonObject fiber;
    Writer f(fiber);
    f.set("leakType", laser.fiberPar.leakType);
    f.set("moOnTime", laser.fiberPar.moOnTime);
    f.set("moOffTime", laser.fiberPar.moOffTime);
    f.map("powerMap", laser.fiberPar.powerMap, kLaserMapPoints);
    w.set("fiberPar", fiber);

    QJsonObject mopa;
    Writer m(mopa);
    m.set("leakType", laser.mopaPar.leakType);
    m.set("moOnTime", laser.mopaPar.moOnTime);
    m.set("moOffTime", laser.mopaPar.moOffTime);
    m.set("pwe", pwe);
    m.map("powerMap", laser.mopaPar.powerMap, kLaserMapPoints);
    w.set("mopaPar", mopa);

    QJsonObject qcw;
    Writer q(qcw);
    const QcwLaserPar& qp = laser.qcwPar;
    q.set("pwmEnable", qp.pwmEnable);
    q.set("daEnable", qp.daEnable);
    q.map("daPowerMap", qp.daPowerMap, kLaserMapPoints);
    q.set("daDelay", qp.daDelay);
    q.set("daLeakType", qp.daLeakType);
    q.set("leakType", qp.leakType);
    q.set("moOnTime", qp.moOnTime);
    q.set("moOffTime", qp.moOffTime);
    w.set("qcwPar", qcw);
}

void readLaser(const QJsonObject& section, LaserParam& laser, bool& pwe, ReadContext& ctx)
{
    static const LaserParam d;
    Reader r(section, ctx);
    r.integer("Street", laser.Street, d.Street);

    const QJsonObject check = r.object("checkPar");
    Reader c(check, ctx);
    c.boolean("bEnable", laser.checkPar.bEnable, d.checkPar.bEnable);
    c.pins("pinState", laser.checkPar.pinState, 6);

    const QJsonObject co2 = r.object("co2Par");
    Reader o(co2, ctx);
    Co2LaserPar& c2 = laser.co2Par;
    o.boolean("pwmEnable", c2.pwmEnable, d.co2Par.pwmEnable);
    o.boolean("preionEnable", c2.preionEnable, d.co2Par.preionEnable);
    o.integer("preionPw", c2.preionPw, d.co2Par.preionPw);
    o.real("preionFreq", c2.preionFreq, d.co2Par.preionFreq);
    o.boolean("fpsEnable", c2.fpsEnable, d.co2Par.fpsEnable);
    o.real("fpsStartPower", c2.fpsStartPower, d.co2Par.fpsStartPower);
    o.real("fpsPowerStep", c2.fpsPowerStep, d.co2Par.fpsPowerStep);
    o.map("powerMap", c2.powerMap, kLaserMapPoints);
    o.boolean("daEnable", c2.daEnable, d.co2Par.daEnable);
    o.map("daPowerMap", c2.daPowerMap, kLaserMapPoints);
    o.integer("leakType", c2.leakType, d.co2Par.leakType);
    o.integer("moOnTime", c2.moOnTime, d.co2Par.moOnTime);
    o.integer("moOffTime", c2.moOffTime, d.co2Par.moOffTime);

    const QJsonObject yag = r.object("yagPar");
    Reader y(yag, ctx);
    YagLaserPar& yp = laser.yagPar;
    y.boolean("pwmEnable", yp.pwmEnable, d.yagPar.pwmEnable);
    y.boolean("pwmPulseInverse", yp.pwmPulseInverse, d.yagPar.pwmPulseInverse);
    y.boolean("fpsEnable", yp.fpsEnable, d.yagPar.fpsEnable);
    y.boolean("fpsEndOpenPwm", yp.fpsEndOpenPwm, d.yagPar.fpsEndOpenPwm);
    y.integer("fpsTime", yp.fpsTime, d.yagPar.fpsTime);
    y.boolean("daEnable", yp.daEnable, d.yagPar.daEnable);
    y.map("daCurrentMap", yp.daCurrentMap, kLaserMapPoints);
    y.integer("leakType", yp.leakType, d.yagPar.leakType);
    y.integer("moOnTime", yp.moOnTime, d.yagPar.moOnTime);
    y.integer("moOffTime", yp.moOffTime, d.yagPar.moOffTime);

    const QJsonObject uv = r.object("uvPar");
    Reader u(uv, ctx);
    UvLaserPar& up = laser.uvPar;
    u.boolean("pwmEnable", up.pwmEnable, d.uvPar.pwmEnable);
    u.boolean("pwmPulseInverse", up.pwmPulseInverse, d.uvPar.pwmPulseInverse);
    u.boolean("powerEnable", up.powerEnable, d.uvPar.powerEnable);
    u.boolean("fpsEnable", up.fpsEnable, d.uvPar.fpsEnable);
    u.boolean("fpsEndOpenPwm", up.fpsEndOpenPwm, d.uvPar.fpsEndOpenPwm);
    u.integer("fpsTime", up.fpsTime, d.uvPar.fpsTime);
    u.boolean("daEnable", up.daEnable, d.uvPar.daEnable);
    u.map("daCurrentMap", up.daCurrentMap, kLaserMapPoints);
    u.integer("leakType", up.leakType, d.uvPar.leakType);
    u.integer("moOnTime", up.moOnTime, d.uvPar.moOnTime);
    u.integer("moOffTime", up.moOffTime, d.uvPar.moOffTime);

    const QJsonObject fiber = r.object("fiberPar");
    Reader f(fiber, ctx);
    f.integer("leakType", laser.fiberPar.leakType, d.fiberPar.leakType);
    f.integer("moOnTime", laser.fiberPar.moOnTime, d.fiberPar.moOnTime);
    f.integer("moOffTime", laser.fiberPar.moOffTime, d.fiberPar.moOffTime);
    f.map("powerMap", laser.fiberPar.powerMap, kLaserMapPoints);

    const QJsonObject mopa = r.object("mopaPar");
    Reader m(mopa, ctx);
    m.integer("leakType", laser.mopaPar.leakType, d.mopaPar.leakType);
    m.integer("moOnTime", laser.mopaPar.moOnTime, d.mopaPar.moOnTime);
    m.integer("moOffTime", laser.mopaPar.moOffTime, d.mopaPar.moOffTime);
    m.boolean("pwe", pwe, false);
    m.map("powerMap", laser.mopaPar.powerMap, kLaserMapPoints);

    const QJsonObject qcw = r.object("qcwPar");
    Reader q(qcw, ctx);
    QcwLaserPar& qp = laser.qcwPar;
    q.boolean("pwmEnable", qp.pwmEnable, d.qcwPar.pwmEnable);
    q.boolean("daEnable", qp.daEnable, d.qcwPar.daEnable);
    q.map("daPowerMap", qp.daPowerMap, kLaserMapPoints);
    q.real("daDelay", qp.daDelay, d.qcwPar.daDelay);
    q.integer("daLeakType", qp.daLeakType, d.qcwPar.daLeakType);
    q.integer("leakType", qp.leakType, d.qcwPar.leakType);
    q.integer("moOnTime", qp.moOnTime, d.qcwPar.moOnTime);
    q.integer("moOffTime", qp.moOffTime, d.qcwPar.moOffTime);
}

// ---------------------------------------------------------------------------------------------
// Red light

void writeRed(const RedLightPar& red, QJsonObject& section)
{
    Writer w(section);
    w.set("outlineType", red.outlineType);
    w.set("speed", red.speed);
    w.set("bInnerSrc", red.bInnerSrc);
    w.set("focusOffsetX", red.focusOffsetX);
    w.set("focusOffsetY", red.focusOffsetY);
    w.set("offsetX", red.offsetX);
    w.set("offsetY", red.offsetY);
    w.set("scaleX", red.scaleX);
    w.set("scaleY", red.scaleY);
}

void readRed(const QJsonObject& section, RedLightPar& red, ReadContext& ctx)
{
    static const RedLightPar d;
    Reader r(section, ctx);
    r.integer("outlineType", red.outlineType, d.outlineType);
    r.real("speed", red.speed, d.speed);
    r.boolean("bInnerSrc", red.bInnerSrc, d.bInnerSrc);
    r.real("focusOffsetX", red.focusOffsetX, d.focusOffsetX);
    r.real("focusOffsetY", red.focusOffsetY, d.focusOffsetY);
    r.real("offsetX", red.offsetX, d.offsetX);
    r.real("offsetY", red.offsetY, d.offsetY);
    r.real("scaleX", red.scaleX, d.scaleX);
    r.real("scaleY", red.scaleY, d.scaleY);
}

// ---------------------------------------------------------------------------------------------
// Ports

QJsonObject writeGpi(const GpiPar& gpi)
{
    QJsonObject o;
    Writer w(o);
    w.set("bEnable", gpi.bEnable);
    w.set("index", gpi.index);
    w.set("bLevel", gpi.bLevel);
    w.set("fliterTime", gpi.fliterTime);
    return o;
}

void readGpi(const QJsonObject& o, GpiPar& gpi, ReadContext& ctx)
{
    static const GpiPar d;
    Reader r(o, ctx);
    r.boolean("bEnable", gpi.bEnable, d.bEnable);
    r.integerFixed("index", gpi.index, -1);
    r.boolean("bLevel", gpi.bLevel, d.bLevel);
    r.integer("fliterTime", gpi.fliterTime, d.fliterTime);
}

QJsonObject writeGpo(const GpoPar& gpo, Form form)
{
    QJsonObject o;
    Writer w(o);
    w.set("bEnable", gpo.bEnable);
    w.set("index", gpo.index);
    w.set("outTime", gpo.outTime);
    w.set("delayMode", gpo.delayMode);
    w.set("delayValue", gpo.delayValue);
    if (form == ParameterFile)
        w.set("bLevel", gpo.bLevel);
    return o;
}

void readGpo(const QJsonObject& o, GpoPar& gpo, ReadContext& ctx)
{
    static const GpoPar d;
    Reader r(o, ctx);
    r.boolean("bEnable", gpo.bEnable, d.bEnable);
    r.integerFixed("index", gpo.index, -1);
    r.integer("outTime", gpo.outTime, d.outTime);
    r.integer("delayMode", gpo.delayMode, d.delayMode);
    r.integer("delayValue", gpo.delayValue, d.delayValue);
    if (ctx.form() == ParameterFile)
        r.boolean("bLevel", gpo.bLevel, d.bLevel);
}

namespace {

struct GpiEntry {
    const char* key;
    GpiPar ZurLaserSet::*field;
};
struct GpoEntry {
    const char* key;
    GpoPar ZurLaserSet::*field;
};

const GpoEntry kIoOutputs[] = {
    {"EndGpo", &ZurLaserSet::EndGpo},
    {"ingGpo", &ZurLaserSet::ingGpo},
    {"LightGpo", &ZurLaserSet::LightGpo},
    {"RGpo", &ZurLaserSet::RGpo},
};

const GpiEntry kExIoInputs[] = {
    {"doorGpi", &ZurLaserSet::doorGpi},
    {"pauseMarkGpi", &ZurLaserSet::pauseMarkGpi},
    {"startMarkGpi", &ZurLaserSet::startMarkGpi},
    {"startRedlightGpi", &ZurLaserSet::startRedlightGpi},
    {"laserReadyGpi", &ZurLaserSet::laserReadyGpi},
    {"fcousGpi", &ZurLaserSet::fcousGpi},
    {"flameGpi", &ZurLaserSet::flameGpi},
    {"fcousFailGpi", &ZurLaserSet::fcousFailGpi},
    {"autoFocusGpi", &ZurLaserSet::autoFocusGpi},
    {"zUpGpi", &ZurLaserSet::zUpGpi},
    {"zDownGpi", &ZurLaserSet::zDownGpi},
};

const GpoEntry kExIoOutputs[] = {
    {"stopMarkGpo", &ZurLaserSet::stopMarkGpo},
    {"laserPowerGpo", &ZurLaserSet::laserPowerGpo},
    {"laserReadyGpo", &ZurLaserSet::laserReadyGpo},
    {"laserAlarmGpo", &ZurLaserSet::laserAlarmGpo},
    {"fcous1Gpo", &ZurLaserSet::fcous1Gpo},
    {"buzzerGpo", &ZurLaserSet::buzzerGpo},
    {"laserSourceGpo", &ZurLaserSet::laserSourceGpo},
    {"redLightGpo_a", &ZurLaserSet::redLightGpo_a},
    {"redLightGpo_b", &ZurLaserSet::redLightGpo_b},
};

QString stopInputKey(int i)
{
    return QStringLiteral("stopMarkGpi_%1").arg(i);
}

} // namespace

void writeIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    for (const GpoEntry& e : kIoOutputs)
        section.insert(QLatin1String(e.key), writeGpo(set.*(e.field), form));
    section.insert(QStringLiteral("Gpi"), writeGpi(set.Gpi));
}

void readIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    Reader r(section, ctx);
    for (const GpoEntry& e : kIoOutputs)
        readGpo(r.object(e.key), set.*(e.field), ctx);
    readGpi(r.object("Gpi"), set.Gpi, ctx);
}

void writeExIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    for (const GpiEntry& e : kExIoInputs)
        section.insert(QLatin1String(e.key), writeGpi(set.*(e.field)));
    for (const GpoEntry& e : kExIoOutputs)
        section.insert(QLatin1String(e.key), writeGpo(set.*(e.field), form));
    for (int i = 0; i < kStopMarkInputs; ++i)
        section.insert(stopInputKey(i), writeGpi(set.stopMarkGpi[i]));
}

void readExIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    Reader r(section, ctx);
    for (const GpiEntry& e : kExIoInputs)
        readGpi(r.object(e.key), set.*(e.field), ctx);
    for (const GpoEntry& e : kExIoOutputs)
        readGpo(r.object(e.key), set.*(e.field), ctx);
    for (int i = 0; i < kStopMarkInputs; ++i) {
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
    Writer w(o);
    w.set("axisId", m.axisId);
    w.set("nProjectType", m.nProjectType);
    w.set("fAccSpeed", m.fAccSpeed);
    w.set("fSpeedMotor", m.fSpeedMotor);
    w.set("fAccSpeedMotor", m.fAccSpeedMotor);
    w.set("fSpeedScan", m.fSpeedScan);
    w.set("fAccSpeedScan", m.fAccSpeedScan);
    w.set("fSamePosFilter", m.fSamePosFilter);
    w.set("fSharpArcFilter", m.fSharpArcFilter);
    w.set("fSpeedStep", m.fSpeedStep);
    w.set("bChangePower", m.bChangePower);
    w.set("bMarkToZero", m.bMarkToZero);
    w.set("bRedMarkToZero", m.bRedMarkToZero);
    w.set("bToZero", m.bToZero);
    w.set("bRedMarkToZero", m.bRedMarkToZero); // the second write of the same value; one key remains
    if (withWidth)
        w.set("workAreaWidth_WhirlHit", m.workAreaWidth_WhirlHit);
    if (form == ParameterFile)
        w.set("bExtFlag", m.bExtFlag);
    return o;
}

void readMotion(const QJsonObject& o, ZurRotMoveCtrlData& m, bool withWidth, ReadContext& ctx)
{
    static const ZurRotMoveCtrlData d;
    Reader r(o, ctx);
    r.integer("axisId", m.axisId, d.axisId);
    r.integer("nProjectType", m.nProjectType, d.nProjectType);
    r.real("fAccSpeed", m.fAccSpeed, d.fAccSpeed);
    r.real("fSpeedMotor", m.fSpeedMotor, d.fSpeedMotor);
    r.real("fAccSpeedMotor", m.fAccSpeedMotor, d.fAccSpeedMotor);
    r.real("fSpeedScan", m.fSpeedScan, d.fSpeedScan);
    r.real("fAccSpeedScan", m.fAccSpeedScan, d.fAccSpeedScan);
    r.real("fSamePosFilter", m.fSamePosFilter, d.fSamePosFilter);
    r.real("fSharpArcFilter", m.fSharpArcFilter, d.fSharpArcFilter);
    r.real("fSpeedStep", m.fSpeedStep, d.fSpeedStep);
    r.boolean("bChangePower", m.bChangePower, d.bChangePower);
    r.boolean("bMarkToZero", m.bMarkToZero, d.bMarkToZero);
    r.boolean("bRedMarkToZero", m.bRedMarkToZero, d.bRedMarkToZero);
    r.boolean("bToZero", m.bToZero, d.bToZero);
    if (withWidth)
        r.real("workAreaWidth_WhirlHit", m.workAreaWidth_WhirlHit, d.workAreaWidth_WhirlHit);
    if (ctx.form() == ParameterFile)
        r.boolean("bExtFlag", m.bExtFlag, d.bExtFlag);
}

QJsonObject writeAxis(const ExtAxisPar& axis)
{
    QJsonObject o;
    Writer w(o);
    w.set("mvMode", axis.mvMode);

    QJsonObject set;
    Writer s(set);
    const ExtAxisSet& a = axis.axset;
    s.set("axisId", a.axisId);
    s.set("axisEnable", a.axisEnable);
    s.set("bRevRot", a.bRevRot);
    s.set("bRotAxis", a.bRotAxis);
    s.set("pitchPulse", a.pitchPulse);
    s.set("screwPitch", a.screwPitch);
    s.set("maxRunS", a.maxRunS);
    s.set("maxStartS", a.maxStartS);
    s.set("maxAccS", a.maxAccS);
    s.set("zEnable", a.zEnable);
    s.set("zRevert", a.zRevert);
    s.set("zSignal", a.zSignal);
    s.set("zStartS", a.zStartS);
    s.set("zRunS", a.zRunS);
    s.set("zAcc", a.zAcc);
    s.set("zOffset", a.zOffset);
    s.set("zPreciseRunS", a.zPreciseRunS);
    s.set("zOrder", a.zOrder);
    s.set("zTimeout", a.zTimeout);
    s.set("lEnable", a.lEnable);
    s.set("lLeftP", a.lLeftP);
    s.set("lRightP", a.lRightP);
    s.set("signalVT", a.signalVT);
    s.set("leftLVT", a.leftLVT);
    s.set("rightLVT", a.rightLVT);
    s.set("gearRatio", a.gearRatio);
    s.set("gapCompensate", a.gapCompensate);
    w.set("axset", set);

    w.set("startS", axis.startS);
    w.set("runS", axis.runS);
    w.set("accS", axis.accS);
    w.set("bPreciseZ", axis.bPreciseZ);
    return o;
}

void readAxis(const QJsonObject& o, ExtAxisPar& axis, ReadContext& ctx)
{
    static const ExtAxisPar d;
    Reader r(o, ctx);
    r.integer("mvMode", axis.mvMode, d.mvMode);

    const QJsonObject set = r.object("axset");
    Reader s(set, ctx);
    ExtAxisSet& a = axis.axset;
    const ExtAxisSet& da = d.axset;
    s.integer("axisId", a.axisId, da.axisId);
    s.boolean("axisEnable", a.axisEnable, da.axisEnable);
    s.boolean("bRevRot", a.bRevRot, da.bRevRot);
    s.boolean("bRotAxis", a.bRotAxis, da.bRotAxis);
    s.integer("pitchPulse", a.pitchPulse, da.pitchPulse);
    s.real("screwPitch", a.screwPitch, da.screwPitch);
    s.real("maxRunS", a.maxRunS, da.maxRunS);
    s.real("maxStartS", a.maxStartS, da.maxStartS);
    s.real("maxAccS", a.maxAccS, da.maxAccS);
    s.boolean("zEnable", a.zEnable, da.zEnable);
    s.boolean("zRevert", a.zRevert, da.zRevert);
    s.integer("zSignal", a.zSignal, da.zSignal);
    s.real("zStartS", a.zStartS, da.zStartS);
    s.real("zRunS", a.zRunS, da.zRunS);
    s.real("zAcc", a.zAcc, da.zAcc);
    s.real("zOffset", a.zOffset, da.zOffset);
    s.real("zPreciseRunS", a.zPreciseRunS, da.zPreciseRunS);
    s.integer("zOrder", a.zOrder, da.zOrder);
    s.integer("zTimeout", a.zTimeout, da.zTimeout);
    s.boolean("lEnable", a.lEnable, da.lEnable);
    s.real("lLeftP", a.lLeftP, da.lLeftP);
    s.real("lRightP", a.lRightP, da.lRightP);
    s.integer("signalVT", a.signalVT, da.signalVT);
    s.integer("leftLVT", a.leftLVT, da.leftLVT);
    s.integer("rightLVT", a.rightLVT, da.rightLVT);
    s.real("gearRatio", a.gearRatio, da.gearRatio);
    s.real("gapCompensate", a.gapCompensate, da.gapCompensate);

    r.real("startS", axis.startS, d.startS);
    r.real("runS", axis.runS, d.runS);
    r.real("accS", axis.accS, d.accS);
    r.boolean("bPreciseZ", axis.bPreciseZ, d.bPreciseZ);
}

QJsonObject writeDriver(const ExtAxisDriverPar& dr)
{
    QJsonObject o;
    Writer w(o);
    w.set("fVoltateCycle", dr.fVoltateCycle);
    w.set("fValtateStartPulse", dr.fValtateStartPulse);
    w.set("fValtateRunPulse", dr.fValtateRunPulse);
    w.set("fValtateStandbyPulse", dr.fValtateStandbyPulse);
    return o;
}

void readDriver(const QJsonObject& o, ExtAxisDriverPar& dr, ReadContext& ctx)
{
    Reader r(o, ctx);
    r.driverValue("fVoltateCycle", dr.fVoltateCycle, 500.0f);
    r.driverValue("fValtateStartPulse", dr.fValtateStartPulse, 300.0f);
    r.driverValue("fValtateRunPulse", dr.fValtateRunPulse, 300.0f);
    r.driverValue("fValtateStandbyPulse", dr.fValtateStandbyPulse, 300.0f);
}

QJsonObject writeRotDiv(const ZurRotDivCtrlData& dv)
{
    QJsonObject o;
    Writer w(o);
    w.set("splitDirection", dv.splitDirection);
    w.set("splitStep", dv.splitStep);
    w.set("workDiameter", dv.workDiameter);
    w.set("markByLines", dv.markByLines);
    QJsonArray widths;
    for (float f : dv.segmentWidths)
        widths.append(static_cast<double>(f));
    w.set("segmentWidths", widths);
    w.set("returnAfterMark", dv.returnAfterMark);
    w.set("returnAfterRedLight", dv.returnAfterRedLight);
    w.set("markCount", dv.markCount);
    w.set("continuousMark", dv.continuousMark);
    w.set("selectionOnly", dv.selectionOnly);
    w.set("startInputEnabled", dv.startInputEnabled);
    w.set("moveStep", dv.moveStep);
    w.set("startInput", writeGpi(dv.startInput));
    w.set("axisIndex", dv.axisIndex);
    return o;
}

void readRotDiv(const QJsonObject& o, ZurRotDivCtrlData& dv, ReadContext& ctx)
{
    static const ZurRotDivCtrlData d;
    Reader r(o, ctx);
    r.integer("splitDirection", dv.splitDirection, d.splitDirection);
    r.real("splitStep", dv.splitStep, d.splitStep);
    r.real("workDiameter", dv.workDiameter, d.workDiameter);
    r.boolean("markByLines", dv.markByLines, d.markByLines);
    QJsonArray widths;
    std::vector<float> list;
    if (r.array("segmentWidths", widths)) {
        for (const QJsonValue& v : widths) {
            if (!v.isDouble()) {
                r.bad("segmentWidths");
                continue;
            }
            list.push_back(static_cast<float>(v.toDouble()));
        }
    }
    if (!ctx.stopped())
        dv.segmentWidths = list;
    r.boolean("returnAfterMark", dv.returnAfterMark, d.returnAfterMark);
    r.boolean("returnAfterRedLight", dv.returnAfterRedLight, d.returnAfterRedLight);
    r.integer("markCount", dv.markCount, d.markCount);
    r.boolean("continuousMark", dv.continuousMark, d.continuousMark);
    r.boolean("selectionOnly", dv.selectionOnly, d.selectionOnly);
    r.boolean("startInputEnabled", dv.startInputEnabled, d.startInputEnabled);
    r.real("moveStep", dv.moveStep, d.moveStep);
    readGpi(r.object("startInput"), dv.startInput, ctx);
    r.integer("axisIndex", dv.axisIndex, d.axisIndex);
}

void writeExtMark(const ZurExtMarkerParam& ext, QJsonObject& section, Form form)
{
    section.insert(QStringLiteral("rotMovePar"), writeMotion(ext.rotMovePar, true, form));
    section.insert(QStringLiteral("rollerPar"), writeMotion(ext.rollerPar, false, form));
    section.insert(QStringLiteral("clampPar"), writeMotion(ext.clampPar, false, form));
    section.insert(QStringLiteral("rotMoveParExt"), writeAxis(ext.rotMoveParExt));
    section.insert(QStringLiteral("rollerParExt"), writeAxis(ext.rollerParExt));
    section.insert(QStringLiteral("clampParExt"), writeAxis(ext.clampParExt));
    section.insert(QStringLiteral("axisZParExt"), writeAxis(ext.axisZParExt));
    section.insert(QStringLiteral("rotMoveDriverPar"), writeDriver(ext.rotMoveDriverPar));
    section.insert(QStringLiteral("rollerDriverPar"), writeDriver(ext.rollerDriverPar));
    section.insert(QStringLiteral("clampDriverPar"), writeDriver(ext.clampDriverPar));
    section.insert(QStringLiteral("axisZDriverPar"), writeDriver(ext.axisZDriverPar));
    if (form == ParameterFile)
        section.insert(QStringLiteral("rotDivPar"), writeRotDiv(ext.rotDivPar));
}

void readExtMark(const QJsonObject& section, ZurExtMarkerParam& ext, ReadContext& ctx)
{
    Reader r(section, ctx);
    readMotion(r.object("rotMovePar"), ext.rotMovePar, true, ctx);
    readMotion(r.object("rollerPar"), ext.rollerPar, false, ctx);
    readMotion(r.object("clampPar"), ext.clampPar, false, ctx);
    readAxis(r.object("rotMoveParExt"), ext.rotMoveParExt, ctx);
    readAxis(r.object("rollerParExt"), ext.rollerParExt, ctx);
    readAxis(r.object("clampParExt"), ext.clampParExt, ctx);
    readAxis(r.object("axisZParExt"), ext.axisZParExt, ctx);
    readDriver(r.object("rotMoveDriverPar"), ext.rotMoveDriverPar, ctx);
    readDriver(r.object("rollerDriverPar"), ext.rollerDriverPar, ctx);
    readDriver(r.object("clampDriverPar"), ext.clampDriverPar, ctx);
    readDriver(r.object("axisZDriverPar"), ext.axisZDriverPar, ctx);
    if (ctx.form() == ParameterFile)
        readRotDiv(r.object("rotDivPar"), ext.rotDivPar, ctx);
}

// ---------------------------------------------------------------------------------------------
// Pens

QJsonObject writePen(const ZurPenParam& p)
{
    QJsonObject o;
    Writer w(o);
    w.set("penId", p.penId);
    w.set("penName", QJsonValue(QString::fromUtf8(p.penName, static_cast<int>(qstrnlen(p.penName, kPenNameBytes)))));
    w.set("bEnable", p.bEnable);
    w.set("markCount", p.markCount);
    w.set("runSpeed", p.runSpeed);
    w.set("laserPower", p.laserPower);
    w.set("effectWaitTime", p.effectWaitTime);
    w.set("current", p.current);
    w.set("laserFreq", p.laserFreq);
    w.set("pulseWidth", p.pulseWidth);
    w.set("mopaPulse", p.mopaPulse);
    w.set("openDelay", p.openDelay);
    w.set("shutDelay", p.shutDelay);
    w.set("endDelay", p.endDelay);
    w.set("cornerDelay", p.cornerDelay);
    w.set("bChangeCornerDelay", p.bChangeCornerDelay);
    w.set("pointTime", p.pointTime);
    w.set("openBehind", p.openBehind);
    w.set("jumpSpeed", p.jumpSpeed);
    w.set("jumpMinDelay", p.jumpMinDelay);
    w.set("jumpMaxDelay", p.jumpMaxDelay);
    w.set("jumpMaxDist", p.jumpMaxDist);
    w.set("LightId", p.LightId);
    w.set("SpeedPer", p.SpeedPer);
    w.set("bVectorDot", p.bVectorDot);
    w.set("pointPulses", p.pointPulses);
    w.set("bJitter", p.bJitter);
    w.set("jitterDiameter", p.jitterDiameter);
    w.set("jitterSpace", p.jitterSpace);
    return o;
}

void readPen(const QJsonObject& o, ZurPenParam& p, ReadContext& ctx)
{
    static const ZurPenParam d;
    // A pen's missing keys take the pen defaults in every form.
    Reader r(o, ctx, QString(), true);
    r.integer("penId", p.penId, d.penId);
    std::string name = p.name();
    r.text("penName", name, d.name());
    if (!ctx.stopped())
        p.setName(name);
    r.boolean("bEnable", p.bEnable, d.bEnable);
    r.integer("markCount", p.markCount, d.markCount);
    r.real("runSpeed", p.runSpeed, d.runSpeed);
    r.integer("laserPower", p.laserPower, d.laserPower);
    r.integer("effectWaitTime", p.effectWaitTime, d.effectWaitTime);
    r.real("current", p.current, d.current);
    r.real("laserFreq", p.laserFreq, d.laserFreq);
    r.real("pulseWidth", p.pulseWidth, d.pulseWidth);
    r.integer("mopaPulse", p.mopaPulse, d.mopaPulse);
    r.integer("openDelay", p.openDelay, d.openDelay);
    r.integer("shutDelay", p.shutDelay, d.shutDelay);
    r.integer("endDelay", p.endDelay, d.endDelay);
    r.integer("cornerDelay", p.cornerDelay, d.cornerDelay);
    r.boolean("bChangeCornerDelay", p.bChangeCornerDelay, d.bChangeCornerDelay);
    r.integer("pointTime", p.pointTime, d.pointTime);
    r.integer("openBehind", p.openBehind, d.openBehind);
    r.real("jumpSpeed", p.jumpSpeed, d.jumpSpeed);
    r.integer("jumpMinDelay", p.jumpMinDelay, d.jumpMinDelay);
    r.integer("jumpMaxDelay", p.jumpMaxDelay, d.jumpMaxDelay);
    r.real("jumpMaxDist", p.jumpMaxDist, d.jumpMaxDist);
    r.integer("LightId", p.LightId, d.LightId);
    r.integer("SpeedPer", p.SpeedPer, d.SpeedPer);
    r.boolean("bVectorDot", p.bVectorDot, d.bVectorDot);
    r.integer("pointPulses", p.pointPulses, d.pointPulses);
    r.boolean("bJitter", p.bJitter, d.bJitter);
    r.real("jitterDiameter", p.jitterDiameter, d.jitterDiameter);
    r.real("jitterSpace", p.jitterSpace, d.jitterSpace);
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
    if (!r.array(key, a))
        return;
    std::vector<ZurPenParam> list(std::max(minimum, static_cast<size_t>(a.size())));
    for (size_t i = 0; i < list.size(); ++i)
        list[i].penId = static_cast<int32_t>(i);
    for (int i = 0; i < a.size() && !r.stopped(); ++i) {
        const QJsonValue v = a.at(i);
        if (!v.isObject()) {
            r.bad(key);
            continue;
        }
        readPen(v.toObject(), list[static_cast<size_t>(i)], r.context());
    }
    if (!r.stopped())
        pens = std::move(list);
}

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
            const QJsonObject g = gv.toObject();
            StackData s;
            Reader gr(g, ctx);
            gr.integer("n", s.n, 0);
            gr.integer("flag", s.flag, 1);
            QJsonArray pts;
            if (gr.array("points", pts)) {
                for (const QJsonValue& pv : pts) {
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

QJsonObject writeAxisTest(const AxisTestPar& t)
{
    QJsonObject o;
    Writer w(o);
    w.set("enabled", t.enabled);
    w.set("unit", static_cast<int32_t>(t.unit));
    w.set("distance", t.distance);
    w.set("reverse", t.reverse);
    w.set("reserved1", t.reserved1);
    w.set("reserved2", t.reserved2);
    w.set("reserved3", t.reserved3);
    return o;
}

void readAxisTest(const QJsonObject& o, AxisTestPar& t, ReadContext& ctx)
{
    static const AxisTestPar d;
    Reader r(o, ctx);
    r.boolean("enabled", t.enabled, d.enabled);
    r.uint8("unit", t.unit, d.unit);
    r.real("distance", t.distance, d.distance);
    r.boolean("reverse", t.reverse, d.reverse);
    r.integer("reserved1", t.reserved1, d.reserved1);
    r.integer("reserved2", t.reserved2, d.reserved2);
    r.boolean("reserved3", t.reserved3, d.reserved3);
}

// Boolean and number members of a laser set that the controller copy does not carry.
struct SetBool {
    const char* key;
    bool ZurLaserSet::*field;
};
struct SetInt {
    const char* key;
    int32_t ZurLaserSet::*field;
};
struct SetFloat {
    const char* key;
    float ZurLaserSet::*field;
};

const SetBool kOtherBools[] = {
    {"IsGALVO_B", &ZurLaserSet::IsGALVO_B},
    {"co2Feedback", &ZurLaserSet::co2Feedback},
    {"yagPulseSet", &ZurLaserSet::yagPulseSet},
    {"yagFeedback", &ZurLaserSet::yagFeedback},
    {"fiberPulseSet", &ZurLaserSet::fiberPulseSet},
    {"fiberFeedback", &ZurLaserSet::fiberFeedback},
    {"mopaFeedback", &ZurLaserSet::mopaFeedback},
    {"uvPulseSet", &ZurLaserSet::uvPulseSet},
    {"uvFeedback", &ZurLaserSet::uvFeedback},
    {"useDefaultParam", &ZurLaserSet::useDefaultParam},
    {"oneKeyOperation", &ZurLaserSet::oneKeyOperation},
    {"startPulseMode", &ZurLaserSet::startPulseMode},
    {"hardwareTrigger", &ZurLaserSet::hardwareTrigger},
    {"ioMonitor", &ZurLaserSet::ioMonitor},
    {"bAppInit", &ZurLaserSet::bAppInit},
    {"stopAtTotalCount", &ZurLaserSet::stopAtTotalCount},
    {"powerOffProtect", &ZurLaserSet::powerOffProtect},
    {"bSafetyDoor", &ZurLaserSet::bSafetyDoor},
    {"bWhirlHit", &ZurLaserSet::bWhirlHit},
    {"bRoller", &ZurLaserSet::bRoller},
    {"bClamp", &ZurLaserSet::bClamp},
    {"bAxisZ", &ZurLaserSet::bAxisZ},
    {"bVision", &ZurLaserSet::bVision},
    {"bUseGalvoB", &ZurLaserSet::bUseGalvoB},
};

const SetInt kOtherInts[] = {
    {"endPosMode", &ZurLaserSet::endPosMode},
    {"fiberSourceType", &ZurLaserSet::fiberSourceType},
    {"startMarkDelay", &ZurLaserSet::startMarkDelay},
    {"endMarkDelay", &ZurLaserSet::endMarkDelay},
    {"totalMarkTime", &ZurLaserSet::totalMarkTime},
    {"totalPartCount", &ZurLaserSet::totalPartCount},
};

const SetFloat kOtherFloats[] = {
    {"maxLineLength", &ZurLaserSet::maxLineLength},
    {"lightOffDistance", &ZurLaserSet::lightOffDistance},
    {"fiberMaxPwm", &ZurLaserSet::fiberMaxPwm},
    {"fiberMinPwm", &ZurLaserSet::fiberMinPwm},
    {"mopaMaxPwm", &ZurLaserSet::mopaMaxPwm},
    {"mopaMinPwm", &ZurLaserSet::mopaMinPwm},
};

const char* const kLaserSetKeys[] = {"name", "Galvo", "Laser", "Red", "Io", "ExIo", "markCtrlPara", "tempcount", "other"};
const char* const kParamFileKeys[] = {"format", "version", "laserSets", "pens", "defaultPens", "markCtrl",
                                      "sys", "ExtMark", "vision", "partTotal"};

template <size_t N>
QJsonObject unknownKeys(const QJsonObject& o, const char* const (&known)[N])
{
    QJsonObject extra = o;
    for (const char* k : known)
        extra.remove(QLatin1String(k));
    return extra;
}

void mergeExtra(QJsonObject& o, const QJsonObject& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!o.contains(it.key()))
            o.insert(it.key(), it.value());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The controller copy

QJsonObject writeDeviceDocument(const ZurParam& source0, const ZurParam& source1, const DeviceUiValues& ui)
{
    const ZurLaserSet& s0 = source0.getParam("default");
    const ZurLaserSet& s1 = source1.getParam("default");
    QJsonObject doc;

    QJsonObject speeds;
    speeds.insert(QStringLiteral("MaxS"), s0.MaxS);
    speeds.insert(QStringLiteral("MinS"), s0.MinS);
    doc.insert(QStringLiteral("markCtrlPara"), speeds);
    doc.insert(QStringLiteral("tempcount"), s0.tempcount);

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

    QJsonObject uiObj;
    uiObj.insert(QStringLiteral("bfd"), static_cast<double>(ui.bfd));
    uiObj.insert(QStringLiteral("bfd_b"), static_cast<double>(ui.bfdB));
    doc.insert(QStringLiteral("UI"), uiObj);
    return doc;
}

void readDeviceDocument(const QJsonObject& doc, ZurParam& source0, ZurParam& source1, DeviceUiValues& ui)
{
    ReadContext ctx(DeviceDocument);
    ZurLaserSet& s0 = source0.getParam("default");
    ZurLaserSet& s1 = source1.getParam("default");
    Reader top(doc, ctx);

    const QJsonObject speeds = top.object("markCtrlPara");
    Reader sp(speeds, ctx);
    sp.integer("MaxS", s0.MaxS, 0);
    sp.integer("MinS", s0.MinS, 0);
    top.integer("tempcount", s0.tempcount, 0);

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

    const QJsonObject uiObj = top.object("UI");
    Reader u(uiObj, ctx);
    u.real("bfd", ui.bfd, 0.0f);
    u.real("bfd_b", ui.bfdB, 0.0f);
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

    QJsonObject speeds;
    speeds.insert(QStringLiteral("MaxS"), s.MaxS);
    speeds.insert(QStringLiteral("MinS"), s.MinS);
    o.insert(QStringLiteral("markCtrlPara"), speeds);
    o.insert(QStringLiteral("tempcount"), s.tempcount);

    QJsonObject other;
    Writer w(other);
    w.set("calMarkSize", s.calMarkSize);
    for (const SetBool& e : kOtherBools)
        w.set(e.key, s.*(e.field));
    for (const SetInt& e : kOtherInts)
        w.set(e.key, s.*(e.field));
    for (const SetFloat& e : kOtherFloats)
        w.set(e.key, s.*(e.field));
    w.set("endPos", QJsonArray{s.endPos.x(), s.endPos.y()});
    w.set("penLibrary", writePens(s.penLibrary));
    QJsonArray names;
    for (const std::string& n : s.stopMarkNames)
        names.append(QString::fromStdString(n));
    w.set("stopMarkNames", names);
    QJsonArray filter;
    for (uint32_t v : s.gpiFilter)
        filter.append(static_cast<double>(v));
    w.set("gpiFilter", filter);
    QJsonArray axes;
    for (const ExtAxisPar& a : s.extAxes)
        axes.append(writeAxis(a));
    w.set("extAxes", axes);
    w.set("axisTest", writeAxisTest(s.axisTest));
    w.set("galvoParam", writeLensExtra(s.galvoParam));
    w.set("galvo2Param", writeLensExtra(s.galvo2Param));
    o.insert(QStringLiteral("other"), other);

    mergeExtra(o, s.extra);
    return o;
}

void readLaserSetFile(const QJsonObject& o, ZurLaserSet& s, ReadContext& ctx)
{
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

    const QJsonObject speeds = r.object("markCtrlPara");
    Reader sp(speeds, ctx);
    sp.integer("MaxS", s.MaxS, d.MaxS);
    sp.integer("MinS", s.MinS, d.MinS);
    r.integer("tempcount", s.tempcount, d.tempcount);

    const QJsonObject other = r.object("other");
    Reader ot(other, ctx);
    ot.real("calMarkSize", s.calMarkSize, d.calMarkSize);
    for (const SetBool& e : kOtherBools)
        ot.boolean(e.key, s.*(e.field), d.*(e.field));
    for (const SetInt& e : kOtherInts)
        ot.integer(e.key, s.*(e.field), d.*(e.field));
    for (const SetFloat& e : kOtherFloats)
        ot.real(e.key, s.*(e.field), d.*(e.field));

    QJsonArray pos;
    if (ot.array("endPos", pos)) {
        if (pos.size() == 2 && pos.at(0).isDouble() && pos.at(1).isDouble())
            s.endPos = PointF2d(pos.at(0).toDouble(), pos.at(1).toDouble());
        else
            ot.bad("endPos");
    } else {
        s.endPos = d.endPos;
    }

    readPens(ot, "penLibrary", s.penLibrary, 0);

    QJsonArray names;
    if (ot.array("stopMarkNames", names)) {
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
            readAxis(axes.at(i).toObject(), list[static_cast<size_t>(i)], ctx);
        }
        if (!ctx.stopped())
            s.extAxes = std::move(list);
    }

    readAxisTest(ot.object("axisTest"), s.axisTest, ctx);
    readLensExtra(ot.object("galvoParam"), s.galvoParam, ctx);
    readLensExtra(ot.object("galvo2Param"), s.galvo2Param, ctx);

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

    QJsonObject ctrl;
    Writer c(ctrl);
    c.set("mode", p.markCtrl.mode);
    c.set("flag", p.markCtrl.flag);
    c.set("count", p.markCtrl.count);
    c.set("continuous", p.markCtrl.continuous);
    c.set("selectionOnly", p.markCtrl.selectionOnly);
    c.set("redLight", p.markCtrl.redLight);
    c.set("axisKind", static_cast<int32_t>(p.markCtrl.extParam.axisKind()));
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

    QJsonObject vision;
    Writer v(vision);
    v.set("visionRotate", p.visionRotate);
    v.set("cameraIndex", p.cameraIndex);
    v.set("cameraResolution", p.cameraResolution);
    v.set("cameraLightOn", p.cameraLightOn);
    v.set("fanOn", p.fanOn);
    v.set("cameraLightLevel", static_cast<int32_t>(p.cameraLightLevel));
    o.insert(QStringLiteral("vision"), vision);
    o.insert(QStringLiteral("partTotal"), p.partTotal);

    mergeExtra(o, p.extra);
    return o;
}

SdkError readParamFile(const QJsonObject& file, ZurParam& param, int* keyErrors)
{
    if (keyErrors)
        *keyErrors = 0;
    if (file.value(QStringLiteral("format")).toString() != QLatin1String(kParamFileFormat))
        return kErrTypeMismatch;
    const QJsonValue version = file.value(QStringLiteral("version"));
    if (!version.isDouble())
        return kErrIllegalVersion;
    if (version.toDouble() >= kParamFileVersion + 1)
        return kErrIllegalVersion;

    ReadContext ctx(ParameterFile);
    ZurParam p;
    static const ZurParam d;
    Reader r(file, ctx);

    QJsonArray sets;
    if (r.array("laserSets", sets)) {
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
    Reader c(ctrl, ctx);
    c.integer("mode", p.markCtrl.mode, d.markCtrl.mode);
    c.boolean("flag", p.markCtrl.flag, d.markCtrl.flag);
    c.integer("count", p.markCtrl.count, d.markCtrl.count);
    c.boolean("continuous", p.markCtrl.continuous, d.markCtrl.continuous);
    c.boolean("selectionOnly", p.markCtrl.selectionOnly, d.markCtrl.selectionOnly);
    c.boolean("redLight", p.markCtrl.redLight, d.markCtrl.redLight);
    int32_t axisKind = 0;
    c.integer("axisKind", axisKind, 0);
    p.markCtrl.extParam.setAxisKind(axisKind);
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

    const QJsonObject vision = r.object("vision");
    Reader v(vision, ctx);
    v.text("visionRotate", p.visionRotate, d.visionRotate);
    v.text("cameraIndex", p.cameraIndex, d.cameraIndex);
    v.text("cameraResolution", p.cameraResolution, d.cameraResolution);
    v.boolean("cameraLightOn", p.cameraLightOn, d.cameraLightOn);
    v.boolean("fanOn", p.fanOn, d.fanOn);
    int32_t level = d.cameraLightLevel;
    v.integer("cameraLightLevel", level, d.cameraLightLevel);
    p.cameraLightLevel = level;
    r.integer("partTotal", p.partTotal, d.partTotal);

    if (keyErrors)
        *keyErrors = ctx.errorCount();
    if (ctx.stopped())
        return ctx.firstError();
    p.extra = unknownKeys(file, kParamFileKeys);
    param = std::move(p);
    return kErrSuccess;
}

} // namespace ParamJson
