/*
 * Converts a list of pens to a JSON array and back through one key table, so both directions cover
 * the same fields. Writing runs from writeFile through write to penObject; reading runs from
 * readFile through read to readPen. Reading fills a copy of the caller's list and hands it over
 * only after each element used has passed its type and range checks, so a refused file changes
 * nothing. Failures return 0 and leave a reason in the optional problem string.
 */
#include "PenJson.h"

#include "param/PenRanges.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPenJson, "quorix.penjson")

namespace {

// Whole and Number both arrive as JSON numbers; they differ in the whole-number test and in the
// field type that takes the value.
enum class Kind { Whole, Number, Boolean, Text };

// One exchanged key and the pen field behind it (exactly one member pointer is set, by kind).
struct Key {
    const char* name;
    Kind kind;
    // A Text key leaves all three pointers null. The code that branches on them takes that to mean
    // the pen name, so a further kind needs its own branch ahead of that last case.
    int32_t ZurPenParam::*whole = nullptr;
    float ZurPenParam::*number = nullptr;
    bool ZurPenParam::*boolean = nullptr;
};

Key whole(const char* name, int32_t ZurPenParam::*m)
{
    return {name, Kind::Whole, m, nullptr, nullptr};
}
Key number(const char* name, float ZurPenParam::*m)
{
    return {name, Kind::Number, nullptr, m, nullptr};
}
Key boolean(const char* name, bool ZurPenParam::*m)
{
    return {name, Kind::Boolean, nullptr, nullptr, m};
}

// "runSpeed" is read as the number it is written as, so a fractional speed survives the trip.
const std::vector<Key>& keyTable()
{
    // A row added here is both written and read. Pen fields without a row are not exported, and on
    // reading they keep what the list already held; keys in the file that have no row are ignored.
    static const std::vector<Key> table = {
        whole("penId", &ZurPenParam::penId),
        {"penName", Kind::Text},
        boolean("bEnable", &ZurPenParam::bEnable),
        whole("markCount", &ZurPenParam::markCount),
        number("runSpeed", &ZurPenParam::runSpeed),
        whole("laserPower", &ZurPenParam::laserPower),
        whole("effectWaitTime", &ZurPenParam::effectWaitTime),
        number("current", &ZurPenParam::current),
        number("laserFreq", &ZurPenParam::laserFreq),
        number("pulseWidth", &ZurPenParam::pulseWidth),
        whole("mopaPulse", &ZurPenParam::mopaPulse),
        whole("openDelay", &ZurPenParam::openDelay),
        whole("shutDelay", &ZurPenParam::shutDelay),
        whole("endDelay", &ZurPenParam::endDelay),
        whole("cornerDelay", &ZurPenParam::cornerDelay),
        boolean("bChangeCornerDelay", &ZurPenParam::bChangeCornerDelay),
        whole("pointTime", &ZurPenParam::pointTime),
        whole("openBehind", &ZurPenParam::openBehind),
        number("jumpSpeed", &ZurPenParam::jumpSpeed),
        whole("jumpMinDelay", &ZurPenParam::jumpMinDelay),
        whole("jumpMaxDelay", &ZurPenParam::jumpMaxDelay),
        number("jumpMaxDist", &ZurPenParam::jumpMaxDist),
        whole("LightId", &ZurPenParam::LightId),
        whole("SpeedPer", &ZurPenParam::SpeedPer),
    };
    return table;
}

// The pen number in these messages is the element's position in the array, counted from 0, not its
// "penId".
QString typeProblem(int pen, const QString& key, Kind kind)
{
    switch (kind) {
    case Kind::Whole:
        return QCoreApplication::translate("PenJson", "Pen %1: \"%2\" is not a whole number.").arg(pen).arg(key);
    case Kind::Number:
        return QCoreApplication::translate("PenJson", "Pen %1: \"%2\" is not a number.").arg(pen).arg(key);
    case Kind::Boolean:
        return QCoreApplication::translate("PenJson", "Pen %1: \"%2\" is not true or false.").arg(pen).arg(key);
    case Kind::Text:
        break;
    }
    return QCoreApplication::translate("PenJson", "Pen %1: \"%2\" is not a text.").arg(pen).arg(key);
}

// Reads element `index` into `pen`; false with `problem` set when a value is refused.
bool readPen(const QJsonObject& o, int index, const PenJson::Limits& limits, ZurPenParam& pen, QString& problem)
{
    // A missing key resets its field to the value of a default-constructed pen instead of keeping
    // the old one, so an empty object {} resets every field in the table, "penId" included.
    static const ZurPenParam defaults;
    for (const Key& k : keyTable()) {
        const QString key = QString::fromLatin1(k.name);
        const auto found = o.constFind(key);
        if (found == o.constEnd()) {
            if (k.whole)
                pen.*k.whole = defaults.*k.whole;
            else if (k.number)
                pen.*k.number = defaults.*k.number;
            else if (k.boolean)
                pen.*k.boolean = defaults.*k.boolean;
            else
                pen.setName(defaults.name());
            continue;
        }
        const QJsonValue v = found.value();
        // Text and Boolean are finished inside the switch, where continue moves on to the next
        // key. Only the two numeric kinds break out to the range check below.
        switch (k.kind) {
        case Kind::Text:
            if (!v.isString()) {
                problem = typeProblem(index, key, k.kind);
                return false;
            }
            pen.setName(v.toString().toUtf8().toStdString());
            continue;
        case Kind::Boolean:
            if (!v.isBool()) {
                problem = typeProblem(index, key, k.kind);
                return false;
            }
            pen.*k.boolean = v.toBool();
            continue;
        case Kind::Whole:
        case Kind::Number:
            break;
        }

        const double d = v.toDouble();
        // JSON does not tell 5 from 5.0, so both count as whole, while 5.5 is refused. The int32
        // bounds also refuse 3000000000, which the cast further down could not represent.
        const bool isWhole = v.isDouble() && std::floor(d) == d && d >= double(std::numeric_limits<int32_t>::min())
                             && d <= double(std::numeric_limits<int32_t>::max());
        if (!v.isDouble() || (k.kind == Kind::Whole && !isWhole)) {
            problem = typeProblem(index, key, k.kind);
            return false;
        }
        const PenRanges::Range shared = PenRanges::ofPenKey(k.name);
        // A caller's limit for a key replaces the shared range entirely, so it may be wider as
        // well as narrower. Both ends are accepted, and the test runs on the double, before a
        // Number is narrowed to float.
        const PenJson::Range range = limits.value(key, PenJson::Range {shared.min, shared.max});
        if (d < range.min || d > range.max) {
            problem = QCoreApplication::translate("PenJson", "Pen %1: \"%2\" is %3, outside the range %4 to %5.")
                          .arg(index)
                          .arg(key)
                          .arg(QString::number(d, 'g', 10), QString::number(range.min, 'g', 10),
                               QString::number(range.max, 'g', 10));
            return false;
        }
        // Whole values are known to fit int32 here; a Number is rounded to the nearest float.
        if (k.whole)
            pen.*k.whole = static_cast<int32_t>(d);
        else
            pen.*k.number = static_cast<float>(d);
    }
    return true;
}

void setProblem(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

} // namespace

namespace PenJson {

QJsonObject penObject(const ZurPenParam& pen)
{
    QJsonObject o;
    // QJsonObject keeps its keys sorted, so the order of the table does not show in the file.
    for (const Key& k : keyTable()) {
        const QString key = QString::fromLatin1(k.name);
        if (k.whole)
            o.insert(key, pen.*k.whole);
        else if (k.number)
            o.insert(key, static_cast<double>(pen.*k.number)); // widened, so it reads back exactly
        else if (k.boolean)
            o.insert(key, pen.*k.boolean);
        else
            o.insert(key, QString::fromUtf8(pen.penName, int(qstrnlen(pen.penName, kPenNameBytes))));
    }
    return o;
}

QByteArray write(const ZurPenArray& pens)
{
    QJsonArray array;
    for (const ZurPenParam& pen : pens)
        array.append(penObject(pen));
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// Returns how many pens were taken from the text, or 0 with `pens` unchanged. The problem string
// is written only on failure, so a caller should test the count and not the string.
int read(const QByteArray& text, const Limits& limits, ZurPenArray& pens, QString* problem)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcPenJson).noquote() << "Failed to parse JSON:" << error.errorString();
        setProblem(problem, QCoreApplication::translate("PenJson", "The file is not valid JSON: %1 at offset %2.")
                                .arg(error.errorString())
                                .arg(error.offset));
        return 0;
    }
    if (!doc.isArray()) {
        qCCritical(lcPenJson) << "Received JSON is not an array.";
        setProblem(problem,
                   QCoreApplication::translate("PenJson", "The file does not hold a list of pens (a JSON array)."));
        return 0;
    }
    const QJsonArray array = doc.array();
    // Surplus elements are ignored and a short file leaves the tail alone: 3 elements read into a
    // list of 10 replace pens 0 to 2, and pens 3 to 9 stay as they were.
    const int count = std::min(array.size(), int(pens.size()));
    if (count == 0) {
        setProblem(problem, QCoreApplication::translate("PenJson", "The file holds no pens."));
        return 0;
    }

    // Work on a copy: readPen stores each value as soon as it is checked, so a pen refused halfway
    // is already partly overwritten.
    ZurPenArray result = pens;
    for (int i = 0; i < count; ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            setProblem(problem, QCoreApplication::translate("PenJson", "Pen %1 is not a JSON object.").arg(i));
            return 0;
        }
        QString why;
        if (!readPen(element.toObject(), i, limits, result[size_t(i)], why)) {
            setProblem(problem, why);
            return 0;
        }
    }
    pens = std::move(result);
    return count;
}

qint64 writeFile(const QString& path, const ZurPenArray& pens, QString* problem)
{
    const QByteArray data = write(pens);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(path);
    // The order matters: a short write must stop the chain before commit, which would otherwise
    // put the truncated data in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        setProblem(problem, file.errorString());
        return 0;
    }
    // The result is the number of bytes written, not the number of pens.
    return data.size();
}

int readFile(const QString& path, const Limits& limits, ZurPenArray& pens, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcPenJson) << "could't open projects json";
        setProblem(problem,
                   QCoreApplication::translate("PenJson", "The file cannot be opened: %1").arg(file.errorString()));
        return 0;
    }
    const QByteArray data = file.readAll();
    file.close();
    // From here the return value and the messages are those of read.
    return read(data, limits, pens, problem);
}

} // namespace PenJson
