/*
 * Drives the utils layer through its public calls and compares exact results: JSON text and typed
 * access, error policy, log files, byte and text helpers, images, ids, progress and field lists.
 * Many tests pair a table of rows with a body that Qt Test runs once per row. Helpers in the
 * unnamed namespace build fixtures, read a key as a chosen type and turn a whole record into text,
 * so one comparison covers many values. Refusal tests start from known content and check that it
 * is still there afterwards. Error policy, log level, log folder and logging rules are shared by
 * the process, so cleanup() and LogFolder reset them between tests.
 */
#include "utils/Cancel.h"
#include "utils/Color.h"
#include "utils/Crc.h"
#include "utils/ErrorHandle.h"
#include "utils/Image.h"
#include "utils/ImageScale.h"
#include "utils/Json.h"
#include "utils/JsonFields.h"
#include "utils/Logger.h"
#include "utils/Lzma.h"
#include "utils/Path.h"
#include "utils/StrUtil.h"
#include "utils/Thread.h"
#include "utils/TimeDate.h"
#include "utils/Uuid.h"
#include "utils/Version.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

// QTest::addColumn and QFETCH pass cell values through Qt's meta-type system, which does not know
// std::wstring by itself. wideTextRoundTrip_data() needs this declaration to compile.
Q_DECLARE_METATYPE(std::wstring)

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

// Copies by length, not up to the first NUL, so the "trailing NUL" row reaches the parser with all
// three of its bytes.
std::string str(const QByteArray& b)
{
    return b.toStdString();
}

// Builds fixtures through the parser under test. A text it refuses ends the whole run through
// qFatal, since a broken fixture would make the results after it meaningless.
JsonObject objectFrom(const char* text)
{
    JsonObject o;
    const SdkError err = JsonObject::fromJson(text, o);
    if (err)
        qFatal("bad fixture %s", text);
    return o;
}

// Result of one typed read, made twice with two different starting values so that a getter
// which writes something on failure cannot hide behind a lucky starting value.
struct Probe {
    SdkError code = 0;
    // True when both reads left their targets at the starting values. The callers pass two
    // different starting values, so a getter that stores the same result twice cannot leave this
    // true.
    bool untouched = false;
    QString value;
};

// Reads one key into two variables that start differently and reports the code, whether both kept
// their start, and the first result as text. For an int key holding 7, the targets 12345 and -777
// both become 7, so untouched is false and value is "7"; after a refusal they must still be 12345
// and -777.
template <typename T, typename ToText> Probe probe(const JsonObject& o, const char* key, T first, T second, ToText text)
{
    T a = first;
    T b = second;
    Probe p;
    p.code = o.get(key, a);
    const SdkError again = o.get(key, b);
    // Two reads of an unchanged object have to agree. The replacement code matches no row of
    // typedGet_data(), so a disagreement fails the comparison there instead of passing unnoticed.
    if (again != p.code)
        p.code = 0xDEADBEEF; // reading twice must give one answer
    p.untouched = a == first && b == second;
    p.value = text(a);
    return p;
}

// Maps the kind column of typedGet_data() to a C++ type, because a data row can carry a name but
// not a template argument. A new kind needs a branch here with two differing starting values and a
// conversion to text.
Probe readAs(const JsonObject& o, const QString& kind, const char* key)
{
    // 17 significant digits tell any two doubles apart, which is why the expected text for 1e300
    // in typedGet_data() is 1.0000000000000001e+300 and not the shorter form.
    const auto num = [](auto v) { return QString::number(v, 'g', 17); };
    const auto integer = [](auto v) { return QString::number(v); };
    if (kind == "bool")
        return probe<bool>(o, key, false, true,
                           [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); });
    if (kind == "int")
        return probe<int>(o, key, 12345, -777, integer);
    if (kind == "uchar")
        return probe<unsigned char>(o, key, 99, 1, [](unsigned char v) { return QString::number(v); });
    if (kind == "int64")
        return probe<int64_t>(o, key, 42, -42, [](int64_t v) { return QString::number(static_cast<qlonglong>(v)); });
    if (kind == "uint32")
        return probe<uint32_t>(o, key, 4242u, 1u, integer);
    if (kind == "float")
        return probe<float>(o, key, 9.75f, -1.5f, [&](float v) { return num(static_cast<double>(v)); });
    if (kind == "double")
        return probe<double>(o, key, 9.75, -1.5, num);
    if (kind == "string")
        return probe<std::string>(o, key, "sentinel", "",
                                  [](const std::string& v) { return QString::fromStdString(v); });
    if (kind == "wstring")
        return probe<std::wstring>(o, key, L"sentinel", L"",
                                   [](const std::wstring& v) { return QString::fromStdWString(v); });
    // One target starts with a member and the other empty, so a getter that merges into its target
    // or clears it on failure shows up in one of the two reads.
    if (kind == "object")
        return probe<JsonObject>(o, key, objectFrom(R"({"sentinel":1})"), JsonObject(),
                                 [](const JsonObject& v) { return QString::fromStdString(v.toJson(true)); });
    // The same idea for arrays: one target starts as [0] and the other as [], so both a stray
    // append and a stray clear are noticed.
    if (kind == "array") {
        JsonArray one;
        one.append(JsonValue(0));
        return probe<JsonArray>(o, key, one, JsonArray(), [](const JsonArray& v) {
            return QString::fromStdString(utils::writeJson(JsonValue(v), true));
        });
    }
    // qFatal ends the process, so a misspelled kind in a data row cannot pass as a result. The
    // return after it only gives the function a value on every path.
    qFatal("unknown kind");
    return Probe();
}

// A record of every value form a field list knows.
struct FieldInner {
    int32_t n = 0;
    std::string tag;
};

// The field list of this type, used as a template over the visitor so that one list serves every
// job: the visitor gets a key and a reference to the member and decides what to do with them.
// FieldRecord reaches this list through its inner and inners members.
template <class V> void fields(FieldInner& r, V& v)
{
    v("n", r.n);
    v("tag", r.tag);
}

// Member types are picked to cover signed and unsigned widths, both floating types, both text
// types, a growing list, two fixed arrays, a nested record and a list of records. A type added
// here belongs in fields(), customRecord() and kCustomRecordJson as well.
struct FieldRecord {
    bool flag = false;
    int8_t small = 0;
    uint16_t count = 0;
    int64_t big = 0;
    float ratio = 0.0f;
    double length = 0.0;
    std::string name;
    std::wstring label;
    std::vector<int32_t> list;
    // A plain array takes exactly its own number of items: [1,2] is refused as out of range in
    // fieldListRefuses_data(), and all three are written even when an item is 0.
    uint8_t bytes[3] = {0, 0, 0};
    // Unlike the byte array, this one may be shorter in JSON: trailing empty texts are dropped on
    // writing and a two-item list is accepted on reading. Five items are refused.
    std::array<std::string, 4> signs;
    FieldInner inner;
    std::vector<FieldInner> inners;
    // Holds the keys that the field list does not name. It has no entry in fields(); it is handed
    // to the read and write calls separately, so that unknown keys survive a read followed by a
    // write.
    JsonObject extra;
};

// The order of these calls is part of the tested behaviour. It sets the order of keys in the
// written text, the order JsonFieldKeys reports, and which of two failures decides the returned
// code.
template <class V> void fields(FieldRecord& r, V& v)
{
    v("flag", r.flag);
    v("small", r.small);
    v("count", r.count);
    v("big", r.big);
    v("ratio", r.ratio);
    v("length", r.length);
    v("name", r.name);
    v("label", r.label);
    v("list", r.list);
    v("bytes", r.bytes);
    v("signs", r.signs);
    v("inner", r.inner);
    v("inners", r.inners);
}

// The shared reference record. Its values sit where a wrong conversion would show: 65535 is the
// largest uint16_t, -5000000000 does not fit in 32 bits, and 0.1f has a longer text if it is
// widened to double first. kCustomRecordJson is its exact written form, so the two have to change
// together.
FieldRecord customRecord()
{
    FieldRecord r;
    r.flag = true;
    r.small = -7;
    r.count = 65535;
    r.big = -5000000000;
    r.ratio = 0.1f;
    r.length = 2.5;
    r.name = "name";
    r.label = L"標籤";
    r.list = {3, -4};
    // bytes[1] keeps its initial 0, so the written array must be [1,0,255]: a zero in the middle
    // is data and is not skipped.
    r.bytes[0] = 1;
    r.bytes[2] = 255;
    // signs[0] stays empty but is still written, because it holds the place of "b". The result is
    // ["","b"].
    r.signs[1] = "b"; // the empty signs after it are not written
    r.inner = {9, "in"};
    // The second item has an empty tag that is written as "tag":"". Dropping empty texts applies
    // to the tail of signs, not to ordinary fields.
    r.inners = {{1, "a"}, {2, ""}};
    r.extra = objectFrom(R"({"later":[1]})");
    return r;
}

// Every key of a record with all its values, in the list's order, then the unknown keys.
const char* const kCustomRecordJson
    = R"({"flag":true,"small":-7,"count":65535,"big":-5000000000,"ratio":0.1,"length":2.5,"name":"name",)"
      R"("label":"標籤","list":[3,-4],"bytes":[1,0,255],"signs":["","b"],"inner":{"n":9,"tag":"in"},)"
      R"("inners":[{"n":1,"tag":"a"},{"n":2,"tag":""}],"later":[1]})";

// Writes the listed fields first and the unknown keys after them, as compact text. The record has
// no comparison operator, so tests compare two records by comparing these texts, which takes in
// extra too.
std::string recordJson(const FieldRecord& r)
{
    JsonObject o;
    utils::writeJsonFields(r, o, r.extra);
    return o.toJson(true);
}

// Keeps the log folder pointed at a fresh temporary folder for one test and detaches it after.
struct LogFolder {
    // Declared as a member so that it exists before the constructor body passes its path on, and
    // is removed only after the destructor body has run. QTemporaryDir replaces the X characters
    // with a unique ending and deletes the folder with its content.
    QTemporaryDir dir {quorix::test::tempRoot() + QStringLiteral("/log-XXXXXX")};
    LogFolder() { Logger::setLogFolder(dir.path().toUtf8().constData()); }
    // Detaching here happens before dir is destroyed, so the logger is no longer pointed at the
    // folder when it is deleted, even if a failed check left the test early.
    ~LogFolder() { Logger::setLogFolder(nullptr); }
    // Gives the path of the current log by default; the rotation test passes the numbered names
    // instead.
    QString file(const char* name = "quorix.log") const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot with the same name, and the column names there must match the
// QFETCH names.
class TestUtils : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot after every test function, and for a test with a table after every
    // row, also when a check failed and returned early. It is what keeps a policy, a raised log
    // level or a silenced logging category from leaking into the next test.
    void cleanup()
    {
        utils::ErrorHandle::instance()->setPolicy({});
        Logger::setMinimumLevel(Logger::Debug);
        QLoggingCategory::setFilterRules(QString());
    }

    // ---- paths ----------------------------------------------------------------------------

    void join_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/a/b"
                               << "c.cfg"
                               << "/a/b/c.cfg";
        QTest::newRow("trailing slash") << "/a/b/"
                                        << "c"
                                        << "/a/b/c";
        QTest::newRow("leading slash in name") << "/a"
                                               << "/c"
                                               << "/a/c";
        // Backslashes turn into forward slashes in both parts, so joined paths have one form
        // whichever separator the caller used.
        QTest::newRow("backslashes") << "C:\\x"
                                     << "y\\z"
                                     << "C:/x/y/z";
        // With no base there must be no separator: "/c" would turn a relative name into an
        // absolute path.
        QTest::newRow("empty base") << ""
                                    << "c"
                                    << "c";
    }
    void join()
    {
        QFETCH(QString, base);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(utils::path(base).join(name.toStdString()).toQString(), expected);
    }

    // ---- JSON: every type written and read ---------------------------------------------------

    void jsonRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text"); // the canonical compact text of the value
        // Carried as int because the enumeration is not declared to Qt's meta-type system. The
        // value tells Int from Double, which the text alone shows only through its fraction or
        // exponent.
        QTest::addColumn<int>("type");
        QTest::newRow("null") << QByteArray("null") << int(JsonValue::Null);
        QTest::newRow("true") << QByteArray("true") << int(JsonValue::Bool);
        QTest::newRow("false") << QByteArray("false") << int(JsonValue::Bool);
        QTest::newRow("zero") << QByteArray("0") << int(JsonValue::Int);
        QTest::newRow("negative int") << QByteArray("-42") << int(JsonValue::Int);
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << int(JsonValue::Int);
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << int(JsonValue::Int);
        // The ".0" must be written. Without it 1000.0 would become "1000" and read back as Int,
        // and a typed read as double would then be refused.
        QTest::newRow("whole double") << QByteArray("1000.0") << int(JsonValue::Double);
        QTest::newRow("double") << QByteArray("2.5") << int(JsonValue::Double);
        QTest::newRow("shortest 0.1") << QByteArray("0.1") << int(JsonValue::Double);
        QTest::newRow("negative zero") << QByteArray("-0.0") << int(JsonValue::Double);
        QTest::newRow("large") << QByteArray("1e+300") << int(JsonValue::Double);
        QTest::newRow("double max") << QByteArray("1.7976931348623157e+308") << int(JsonValue::Double);
        // The smallest positive double, near the end of the subnormal range. Losing it to zero
        // would show as "0.0".
        QTest::newRow("denormal") << QByteArray("5e-324") << int(JsonValue::Double);
        QTest::newRow("string") << QByteArray(R"("plain")") << int(JsonValue::String);
        // The text holds an escaped quote, an escaped backslash and a plain slash. The slash has
        // to come back unescaped, since the canonical form escapes only what it must.
        QTest::newRow("quote and backslash") << QByteArray("\"q\\\"b\\\\s/\"") << int(JsonValue::String);
        QTest::newRow("short escapes") << QByteArray("\"\\b\\f\\n\\r\\t\"") << int(JsonValue::String);
        QTest::newRow("control chars") << QByteArray("\"\\u0000\\u0001\\u001f\"") << int(JsonValue::String);
        QTest::newRow("non-ASCII raw") << QByteArray("\"中文 ü 😀\"") << int(JsonValue::String);
        QTest::newRow("empty array") << QByteArray("[]") << int(JsonValue::Array);
        QTest::newRow("mixed array") << QByteArray(R"([1,2.0,"x",null,[true],{}])") << int(JsonValue::Array);
        QTest::newRow("empty object") << QByteArray("{}") << int(JsonValue::Object);
        QTest::newRow("object keeps order")
            << QByteArray(R"({"z":1,"a":{"k":[]},"m":false})") << int(JsonValue::Object);
    }
    void jsonRoundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, type);
        JsonValue v;
        QCOMPARE(utils::parseJson(str(text), v), kErrSuccess);
        QCOMPARE(int(v.type()), type);
        // The rows are already in canonical form, so parsing followed by compact writing must give
        // the same bytes. Other spellings of a value belong in jsonParseAccepts_data().
        QCOMPARE(QByteArray::fromStdString(utils::writeJson(v, true)), text);

        // The indented form reads back as the same value.
        JsonValue again;
        QCOMPARE(utils::parseJson(utils::writeJson(v, false, 4), again), kErrSuccess);
        QVERIFY(again == v);
        // For doubles 0.0 == -0.0 holds, so an equality check may miss a lost sign. The sign bit
        // is compared on its own for that case.
        if (type == JsonValue::Double)
            QCOMPARE(std::signbit(again.toDouble()), std::signbit(v.toDouble()));
    }

    void jsonParseAccepts_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("canonical");
        QTest::newRow("whitespace") << QByteArray(" \t\r\n{ \"a\" : 1 , \"b\":[ ] }\n ")
                                    << QByteArray(R"({"a":1,"b":[]})");
        // A UTF-8 byte-order mark ahead of the document is skipped and does not come back on
        // writing. The same three bytes inside a string are text, as wideTextRoundTrip() checks.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << QByteArray(R"({"a":1})");
        QTest::newRow("unicode escapes") << QByteArray("\"\\u00e9\\u4E2D\"") << QByteArray("\"é中\"");
        // The two escapes form one character: 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 -
        // 0xDC00) = 0x1F600. It is written raw, as four UTF-8 bytes.
        QTest::newRow("surrogate pair") << QByteArray("\"\\ud83d\\ude00\"") << QByteArray("\"😀\"");
        QTest::newRow("escaped slash") << QByteArray("\"\\/\"") << QByteArray(R"("/")");
        QTest::newRow("exponent is a double") << QByteArray("1E2") << QByteArray("100.0");
        // Too small for a double is rounded to zero, while too large is refused: compare the 1e400
        // row in jsonParseRefuses_data().
        QTest::newRow("underflow reads as zero") << QByteArray("1e-400") << QByteArray("0.0");
        QTest::newRow("negative underflow") << QByteArray("-0.0000e-99999") << QByteArray("-0.0");
        // Without a fraction or exponent the number is an Int, and integers have no negative zero,
        // so the sign is dropped. Written as -0.0 it would stay a Double and keep its sign.
        QTest::newRow("minus zero integer") << QByteArray("-0") << QByteArray("0");
        // The later value wins but the key keeps its first position, which is why "a" is still
        // ahead of "b" in the result.
        QTest::newRow("repeated key takes last value")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << QByteArray(R"({"a":3,"b":2})");
        // The deepest nesting that is accepted. Together with the 513-level rows in
        // jsonParseRefuses_data() it pins the limit from both sides.
        QTest::newRow("512 levels") << QByteArray(512, '[') + QByteArray(512, ']')
                                    << QByteArray(512, '[') + QByteArray(512, ']');
    }
    void jsonParseAccepts()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, canonical);
        JsonValue v;
        QCOMPARE(utils::parseJson(str(input), v), kErrSuccess);
        QCOMPARE(QByteArray::fromStdString(utils::writeJson(v, true)), canonical);
    }

    void jsonLargeObjectKeepsOrderAndLastValue()
    {
        // Past a few keys the reader indexes members; order and repeated keys must not change.
        QByteArray text = "{";
        for (int i = 0; i < 100; ++i)
            text += "\"k" + QByteArray::number(99 - i) + "\":" + QByteArray::number(i) + ",";
        // The loop wrote keys from k99 down to k0, so k50 came at i = 49 with the value 49. Naming
        // it again must leave 100 members, keep k50 at index 49 and replace its value with a
        // string.
        text += "\"k50\":\"last\"}";
        JsonObject o;
        QCOMPARE(JsonObject::fromJson(str(text), o), kErrSuccess);
        QCOMPARE(o.size(), size_t(100));
        QCOMPARE(o.keys().front(), std::string("k99"));
        QCOMPARE(o.keys().back(), std::string("k0"));
        QCOMPARE(o.keys()[49], std::string("k50"));
        std::string last;
        QCOMPARE(o.get("k50", last), kErrSuccess);
        QCOMPARE(last, std::string("last"));
    }

    void jsonParseRefuses_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("only whitespace") << QByteArray("  \n");
        QTest::newRow("truncated object") << QByteArray("{\"a\":1");
        QTest::newRow("truncated string") << QByteArray("{\"a\":\"tex");
        QTest::newRow("truncated literal") << QByteArray("tru");
        QTest::newRow("truncated escape") << QByteArray("\"\\u12");
        QTest::newRow("trailing garbage") << QByteArray("{} x");
        QTest::newRow("two documents") << QByteArray("{}{}");
        // The length is given because the constructor from a plain literal would stop at the NUL
        // and leave a valid "{}". Bytes after the document are refused even when they are NUL.
        QTest::newRow("trailing NUL") << QByteArray("{}\0", 3);
        QTest::newRow("bad escape") << QByteArray("\"\\x41\"");
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud800\"");
        QTest::newRow("high surrogate then text") << QByteArray("\"\\ud800abcdef\"");
        QTest::newRow("lone low surrogate") << QByteArray("\"\\udc00\"");
        QTest::newRow("surrogates reversed") << QByteArray("\"\\ude00\\ud83d\"");
        QTest::newRow("raw control char") << QByteArray("\"a\tb\"");
        QTest::newRow("raw newline") << QByteArray("\"a\nb\"");
        // C0 80 is a two-byte spelling of U+0000, which has a one-byte form. UTF-8 permits only
        // the shortest form.
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\x80\"");
        // ED A0 80 would decode to U+D800, a surrogate, which is not a character of its own. The
        // next row, F4 90 80 80, would decode to 0x110000, one past the last code point.
        QTest::newRow("UTF-8 surrogate") << QByteArray("\"\xED\xA0\x80\"");
        QTest::newRow("above U+10FFFF") << QByteArray("\"\xF4\x90\x80\x80\"");
        QTest::newRow("cut UTF-8") << QByteArray("\"\xE4\xB8\"");
        QTest::newRow("stray continuation") << QByteArray("\"\x80\"");
        QTest::newRow("Latin-1 byte") << QByteArray("\"caf\xE9\"");
        QTest::newRow("too deep") << QByteArray(513, '[') + QByteArray(513, ']');
        QTest::newRow("too deep objects") << QByteArray("{\"a\":").repeated(513) + "1" + QByteArray("}").repeated(513);
        // One more than the largest int64_t. It is refused and not turned into a double, which
        // would silently lose digits; the next row does the same at the lower end.
        QTest::newRow("int64 overflow") << QByteArray("9223372036854775808");
        QTest::newRow("int64 underflow") << QByteArray("-9223372036854775809");
        QTest::newRow("double overflow") << QByteArray("1e400");
        // A one with 400 zeros, about 1e400. The ".0" makes it a floating number, so this reaches
        // the double range check without any exponent, not the integer one.
        QTest::newRow("double overflow by digits") << QByteArray("1") + QByteArray(400, '0') + ".0";
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("leading plus") << QByteArray("+1");
        QTest::newRow("bare fraction") << QByteArray(".5");
        QTest::newRow("dot without digits") << QByteArray("1.");
        QTest::newRow("exponent without digits") << QByteArray("1e");
        QTest::newRow("NaN") << QByteArray("NaN");
        QTest::newRow("Infinity") << QByteArray("-Infinity");
        QTest::newRow("trailing comma in array") << QByteArray("[1,]");
        QTest::newRow("trailing comma in object") << QByteArray(R"({"a":1,})");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
        QTest::newRow("single quotes") << QByteArray("'a'");
        QTest::newRow("comment") << QByteArray("{} // note");
    }
    void jsonParseRefuses()
    {
        QFETCH(QByteArray, input);
        // The target starts with content because a refused parse must leave it alone. The object
        // below checks the same for JsonObject::fromJson, so a caller can keep its old settings
        // when a new text is bad.
        JsonValue v(std::string("sentinel"));
        QCOMPARE(utils::parseJson(str(input), v), kErrParser);
        QCOMPARE(v.toString(), std::string("sentinel"));

        JsonObject o = objectFrom(R"({"keep":1})");
        QCOMPARE(JsonObject::fromJson(str(input), o), kErrParser);
        QCOMPARE(o.toJson(true), std::string(R"({"keep":1})"));
    }

    // These texts are valid JSON, so the answer is a type mismatch and not a parser error. Callers
    // can tell a damaged text from one with the wrong shape.
    void jsonFromJsonNeedsObject_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("number") << QByteArray("1");
        QTest::newRow("string") << QByteArray(R"("x")");
        QTest::newRow("null") << QByteArray("null");
    }
    void jsonFromJsonNeedsObject()
    {
        QFETCH(QByteArray, input);
        JsonObject o = objectFrom(R"({"keep":1})");
        QCOMPARE(JsonObject::fromJson(str(input), o), kErrTypeMismatch);
        QCOMPARE(o.toJson(true), std::string(R"({"keep":1})"));
    }

    // ---- JSON: typed access --------------------------------------------------------------------

    void typedGet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("value"); // when read

        QTest::newRow("bool") << "bool" << QByteArray("b") << uint(kErrSuccess) << "true";
        // Typed reads do not convert between kinds: 7 is not true, null is not false, "7" is not
        // 7. A missing key has its own code, so callers can tell absent from wrong.
        QTest::newRow("bool from int") << "bool" << QByteArray("i") << uint(kErrTypeMismatch) << "";
        QTest::newRow("bool from null") << "bool" << QByteArray("n") << uint(kErrTypeMismatch) << "";
        QTest::newRow("bool missing") << "bool" << QByteArray("nope") << uint(kErrNotFound) << "";
        QTest::newRow("int") << "int" << QByteArray("i") << uint(kErrSuccess) << "7";
        QTest::newRow("int negative") << "int" << QByteArray("neg") << uint(kErrSuccess) << "-1";
        QTest::newRow("int from double") << "int" << QByteArray("d") << uint(kErrTypeMismatch) << "";
        // 3.0 is refused for an int although it has no fraction: the stored type decides, not the
        // value.
        QTest::newRow("int from whole double") << "int" << QByteArray("dwhole") << uint(kErrTypeMismatch) << "";
        QTest::newRow("int from text") << "int" << QByteArray("numtext") << uint(kErrTypeMismatch) << "";
        // 5000000000 has the right type but does not fit, so the code is out of range. The type is
        // judged first: 2.5 read as uchar gives a mismatch instead.
        QTest::newRow("int too big") << "int" << QByteArray("i64") << uint(kErrOutOfRange) << "";
        QTest::newRow("int missing") << "int" << QByteArray("nope") << uint(kErrNotFound) << "";
        QTest::newRow("uchar") << "uchar" << QByteArray("i") << uint(kErrSuccess) << "7";
        QTest::newRow("uchar 255") << "uchar" << QByteArray("u255") << uint(kErrSuccess) << "255";
        QTest::newRow("uchar 256") << "uchar" << QByteArray("big") << uint(kErrOutOfRange) << "";
        QTest::newRow("uchar negative") << "uchar" << QByteArray("neg") << uint(kErrOutOfRange) << "";
        QTest::newRow("uchar from double") << "uchar" << QByteArray("d") << uint(kErrTypeMismatch) << "";
        QTest::newRow("int64") << "int64" << QByteArray("i64") << uint(kErrSuccess) << "5000000000";
        QTest::newRow("int64 from double") << "int64" << QByteArray("d") << uint(kErrTypeMismatch) << "";
        QTest::newRow("uint32") << "uint32" << QByteArray("u32max") << uint(kErrSuccess) << "4294967295";
        QTest::newRow("uint32 negative") << "uint32" << QByteArray("neg") << uint(kErrOutOfRange) << "";
        QTest::newRow("uint32 too big") << "uint32" << QByteArray("i64") << uint(kErrOutOfRange) << "";
        QTest::newRow("float") << "float" << QByteArray("d") << uint(kErrSuccess) << "2.5";
        // An integer is refused for floating targets here, while utils::readJsonFields takes one;
        // fieldListMissingKeysKeepValues() relies on that difference.
        QTest::newRow("float from int") << "float" << QByteArray("i") << uint(kErrTypeMismatch) << "";
        // 1e300 is a valid double but far above the largest float, about 3.4e38, so it is refused
        // instead of becoming infinity.
        QTest::newRow("float too big") << "float" << QByteArray("dbig") << uint(kErrOutOfRange) << "";
        QTest::newRow("double") << "double" << QByteArray("dbig") << uint(kErrSuccess) << "1.0000000000000001e+300";
        QTest::newRow("double from int") << "double" << QByteArray("i") << uint(kErrTypeMismatch) << "";
        QTest::newRow("double missing") << "double" << QByteArray("nope") << uint(kErrNotFound) << "";
        QTest::newRow("string") << "string" << QByteArray("s") << uint(kErrSuccess) << "文本";
        QTest::newRow("string from int") << "string" << QByteArray("i") << uint(kErrTypeMismatch) << "";
        QTest::newRow("string from null") << "string" << QByteArray("n") << uint(kErrTypeMismatch) << "";
        QTest::newRow("wstring") << "wstring" << QByteArray("s") << uint(kErrSuccess) << "文本";
        QTest::newRow("wstring from bool") << "wstring" << QByteArray("b") << uint(kErrTypeMismatch) << "";
        QTest::newRow("object") << "object" << QByteArray("o") << uint(kErrSuccess) << R"({"k":1})";
        QTest::newRow("object from array") << "object" << QByteArray("a") << uint(kErrTypeMismatch) << "";
        QTest::newRow("object missing") << "object" << QByteArray("nope") << uint(kErrNotFound) << "";
        QTest::newRow("array") << "array" << QByteArray("a") << uint(kErrSuccess) << "[1,\"x\"]";
        QTest::newRow("array from object") << "array" << QByteArray("o") << uint(kErrTypeMismatch) << "";
    }
    void typedGet()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, key);
        QFETCH(uint, code);
        QFETCH(QString, value);
        // One object serves all rows; a row picks its key. The values sit at the limits the rows
        // test, such as 255 and 256 for unsigned char and 4294967295 for uint32_t. There is no
        // member "nope", which stands for the missing key.
        const JsonObject o = objectFrom(
            "{\"b\":true,\"i\":7,\"neg\":-1,\"big\":256,\"u255\":255,\"u32max\":4294967295,\"i64\":5000000000,"
            "\"d\":2.5,\"dwhole\":3.0,\"dbig\":1e300,\"numtext\":\"7\",\"s\":\"文本\",\"o\":{\"k\":1},\"a\":[1,\"x\"],"
            "\"n\":null}");
        const Probe p = readAs(o, kind, key.constData());
        QCOMPARE(p.code, SdkError(code));
        if (code == kErrSuccess)
            QCOMPARE(p.value, value);
        else
            QVERIFY2(p.untouched, "a failed read changed its target");
    }

    void nullKeyIsRefused()
    {
        JsonObject o = objectFrom(R"({"a":1})");
        int i = 5;
        QCOMPARE(o.get(nullptr, i), kErrIllegalParam);
        QCOMPARE(i, 5);
        QCOMPARE(o.set(nullptr, 1), kErrIllegalParam);
        // The cast makes the null a C string value instead of some other null argument. It is
        // refused like a null key, and "a" keeps its 1.
        QCOMPARE(o.set("a", static_cast<const char*>(nullptr)), kErrIllegalParam);
        QCOMPARE(o.toJson(true), std::string(R"({"a":1})"));
    }

    void setKeepsOrderAndReplacesInPlace()
    {
        JsonObject o;
        QCOMPARE(o.set("zeta", 1), kErrSuccess);
        QCOMPARE(o.set("alpha", std::string("x")), kErrSuccess);
        QCOMPARE(o.set("mid", true), kErrSuccess);
        QCOMPARE(o.set("alpha", 2.5), kErrSuccess); // another type, same place
        QCOMPARE(o.setValue("nul", JsonValue()), kErrSuccess);
        QCOMPARE(o.toJson(true), std::string(R"({"zeta":1,"alpha":2.5,"mid":true,"nul":null})"));

        QVERIFY(o.isNull("nul"));
        // isNull() is also true for a key that is not there, so it cannot prove that a null was
        // stored. contains() tells the two cases apart, as the next lines show for "nul" and
        // "missing".
        QVERIFY(o.isNull("missing"));
        QVERIFY(!o.isNull("zeta"));
        QVERIFY(o.contains("nul"));
        QVERIFY(!o.contains("missing"));
        QVERIFY(o.remove("zeta"));
        // remove() answers whether there was something to remove, so the second call returns
        // false. The order of the remaining keys is unchanged.
        QVERIFY(!o.remove("zeta"));
        QCOMPARE(o.keys(), (std::vector<std::string> {"alpha", "mid", "nul"}));
    }

    void layout_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QByteArray>("expected");
        // With compact set, the indent of 2 has no effect. In the indented rows below, empty
        // containers stay as {} and [] on one line, and a colon is followed by a space.
        QTest::newRow("compact") << true << 2 << QByteArray(R"({"a":1,"b":[true,{}],"c":{"d":"e"},"f":[]})");
        QTest::newRow("indent 2") << false << 2
                                  << QByteArray("{\n  \"a\": 1,\n  \"b\": [\n    true,\n    {}\n  ],\n"
                                                "  \"c\": {\n    \"d\": \"e\"\n  },\n  \"f\": []\n}");
        QTest::newRow("indent 4") << false << 4
                                  << QByteArray("{\n    \"a\": 1,\n    \"b\": [\n        true,\n        {}\n    ],\n"
                                                "    \"c\": {\n        \"d\": \"e\"\n    },\n    \"f\": []\n}");
    }
    void layout()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        QFETCH(QByteArray, expected);
        const JsonObject o = objectFrom(R"({"a":1,"b":[true,{}],"c":{"d":"e"},"f":[]})");
        QCOMPARE(QByteArray::fromStdString(o.toJson(compact, indent)), expected);
    }

    void intAndDoubleStayApart()
    {
        JsonObject o;
        o.set("int", 1);
        o.set("double", 1.0);
        o.set("float", 0.1f);
        o.set("uchar", static_cast<unsigned char>(200));
        // 4000000000 is above the signed 32-bit maximum. It must be stored as a positive 64-bit
        // integer and not wrap to a negative number.
        o.set("uint32", 4000000000u);
        o.set("int64", int64_t(-5000000000));
        const std::string text = o.toJson();
        QVERIFY2(text.find("\"double\": 1.0") != std::string::npos, text.c_str());
        // The comma after 0.1 is part of the search, so a longer number does not match. Converting
        // 0.1f to double first would print 0.10000000149011612.
        QVERIFY2(text.find("\"float\": 0.1,") != std::string::npos, text.c_str());

        JsonObject back;
        QCOMPARE(JsonObject::fromJson(text, back), kErrSuccess);
        QVERIFY(back == o);
        QCOMPARE(back.value("int")->type(), JsonValue::Int);
        QCOMPARE(back.value("double")->type(), JsonValue::Double);
        QCOMPARE(back.value("uchar")->type(), JsonValue::Int);
        QCOMPARE(back.value("uint32")->type(), JsonValue::Int);

        double d = 0;
        int i = 0;
        // Both directions are refused: the integer 1 does not read as double, and 1.0 does not
        // read as int, although they are equal as numbers.
        QCOMPARE(back.get("int", d), kErrTypeMismatch);
        QCOMPARE(back.get("double", i), kErrTypeMismatch);
        float f = 0;
        QCOMPARE(back.get("float", f), kErrSuccess);
        QCOMPARE(f, 0.1f);
        unsigned char c = 0;
        QCOMPARE(back.get("uchar", c), kErrSuccess);
        QCOMPARE(int(c), 200);
        uint32_t u = 0;
        QCOMPARE(back.get("uint32", u), kErrSuccess);
        QCOMPARE(u, 4000000000u);
        int64_t l = 0;
        QCOMPARE(back.get("int64", l), kErrSuccess);
        QCOMPARE(l, int64_t(-5000000000));
    }

    void floatsReadBackExactly()
    {
        // Every float stored goes through its shortest text and must come back bit for bit.
        QRandomGenerator rng(7);
        JsonObject o;
        // Hand-picked edges of the float range. 16777217 is 2^24 + 1, which a float cannot hold,
        // so the stored value is already 16777216 before the test begins.
        std::vector<float> values = {std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     -0.0f,
                                     1e-7f,
                                     16777217.0f};
        // Random bit patterns spread over all exponents, unlike random values from a range. The
        // generator's seed is fixed, so a failure comes back on the next run with the same index.
        for (int k = 0; k < 2000; ++k) {
            float v;
            const quint32 bits = rng.generate();
            // Copying the bytes turns the pattern into a float without reading an integer through
            // a float pointer, which the language does not allow. Patterns for NaN and infinity
            // are dropped below, since set() refuses them.
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v))
                values.push_back(v);
        }
        for (size_t k = 0; k < values.size(); ++k)
            QCOMPARE(o.set(std::to_string(k).c_str(), values[k]), kErrSuccess);
        JsonObject back;
        QCOMPARE(JsonObject::fromJson(o.toJson(true), back), kErrSuccess);
        for (size_t k = 0; k < values.size(); ++k) {
            float f = 0;
            QCOMPARE(back.get(std::to_string(k).c_str(), f), kErrSuccess);
            // Comparing bytes also catches a lost minus sign: -0.0f == 0.0f is true, but their
            // bits differ.
            QVERIFY2(std::memcmp(&f, &values[k], sizeof f) == 0,
                     qPrintable(QString::number(double(values[k]), 'g', 9)));
        }
    }

    void setRefusesNonFinite()
    {
        JsonObject o = objectFrom(R"({"x":1.5})");
        // JSON has no text for NaN or infinity, so they are refused on entry and not at writing
        // time. The member x exists already and must keep 1.5; y and z must not appear at all.
        QCOMPARE(o.set("x", std::nan("")), kErrIllegalParam);
        QCOMPARE(o.set("y", std::numeric_limits<double>::infinity()), kErrIllegalParam);
        QCOMPARE(o.set("z", -std::numeric_limits<float>::infinity()), kErrIllegalParam);
        QCOMPARE(o.toJson(true), std::string(R"({"x":1.5})"));
    }

    void writerReplacesInvalidUtf8()
    {
        // A text that is not UTF-8 must not make the written file unreadable.
        JsonObject o;
        // The literal is split because a hex escape takes all hex digits after it, and "b" is one.
        // The bytes are a, FF, b, C3: FF can start nothing, and C3 starts a two-byte character
        // that never ends.
        o.set("s", std::string("a\xFF"
                               "b\xC3"));
        JsonObject back;
        QCOMPARE(JsonObject::fromJson(o.toJson(), back), kErrSuccess);
        std::string s;
        QCOMPARE(back.get("s", s), kErrSuccess);
        // The two bad bytes each become EF BF BD, the UTF-8 form of U+FFFD, and the letters around
        // them stay. Replacing happens on writing, so the text can be parsed again.
        QCOMPARE(s, std::string("a\xEF\xBF\xBD"
                                "b\xEF\xBF\xBD"));
    }

    // Every character of a wide text is stored and comes back, a leading U+FEFF too (it is text,
    // not a byte-order mark, inside a document).
    void wideTextRoundTrip_data()
    {
        QTest::addColumn<std::wstring>("wide");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("scripts and a supplementary character")
            << std::wstring(L"Zeichen 中文 \U0001F600")
            << QByteArray("Zeichen \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80");
        QTest::newRow("leading U+FEFF") << std::wstring(L"\uFEFFabc")
                                        << QByteArray("\xEF\xBB\xBF"
                                                      "abc");
        QTest::newRow("only U+FEFF") << std::wstring(L"\uFEFF") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("U+FEFF twice") << std::wstring(L"\uFEFF\uFEFF标")
                                      << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xE6\xA0\x87");
        QTest::newRow("empty") << std::wstring() << QByteArray();
    }
    void wideTextRoundTrip()
    {
        QFETCH(std::wstring, wide);
        QFETCH(QByteArray, utf8);
        JsonObject o;
        QCOMPARE(o.set("w", wide), kErrSuccess);
        std::string stored;
        // Reading the same key as a narrow string shows the stored UTF-8, so the conversion is
        // checked by itself before the second check sends the text through a whole document.
        QCOMPARE(o.get("w", stored), kErrSuccess);
        QCOMPARE(QByteArray::fromStdString(stored), utf8);
        JsonObject back;
        QCOMPARE(JsonObject::fromJson(o.toJson(), back), kErrSuccess);
        std::wstring read;
        QCOMPARE(back.get("w", read), kErrSuccess);
        QVERIFY(read == wide);
    }

    void valuesCopyDeeplyAndSurviveSelfAssignment()
    {
        JsonValue v;
        QCOMPARE(utils::parseJson(R"([{"k":[1,2]},"x"])", v), kErrSuccess);
        JsonValue copy = v;
        // Changes a member two levels down in the copy. If copies shared their inner objects, v
        // would now show "k":5.
        copy.arrayPtr()->at(0).objectPtr()->set("k", 5);
        QCOMPARE(utils::writeJson(v, true), std::string(R"([{"k":[1,2]},"x"])"));

        // Taking a value from inside itself.
        v = std::move(v.arrayPtr()->at(0));
        // The source of that assignment lives inside the storage v owned. Freeing the old content
        // before taking over the new one would read destroyed data.
        QCOMPARE(utils::writeJson(v, true), std::string(R"({"k":[1,2]})"));
        JsonObject o = objectFrom(R"({"child":{"x":1},"y":2})");
        // Here the target is the object that contains the source. The child has to be taken out
        // completely before o is overwritten, or "x" would be lost along with its parent.
        QCOMPARE(o.get("child", o), kErrSuccess);
        QCOMPARE(o.toJson(true), std::string(R"({"x":1})"));
    }

    // ---- error handler ---------------------------------------------------------------------------

    void errorHandlerDefault_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        // Bit 1 offers stop and bit 2 offers continue. Without a policy the answer is continue
        // unless stop is the single choice; with no flags at all it is continue too.
        QTest::newRow("stop or continue") << 3 << int(utils::ErrorHandle::RespContinue);
        QTest::newRow("continue only") << 2 << int(utils::ErrorHandle::RespContinue);
        QTest::newRow("stop only") << 1 << int(utils::ErrorHandle::RespStop);
        QTest::newRow("no flags") << 0 << int(utils::ErrorHandle::RespContinue);
    }
    void errorHandlerDefault()
    {
        QFETCH(int, flags);
        QFETCH(int, answer);
        LogFolder log;
        // Turns off the Qt logging category, so the test judges the log file without the
        // category's output appearing in the results.
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        QCOMPARE(utils::ErrorHandle::instance()->raiseError(kErrParser, flags), answer);
        const QByteArray text = readBytes(log.file());
        // The line must carry the level letter W, the tag utils and the error as eight hex digits,
        // so that someone reading the log can look up the code.
        QVERIFY2(
            QRegularExpression(QStringLiteral(" W \\[utils\\] .*0x00270001")).match(QString::fromUtf8(text)).hasMatch(),
            text.constData());
    }

    void errorHandlerPolicy()
    {
        auto handler = utils::ErrorHandle::instance();
        QCOMPARE(utils::ErrorHandle::instance(), handler); // one per process
        std::vector<std::pair<SdkError, int>> seen;
        // The callback refers to the local vector seen, so it must be removed before the vector is
        // gone; setPolicy({}) below does that and cleanup() does it again when a check fails
        // first.
        handler->setPolicy([&](SdkError code, int flags) {
            seen.emplace_back(code, flags);
            return code == kErrNotFound ? int(utils::ErrorHandle::RespStop) : 7;
        });
        QCOMPARE(handler->raiseError(kErrNotFound, 3), int(utils::ErrorHandle::RespStop));
        QCOMPARE(handler->raiseError(kErrTypeMismatch, 3), 7); // passed on as the policy answers
        QCOMPARE(seen.size(), size_t(2));
        QCOMPARE(seen[0].first, kErrNotFound);
        QCOMPARE(seen[0].second, 3);
        QCOMPARE(seen[1].first, kErrTypeMismatch);

        handler->setPolicy({});
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        // After an empty policy is set, the default answer for flags 3 is back, and seen still has
        // two entries, which shows that the old callback was not called.
        QCOMPARE(handler->raiseError(kErrNotFound, 3), int(utils::ErrorHandle::RespContinue));
        QCOMPARE(seen.size(), size_t(2));
    }

    // ---- logger ------------------------------------------------------------------------------------

    void loggerWholeLinesFromThreads()
    {
        LogFolder log;
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        constexpr int kThreads = 8;
        constexpr int kLines = 400;
        const std::string pad(100, 'x');
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The index t is captured by value because the loop changes it while threads run. The
            // pad is shared by reference, which holds because all threads are joined before it
            // goes out of scope.
            threads.emplace_back([t, &pad] {
                for (int n = 0; n < kLines; ++n)
                    Logger::write(Logger::Info, "tst", "t%d n%d %s", t, n, pad.c_str());
            });
        }
        for (auto& th : threads)
            th.join();

        const QList<QByteArray> lines = readBytes(log.file()).split('\n');
        QCOMPARE(lines.size(), kThreads * kLines + 1); // the last is the empty rest after the final newline
        QVERIFY(lines.last().isEmpty());
        // Anchored at both ends and asking for exactly 100 x characters, so a line cut short or
        // mixed with another thread's text does not match.
        const QRegularExpression re(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} I \\[tst\\] t(\\d+) n(\\d+) x{100}$"));
        QSet<int> seen;
        for (int k = 0; k < lines.size() - 1; ++k) {
            const auto m = re.match(QString::fromLatin1(lines[k]));
            QVERIFY2(m.hasMatch(), lines[k].constData());
            seen.insert(m.captured(1).toInt() * kLines + m.captured(2).toInt());
        }
        QCOMPARE(seen.size(), kThreads * kLines);
    }

    void loggerAppendsAndKeepsOneLinePerRecord()
    {
        LogFolder log;
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        // Detached while the test writes the file itself, so the logger meets an existing file
        // when it is attached again. It must append, not start over.
        Logger::setLogFolder(nullptr);
        QVERIFY(writeAll(log.file(), "earlier line\n"));
        Logger::setLogFolder(log.dir.path().toUtf8().constData());
        // The record contains a line break and a format argument. The break has to become a space,
        // otherwise one record would look like two. The split then gives three pieces: the earlier
        // line, this record and the empty rest after the last newline.
        Logger::write(Logger::Error, "Quorix", "two\nlines %s", "here");
        const QList<QByteArray> lines = readBytes(log.file()).split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("earlier line"));
        QVERIFY2(lines[1].endsWith(" E [Quorix] two lines here"), lines[1].constData());
    }

    void loggerMinimumLevelAndDetach()
    {
        LogFolder log;
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        Logger::setMinimumLevel(Logger::Warning);
        Logger::write(Logger::Info, "tst", "quiet");
        Logger::write(Logger::Warning, "tst", "loud");
        Logger::setMinimumLevel(Logger::Debug);
        Logger::setLogFolder(nullptr);
        // An error would pass any level filter, and the level is back at Debug, so if this text is
        // absent from the file, detaching is the reason.
        Logger::write(Logger::Error, "tst", "after detach");
        const QByteArray text = readBytes(log.file());
        QVERIFY(!text.contains("quiet"));
        QVERIFY(text.contains("loud"));
        QVERIFY(!text.contains("after detach"));
    }

    void loggerRotatesAtTenMebibytes()
    {
        LogFolder log;
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.log=false"));
        Logger::setLogFolder(nullptr);
        // 10 bytes below 10 MiB, that is 10485750. The next record is longer than 10 bytes with
        // its time stamp, so it would cross the limit and the files must be rotated before it is
        // written.
        const QByteArray full(10 * 1024 * 1024 - 10, 'f');
        QVERIFY(writeAll(log.file(), full));
        QVERIFY(writeAll(log.file("quorix.log.1"), "older\n"));
        QVERIFY(writeAll(log.file("quorix.log.2"), "oldest\n"));
        Logger::setLogFolder(log.dir.path().toUtf8().constData());

        Logger::write(Logger::Info, "tst", "fresh record");
        QVERIFY(readBytes(log.file()).endsWith("fresh record\n"));
        QVERIFY(!readBytes(log.file()).contains("ffff"));
        // The full file moved to .1 untouched, the previous .1 moved to .2, and the previous .2 is
        // gone. Two old files are kept, so no .3 may appear.
        QCOMPARE(readBytes(log.file("quorix.log.1")), full);
        QCOMPARE(readBytes(log.file("quorix.log.2")), QByteArray("older\n"));
        QVERIFY(!QFile::exists(log.file("quorix.log.3")));

        Logger::write(Logger::Info, "tst", "second record"); // no rotation below the limit
        QCOMPARE(readBytes(log.file()).count('\n'), 2);
    }

    // ---- small utilities ---------------------------------------------------------------------------

    void strncpyUtf8_data()
    {
        QTest::addColumn<QByteArray>("src");
        // The size of the whole buffer including the terminator, so 4 leaves room for three bytes
        // of text.
        QTest::addColumn<int>("dstSize");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("fits") << QByteArray("abc") << 4 << QByteArray("abc");
        QTest::newRow("ASCII cut") << QByteArray("abcd") << 4 << QByteArray("abc");
        QTest::newRow("size one") << QByteArray("abc") << 1 << QByteArray("");
        QTest::newRow("empty") << QByteArray("") << 8 << QByteArray("");
        QTest::newRow("Chinese fits") << QByteArray("中文") << 7 << QByteArray("中文");
        // Five bytes would hold the first character and two bytes of the second. Half a character
        // is not valid UTF-8, so the cut moves back to three bytes.
        QTest::newRow("Chinese, 5 bytes room") << QByteArray("中文") << 6 << QByteArray("中");
        QTest::newRow("Chinese, 3 bytes room") << QByteArray("中文") << 4 << QByteArray("中");
        QTest::newRow("Chinese, 2 bytes room") << QByteArray("中文") << 3 << QByteArray("");
        QTest::newRow("after ASCII, 2 of 3 bytes") << QByteArray("a中") << 4 << QByteArray("a");
        QTest::newRow("after ASCII, 1 of 3 bytes") << QByteArray("a中") << 3 << QByteArray("a");
        QTest::newRow("two-byte cut") << QByteArray("xé") << 3 << QByteArray("x");
        QTest::newRow("four-byte fits") << QByteArray("😀x") << 5 << QByteArray("😀");
        QTest::newRow("four-byte, 3 of 4 bytes") << QByteArray("😀x") << 4 << QByteArray("");
        // Continuation bytes with no lead byte belong to no character, so there is no boundary to
        // move back to. The copy then keeps the four bytes that fit, instead of backing up over
        // all of them.
        QTest::newRow("stray bytes cut plainly") << QByteArray("ab\x80\x80\x80\x80"
                                                               "cd")
                                                 << 5 << QByteArray("ab\x80\x80");
        // Twelve characters of three bytes make 36. Room for 31 would end inside the eleventh, so
        // ten characters, 30 bytes, remain.
        QTest::newRow("31-byte pen name")
            << QByteArray("笔参数笔参数笔参数笔参数") << 32 << QByteArray("笔参数笔参数笔参数笔");
    }
    void strncpyUtf8()
    {
        QFETCH(QByteArray, src);
        QFETCH(int, dstSize);
        QFETCH(QByteArray, expected);
        char buf[48];
        // Fills the whole buffer with a marker that no row contains. It is larger than the largest
        // dstSize of 32, so the loop at the end can see a write past the stated size.
        std::memset(buf, '#', sizeof buf);
        QVERIFY(utils::strncpy(buf, src.constData(), size_t(dstSize)) == buf);
        QCOMPARE(QByteArray(buf), expected);
        for (size_t k = size_t(dstSize); k < sizeof buf; ++k)
            QCOMPARE(buf[k], '#'); // nothing written past the buffer
    }

    void strncpyNullSource()
    {
        char buf[4] = {'x', 'x', 'x', 'x'};
        // A null source acts as an empty text. The checks below also find buf[1] still 'x', so the
        // rest of the buffer is not filled with zeros as the C function of the same name would do.
        utils::strncpy(buf, nullptr, sizeof buf);
        QCOMPARE(buf[0], '\0');
        utils::strncpy(buf, "abc", 0); // no room at all: nothing written
        QCOMPARE(buf[0], '\0');
        QCOMPARE(buf[1], 'x');
    }

    void crc_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<quint64>("crc64");
        QTest::addColumn<quint32>("crc32");
        QTest::addColumn<quint16>("crc16Modbus"); // wire order: high byte first
        QTest::addColumn<quint8>("crc8");
        // The usual check value of CRC-16/MODBUS for these nine digits is 0x4B37. Here it is
        // 0x374B because the function returns the two bytes swapped, ready to be sent high byte
        // first.
        QTest::newRow("check value") << QByteArray("123456789") << Q_UINT64_C(0x995DC9BBDF1939FA) << quint32(0xCBF43926)
                                     << quint16(0x374B) << quint8(0xF4);
        // No input leaves each CRC at its initial state: 0 for three of them and 0xFFFF for the
        // Modbus one. Code that treats 0 as "no data" would be wrong for that one.
        QTest::newRow("empty") << QByteArray() << quint64(0) << quint32(0) << quint16(0xFFFF) << quint8(0);
        QTest::newRow("sensor request") << QByteArray::fromHex("010400000002") << Q_UINT64_C(0x2659B8700EB88F5E)
                                        << quint32(0x6110B5EA) << quint16(0x71CB) << quint8(0xA8);
    }
    void crc()
    {
        QFETCH(QByteArray, input);
        QFETCH(quint64, crc64);
        QFETCH(quint32, crc32);
        QFETCH(quint16, crc16Modbus);
        QFETCH(quint8, crc8);
        QCOMPARE(quint64(utils::crc64(input.constData(), size_t(input.size()))), crc64);
        QCOMPARE(quint32(utils::crc32(input.constData(), size_t(input.size()))), crc32);
        QCOMPARE(quint16(utils::crc16Modbus(input.constData(), size_t(input.size()))), crc16Modbus);
        QCOMPARE(quint8(utils::crc8(input.constData(), size_t(input.size()))), crc8);
    }

    void lzmaRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("shrinks");
        // Random bytes do not compress, so this row covers output that is not smaller than its
        // input. The fixed seed keeps the data the same on each run.
        QByteArray random(200 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(42);
        for (char& c : random)
            c = char(rng.bounded(256));
        // Empty data still gives a packed stream with a header. Unpacking it returns an empty
        // array, the same answer as a failure, so only the header check tells them apart in this
        // row.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one byte") << QByteArray("a") << false;
        // 27 bytes repeated 20000 times are 540000 bytes, so the size check in the body asks for a
        // packed size below 27000.
        QTest::newRow("repetitive, several output chunks")
            << QByteArray("{\"pen\": 1, \"speed\": 500.0}\n").repeated(20000) << true;
        QTest::newRow("random") << random << false;
    }
    void lzmaRoundTrip()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, shrinks);
        const QByteArray packed = utils::lzmaCompress(data);
        // The six magic bytes of an .xz file. The length is given because the last one is NUL, and
        // the literal is split so that the hex escape does not take in the digit 7.
        QVERIFY(packed.startsWith(QByteArray("\xFD"
                                             "7zXZ\0",
                                             6)));
        if (shrinks)
            QVERIFY(packed.size() * 20 < data.size());
        QCOMPARE(utils::lzmaDecompress(packed), data);
    }

    void lzmaRefusesDamage_data()
    {
        QTest::addColumn<QByteArray>("input");
        const QByteArray good = utils::lzmaCompress(QByteArray("marking parameters ").repeated(5000));
        QByteArray flipped = good;
        // Changes a single bit in the middle, which leaves header and length intact. Such damage
        // has to be found by decoding or by the stream's integrity check.
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
        QTest::newRow("byte flipped") << flipped;
        QTest::newRow("truncated") << good.left(good.size() - 10);
        QTest::newRow("cut in half") << good.left(good.size() / 2);
        QTest::newRow("trailing garbage") << good + "x";
        QTest::newRow("not xz") << QByteArray("plain text, not compressed");
        QTest::newRow("empty") << QByteArray();
    }
    void lzmaRefusesDamage()
    {
        QFETCH(QByteArray, input);
        // An empty array is how failure is reported. Nothing of the partly decoded content may
        // come out, even for the cut streams whose first part is sound.
        QVERIFY(utils::lzmaDecompress(input).isEmpty());
    }

    // The bound counts what comes out, whatever the stream is.
    void lzmaBound()
    {
        const QByteArray data = QByteArray("0123456789").repeated(1000);
        const QByteArray packed = utils::lzmaCompress(data);
        // Starts with the opposite of the expected answer, so a call that forgets to set the flag
        // is noticed.
        bool tooLarge = true;
        QCOMPARE(utils::lzmaDecompress(packed, size_t(data.size()), &tooLarge), data);
        QVERIFY(!tooLarge);
        // The data has 10000 bytes. A bound of 10000 is enough, and 9999 is not: the result is
        // then empty, not cut short, and the flag gives the reason.
        QVERIFY(utils::lzmaDecompress(packed, size_t(data.size()) - 1, &tooLarge).isEmpty());
        QVERIFY(tooLarge);
        // Damage is not size.
        QVERIFY(utils::lzmaDecompress(packed.left(packed.size() - 10), size_t(data.size()), &tooLarge).isEmpty());
        // The flag was true from the call before, so false here means it was written again and
        // that damage is not reported as a size problem.
        QVERIFY(!tooLarge);
    }

    void uuidIdentity()
    {
        const QRegularExpression braced(
            QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
        utils::Uuid a;
        utils::Uuid b;
        QVERIFY(braced.match(QString::fromStdString(a.uuid())).hasMatch());
        QVERIFY(a.uuid() != b.uuid());
        const utils::Uuid copy(a);
        QCOMPARE(copy.uuid(), a.uuid());
        const std::string before = b.uuid();
        // Copy construction took over the id, but assignment must not: b stays the same item with
        // new content. setUuid() is the explicit way to take another's id.
        b = a;
        QCOMPARE(b.uuid(), before); // assignment copies content, never identity
        b.regenerateUuid();
        QVERIFY(b.uuid() != before);
        QVERIFY(braced.match(QString::fromStdString(b.uuid())).hasMatch());
        b.setUuid(a.uuid());
        QCOMPARE(b.uuid(), a.uuid());
    }

    // Ids come from a generator of each thread: every one a version-4 UUID, none repeated across
    // threads, and a forked child never goes on with its parent's sequence.
    void uuidRandomAndApart()
    {
        // Checks version and variant together, because the version number has a meaning only
        // within the standard variant.
        const auto version4 = [](const std::string& text) {
            const QUuid id(QString::fromStdString(text));
            return !id.isNull() && id.version() == QUuid::Random && id.variant() == QUuid::DCE;
        };
        constexpr int kThreads = 4, kEach = 20000;
        // Sized before the threads start, and each thread appends only to its own inner list, so
        // no lock is needed.
        std::vector<std::vector<std::string>> made(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, t] {
                for (int i = 0; i < kEach; ++i)
                    made[size_t(t)].push_back(utils::Uuid().uuid());
            });
        for (std::thread& t : threads)
            t.join();
        std::set<std::string> all;
        for (const auto& list : made)
            for (const std::string& id : list) {
                QVERIFY2(version4(id), id.c_str());
                all.insert(id);
            }
        QCOMPARE(all.size(), size_t(kThreads * kEach));
        // Each of the 122 random bits takes both values.
        unsigned char ones[16] = {}, zeros[16] = {};
        // Collects over 64 ids which bits have been 1 and, through the complement, which have been
        // 0. A random bit stays the same in all 64 with a chance of 2 in 2^64, so the check does
        // not fail by bad luck.
        for (int i = 0; i < 64; ++i) {
            const QByteArray raw = QUuid(QString::fromStdString(made[0][size_t(i)])).toRfc4122();
            for (int k = 0; k < 16; ++k) {
                ones[k] |= uchar(raw[k]);
                zeros[k] |= uchar(~raw[k]);
            }
        }
        for (int k = 0; k < 16; ++k) {
            // The high four bits of byte 6 hold the version and the top two bits of byte 8 the
            // variant, which leaves 128 - 6 = 122 random bits. The expected masks are therefore
            // 0x0f for byte 6, 0x3f for byte 8 and 0xff elsewhere.
            const unsigned char fixed = k == 6 ? 0xf0 : k == 8 ? 0xc0 : 0;
            QCOMPARE(int(ones[k] & zeros[k]), int(0xff & ~fixed));
        }

        utils::Uuid before; // the parent's generator is under way
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        // The child starts with a copy of this thread's memory, including the generator that has
        // just been used. Unless the generator notices the fork, both sides would make the same
        // next id.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const std::string id = utils::Uuid().uuid();
            const bool written = write(fds[1], id.data(), id.size()) == ssize_t(id.size());
            // Leaves at once, without the exit handlers and without returning into Qt Test.
            // Otherwise the child would run the remaining tests and print results a second time.
            _exit(written ? 0 : 1);
        }
        // The parent gives up its writing end before it reads. If the child dies without writing,
        // the read then sees the end of the pipe instead of waiting forever.
        close(fds[1]);
        // The exact length of an id in text form: 32 hex digits, 4 hyphens and 2 braces. A shorter
        // answer fails the length check below.
        char buffer[38];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        QCOMPARE(got, ssize_t(sizeof buffer));
        const std::string childId(buffer, sizeof buffer);
        QVERIFY(version4(childId));
        // Made after the fork, so this is the parent's next id in its own sequence, the one the
        // child would have repeated.
        const std::string parentId = utils::Uuid().uuid();
        QVERIFY2(childId != parentId, "the child repeated its parent's next id");
    }

    void imageMake_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("format");
        QTest::newRow("grey") << 1 << 4 << true << int(QImage::Format_Grayscale8);
        QTest::newRow("rgb") << 3 << 4 << true << int(QImage::Format_RGB888);
        QTest::newRow("rgba") << 4 << 4 << true << int(QImage::Format_ARGB32);
        // Only 1, 3 and 4 channels have a matching QImage format. Other counts and a zero width
        // give a null image, not a substitute.
        QTest::newRow("two channels") << 2 << 4 << false << int(QImage::Format_Invalid);
        QTest::newRow("zero channels") << 0 << 4 << false << int(QImage::Format_Invalid);
        QTest::newRow("zero width") << 3 << 0 << false << int(QImage::Format_Invalid);
    }
    void imageMake()
    {
        QFETCH(int, channels);
        QFETCH(int, width);
        QFETCH(bool, valid);
        QFETCH(int, format);
        const utils::Image img
            = utils::Image::makeImage(width, 3, utils::Color::from_rgba(200, 100, 50, 128), channels);
        QCOMPARE(!img.isNull(), valid);
        if (!valid)
            return;
        QCOMPARE(img.width(), width);
        QCOMPARE(img.height(), 3);
        QCOMPARE(img.channels(), channels);
        QCOMPARE(int(img.toQImage().format()), format);
        // 254 dots per inch are 254 / 25.4 = 10 pixels per millimetre. It is the resolution an
        // image gets when none is stated, the same as getDefaultDPI().
        QCOMPARE(img.dpiX(), 254.0);
        const QColor px = img.toQImage().pixelColor(1, 1);
        if (channels == 4) {
            QCOMPARE(px.alpha(), 128);
            QCOMPARE(px.red(), 200);
        } else if (channels == 3) {
            QCOMPARE(px.red(), 200);
            QCOMPARE(px.blue(), 50);
        }
    }

    void imageEncodeDecode_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("channels");
        QTest::newRow("png grey") << ".png" << 1;
        QTest::newRow("png rgb") << ".png" << 3;
        // Upper case and without the dot: the format name is accepted in this form too.
        QTest::newRow("png rgba") << "PNG" << 4;
        QTest::newRow("bmp rgb") << ".bmp" << 3;
    }
    void imageEncodeDecode()
    {
        QFETCH(QString, ext);
        QFETCH(int, channels);
        // With a width of 7, a grey row has 7 bytes and an RGB row 21, while QImage pads rows to a
        // multiple of four. A copy that ignores the padding would shear the picture.
        QImage q(7, 5, QImage::Format_ARGB32);
        // Each channel follows a different gradient, so swapped channels or axes change the
        // picture. The largest values, 180, 200, 100 and an alpha of 160, stay within a byte.
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x)
                q.setPixel(x, y, qRgba(x * 30, y * 50, (x + y) * 10, channels == 4 ? 40 + x * 20 : 255));
        if (channels == 1)
            q = q.convertToFormat(QImage::Format_Grayscale8);
        else if (channels == 3)
            q = q.convertToFormat(QImage::Format_RGB888);
        const utils::Image src = utils::Image::fromQImage(q, 300, 150);
        QCOMPARE(src.channels(), channels);

        const std::vector<uint8_t> bytes = src.writeToMemory(ext.toStdString());
        QVERIFY(!bytes.empty());
        utils::Image fromFile;
        // Zero for both resolutions means that the file's own values are used. The second read
        // below passes 96 and 72, and those win over the file.
        QCOMPARE(fromFile.readFromMemory(bytes.data(), bytes.size(), 0, 0), 0);
        QCOMPARE(fromFile.channels(), channels);
        QCOMPARE(fromFile.width(), 7);
        QCOMPARE(fromFile.height(), 5);
        // The file stores whole pixels per metre: 300 / 0.0254 is 11811.02, kept as 11811, which
        // reads back slightly below 300. Hence the tolerance.
        QVERIFY(std::abs(fromFile.dpiX() - 300) < 0.5); // the file's resolution
        QVERIFY(std::abs(fromFile.dpiY() - 150) < 0.5);
        // Both sides are converted to one format first, because a decoder may choose another pixel
        // layout for the same colours.
        QCOMPARE(fromFile.toQImage().convertToFormat(QImage::Format_ARGB32),
                 src.toQImage().convertToFormat(QImage::Format_ARGB32));

        utils::Image given;
        QCOMPARE(given.readFromMemory(bytes.data(), bytes.size(), 96, 72), 0);
        QCOMPARE(given.dpiX(), 96.0);
        QCOMPARE(given.dpiY(), 72.0);
    }

    void imageRefusesGarbage()
    {
        utils::Image img = utils::Image::makeImage(3, 2, utils::Color::from_rgb(1, 2, 3), 3);
        const QImage before = img.toQImage();
        // Starts with the real PNG signature, so the format is recognised and the failure comes
        // from the broken content after it.
        const QByteArray junk("\x89PNG\r\n\x1a\n but not really a picture");
        QCOMPARE(img.readFromMemory(junk.constData(), size_t(junk.size()), 0, 0), int(kErrParser));
        QCOMPARE(img.readFromMemory(nullptr, 10, 0, 0), int(kErrParser));
        // Two refused reads, one from junk and one from a null pointer, must have left the earlier
        // picture in place.
        QCOMPARE(img.toQImage(), before);
        QVERIFY(img.writeToMemory(".nosuchformat").empty());
        QVERIFY(utils::Image().writeToMemory(".png").empty());
    }

    void imageResize()
    {
        utils::Image img = utils::Image::fromQImage(QImage(10, 20, QImage::Format_Grayscale8), 100, 200);
        img.resizeTo(5, 7);
        QCOMPARE(img.width(), 5);
        QCOMPARE(img.height(), 7);
        QCOMPARE(img.channels(), 1);
        // Resizing changes the number of pixels but not the stated resolution, so the picture gets
        // physically smaller.
        QCOMPARE(img.dpiX(), 100.0);
        img.resizeTo(0, 7); // refused
        QCOMPARE(img.width(), 5);
        QCOMPARE(utils::Image::getDefaultDPI(), 254.0);
    }

    // Shrinking a grey picture averages the pixels under each target pixel; growing and colour
    // pictures go through Qt.
    void imageShrinkAverages()
    {
        QImage grey(6, 4, QImage::Format_Grayscale8);
        // The top left block mixes black and white to show rounding, the flat ones show that even
        // areas stay even, and the single 200 in the corner shows whether the last row and column
        // are counted.
        const int values[4][6]
            = {{0, 255, 10, 20, 100, 100}, {255, 0, 30, 40, 100, 100}, {9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 200}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                grey.scanLine(y)[x] = uchar(values[y][x]);
        const QImage half = utils::scaledSmooth(grey, 3, 2);
        QCOMPARE(half.format(), QImage::Format_Grayscale8);
        QCOMPARE(half.size(), QSize(3, 2));
        QCOMPARE(int(half.constScanLine(0)[0]), 128); // (0 + 255 + 255 + 0) / 4, rounded
        QCOMPARE(int(half.constScanLine(0)[1]), 25);
        QCOMPARE(int(half.constScanLine(0)[2]), 100);
        // (9 + 9 + 9 + 200) / 4 = 56.75, rounded to 57. Cutting the fraction off would give 56.
        QCOMPARE(int(half.constScanLine(1)[2]), 57);
        // An uneven ratio still covers every source pixel once.
        const QImage odd = utils::scaledSmooth(grey, 4, 3);
        QCOMPARE(odd.size(), QSize(4, 3));
        // The last target pixel has to cover source columns 4 and 5 and rows 2 and 3. Rounding the
        // borders 3 * 6 / 4 = 4.5 and 2 * 4 / 3 = 2.67 down gives these.
        QCOMPARE(int(odd.constScanLine(2)[3]), 57); // (9 + 9 + 9 + 200) / 4, rounded
        QCOMPARE(utils::scaledSmooth(grey, 12, 8).size(), QSize(12, 8));
        QCOMPARE(utils::scaledSmooth(QImage(8, 8, QImage::Format_RGB32), 4, 4).size(), QSize(4, 4));
        QVERIFY(utils::scaledSmooth(grey, 0, 2).isNull());
    }

    void colorValues()
    {
        // Components outside 0 to 255 are clamped, not wrapped: 300 becomes 255, where keeping the
        // low byte would give 44. Without an alpha the colour is opaque.
        const utils::Color c = utils::Color::from_rgb(300, -1, 5);
        QCOMPARE(c.r(), 255);
        QCOMPARE(c.g(), 0);
        QCOMPARE(c.b(), 5);
        QCOMPARE(c.a(), 255);
        const utils::Color t = utils::Color::from_rgba(10, 20, 30, 40);
        QCOMPARE(t.toQColor(), QColor(10, 20, 30, 40));
        QVERIFY(utils::Color::fromQColor(t.toQColor()) == t);
    }

    void timeOfDay_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<bool>("valid");
        QTest::newRow("midday") << 12 << 34 << 56 << true;
        QTest::newRow("last second") << 23 << 59 << 59 << true;
        QTest::newRow("hour 24") << 24 << 0 << 0 << false;
        QTest::newRow("minute 60") << 1 << 60 << 0 << false;
        QTest::newRow("negative second") << 1 << 1 << -1 << false;
    }
    void timeOfDay()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(bool, valid);
        utils::TimeDate t;
        // Sets a valid time first, so that the checks at the end can see a refused call changing
        // part of it. With 1:60:00, a setter that stored the hour before checking the minute would
        // show 1 instead of 7.
        QCOMPARE(t.setTime(7, 8, 9), kErrSuccess);
        QCOMPARE(t.setTime(h, m, s), valid ? kErrSuccess : kErrOutOfRange);
        QCOMPARE(t.hour(), int64_t(valid ? h : 7));
        QCOMPARE(t.minute(), int64_t(valid ? m : 8));
        QCOMPARE(t.second(), int64_t(valid ? s : 9));
    }

    void threadSleep()
    {
        QElapsedTimer timer;
        timer.start();
        utils::Thread::sleep(30);
        QVERIFY(timer.elapsed() >= 30);
        utils::Thread::sleep(-5); // returns at once
    }

    // A part's reports land in its share of the part around it: nested, clamped to the whole,
    // and a part that ends before it begins is empty, at its begin. Once the part ends, reports
    // are the outer part's again.
    void progressParts_data()
    {
        QTest::addColumn<double>("outerBegin");
        QTest::addColumn<double>("outerEnd");
        QTest::addColumn<double>("begin");
        QTest::addColumn<double>("end");
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("told"); // thousandths of the whole; -1: nothing told
        QTest::newRow("a quarter of the whole") << 0.0 << 1.0 << 0.0 << 1.0 << quint64(1) << quint64(4) << 250;
        QTest::newRow("a quarter of the second half") << 0.5 << 1.0 << 0.0 << 1.0 << quint64(1) << quint64(4) << 625;
        // The inner part covers 0.25 to 0.75 of the outer half, which is 0.625 to 0.875 of the
        // whole. Halfway through it is 0.75, told as 750.
        QTest::newRow("half of a nested part") << 0.5 << 1.0 << 0.25 << 0.75 << quint64(1) << quint64(2) << 750;
        QTest::newRow("past the total: all of it") << 0.0 << 1.0 << 0.25 << 0.75 << quint64(5) << quint64(2) << 750;
        // The begin of -0.5 is raised to 0, so the part is 0 to 0.5 and half of it is 250. Without
        // the clamp the answer would be 0.
        QTest::newRow("begins below none") << 0.0 << 1.0 << -0.5 << 0.5 << quint64(1) << quint64(2) << 250;
        QTest::newRow("ends past all") << 0.0 << 1.0 << 0.5 << 2.0 << quint64(1) << quint64(2) << 750;
        QTest::newRow("ends before it begins") << 0.0 << 1.0 << 0.75 << 0.25 << quint64(1) << quint64(1) << 750;
        // The begin at 0.75 of the outer half is 0.5 + 0.75 * 0.5 = 0.875. The end is not allowed
        // before it, so the part has no width and every report gives 875, also the one in the next
        // row with nothing done.
        QTest::newRow("ends before it begins, nested") << 0.5 << 1.0 << 0.75 << 0.25 << quint64(1) << quint64(1) << 875;
        QTest::newRow("ends before it begins, nothing done")
            << 0.5 << 1.0 << 0.75 << 0.25 << quint64(0) << quint64(1) << 875;
        // A total of zero gives no share to compute, so the report is dropped and the sink keeps
        // its -1.
        QTest::newRow("no total tells nothing") << 0.0 << 1.0 << 0.0 << 1.0 << quint64(1) << quint64(0) << -1;
    }
    void progressParts()
    {
        QFETCH(double, outerBegin);
        QFETCH(double, outerEnd);
        QFETCH(double, begin);
        QFETCH(double, end);
        QFETCH(quint64, done);
        QFETCH(quint64, total);
        QFETCH(int, told);
        std::atomic<int> sink {-1};
        {
            // Has to be set up before the parts, and leaves after them because locals are
            // destroyed in reverse order. The inner braces end the nested part while the outer one
            // is still in force.
            const utils::ProgressScope scope(&sink);
            const utils::ProgressPart outer(outerBegin, outerEnd);
            {
                const utils::ProgressPart part(begin, end);
                utils::reportProgress(done, total);
                QCOMPARE(sink.load(), told);
            }
            // A finished report now reaches the end of the outer part. If the nested part were
            // still active, it would land at that part's end instead.
            utils::reportProgress(1, 1);
            QCOMPARE(sink.load(), int(outerEnd * 1000));
        }
        // Without the scope nothing is told.
        utils::reportProgress(0, 1);
        // The report of nothing done came after the scope had ended. Had it been told, it would
        // have replaced the 1000 left by the last report.
        QCOMPARE(sink.load(), int(outerEnd * 1000));
    }

    void version()
    {
        const auto& v = utils::Version::g_sdkBuildVersion;
        const QString text = QString::fromStdString(v.toString());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(text).hasMatch());
        QCOMPARE(text, QStringLiteral("%1.%2.%3").arg(v.majorNumber()).arg(v.minorNumber()).arg(v.patchNumber()));
        // A two-digit component is printed in full and without padding.
        QCOMPARE(utils::Version(2, 10, 3).toString(), std::string("2.10.3"));
    }

    // ---- Field lists

    void fieldListWritesInItsOrder()
    {
        QCOMPARE(QString::fromStdString(recordJson(customRecord())), QString::fromUtf8(kCustomRecordJson));
    }

    void fieldListReadsEveryForm()
    {
        FieldRecord r;
        // The third argument receives the keys the list does not name. That is why "later" ends up
        // in extra and the record can be written back to the same text.
        QCOMPARE(utils::readJsonFields(r, objectFrom(kCustomRecordJson), &r.extra), kErrSuccess);
        QCOMPARE(r.ratio, 0.1f);
        QVERIFY(r.label == L"標籤");
        QCOMPARE(r.signs[1], std::string("b"));
        QCOMPARE(r.extra.keys(), std::vector<std::string> {"later"});
        QCOMPARE(QString::fromStdString(recordJson(r)), QString::fromUtf8(kCustomRecordJson));
    }

    // A missing key keeps the value the record had; integers are taken for floating fields.
    void fieldListMissingKeysKeepValues()
    {
        FieldRecord r = customRecord();
        // The text gives length as the integer 3, which a field list takes for a double. No target
        // for unknown keys is passed, and the comparison below shows that extra keeps its old
        // content.
        QCOMPARE(utils::readJsonFields(r, objectFrom(R"({"count":4,"length":3})")), kErrSuccess);
        QCOMPARE(r.count, uint16_t(4));
        QCOMPARE(r.length, 3.0);
        FieldRecord expected = customRecord();
        expected.count = 4;
        expected.length = 3.0;
        QCOMPARE(recordJson(r), recordJson(expected));
    }

    void fieldListRefuses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<uint>("expected");
        const uint type = kErrTypeMismatch, range = kErrOutOfRange;
        QTest::newRow("bool as number") << R"({"flag":1})" << type;
        QTest::newRow("int8 above") << R"({"small":128})" << range;
        QTest::newRow("int8 below") << R"({"small":-129})" << range;
        QTest::newRow("uint16 negative") << R"({"count":-1})" << range;
        QTest::newRow("uint16 above") << R"({"count":65536})" << range;
        QTest::newRow("integer as real") << R"({"count":1.0})" << type;
        // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
        QTest::newRow("float beyond its range") << R"({"ratio":1e39})" << range;
        QTest::newRow("real as text") << R"({"length":"2"})" << type;
        QTest::newRow("text as number") << R"({"name":5})" << type;
        QTest::newRow("wide text as bool") << R"({"label":false})" << type;
        QTest::newRow("list item of another type") << R"({"list":[1,"2"]})" << type;
        QTest::newRow("list as object") << R"({"list":{}})" << type;
        // Two items for three places is a range error, not a type error, since each item by itself
        // is fine. The same code is used for too many signs.
        QTest::newRow("fixed array too short") << R"({"bytes":[1,2]})" << range;
        QTest::newRow("fixed array item out of range") << R"({"bytes":[1,2,256]})" << range;
        QTest::newRow("too many signs") << R"({"signs":["a","b","c","d","e"]})" << range;
        QTest::newRow("nested record as number") << R"({"inner":3})" << type;
        QTest::newRow("nested field of another type") << R"({"inner":{"n":true}})" << type;
        // The first item is good and the second is not. The record must keep its old list, not a
        // half-filled new one.
        QTest::newRow("bad item of a record list") << R"({"inners":[{"n":1},{"tag":0}]})" << type;
        // The first failure in list order counts; the keys read before it are not applied either.
        QTest::newRow("first of two failures") << R"({"name":2,"flag":false,"small":300})" << range;
    }
    // Reading is all or nothing. In the last row, name is written first in the text, but small
    // comes earlier in fields(), so 300 out of range decides the code; flag was read as false
    // before that, yet the record must still hold true.
    void fieldListRefuses()
    {
        QFETCH(QString, json);
        QFETCH(uint, expected);
        FieldRecord r = customRecord();
        QCOMPARE(utils::readJsonFields(r, objectFrom(json.toUtf8().constData()), &r.extra), SdkError(expected));
        QCOMPARE(recordJson(r), recordJson(customRecord()));
    }

    void fieldListNamesItsKeys()
    {
        // JsonFieldKeys is a visitor like the reader and the writer, so running fields() with it
        // lists the keys without any JSON. The record's values play no part, and a default one is
        // enough.
        std::vector<std::string> keys;
        utils::JsonFieldKeys names(keys);
        FieldRecord r;
        fields(r, names);
        const JsonObject written = objectFrom(kCustomRecordJson);
        std::vector<std::string> expected = written.keys();
        expected.pop_back(); // "later" is an unknown key
        QCOMPARE(keys, expected);
    }
};

// Builds the main function for tests without a GUI. The .moc file is included at the end because
// the Q_OBJECT class is defined in this source file, so its generated code needs the full class in
// view.
QUORIX_TEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
