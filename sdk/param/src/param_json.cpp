#include "param/ParamJson.h"

#include "utils/ErrorHandle.h"
#include "utils/Logger.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ParamJson {

void ReadContext::wrongType(const QString& key)
{
    ++m_errors;
    if (m_firstError == kErrSuccess)
        m_firstError = kErrTypeMismatch;
    if (m_form != ParameterFile)
        return;
    Logger::write(Logger::Warning, "Param", "parameter file: key \"%s\" has the wrong type", qPrintable(key));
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

    // A list of any length: missing reads as empty; an item that is not a number is left out.
    void floats(const char* key, std::vector<float>& field)
    {
        if (stopped())
            return;
        QJsonArray a;
        std::vector<float> list;
        if (array(key, a)) {
            for (const QJsonValue& v : a) {
                if (!v.isDouble()) {
                    bad(key);
                    continue;
                }
                list.push_back(static_cast<float>(v.toDouble()));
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
    Writer(QJsonObject& o, QString suffix = QString())
        : m_o(o)
        , m_suffix(std::move(suffix))
    {
    }

    void set(const char* key, const QJsonValue& v) { m_o.insert(QLatin1String(key) + m_suffix, v); }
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
// Field lists. Each record names its keys once, as member pointers, in a list that both visitors
// below walk: FieldsIn reads the keys into a record, FieldsOut writes them. Besides plain fields a
// list may name
//   port(key, m)        an index whose default (-1) holds in every form,
//   driver(key, m)      a driver value whose record default also fills a missing key of a document,
//   text(key, get, set) a text kept through accessors,
//   object(key, m, f)   a nested object with its own list f,
//   value(key, ref)     a value the caller keeps beside the record.
// The list order is the read order, which decides where a stopped read ends.

template <class R> class FieldsIn {
public:
    FieldsIn(Reader& r, R& record)
        : m_r(r)
        , m_rec(record)
    {
    }

    Form form() const { return m_r.context().form(); }

    void operator()(const char* key, int32_t R::*m) { m_r.integer(key, m_rec.*m, defaults().*m); }
    void operator()(const char* key, uint8_t R::*m) { m_r.uint8(key, m_rec.*m, defaults().*m); }
    void operator()(const char* key, bool R::*m) { m_r.boolean(key, m_rec.*m, defaults().*m); }
    void operator()(const char* key, float R::*m) { m_r.real(key, m_rec.*m, defaults().*m); }
    void operator()(const char* key, double R::*m) { m_r.real(key, m_rec.*m, defaults().*m); }
    void operator()(const char* key, std::string R::*m) { m_r.text(key, m_rec.*m, defaults().*m); }
    template <size_t N> void operator()(const char* key, float (R::*m)[N])
    {
        m_r.map(key, m_rec.*m, static_cast<int>(N));
    }
    template <size_t N> void operator()(const char* key, uint8_t (R::*m)[N])
    {
        m_r.pins(key, m_rec.*m, static_cast<int>(N));
    }

    void port(const char* key, int32_t R::*m) { m_r.integerFixed(key, m_rec.*m, defaults().*m); }
    void driver(const char* key, float R::*m) { m_r.driverValue(key, m_rec.*m, defaults().*m); }

    template <class Get, class Set> void text(const char* key, Get get, Set set)
    {
        std::string v = (m_rec.*get)();
        m_r.text(key, v, (defaults().*get)());
        if (!m_r.stopped())
            (m_rec.*set)(v);
    }

    void operator()(const char* key, std::vector<float> R::*m) { m_r.floats(key, m_rec.*m); }

    // Keys of this record inside the nested object `key`.
    template <class List> void section(const char* key, List list)
    {
        const QJsonObject o = m_r.object(key);
        Reader sub(o, m_r.context(), m_r.suffix(), m_r.recordDefaults());
        FieldsIn<R> in(sub, m_rec);
        list(in);
    }

    // Keys of the member record `m` in this object.
    template <class S, class List> void inner(S R::*m, List list)
    {
        FieldsIn<S> in(m_r, m_rec.*m);
        list(in);
    }

    // A value outside the record; its default is false in every form.
    void value(const char* key, bool& v) { m_r.boolean(key, v, false); }

private:
    static const R& defaults()
    {
        static const R d;
        return d;
    }

    Reader& m_r;
    R& m_rec;
};

template <class R> class FieldsOut {
public:
    FieldsOut(Writer& w, const R& record, Form form)
        : m_w(w)
        , m_rec(record)
        , m_form(form)
    {
    }

    Form form() const { return m_form; }

    template <class T> void operator()(const char* key, T R::*m) { m_w.set(key, m_rec.*m); }
    void port(const char* key, int32_t R::*m) { m_w.set(key, m_rec.*m); }
    void driver(const char* key, float R::*m) { m_w.set(key, m_rec.*m); }

    template <class Get, class Set> void text(const char* key, Get get, Set) { m_w.set(key, (m_rec.*get)()); }

    template <class List> void section(const char* key, List list)
    {
        QJsonObject o;
        Writer sub(o, m_w.suffix());
        FieldsOut<R> out(sub, m_rec, m_form);
        list(out);
        m_w.set(key, o);
    }

    template <class S, class List> void inner(S R::*m, List list)
    {
        FieldsOut<S> out(m_w, m_rec.*m, m_form);
        list(out);
    }

    void value(const char* key, bool v) { m_w.set(key, v); }

private:
    Writer& m_w;
    const R& m_rec;
    Form m_form;
};

// Reads the keys of `list` from `o` into `record`.
template <class R, class List>
void readFields(const QJsonObject& o, R& record, ReadContext& ctx, List list, const char* suffix = "")
{
    Reader r(o, ctx, QLatin1String(suffix));
    FieldsIn<R> in(r, record);
    list(in);
}

// Writes the keys of `list` from `record` into `o`.
template <class R, class List>
void writeFields(QJsonObject& o, const R& record, Form form, List list, const char* suffix = "")
{
    Writer w(o, QLatin1String(suffix));
    FieldsOut<R> out(w, record, form);
    list(out);
}

QJsonArray calDataArray(const CalData& c)
{
    return QJsonArray {static_cast<double>(c.xT), static_cast<double>(c.yT), static_cast<double>(c.xA),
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
// The record lists

namespace {

// The member record `m` as the nested object `key`, with the list `list`, or with its own list.
template <class V, class M, class List> void object(V& v, const char* key, M m, List list)
{
    v.section(key, [&](auto& s) { s.inner(m, list); });
}

template <class V, class S, class R> void object(V& v, const char* key, S R::*m)
{
    object(v, key, m, [](auto& f) { fieldList(f, static_cast<S*>(nullptr)); });
}

template <class V> void fieldList(V& v, GalvoBox*)
{
    v("bucketX", &GalvoBox::bucketX);
    v("bucketY", &GalvoBox::bucketY);
    v("prrlX", &GalvoBox::prrlX);
    v("prrlY", &GalvoBox::prrlY);
    v("trapeX", &GalvoBox::trapeX);
    v("trapeY", &GalvoBox::trapeY);
    v("scaleX", &GalvoBox::scaleX);
    v("scaleY", &GalvoBox::scaleY);
}

template <class V> void fieldList(V& v, GalvoParam*)
{
    v("galvoSize", &GalvoParam::galvoSize);
    v("workSizeW", &GalvoParam::workSizeW);
    v("workSizeH", &GalvoParam::workSizeH);
    v("nResolution", &GalvoParam::nResolution);
    v("nMdR", &GalvoParam::nMdR);
    v("fRR", &GalvoParam::fRR);
    v("offsetX", &GalvoParam::offsetX);
    v("offsetY", &GalvoParam::offsetY);
    v("rotateAngle", &GalvoParam::rotateAngle);
    v("rotateCenterX", &GalvoParam::rotateCenterX);
    v("rotateCenterY", &GalvoParam::rotateCenterY);
    v("bXYFlip", &GalvoParam::bXYFlip);
    v("bXInvert", &GalvoParam::bXInvert);
    v("bYInvert", &GalvoParam::bYInvert);
    // The correction box object also carries the lens's correction-file switch.
    v.section("GalvoBox", [](auto& b) {
        b.inner(&GalvoParam::boxCorPar, [](auto& f) { fieldList(f, static_cast<GalvoBox*>(nullptr)); });
        b("bUseCorFile", &GalvoParam::bUseCorFile);
    });
}

template <class V> void fieldList(V& v, LaserCheckPar*)
{
    v("bEnable", &LaserCheckPar::bEnable);
    v("pinState", &LaserCheckPar::pinState);
}

template <class V> void fieldList(V& v, Co2LaserPar*)
{
    v("pwmEnable", &Co2LaserPar::pwmEnable);
    v("preionEnable", &Co2LaserPar::preionEnable);
    v("preionPw", &Co2LaserPar::preionPw);
    v("preionFreq", &Co2LaserPar::preionFreq);
    v("fpsEnable", &Co2LaserPar::fpsEnable);
    v("fpsStartPower", &Co2LaserPar::fpsStartPower);
    v("fpsPowerStep", &Co2LaserPar::fpsPowerStep);
    v("powerMap", &Co2LaserPar::powerMap);
    v("daEnable", &Co2LaserPar::daEnable);
    v("daPowerMap", &Co2LaserPar::daPowerMap);
    v("leakType", &Co2LaserPar::leakType);
    v("moOnTime", &Co2LaserPar::moOnTime);
    v("moOffTime", &Co2LaserPar::moOffTime);
}

template <class V> void fieldList(V& v, YagLaserPar*)
{
    v("pwmEnable", &YagLaserPar::pwmEnable);
    v("pwmPulseInverse", &YagLaserPar::pwmPulseInverse);
    v("fpsEnable", &YagLaserPar::fpsEnable);
    v("fpsEndOpenPwm", &YagLaserPar::fpsEndOpenPwm);
    v("fpsTime", &YagLaserPar::fpsTime);
    v("daEnable", &YagLaserPar::daEnable);
    v("daCurrentMap", &YagLaserPar::daCurrentMap);
    v("leakType", &YagLaserPar::leakType);
    v("moOnTime", &YagLaserPar::moOnTime);
    v("moOffTime", &YagLaserPar::moOffTime);
}

template <class V> void fieldList(V& v, UvLaserPar*)
{
    v("pwmEnable", &UvLaserPar::pwmEnable);
    v("pwmPulseInverse", &UvLaserPar::pwmPulseInverse);
    v("powerEnable", &UvLaserPar::powerEnable);
    v("fpsEnable", &UvLaserPar::fpsEnable);
    v("fpsEndOpenPwm", &UvLaserPar::fpsEndOpenPwm);
    v("fpsTime", &UvLaserPar::fpsTime);
    v("daEnable", &UvLaserPar::daEnable);
    v("daCurrentMap", &UvLaserPar::daCurrentMap);
    v("leakType", &UvLaserPar::leakType);
    v("moOnTime", &UvLaserPar::moOnTime);
    v("moOffTime", &UvLaserPar::moOffTime);
}

template <class V> void fieldList(V& v, FiberLaserPar*)
{
    v("leakType", &FiberLaserPar::leakType);
    v("moOnTime", &FiberLaserPar::moOnTime);
    v("moOffTime", &FiberLaserPar::moOffTime);
    v("powerMap", &FiberLaserPar::powerMap);
}

// The MOPA switch is kept beside the laser record but travels in its MOPA object.
template <class V, class Pwe> void mopaFields(V& v, Pwe& pwe)
{
    v("leakType", &MopaLaserPar::leakType);
    v("moOnTime", &MopaLaserPar::moOnTime);
    v("moOffTime", &MopaLaserPar::moOffTime);
    v.value("pwe", pwe);
    v("powerMap", &MopaLaserPar::powerMap);
}

template <class V> void fieldList(V& v, QcwLaserPar*)
{
    v("pwmEnable", &QcwLaserPar::pwmEnable);
    v("daEnable", &QcwLaserPar::daEnable);
    v("daPowerMap", &QcwLaserPar::daPowerMap);
    v("daDelay", &QcwLaserPar::daDelay);
    v("daLeakType", &QcwLaserPar::daLeakType);
    v("leakType", &QcwLaserPar::leakType);
    v("moOnTime", &QcwLaserPar::moOnTime);
    v("moOffTime", &QcwLaserPar::moOffTime);
}

template <class V, class Pwe> void laserFields(V& v, Pwe& pwe)
{
    v("Street", &LaserParam::Street);
    object(v, "checkPar", &LaserParam::checkPar);
    object(v, "co2Par", &LaserParam::co2Par);
    object(v, "yagPar", &LaserParam::yagPar);
    object(v, "uvPar", &LaserParam::uvPar);
    object(v, "fiberPar", &LaserParam::fiberPar);
    object(v, "mopaPar", &LaserParam::mopaPar, [&](auto& m) { mopaFields(m, pwe); });
    object(v, "qcwPar", &LaserParam::qcwPar);
}

template <class V> void fieldList(V& v, RedLightPar*)
{
    v("outlineType", &RedLightPar::outlineType);
    v("speed", &RedLightPar::speed);
    v("bInnerSrc", &RedLightPar::bInnerSrc);
    v("focusOffsetX", &RedLightPar::focusOffsetX);
    v("focusOffsetY", &RedLightPar::focusOffsetY);
    v("offsetX", &RedLightPar::offsetX);
    v("offsetY", &RedLightPar::offsetY);
    v("scaleX", &RedLightPar::scaleX);
    v("scaleY", &RedLightPar::scaleY);
}

template <class V> void fieldList(V& v, GpiPar*)
{
    v("bEnable", &GpiPar::bEnable);
    v.port("index", &GpiPar::index);
    v("bLevel", &GpiPar::bLevel);
    v("fliterTime", &GpiPar::fliterTime);
}

template <class V> void fieldList(V& v, GpoPar*)
{
    v("bEnable", &GpoPar::bEnable);
    v.port("index", &GpoPar::index);
    v("outTime", &GpoPar::outTime);
    v("delayMode", &GpoPar::delayMode);
    v("delayValue", &GpoPar::delayValue);
    if (v.form() == ParameterFile)
        v("bLevel", &GpoPar::bLevel);
}

template <class V> void ioFields(V& v)
{
    object(v, "EndGpo", &ZurLaserSet::EndGpo);
    object(v, "ingGpo", &ZurLaserSet::ingGpo);
    object(v, "LightGpo", &ZurLaserSet::LightGpo);
    object(v, "RGpo", &ZurLaserSet::RGpo);
    object(v, "Gpi", &ZurLaserSet::Gpi);
}

// The extended ports but the numbered stop inputs, which follow them.
template <class V> void exIoFields(V& v)
{
    object(v, "doorGpi", &ZurLaserSet::doorGpi);
    object(v, "pauseMarkGpi", &ZurLaserSet::pauseMarkGpi);
    object(v, "startMarkGpi", &ZurLaserSet::startMarkGpi);
    object(v, "startRedlightGpi", &ZurLaserSet::startRedlightGpi);
    object(v, "laserReadyGpi", &ZurLaserSet::laserReadyGpi);
    object(v, "fcousGpi", &ZurLaserSet::fcousGpi);
    object(v, "flameGpi", &ZurLaserSet::flameGpi);
    object(v, "fcousFailGpi", &ZurLaserSet::fcousFailGpi);
    object(v, "autoFocusGpi", &ZurLaserSet::autoFocusGpi);
    object(v, "zUpGpi", &ZurLaserSet::zUpGpi);
    object(v, "zDownGpi", &ZurLaserSet::zDownGpi);
    object(v, "stopMarkGpo", &ZurLaserSet::stopMarkGpo);
    object(v, "laserPowerGpo", &ZurLaserSet::laserPowerGpo);
    object(v, "laserReadyGpo", &ZurLaserSet::laserReadyGpo);
    object(v, "laserAlarmGpo", &ZurLaserSet::laserAlarmGpo);
    object(v, "fcous1Gpo", &ZurLaserSet::fcous1Gpo);
    object(v, "buzzerGpo", &ZurLaserSet::buzzerGpo);
    object(v, "laserSourceGpo", &ZurLaserSet::laserSourceGpo);
    object(v, "redLightGpo_a", &ZurLaserSet::redLightGpo_a);
    object(v, "redLightGpo_b", &ZurLaserSet::redLightGpo_b);
}

QString stopInputKey(int i)
{
    return QStringLiteral("stopMarkGpi_%1").arg(i);
}

// "workAreaWidth_WhirlHit" belongs to the rotary move group only.
template <class V> void motionFields(V& v, bool withWidth)
{
    v("axisId", &ZurRotMoveCtrlData::axisId);
    v("nProjectType", &ZurRotMoveCtrlData::nProjectType);
    v("fAccSpeed", &ZurRotMoveCtrlData::fAccSpeed);
    v("fSpeedMotor", &ZurRotMoveCtrlData::fSpeedMotor);
    v("fAccSpeedMotor", &ZurRotMoveCtrlData::fAccSpeedMotor);
    v("fSpeedScan", &ZurRotMoveCtrlData::fSpeedScan);
    v("fAccSpeedScan", &ZurRotMoveCtrlData::fAccSpeedScan);
    v("fSamePosFilter", &ZurRotMoveCtrlData::fSamePosFilter);
    v("fSharpArcFilter", &ZurRotMoveCtrlData::fSharpArcFilter);
    v("fSpeedStep", &ZurRotMoveCtrlData::fSpeedStep);
    v("bChangePower", &ZurRotMoveCtrlData::bChangePower);
    v("bMarkToZero", &ZurRotMoveCtrlData::bMarkToZero);
    v("bRedMarkToZero", &ZurRotMoveCtrlData::bRedMarkToZero);
    v("bToZero", &ZurRotMoveCtrlData::bToZero);
    if (withWidth)
        v("workAreaWidth_WhirlHit", &ZurRotMoveCtrlData::workAreaWidth_WhirlHit);
    if (v.form() == ParameterFile)
        v("bExtFlag", &ZurRotMoveCtrlData::bExtFlag);
}

template <class V> void fieldList(V& v, ExtAxisSet*)
{
    v("axisId", &ExtAxisSet::axisId);
    v("axisEnable", &ExtAxisSet::axisEnable);
    v("bRevRot", &ExtAxisSet::bRevRot);
    v("bRotAxis", &ExtAxisSet::bRotAxis);
    v("pitchPulse", &ExtAxisSet::pitchPulse);
    v("screwPitch", &ExtAxisSet::screwPitch);
    v("maxRunS", &ExtAxisSet::maxRunS);
    v("maxStartS", &ExtAxisSet::maxStartS);
    v("maxAccS", &ExtAxisSet::maxAccS);
    v("zEnable", &ExtAxisSet::zEnable);
    v("zRevert", &ExtAxisSet::zRevert);
    v("zSignal", &ExtAxisSet::zSignal);
    v("zStartS", &ExtAxisSet::zStartS);
    v("zRunS", &ExtAxisSet::zRunS);
    v("zAcc", &ExtAxisSet::zAcc);
    v("zOffset", &ExtAxisSet::zOffset);
    v("zPreciseRunS", &ExtAxisSet::zPreciseRunS);
    v("zOrder", &ExtAxisSet::zOrder);
    v("zTimeout", &ExtAxisSet::zTimeout);
    v("lEnable", &ExtAxisSet::lEnable);
    v("lLeftP", &ExtAxisSet::lLeftP);
    v("lRightP", &ExtAxisSet::lRightP);
    v("signalVT", &ExtAxisSet::signalVT);
    v("leftLVT", &ExtAxisSet::leftLVT);
    v("rightLVT", &ExtAxisSet::rightLVT);
    v("gearRatio", &ExtAxisSet::gearRatio);
    v("gapCompensate", &ExtAxisSet::gapCompensate);
}

template <class V> void fieldList(V& v, ExtAxisPar*)
{
    v("mvMode", &ExtAxisPar::mvMode);
    object(v, "axset", &ExtAxisPar::axset);
    v("startS", &ExtAxisPar::startS);
    v("runS", &ExtAxisPar::runS);
    v("accS", &ExtAxisPar::accS);
    v("bPreciseZ", &ExtAxisPar::bPreciseZ);
}

template <class V> void fieldList(V& v, ExtAxisDriverPar*)
{
    v.driver("fVoltateCycle", &ExtAxisDriverPar::fVoltateCycle);
    v.driver("fValtateStartPulse", &ExtAxisDriverPar::fValtateStartPulse);
    v.driver("fValtateRunPulse", &ExtAxisDriverPar::fValtateRunPulse);
    v.driver("fValtateStandbyPulse", &ExtAxisDriverPar::fValtateStandbyPulse);
}

template <class V> void fieldList(V& v, ZurRotDivCtrlData*)
{
    v("splitDirection", &ZurRotDivCtrlData::splitDirection);
    v("splitStep", &ZurRotDivCtrlData::splitStep);
    v("workDiameter", &ZurRotDivCtrlData::workDiameter);
    v("markByLines", &ZurRotDivCtrlData::markByLines);
    v("segmentWidths", &ZurRotDivCtrlData::segmentWidths);
    v("returnAfterMark", &ZurRotDivCtrlData::returnAfterMark);
    v("returnAfterRedLight", &ZurRotDivCtrlData::returnAfterRedLight);
    v("markCount", &ZurRotDivCtrlData::markCount);
    v("continuousMark", &ZurRotDivCtrlData::continuousMark);
    v("selectionOnly", &ZurRotDivCtrlData::selectionOnly);
    v("startInputEnabled", &ZurRotDivCtrlData::startInputEnabled);
    v("moveStep", &ZurRotDivCtrlData::moveStep);
    object(v, "startInput", &ZurRotDivCtrlData::startInput);
    v("axisIndex", &ZurRotDivCtrlData::axisIndex);
}

template <class V> void fieldList(V& v, ZurExtMarkerParam*)
{
    const auto motion = [](bool withWidth) { return [withWidth](auto& m) { motionFields(m, withWidth); }; };
    object(v, "rotMovePar", &ZurExtMarkerParam::rotMovePar, motion(true));
    object(v, "rollerPar", &ZurExtMarkerParam::rollerPar, motion(false));
    object(v, "clampPar", &ZurExtMarkerParam::clampPar, motion(false));
    object(v, "rotMoveParExt", &ZurExtMarkerParam::rotMoveParExt);
    object(v, "rollerParExt", &ZurExtMarkerParam::rollerParExt);
    object(v, "clampParExt", &ZurExtMarkerParam::clampParExt);
    object(v, "axisZParExt", &ZurExtMarkerParam::axisZParExt);
    object(v, "rotMoveDriverPar", &ZurExtMarkerParam::rotMoveDriverPar);
    object(v, "rollerDriverPar", &ZurExtMarkerParam::rollerDriverPar);
    object(v, "clampDriverPar", &ZurExtMarkerParam::clampDriverPar);
    object(v, "axisZDriverPar", &ZurExtMarkerParam::axisZDriverPar);
    if (v.form() == ParameterFile)
        object(v, "rotDivPar", &ZurExtMarkerParam::rotDivPar);
}

// The 24 keys of the pen table exchange, then the dot and jitter values.
template <class V> void fieldList(V& v, ZurPenParam*)
{
    v("penId", &ZurPenParam::penId);
    v.text("penName", &ZurPenParam::name, &ZurPenParam::setName);
    v("bEnable", &ZurPenParam::bEnable);
    v("markCount", &ZurPenParam::markCount);
    v("runSpeed", &ZurPenParam::runSpeed);
    v("laserPower", &ZurPenParam::laserPower);
    v("effectWaitTime", &ZurPenParam::effectWaitTime);
    v("current", &ZurPenParam::current);
    v("laserFreq", &ZurPenParam::laserFreq);
    v("pulseWidth", &ZurPenParam::pulseWidth);
    v("mopaPulse", &ZurPenParam::mopaPulse);
    v("openDelay", &ZurPenParam::openDelay);
    v("shutDelay", &ZurPenParam::shutDelay);
    v("endDelay", &ZurPenParam::endDelay);
    v("cornerDelay", &ZurPenParam::cornerDelay);
    v("bChangeCornerDelay", &ZurPenParam::bChangeCornerDelay);
    v("pointTime", &ZurPenParam::pointTime);
    v("openBehind", &ZurPenParam::openBehind);
    v("jumpSpeed", &ZurPenParam::jumpSpeed);
    v("jumpMinDelay", &ZurPenParam::jumpMinDelay);
    v("jumpMaxDelay", &ZurPenParam::jumpMaxDelay);
    v("jumpMaxDist", &ZurPenParam::jumpMaxDist);
    v("LightId", &ZurPenParam::LightId);
    v("SpeedPer", &ZurPenParam::SpeedPer);
    v("bVectorDot", &ZurPenParam::bVectorDot);
    v("pointPulses", &ZurPenParam::pointPulses);
    v("bJitter", &ZurPenParam::bJitter);
    v("jitterDiameter", &ZurPenParam::jitterDiameter);
    v("jitterSpace", &ZurPenParam::jitterSpace);
}

template <class V> void fieldList(V& v, AxisTestPar*)
{
    v("enabled", &AxisTestPar::enabled);
    v("unit", &AxisTestPar::unit);
    v("distance", &AxisTestPar::distance);
    v("reverse", &AxisTestPar::reverse);
    v("reserved1", &AxisTestPar::reserved1);
    v("reserved2", &AxisTestPar::reserved2);
    v("reserved3", &AxisTestPar::reserved3);
}

// The galvo speed limits and the counter of a set.
template <class V> void speedFields(V& v)
{
    v.section("markCtrlPara", [](auto& s) {
        s("MaxS", &ZurLaserSet::MaxS);
        s("MinS", &ZurLaserSet::MinS);
    });
    v("tempcount", &ZurLaserSet::tempcount);
}

// The plain values of a set's "other" object; its lists follow them.
template <class V> void otherFields(V& v)
{
    v("calMarkSize", &ZurLaserSet::calMarkSize);
    v("IsGALVO_B", &ZurLaserSet::IsGALVO_B);
    v("co2Feedback", &ZurLaserSet::co2Feedback);
    v("yagPulseSet", &ZurLaserSet::yagPulseSet);
    v("yagFeedback", &ZurLaserSet::yagFeedback);
    v("fiberPulseSet", &ZurLaserSet::fiberPulseSet);
    v("fiberFeedback", &ZurLaserSet::fiberFeedback);
    v("mopaFeedback", &ZurLaserSet::mopaFeedback);
    v("uvPulseSet", &ZurLaserSet::uvPulseSet);
    v("uvFeedback", &ZurLaserSet::uvFeedback);
    v("useDefaultParam", &ZurLaserSet::useDefaultParam);
    v("oneKeyOperation", &ZurLaserSet::oneKeyOperation);
    v("startPulseMode", &ZurLaserSet::startPulseMode);
    v("hardwareTrigger", &ZurLaserSet::hardwareTrigger);
    v("ioMonitor", &ZurLaserSet::ioMonitor);
    v("bAppInit", &ZurLaserSet::bAppInit);
    v("stopAtTotalCount", &ZurLaserSet::stopAtTotalCount);
    v("powerOffProtect", &ZurLaserSet::powerOffProtect);
    v("bSafetyDoor", &ZurLaserSet::bSafetyDoor);
    v("bWhirlHit", &ZurLaserSet::bWhirlHit);
    v("bRoller", &ZurLaserSet::bRoller);
    v("bClamp", &ZurLaserSet::bClamp);
    v("bAxisZ", &ZurLaserSet::bAxisZ);
    v("bVision", &ZurLaserSet::bVision);
    v("bUseGalvoB", &ZurLaserSet::bUseGalvoB);
    v("endPosMode", &ZurLaserSet::endPosMode);
    v("fiberSourceType", &ZurLaserSet::fiberSourceType);
    v("startMarkDelay", &ZurLaserSet::startMarkDelay);
    v("endMarkDelay", &ZurLaserSet::endMarkDelay);
    v("totalMarkTime", &ZurLaserSet::totalMarkTime);
    v("totalPartCount", &ZurLaserSet::totalPartCount);
    v("maxLineLength", &ZurLaserSet::maxLineLength);
    v("lightOffDistance", &ZurLaserSet::lightOffDistance);
    v("fiberMaxPwm", &ZurLaserSet::fiberMaxPwm);
    v("fiberMinPwm", &ZurLaserSet::fiberMinPwm);
    v("mopaMaxPwm", &ZurLaserSet::mopaMaxPwm);
    v("mopaMinPwm", &ZurLaserSet::mopaMinPwm);
}

// The plain values of the marking control; the extension record follows them.
template <class V> void fieldList(V& v, ZurMarkCtrlData*)
{
    v("mode", &ZurMarkCtrlData::mode);
    v("flag", &ZurMarkCtrlData::flag);
    v("count", &ZurMarkCtrlData::count);
    v("continuous", &ZurMarkCtrlData::continuous);
    v("selectionOnly", &ZurMarkCtrlData::selectionOnly);
    v("redLight", &ZurMarkCtrlData::redLight);
}

// The vision accessory and the part counter, the last keys of a parameter file.
template <class V> void visionFields(V& v)
{
    v.section("vision", [](auto& s) {
        s("visionRotate", &ZurParam::visionRotate);
        s("cameraIndex", &ZurParam::cameraIndex);
        s("cameraResolution", &ZurParam::cameraResolution);
        s("cameraLightOn", &ZurParam::cameraLightOn);
        s("fanOn", &ZurParam::fanOn);
        s("cameraLightLevel", &ZurParam::cameraLightLevel);
    });
    v("partTotal", &ZurParam::partTotal);
}

template <class V> void fieldList(V& v, DeviceUiValues*)
{
    v("bfd", &DeviceUiValues::bfd);
    v("bfd_b", &DeviceUiValues::bfdB);
}

// A record with its own list, read from and written to a whole object.
template <class R> void readRecord(const QJsonObject& o, R& record, ReadContext& ctx, const char* suffix = "")
{
    readFields(
        o, record, ctx, [](auto& f) { fieldList(f, static_cast<R*>(nullptr)); }, suffix);
}

template <class R> QJsonObject writeRecord(const R& record, Form form = DeviceDocument)
{
    QJsonObject o;
    writeFields(o, record, form, [](auto& f) { fieldList(f, static_cast<R*>(nullptr)); });
    return o;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lens

void writeLens(const GalvoParam& lens, const char* suffix, QJsonObject& section)
{
    writeFields(
        section, lens, DeviceDocument, [](auto& f) { fieldList(f, static_cast<GalvoParam*>(nullptr)); }, suffix);
}

void readLens(const QJsonObject& section, const char* suffix, GalvoParam& lens, ReadContext& ctx)
{
    readRecord(section, lens, ctx, suffix);
    if (ctx.stopped())
        return;
    lens.nXYFlip = lens.bXYFlip ? 1 : 0;
    lens.nXInvert = lens.bXInvert ? 1 : 0;
    lens.nYInvert = lens.bYInvert ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Laser

void writeLaser(const LaserParam& laser, bool pwe, QJsonObject& section)
{
    writeFields(section, laser, DeviceDocument, [&](auto& f) { laserFields(f, pwe); });
}

void readLaser(const QJsonObject& section, LaserParam& laser, bool& pwe, ReadContext& ctx)
{
    readFields(section, laser, ctx, [&](auto& f) { laserFields(f, pwe); });
}

// ---------------------------------------------------------------------------------------------
// Red light

void writeRed(const RedLightPar& red, QJsonObject& section)
{
    writeFields(section, red, DeviceDocument, [](auto& f) { fieldList(f, static_cast<RedLightPar*>(nullptr)); });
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

void writeIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    writeFields(section, set, form, [](auto& f) { ioFields(f); });
}

void readIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    readFields(section, set, ctx, [](auto& f) { ioFields(f); });
}

void writeExIo(const ZurLaserSet& set, QJsonObject& section, Form form)
{
    writeFields(section, set, form, [](auto& f) { exIoFields(f); });
    for (int i = 0; i < kStopMarkInputs; ++i)
        section.insert(stopInputKey(i), writeGpi(set.stopMarkGpi[i]));
}

void readExIo(const QJsonObject& section, ZurLaserSet& set, ReadContext& ctx)
{
    readFields(section, set, ctx, [](auto& f) { exIoFields(f); });
    Reader r(section, ctx);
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
    writeFields(o, m, form, [&](auto& f) { motionFields(f, withWidth); });
    return o;
}

void readMotion(const QJsonObject& o, ZurRotMoveCtrlData& m, bool withWidth, ReadContext& ctx)
{
    readFields(o, m, ctx, [&](auto& f) { motionFields(f, withWidth); });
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
    writeFields(section, ext, form, [](auto& f) { fieldList(f, static_cast<ZurExtMarkerParam*>(nullptr)); });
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
    Reader r(o, ctx, QString(), true);
    FieldsIn<ZurPenParam> in(r, p);
    fieldList(in, static_cast<ZurPenParam*>(nullptr));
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

const char* const kLaserSetKeys[]
    = {"name", "Galvo", "Laser", "Red", "Io", "ExIo", "markCtrlPara", "tempcount", "other"};
const char* const kParamFileKeys[]
    = {"format", "version", "laserSets", "pens", "defaultPens", "markCtrl", "sys", "ExtMark", "vision", "partTotal"};

template <size_t N> QJsonObject unknownKeys(const QJsonObject& o, const char* const (&known)[N])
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
    writeFields(doc, s0, DeviceDocument, [](auto& f) { speedFields(f); });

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
    ReadContext ctx(DeviceDocument);
    ZurLaserSet& s0 = source0.getParam("default");
    ZurLaserSet& s1 = source1.getParam("default");
    Reader top(doc, ctx);
    readFields(doc, s0, ctx, [](auto& f) { speedFields(f); });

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

    writeFields(o, s, ParameterFile, [](auto& f) { speedFields(f); });

    QJsonObject other;
    writeFields(other, s, ParameterFile, [](auto& f) { otherFields(f); });
    Writer w(other);
    w.set("endPos", QJsonArray {s.endPos.x(), s.endPos.y()});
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
    w.set("axisTest", writeRecord(s.axisTest));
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

    readFields(o, s, ctx, [](auto& f) { speedFields(f); });

    const QJsonObject other = r.object("other");
    readFields(other, s, ctx, [](auto& f) { otherFields(f); });
    Reader ot(other, ctx);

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

    readRecord(ot.object("axisTest"), s.axisTest, ctx);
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

    QJsonObject ctrl = writeRecord(p.markCtrl, ParameterFile);
    Writer c(ctrl);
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

    writeFields(o, p, ParameterFile, [](auto& f) { visionFields(f); });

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
    readRecord(ctrl, p.markCtrl, ctx);
    Reader c(ctrl, ctx);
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

    readFields(file, p, ctx, [](auto& f) { visionFields(f); });

    if (keyErrors)
        *keyErrors = ctx.errorCount();
    if (ctx.stopped())
        return ctx.firstError();
    p.extra = unknownKeys(file, kParamFileKeys);
    param = std::move(p);
    return kErrSuccess;
}

} // namespace ParamJson
