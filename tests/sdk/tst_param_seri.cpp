/*
 * Checks how the Seri classes turn values into JSON and back: single array elements, lists of
 * records, whole documents on disk, and what remains after a failed read or write. The helpers
 * before the class read and write records as a caller would, and the tests feed them fixtures
 * parsed from text or written to files. A data function fills a table, and its test runs once for
 * each row. All rows share one temporary folder, emptied before each row, and the process-wide
 * ErrorHandle, whose policy is reset after each row. A common demand is that a failed read leaves
 * its target as it was.
 */
#include "param/Seri.h"
#include "utils/ErrorHandle.h"
#include "utils/Path.h"

#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

// Parses a fixture into an object in load mode. A nonzero code means the fixture itself is
// malformed, so qFatal ends the whole run instead of failing one row.
SeriObject objectFrom(const char* text)
{
    SeriObject o(utils::JsonLoad);
    if (utils::JsonObject::fromJson(text, o))
        qFatal("bad fixture %s", text);
    return o;
}

// A list record as the program's records read and write one: shortkey.cfg's key table.
struct KeyData {
    int id = 0;
    std::string key;
    bool enabled = false;
    bool operator==(const KeyData& o) const { return id == o.id && key == o.key && enabled == o.enabled; }
};

// Reads into a temporary list that replaces the target only when every element read; the first
// failing element ends the read with its code.
SdkError readKeyList(const SeriObject& doc, std::vector<KeyData>& target)
{
    SeriArray array(utils::JsonLoad);
    // Any nonzero code counts as a failure here. The target has not been touched yet, so a missing
    // list, or one of the wrong kind, leaves the caller's entries in place.
    if (SdkError err = doc.getSeriArray("m_keyDataList", array))
        return err;
    std::vector<KeyData> list;
    list.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        SeriObject item(utils::JsonLoad);
        if (SdkError err = array.getSeriObject(i, item))
            return err;
        // A new KeyData for each element, so no value of the previous element can carry over.
        KeyData k;
        // The order id, key, enabled decides which code is returned when several keys of an
        // element are bad: the first failing one wins.
        if (SdkError err = item.get("id", k.id))
            return err;
        if (SdkError err = item.get("key", k.key))
            return err;
        if (SdkError err = item.get("enabled", k.enabled))
            return err;
        list.push_back(std::move(k));
    }
    // Reached only after the last element read. An empty JSON array also gets here, so it empties
    // the target, unlike a missing one.
    target = std::move(list);
    return kErrSuccess;
}

// Stores the entries in vector order, without sorting or dropping duplicates, under the same key
// names readKeyList asks for. The two must change together, or written lists no longer read back.
SdkError writeKeyList(SeriObject& doc, const std::vector<KeyData>& list)
{
    SeriArray array(utils::JsonSave);
    array.reserve(list.size());
    for (const KeyData& k : list) {
        SeriObject item(utils::JsonSave);
        item.set("id", k.id);
        item.set("key", k.key);
        item.set("enabled", k.enabled);
        array.addSeriObject(std::move(item));
    }
    return doc.setSeriArray("m_keyDataList", std::move(array));
}

// A record reader in the program's manner: keys in a fixed order, each failure raised at once,
// the record stops when the handler answers 1.
struct Record {
    // The starting values occur in no fixture, so a test can tell a field that was never assigned
    // from one that was read.
    int a = -1;
    std::string b = "unset";
    float c = -1.0f;
};

// Fills the caller's record in place, unlike readKeyList: keys read before a stop keep their new
// values. With b of the wrong kind and a stop, a is already set while c keeps its -1.
SdkError readRecord(const SeriObject& doc, Record& r)
{
    auto handler = utils::ErrorHandle::instance();
    const auto failed = [&](SdkError err) {
        // The handler is asked only for a nonzero code, because && stops at a zero one. Only the
        // answer RespStop makes this true; with any other answer the record goes on to its next
        // key.
        return err
               && handler->raiseError(err, utils::ErrorHandle::RespStop | utils::ErrorHandle::RespContinue)
                      == utils::ErrorHandle::RespStop;
    };
    SdkError err = doc.get("a", r.a);
    if (failed(err))
        return err;
    err = doc.get("b", r.b);
    if (failed(err))
        return err;
    err = doc.get("c", r.c);
    if (failed(err))
        return err;
    // An error answered with RespContinue ends here too, so the caller gets kErrSuccess although
    // one field kept its old value.
    return kErrSuccess;
}

// What readFromFileErrors puts at the path before it reads: a file with the row's content,
// nothing, a folder, a file without read permission, or no path at all.
enum Setup { PlainFile, NoFile, Directory, Unreadable, EmptyPath };

} // namespace

// Lets QTest keep a Setup in a table column, which goes through QVariant. The macro specialises a
// Qt template, so it has to stand outside the namespace, and before the first use of the column.
Q_DECLARE_METATYPE(Setup)

class TestParamSeri : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir {quorix::test::tempRoot() + QStringLiteral("/seri-XXXXXX")};

    QString pathOf(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    // QTest calls this before each row of a table, not just before each test function.
    void init()
    {
        // Each test starts in an empty folder.
        QDir dir(m_dir.path());
        // This deletes the folder itself along with its content, so it must be made again under
        // the same path before a test writes into it.
        dir.removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Runs after each row, also after a failed one. The policy set in
    // recordReaderFollowsErrorPolicy refers to that test's local variables, so it must not stay
    // installed in the shared handler once they are gone.
    void cleanup() { utils::ErrorHandle::instance()->setPolicy({}); }

    // ---- arrays -------------------------------------------------------------------------------

    void arrayElements_data()
    {
        // The position in the eight-element list that arrayElements parses: 0 is 7, 1 is 2.5, 3 is
        // true, 6 is null and 7 is 5000000000. Changing that list means changing these rows.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("code");
        // Compared only in rows that expect success; failing rows leave it empty and check the
        // untouched target instead.
        QTest::addColumn<QString>("value");
        QTest::newRow("int") << 0 << "int" << uint(kErrSuccess) << "7";
        QTest::newRow("int from double") << 1 << "int" << uint(kErrTypeMismatch) << "";
        QTest::newRow("int from text") << 2 << "int" << uint(kErrTypeMismatch) << "";
        // 5000000000 is an integer, so the kind fits, but it exceeds the int maximum of
        // 2147483647. That gives a range error, not a mismatch; the next row reads the same
        // element as int64.
        QTest::newRow("int too big") << 7 << "int" << uint(kErrOutOfRange) << "";
        QTest::newRow("int64") << 7 << "int64" << uint(kErrSuccess) << "5000000000";
        QTest::newRow("double") << 1 << "double" << uint(kErrSuccess) << "2.5";
        // Kinds are strict in both directions: the integer 7 is not widened to a double, just as
        // 2.5 is not cut to an int.
        QTest::newRow("double from int") << 0 << "double" << uint(kErrTypeMismatch) << "";
        QTest::newRow("text") << 2 << "string" << uint(kErrSuccess) << "文";
        QTest::newRow("text from null") << 6 << "string" << uint(kErrTypeMismatch) << "";
        QTest::newRow("bool") << 3 << "bool" << uint(kErrSuccess) << "true";
        QTest::newRow("object") << 4 << "object" << uint(kErrSuccess) << R"({"k":1})";
        QTest::newRow("object from array") << 5 << "object" << uint(kErrTypeMismatch) << "";
        QTest::newRow("array") << 5 << "array" << uint(kErrSuccess) << "[1]";
        QTest::newRow("array from object") << 4 << "array" << uint(kErrTypeMismatch) << "";
        // Index 8 is the first one past eight elements. Whatever kind is asked for, the answer is
        // a range error.
        for (const char* kind : {"int", "int64", "double", "string", "bool", "object", "array"})
            QTest::newRow(qPrintable(QStringLiteral("%1 past the end").arg(kind)))
                << 8 << kind << uint(kErrOutOfRange) << "";
    }
    void arrayElements()
    {
        QFETCH(int, index);
        QFETCH(QString, kind);
        QFETCH(uint, code);
        QFETCH(QString, value);
        const SeriObject holder = objectFrom(R"({"list":[7,2.5,"文",true,{"k":1},[1],null,5000000000]})");
        SeriArray array(utils::JsonLoad);
        QCOMPARE(holder.getSeriArray("list", array), kErrSuccess);
        QCOMPARE(array.size(), size_t(8));

        const size_t i = size_t(index);
        SdkError got = 0;
        QString text;
        bool untouched = false;
        if (kind == "int") {
            // Each branch starts from a value that the fixture does not hold, so a changed target
            // shows even when the call reports a failure.
            int v = -99;
            got = array.get(i, v);
            text = QString::number(v);
            untouched = v == -99;
        } else if (kind == "int64") {
            int64_t v = -99;
            got = array.get(i, v);
            text = QString::number(static_cast<qlonglong>(v));
            untouched = v == -99;
        } else if (kind == "double") {
            double v = -99.5;
            got = array.get(i, v);
            text = QString::number(v);
            untouched = v == -99.5;
        } else if (kind == "string") {
            std::string v = "sentinel";
            got = array.get(i, v);
            text = QString::fromStdString(v);
            untouched = v == "sentinel";
        } else if (kind == "bool") {
            // A bool has no spare value to act as a marker. It starts as false because the
            // successful row expects true, so a read that assigned nothing would fail there.
            bool v = false;
            got = array.get(i, v);
            text = v ? "true" : "false";
            untouched = !v;
        } else if (kind == "object") {
            // Objects and arrays start with a marker entry and are compared as compact JSON, which
            // also reveals a target that was emptied or added to.
            SeriObject v = objectFrom(R"({"sentinel":0})");
            got = array.getSeriObject(i, v);
            text = QString::fromStdString(v.toJson(true));
            untouched = text == R"({"sentinel":0})";
        } else {
            SeriArray v(utils::JsonLoad);
            v.add("sentinel");
            got = array.getSeriArray(i, v);
            text = QString::fromStdString(utils::writeJson(utils::JsonValue(v.array()), true));
            untouched = text == R"(["sentinel"])";
        }
        // The code is checked first, since it decides which of the two checks below applies.
        QCOMPARE(got, SdkError(code));
        if (code == kErrSuccess)
            QCOMPARE(text, value);
        else
            QVERIFY2(untouched, "a failed read changed its target");
    }

    void arrayAdd()
    {
        SeriArray array(utils::JsonSave);
        QCOMPARE(array.mode(), utils::JsonSave);
        array.reserve(8);
        array.add(1);
        // 2 to the power 40 is 1099511627776, too large for 32 bits, so the expected text shows
        // that the value was not narrowed.
        array.add(int64_t(1) << 40);
        QCOMPARE(array.add(1.0), kErrSuccess);
        array.add(false);
        // A string literal converts to bool more readily than to std::string under the C++
        // overload rules, so this guards the handling of plain character pointers.
        array.add("literal"); // a text, not a bool
        array.add(std::string("text"));
        SeriObject inner(utils::JsonSave);
        inner.set("x", 1);
        array.addSeriObject(std::move(inner));
        SeriArray nested(utils::JsonSave);
        nested.add(2);
        array.addSeriArray(std::move(nested));
        // JSON has no way to write NaN, so it is refused with a code and nothing is appended: the
        // size stays at the eight elements added above.
        QCOMPARE(array.add(std::nan("")), kErrIllegalParam);
        QCOMPARE(array.size(), size_t(8));
        // The third element keeps its ".0"; written as 1 it would read back as an integer and no
        // longer as a double.
        QCOMPARE(utils::writeJson(utils::JsonValue(array.array()), true),
                 std::string(R"([1,1099511627776,1.0,false,"literal","text",{"x":1},[2]])"));
    }

    void listReplacedOnlyWhenEveryElementReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("size"); // of the list after the read
        QTest::newRow("all good") << QByteArray("{\"m_keyDataList\":[{\"id\":1,\"key\":\"F2\",\"enabled\":true},{"
                                                "\"id\":2,\"key\":\"F3\",\"enabled\":false},"
                                                "{\"id\":3,\"key\":\"Ctrl+S\",\"enabled\":true}]}")
                                  << uint(kErrSuccess) << 3;
        QTest::newRow("empty list") << QByteArray(R"({"m_keyDataList":[]})") << uint(kErrSuccess) << 0;
        // The size of 2 in this and the other failing rows is that of the list held before the
        // read, not a number of elements that were read.
        QTest::newRow("second id is text") << QByteArray(
            R"({"m_keyDataList":[{"id":1,"key":"F2","enabled":true},{"id":"2","key":"F3","enabled":false}]})")
                                           << uint(kErrTypeMismatch) << 2;
        QTest::newRow("id written as floating number")
            << QByteArray(R"({"m_keyDataList":[{"id":1.0,"key":"F2","enabled":true}]})") << uint(kErrTypeMismatch) << 2;
        // The first element reads completely and the second fails at its key, so this row would
        // catch a reader that appends straight into the target.
        QTest::newRow("last misses a key")
            << QByteArray(R"({"m_keyDataList":[{"id":1,"key":"F2","enabled":true},{"id":2,"enabled":false}]})")
            << uint(kErrNotFound) << 2;
        QTest::newRow("element not an object")
            << QByteArray(R"({"m_keyDataList":[{"id":1,"key":"F2","enabled":true},5]})") << uint(kErrTypeMismatch) << 2;
        QTest::newRow("list is an object")
            << QByteArray(R"({"m_keyDataList":{"id":1}})") << uint(kErrTypeMismatch) << 2;
        QTest::newRow("list missing") << QByteArray(R"({"other":[]})") << uint(kErrNotFound) << 2;
    }
    void listReplacedOnlyWhenEveryElementReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(uint, code);
        QFETCH(int, size);
        // Two entries whose ids and keys appear in no row, so old content cannot be mistaken for
        // newly read content.
        const std::vector<KeyData> original = {{9, "old1", true}, {8, "old2", false}};
        std::vector<KeyData> list = original;
        const QString file = pathOf("shortkey.cfg");
        QVERIFY(writeAll(file, json));
        SeriDocument doc(utils::JsonLoad);
        QCOMPARE(doc.readFromFile(utils::path(file), nullptr), kErrSuccess);
        QCOMPARE(readKeyList(doc, list), SdkError(code));
        QCOMPARE(int(list.size()), size);
        if (code != kErrSuccess)
            QVERIFY(list == original);
        else if (size == 3)
            QVERIFY(list[2] == (KeyData {3, "Ctrl+S", true}));
    }

    void listWrittenInOrderReadsBack()
    {
        // The ids 3, 1, 2 are out of order on purpose: sorting anywhere on the way would make the
        // comparison at the end fail.
        const std::vector<KeyData> list = {{3, "c", true}, {1, "a", false}, {2, "中", true}};
        SeriDocument out(utils::JsonSave, ".cfg");
        QCOMPARE(writeKeyList(out, list), kErrSuccess);
        const QString file = pathOf("shortkey.cfg");
        QCOMPARE(out.writeToFile(utils::path(file)), kErrSuccess);
        SeriDocument in(utils::JsonLoad);
        QCOMPARE(in.readFromFile(utils::path(file)), kErrSuccess);
        std::vector<KeyData> back;
        QCOMPARE(readKeyList(in, back), kErrSuccess);
        QVERIFY(back == list);
    }

    void recordReaderFollowsErrorPolicy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("laterKeyRead");
        QTest::newRow("stop") << int(utils::ErrorHandle::RespStop) << uint(kErrTypeMismatch) << false;
        QTest::newRow("continue") << int(utils::ErrorHandle::RespContinue) << uint(kErrSuccess) << true;
    }
    void recordReaderFollowsErrorPolicy()
    {
        QFETCH(int, answer);
        QFETCH(uint, code);
        QFETCH(bool, laterKeyRead);
        std::vector<std::pair<SdkError, int>> raised;
        // Notes each error with its flags and gives the row's answer, standing in for whoever
        // would decide. It captures by reference, so the answer and the list must outlive the read
        // below.
        utils::ErrorHandle::instance()->setPolicy([&](SdkError err, int flags) {
            raised.emplace_back(err, flags);
            return answer;
        });
        // Only b is wrong, a number where text is wanted. It sits between two good keys, so a
        // shows what happens before the error and c what happens after it.
        const SeriObject doc = objectFrom(R"({"a":4,"b":17,"c":0.5})");
        Record r;
        QCOMPARE(readRecord(doc, r), SdkError(code));
        QCOMPARE(r.a, 4);
        QCOMPARE(r.b, std::string("unset")); // the failing key leaves its field alone
        QCOMPARE(r.c, laterKeyRead ? 0.5f : -1.0f);
        // One entry only: the keys that read well must not reach the handler.
        QCOMPARE(raised.size(), size_t(1));
        QCOMPARE(raised[0].first, kErrTypeMismatch);
        // Both answers that readRecord offers, RespStop and RespContinue, combined into one value.
        QCOMPARE(raised[0].second, 3);
    }

    // ---- documents ------------------------------------------------------------------------------

    void documentRoundTrip()
    {
        SeriDocument out(utils::JsonSave, ".cfg");
        QCOMPARE(out.mode(), utils::JsonSave);
        QCOMPARE(out.extension(), std::string(".cfg"));
        // Set before "alpha" so that insertion order and alphabetical order differ, which the
        // position check further down relies on.
        out.set("zeta", true);
        out.set("alpha", 7);
        out.set("uchar", static_cast<unsigned char>(255));
        // Below the smallest 32-bit int, as 4294967295 in the next line is above the largest; both
        // need their wider type to survive.
        out.set("int64", int64_t(-5000000000));
        out.set("uint32", 4294967295u);
        out.set("float", 0.3f);
        out.set("double", 1000.0);
        out.set("text", std::string("文本 \"quoted\"\n"));
        out.set("wide", std::wstring(L"宽"));
        SeriObject child(utils::JsonSave);
        child.set("inner", 1.5);
        QCOMPARE(out.setSeriObject("child", std::move(child)), kErrSuccess);
        SeriArray list(utils::JsonSave);
        list.add(1);
        list.add(2.0);
        list.add("three");
        QCOMPARE(out.setSeriArray("list", std::move(list)), kErrSuccess);

        const QString file = pathOf("uiparam.cfg");
        QCOMPARE(out.writeToFile(utils::path(file)), kErrSuccess);
        // The raw bytes are inspected before any parsing, since a reader could hide a change in
        // layout or key order.
        const QByteArray text = readBytes(file);
        QVERIFY(text.endsWith("}\n"));
        QVERIFY(text.contains("\"double\": 1000.0"));
        QVERIFY(text.indexOf("\"zeta\"") < text.indexOf("\"alpha\"")); // written in insertion order

        SeriDocument in(utils::JsonLoad);
        QCOMPARE(in.readFromFile(utils::path(file), nullptr), kErrSuccess);
        // The casts select JsonObject's comparison, under which a loaded document and a saved one
        // with the same content are equal.
        QVERIFY(static_cast<const utils::JsonObject&>(in) == static_cast<const utils::JsonObject&>(out));
        QCOMPARE(in.keys(), out.keys());
        bool b = false;
        int i = 0;
        unsigned char c = 0;
        float f = 0;
        double d = 0;
        std::string s;
        std::wstring w;
        QCOMPARE(in.get("zeta", b), kErrSuccess);
        QVERIFY(b);
        QCOMPARE(in.get("alpha", i), kErrSuccess);
        QCOMPARE(i, 7);
        QCOMPARE(in.get("uchar", c), kErrSuccess);
        QCOMPARE(int(c), 255);
        QCOMPARE(in.get("float", f), kErrSuccess);
        QCOMPARE(f, 0.3f);
        QCOMPARE(in.get("double", d), kErrSuccess);
        QCOMPARE(d, 1000.0);
        QCOMPARE(in.get("double", i), kErrTypeMismatch); // still a floating number after the file
        QCOMPARE(in.get("text", s), kErrSuccess);
        QCOMPARE(s, std::string("文本 \"quoted\"\n"));
        QCOMPARE(in.get("wide", w), kErrSuccess);
        QVERIFY(w == L"宽");
        SeriObject childBack(utils::JsonLoad);
        QCOMPARE(in.getSeriObject("child", childBack), kErrSuccess);
        // The child was built in save mode, but the object it is read into keeps the load mode it
        // was made with.
        QCOMPARE(childBack.mode(), utils::JsonLoad);
        QCOMPARE(childBack.get("inner", d), kErrSuccess);
        QCOMPARE(d, 1.5);
        SeriArray listBack(utils::JsonLoad);
        QCOMPARE(in.getSeriArray("list", listBack), kErrSuccess);
        QCOMPARE(listBack.size(), size_t(3));
        QCOMPARE(listBack.get(1, d), kErrSuccess);
        // Element 1 was added as 2.0, so it is still no int after the file, the same rule as for
        // "double" above.
        QCOMPARE(listBack.get(1, i), kErrTypeMismatch);
    }

    void writeOptions_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("default") << false << 2 << QByteArray("{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}\n");
        // Compact output ignores the indent of 2 and drops all spaces and inner line breaks, yet
        // it keeps the newline at the end of the file.
        QTest::newRow("compact") << true << 2 << QByteArray("{\"a\":1,\"b\":[true]}\n");
        // The indent counts per level: the array's element is two levels deep and gets 2 x 4 = 8
        // spaces.
        QTest::newRow("indent 4") << false << 4
                                  << QByteArray("{\n    \"a\": 1,\n    \"b\": [\n        true\n    ]\n}\n");
    }
    void writeOptions()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        QFETCH(QByteArray, expected);
        SeriDocument doc(utils::JsonSave);
        doc.set("a", 1);
        SeriArray b(utils::JsonSave);
        b.add(true);
        doc.setSeriArray("b", std::move(b));
        SeriOption option;
        option.compact = compact;
        option.indent = indent;
        const QString file = pathOf("layout.json");
        QCOMPARE(doc.writeToFile(utils::path(file), option), kErrSuccess);
        QCOMPARE(readBytes(file), expected);
    }

    void readFromFileErrors_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint>("code");
        QTest::newRow("missing file") << NoFile << QByteArray() << uint(kErrFileNotExist);
        QTest::newRow("empty path") << EmptyPath << QByteArray() << uint(kErrIllegalPath);
        // The path exists, so this is a read error, not a missing file.
        QTest::newRow("a directory") << Directory << QByteArray() << uint(kErrRead);
        QTest::newRow("unreadable") << Unreadable << QByteArray("{}") << uint(kErrRead);
        // No bytes at all are not an empty object: there is no JSON value to parse.
        QTest::newRow("empty file") << PlainFile << QByteArray() << uint(kErrParser);
        QTest::newRow("truncated") << PlainFile << QByteArray("{\"a\": [1, 2") << uint(kErrParser);
        QTest::newRow("cut inside a text") << PlainFile << QByteArray("{\"a\": \"abc") << uint(kErrParser);
        QTest::newRow("not JSON") << PlainFile << QByteArray("[UI]\nOEM=QORV\n") << uint(kErrParser);
        QTest::newRow("trailing garbage") << PlainFile << QByteArray("{\"a\":1} }") << uint(kErrParser);
        // The byte E9 opens a three-byte sequence in UTF-8, but a quote follows it, so the text is
        // invalid although its JSON structure is complete.
        QTest::newRow("not UTF-8") << PlainFile << QByteArray("{\"a\":\"caf\xE9\"}") << uint(kErrParser);
        // This row and the two after it are valid JSON, so parsing succeeds; they fail because a
        // document must have an object at its top level.
        QTest::newRow("top level array") << PlainFile << QByteArray("[1,2]") << uint(kErrTypeMismatch);
        QTest::newRow("top level text") << PlainFile << QByteArray("\"x\"") << uint(kErrTypeMismatch);
        QTest::newRow("top level null") << PlainFile << QByteArray("null") << uint(kErrTypeMismatch);
    }
    void readFromFileErrors()
    {
        QFETCH(Setup, setup);
        QFETCH(QByteArray, content);
        QFETCH(uint, code);
        QString file = pathOf("param.cfg");
        switch (setup) {
        case PlainFile:
            QVERIFY(writeAll(file, content));
            break;
        // Nothing to prepare, because init has just emptied the folder.
        case NoFile:
            break;
        case Directory:
            QVERIFY(QDir().mkpath(file));
            break;
        case Unreadable:
            // Permission bits do not stop root, so the read would succeed and the row would fail
            // for no reason in the code under test.
            if (geteuid() == 0)
                QSKIP("root reads any file");
            QVERIFY(writeAll(file, content));
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            break;
        case EmptyPath:
            file.clear();
            break;
        }

        // Two documents take the same failing read: an empty one must stay empty, and one with
        // content must keep it, even when the parser had already accepted part of the file.
        SeriDocument fresh(utils::JsonLoad);
        QCOMPARE(fresh.readFromFile(utils::path(file), nullptr), SdkError(code));
        QVERIFY(fresh.empty());

        SeriDocument holding(utils::JsonLoad);
        holding.set("keep", 1);
        QCOMPARE(holding.readFromFile(utils::path(file), nullptr), SdkError(code));
        QCOMPARE(holding.toJson(true), std::string(R"({"keep":1})"));
    }

    void readReplacesWholeContent()
    {
        const QString file = pathOf("user.cfg");
        QVERIFY(writeAll(file, R"({"new":2})"));
        SeriDocument doc(utils::JsonLoad);
        // A key the file lacks: it has to vanish, since a read replaces the content and does not
        // merge into it.
        doc.set("old", 1);
        QCOMPARE(doc.readFromFile(utils::path(file)), kErrSuccess);
        QCOMPARE(doc.toJson(true), std::string(R"({"new":2})"));
    }

    void writeCreatesMissingFolderAndReplacesWholly()
    {
        const QString file = pathOf("sub/dir/user.cfg");
        SeriDocument doc(utils::JsonSave, ".cfg");
        doc.set("v", 1);
        QCOMPARE(doc.writeToFile(utils::path(file)), kErrSuccess);
        // Makes the old file 100002 bytes long, while the new text has 13. Writing over the start
        // without cutting the rest off would leave blanks behind and fail the comparison.
        QVERIFY(writeAll(file, QByteArray(100000, ' ') + "{}"));
        QCOMPARE(doc.writeToFile(utils::path(file)), kErrSuccess);
        QCOMPARE(readBytes(file), QByteArray("{\n  \"v\": 1\n}\n"));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(pathOf("sub/dir")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList {QStringLiteral("user.cfg")});
    }

    void writeFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("parent is a file") << "parent is a file";
        QTest::newRow("target is a folder") << "target is a folder";
        QTest::newRow("disk full in the middle") << "size limit";
        QTest::newRow("read-only folder") << "read-only folder";
    }
    void writeFailureKeepsOldFile()
    {
        QFETCH(QString, how);
        SeriDocument doc(utils::JsonSave, ".cfg");
        // At 1048576 characters it is also 16 times the 64 KiB limit set below, so that write is
        // sure to hit the limit.
        doc.set("big", std::string(1 << 20, 'z')); // larger than any write buffer
        const QByteArray old("{\"old\": true}\n");
        QString target;
        QString witness; // a file that must still hold `old` afterwards

        if (how == "parent is a file") {
            witness = pathOf("afile");
            QVERIFY(writeAll(witness, old));
            // The path leads through a regular file, so the missing folder cannot be created
            // either.
            target = witness + "/param.cfg";
            QCOMPARE(doc.writeToFile(utils::path(target)), kErrWrite);
        } else if (how == "target is a folder") {
            target = pathOf("folder.cfg");
            QVERIFY(QDir().mkpath(target));
            // A file inside the folder shows whether the failed write removed or emptied the
            // folder.
            witness = target + "/inside";
            QVERIFY(writeAll(witness, old));
            QCOMPARE(doc.writeToFile(utils::path(target)), kErrWrite);
            QVERIFY(QFileInfo(target).isDir());
        } else if (how == "size limit") {
            // The file system refuses more than 64 KiB: the write breaks off part way.
            target = witness = pathOf("param.cfg");
            QVERIFY(writeAll(witness, old));
            rlimit saved {};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            rlimit limited = saved;
            // Only the soft limit is lowered. A process may raise that again up to its hard limit
            // without privileges, which the restoring call needs.
            limited.rlim_cur = 64 * 1024;
            // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it
            // lets the write call fail with an error instead, so it must be set before the limit
            // takes effect.
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
            // The code is kept and checked only after the limit and the signal handler are
            // restored: a failing QCOMPARE returns at once and would leave the limit on for all
            // later tests.
            const SdkError err = doc.writeToFile(utils::path(target));
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
            QCOMPARE(err, kErrWrite);
            QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList {QStringLiteral("param.cfg")}); // no half-written file left over
        } else {
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders");
            const QString folder = pathOf("ro");
            QVERIFY(QDir().mkpath(folder));
            target = witness = folder + "/param.cfg";
            QVERIFY(writeAll(witness, old));
            // Without write permission on the folder no entry can be created, renamed or removed
            // in it. The file param.cfg itself stays writable, so the expected kErrWrite also
            // shows that it is not overwritten in place.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const SdkError err = doc.writeToFile(utils::path(target));
            // Restored before the check for the same reason as the size limit above: otherwise a
            // failure would leave a folder that init cannot clear.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QCOMPARE(err, kErrWrite);
        }
        // Shared by all branches: whatever made the write fail, the old bytes must be intact.
        QCOMPARE(readBytes(witness), old);
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file, and
// its generated code needs the full class definition.
QUORIX_TEST_GUILESS_MAIN(TestParamSeri)
#include "tst_param_seri.moc"
