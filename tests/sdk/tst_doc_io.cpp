// Large documents are read and written a shape record at a time, a group's members too: the
// streamed reader and writer give exactly what the whole-tree ones give (old files open, new files
// are the old writer's bytes), opening and saving never hold the document or a large group a
// second time as a tree, and a hatch's unused layers stay out of the file yet read back the same.

#include "CountedHeap.h"
#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/Json.h"
#include "utils/JsonStream.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

using quorix::test::readAll;
using quorix::test::sourceFixture;
using quorix::test::tempFile;
using quorix::test::writeAll;

namespace {

JsonObject objectFrom(const QByteArray& text)
{
    JsonObject o;
    const SdkError err = JsonObject::fromJson(text.toStdString(), o);
    if (err != kErrSuccess)
        qWarning("not a JSON object: %s", text.constData());
    return o;
}

// Keeps what the streamed reader hands over; fails at `failAt` when set.
struct Collector : utils::JsonItemReader {
    std::vector<JsonValue> items;
    std::vector<size_t> indexes;
    int arrays = 0;
    long failAt = -1;

    void begin() override
    {
        ++arrays;
        items.clear();
        indexes.clear();
    }
    SdkError item(size_t index, JsonValue& v) override
    {
        if (long(index) == failAt)
            return kErrIllegalShape;
        indexes.push_back(index);
        items.push_back(std::move(v));
        return kErrSuccess;
    }
};

// `count` rectangles with user data, every third one hatched.
ShapeList rectangleShapes(int count)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<RectangleEntity>("r" + std::to_string(i));
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % 100) * 5.0, (i / 100) * 5.0);
        r->getUserData().set("Power", 60);
        r->getUserData().set("Speed", 2000.0);
        if (i % 3 == 0)
            r->changeFillParam(hatch);
        shapes.push_back(r);
    }
    return shapes;
}

// A document of rectangleShapes(count).
std::shared_ptr<ZurDoc> rectangles(int count)
{
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(rectangleShapes(count));
    return doc;
}

// The "layers" list of the first shape record of a saved document.
JsonArray savedLayers(const QString& path)
{
    const JsonObject top = objectFrom(readAll(path));
    const JsonObject& shape = top.value("shapes")->toArray().at(0).toObject();
    return shape.value("fill")->toObject().value("layers")->toArray();
}

// Joins the pieces of a string member's text.
struct TextPieces : utils::JsonTextReader {
    std::string text;
    int pieces = 0;
    bool piece(const char* data, size_t size) override
    {
        text.append(data, size);
        ++pieces;
        return true;
    }
};

// Rebuilds the tree of what the streamed reader hands over: a "kids" array is streamed into a
// reader of its own when the item's members before it hold "stream": true, and put back in place
// when the item is handed over; so is a "text" string, its pieces joined.
struct Rebuilder : utils::JsonItemReader {
    JsonArray items;
    std::unique_ptr<Rebuilder> kids;
    std::unique_ptr<TextPieces> pieces;
    int* streamed = nullptr; // arrays and texts streamed below the top, by every level

    void begin() override { items = JsonArray(); }
    JsonItemReader* nested(const std::string& key, const JsonObject& before) override
    {
        const JsonValue* s = before.value("stream");
        if (key != "kids" || !s || s->type() != JsonValue::Bool || !s->toBool())
            return nullptr;
        if (!kids) {
            kids = std::make_unique<Rebuilder>();
            kids->streamed = streamed;
        }
        ++*streamed;
        return kids.get();
    }
    const char* textKey() const override { return "text"; }
    utils::JsonTextReader* text(const std::string& key, const JsonObject& before) override
    {
        const JsonValue* s = before.value("stream");
        if (key != "text" || !s || s->type() != JsonValue::Bool || !s->toBool())
            return nullptr;
        ++*streamed;
        pieces = std::make_unique<TextPieces>();
        return pieces.get();
    }
    SdkError item(size_t, JsonValue& v) override
    {
        if (pieces) {
            JsonObject* o = v.objectPtr();
            if (!o || o->value("text")->toString() != std::string())
                return kErrIllegalShape; // the string must be left empty in its place
            o->setValue("text", JsonValue(std::move(pieces->text)));
            pieces.reset();
        }
        if (kids) {
            JsonObject* o = v.objectPtr();
            if (!o || o->value("kids")->toArray().size() != 0)
                return kErrIllegalShape; // the streamed array must be left empty in its place
            o->setValue("kids", JsonValue(std::move(kids->items)));
            kids.reset();
        }
        items.append(std::move(v));
        return kErrSuccess;
    }
};

// A random document of the nested reader's kind: items with "stream", "kids", "text" and other
// members, numbers of every form, strings escaped and not (UTF-8, surrogate pairs), long runs of
// space that reach across pages.
std::string randomNumber(QRandomGenerator& random)
{
    static const char* const forms[] = {"0",
                                        "-0",
                                        "7",
                                        "-12",
                                        "123456789012345678",
                                        "0.5",
                                        "-3.25e-7",
                                        "1E+300",
                                        "6.02214076e23",
                                        "1e-400",
                                        "0.000000000000000000000001"};
    if (random.bounded(3) == 0)
        return forms[random.bounded(int(std::size(forms)))];
    std::string digits = std::to_string(random.bounded(1000000));
    for (int i = random.bounded(40); i > 0; --i)
        digits += char('0' + random.bounded(10));
    return (random.bounded(2) ? "-" : "") + digits + "." + std::to_string(random.bounded(100000));
}

std::string randomString(QRandomGenerator& random)
{
    static const char* const pieces[] = {"a",        "plain text ",  "\\n",
                                         "\\\"",     "\\u0041",      "\\ud83d\\ude00",
                                         "\xc3\xa9", "\xe6\x96\x87", "\xf0\x9f\x98\x80",
                                         "\\/",      "QUJD"};
    std::string out = "\"";
    for (int i = random.bounded(random.bounded(8) == 0 ? 3000 : 12); i > 0; --i)
        out += pieces[random.bounded(int(std::size(pieces)))];
    return out + "\"";
}

std::string randomSpace(QRandomGenerator& random)
{
    return std::string(size_t(random.bounded(20) == 0 ? random.bounded(9000) : random.bounded(3)),
                       " \n\t"[random.bounded(3)]);
}

std::string randomValue(QRandomGenerator& random, int depth)
{
    const int kind = depth > 3 ? random.bounded(4) : random.bounded(7);
    switch (kind) {
    case 0:
        return randomNumber(random);
    case 1:
        return randomString(random);
    case 2:
        return random.bounded(2) ? "true" : "null";
    case 3:
        return "false";
    case 4: {
        std::string out = "[";
        for (int i = random.bounded(6); i > 0; --i)
            out += randomSpace(random) + randomValue(random, depth + 1) + (i > 1 ? "," : "");
        return out + randomSpace(random) + "]";
    }
    default: {
        std::string out = "{";
        const char* const keys[] = {"stream", "kids", "text", "x", "n"};
        for (int i = random.bounded(7); i > 0; --i) {
            const char* key = keys[random.bounded(5)];
            std::string value = std::string(key) == "stream" ? (random.bounded(4) ? "true" : "false")
                                : std::string(key) == "text" && random.bounded(2) ? randomString(random)
                                                                                  : randomValue(random, depth + 1);
            out += randomSpace(random) + "\"" + key + "\"" + randomSpace(random) + ":" + randomSpace(random) + value
                   + (i > 1 ? "," : "");
        }
        return out + randomSpace(random) + "}";
    }
    }
}

// What reading `text` gives: the code, the object and the items put back in their places.
struct ReadBack {
    SdkError err = kErrFailed;
    std::string top, items;
    int streamed = 0;
    bool operator==(const ReadBack& o) const
    {
        return err == o.err && top == o.top && items == o.items && streamed == o.streamed;
    }
};

// `text` read whole, or from a source that hands it in pieces of 1 to `largest` bytes.
ReadBack readBack(const std::string& text, QRandomGenerator* random, int largest)
{
    ReadBack out;
    Rebuilder got;
    got.streamed = &out.streamed;
    JsonObject top;
    if (!random) {
        out.err = utils::parseJsonStreaming(text.data(), text.size(), "shapes", got, top);
    } else {
        size_t at = 0;
        const auto read = [&](char* into, size_t max) {
            const size_t n = std::min({max, text.size() - at, size_t(1 + random->bounded(largest))});
            std::memcpy(into, text.data() + at, n);
            at += n;
            return n;
        };
        out.err = utils::parseJsonStreaming(read, text.size(), "shapes", got, top);
    }
    out.top = top.toJson(true);
    out.items = utils::writeJson(JsonValue(std::move(got.items)), true);
    return out;
}

// A record of the nested writer test: "i", "kids" (i % 4 records a level, two levels down), "after".
JsonObject kidsRecord(size_t i, int depth, bool withKids)
{
    JsonObject o;
    o.set("i", int(i));
    o.set("name", "项 " + std::to_string(depth));
    JsonArray kids;
    if (withKids)
        for (size_t k = 0; depth < 2 && k < i % 4; ++k)
            kids.append(JsonValue(kidsRecord(k + i, depth + 1, true)));
    o.setValue("kids", JsonValue(std::move(kids)));
    o.setValue("after", depth == 0 ? JsonValue(JsonArray()) : JsonValue(0.5 * double(i)));
    return o;
}

// Writes kidsRecord(i, depth) through `out`, the kids one at a time (every third record whole).
bool writeKids(size_t i, int depth, utils::JsonRecordWriter& out)
{
    if (i % 3 == 2)
        return out.record(kidsRecord(i, depth, true));
    const size_t count = depth < 2 ? i % 4 : 0;
    return out.record(kidsRecord(i, depth, false), "kids", count,
                      [i, depth](size_t k, utils::JsonRecordWriter& kid) { return writeKids(k + i, depth + 1, kid); });
}

// The records the whole-tree writer makes of `shapes`: what a save wrote before a group's members
// were written one at a time.
JsonArray treeRecords(const std::vector<ShapePtr>& shapes)
{
    JsonArray records;
    for (const ShapePtr& s : shapes) {
        JsonObject o;
        if (!s) {
            records.append(JsonValue()); // a record the reader refused
            continue;
        }
        s->save(o);
        records.append(JsonValue(std::move(o)));
    }
    return records;
}

// The shapes the whole-tree reader makes of a document file: the text parsed as one tree, each
// record made with its members from that tree.
std::vector<ShapePtr> treeRead(const QByteArray& bytes)
{
    std::vector<ShapePtr> shapes;
    const JsonObject top = objectFrom(bytes);
    for (const JsonValue& v : top.value("shapes")->toArray().items()) {
        SdkError err = kErrSuccess;
        shapes.push_back(ShapeMgr::createFromJson(v.toObject(), err, true)); // null when refused
    }
    return shapes;
}

QByteArray recordsText(const std::vector<ShapePtr>& shapes)
{
    return QByteArray::fromStdString(utils::writeJson(JsonValue(treeRecords(shapes)), false));
}

// What the document writer wrote before: the saved file's own keys, with its shapes written as one tree.
QByteArray treeText(const QByteArray& saved, const std::vector<ShapePtr>& shapes, bool compact, int indent)
{
    JsonObject top = objectFrom(saved);
    top.setValue("shapes", JsonValue(treeRecords(shapes)));
    return QByteArray::fromStdString(top.toJson(compact, indent) + "\n");
}

// rectangleShapes(count) in a document, as they are or in groups: "one group" of them all,
// "groups in a group" of 30 groups (so that members of members are streamed too).
std::shared_ptr<ZurDoc> grouped(int count, const QString& layout)
{
    if (layout == QLatin1String("shapes"))
        return rectangles(count);
    const ShapeList all = rectangleShapes(count);
    auto top = std::make_shared<GroupEntity>("top");
    if (layout == QLatin1String("one group")) {
        top->changeSubShapeList(all);
    } else {
        ShapeList groups;
        const size_t per = (all.size() + 29) / 30;
        for (size_t b = 0; b < all.size(); b += per) {
            auto g = std::make_shared<GroupEntity>("g" + std::to_string(b));
            g->changeSubShapeList(ShapeList(all.begin() + long(b), all.begin() + long(std::min(all.size(), b + per))));
            groups.push_back(g);
        }
        top->changeSubShapeList(groups);
    }
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape({top});
    return doc;
}
// The rows of a table of written text layouts: "compact" and "indent" as SeriOption takes them.
void addTextLayouts()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("indent");
    QTest::newRow("indented") << false << 2;
    QTest::newRow("indented by 4") << false << 4;
    QTest::newRow("compact") << true << 2;
}

} // namespace

class TestDocIo : public QObject {
    Q_OBJECT

private slots:
    // The streamed reader gives the items in order and everything else as the tree reader does,
    // with an empty list in the streamed key's place.
    void streamedReadMatchesTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("items"); // what the reader is handed, as one JSON array
        QTest::addColumn<int>("arrays");
        QTest::newRow("items among other keys")
            << QByteArray(R"({"a":1,"shapes":[{"x":1},[2],"three",null],"z":{"shapes":[9]}})")
            << QByteArray(R"([{"x":1},[2],"three",null])") << 1;
        QTest::newRow("empty list") << QByteArray(R"({"shapes":[],"b":true})") << QByteArray("[]") << 1;
        QTest::newRow("no such key") << QByteArray(R"({"b":[1,2]})") << QByteArray("[]") << 0;
        QTest::newRow("key of another type") << QByteArray(R"({"shapes":{"k":[1]}})") << QByteArray("[]") << 0;
        QTest::newRow("repeated: the last list counts")
            << QByteArray(R"({"shapes":[1,2,3],"m":0,"shapes":[4]})") << QByteArray("[4]") << 2;
        QTest::newRow("repeated: a list after another type")
            << QByteArray(R"({"shapes":7,"shapes":[5,6]})") << QByteArray("[5,6]") << 1;
        QTest::newRow("nested key is not streamed") << QByteArray(R"({"in":{"shapes":[1]}})") << QByteArray("[]") << 0;
        QTest::newRow("byte-order mark and spaces")
            << QByteArray("\xEF\xBB\xBF {\n \"shapes\" : [ 1 , {\"k\" : \"\xE4\xB8\xAD\"} ] }\n")
            << QByteArray(R"([1,{"k":"中"}])") << 1;
    }
    void streamedReadMatchesTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, items);
        QFETCH(int, arrays);
        JsonObject whole = objectFrom(text);
        Collector got;
        JsonObject top;
        QCOMPARE(utils::parseJsonStreaming(text.constData(), size_t(text.size()), "shapes", got, top), kErrSuccess);
        QCOMPARE(got.arrays, arrays);
        JsonArray handed;
        for (size_t i = 0; i < got.items.size(); ++i) {
            QCOMPARE(got.indexes[i], i);
            handed.append(got.items[i]);
        }
        QCOMPARE(QByteArray::fromStdString(utils::writeJson(JsonValue(handed), true)), items);
        // The rest is the tree reader's object, the streamed list left empty in its place.
        if (const JsonValue* v = whole.value("shapes"))
            if (v->type() == JsonValue::Array)
                whole.setValue("shapes", JsonArray());
        QCOMPARE(QByteArray::fromStdString(top.toJson(true)), QByteArray::fromStdString(whole.toJson(true)));
    }

    // Malformed text is refused as the tree reader refuses it, even after an item failed; a
    // failed item stops the handing over but the other members are still there to check.
    void streamedReadFailures_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long>("failAt");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("handed");
        QTest::newRow("item refused") << QByteArray(R"({"shapes":[1,2,3,4],"format":"x"})") << 1L
                                      << uint(kErrIllegalShape) << 1;
        QTest::newRow("item refused, text cut later")
            << QByteArray(R"({"shapes":[1,2,3,4],"format":)") << 1L << uint(kErrParser) << 1;
        QTest::newRow("cut inside the list") << QByteArray(R"({"shapes":[1,2,)") << -1L << uint(kErrParser) << 2;
        QTest::newRow("garbage after the object") << QByteArray(R"({"shapes":[1]} x)") << -1L << uint(kErrParser) << 1;
        QTest::newRow("top level a list") << QByteArray(R"([{"shapes":[1]}])") << -1L << uint(kErrTypeMismatch) << 0;
        QTest::newRow("a later list replaces a refused one")
            << QByteArray(R"({"shapes":[1,2],"shapes":[7,8,9]})") << 1L << uint(kErrIllegalShape) << 1;
    }
    void streamedReadFailures()
    {
        QFETCH(QByteArray, text);
        QFETCH(long, failAt);
        QFETCH(uint, code);
        QFETCH(int, handed);
        Collector got;
        got.failAt = failAt;
        JsonObject top = objectFrom(R"({"kept":true})");
        QCOMPARE(uint(utils::parseJsonStreaming(text.constData(), size_t(text.size()), "shapes", got, top)), code);
        QCOMPARE(int(got.items.size()), handed);
        if (code == kErrIllegalShape)
            QVERIFY(top.contains("format") || top.contains("shapes")); // read on to the end
        else
            QCOMPARE(QByteArray::fromStdString(top.toJson(true)), QByteArray(R"({"kept":true})"));
    }

    // The streamed writer gives the tree writer's text byte for byte, in pieces.
    void streamedWriteMatchesTree_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chunk");
        QTest::newRow("indented, many small pieces") << false << 2 << 40 << 64;
        QTest::newRow("indented by 4, one piece") << false << 4 << 40 << (1 << 20);
        QTest::newRow("compact") << true << 2 << 40 << 100;
        QTest::newRow("no items") << false << 2 << 0 << 64;
        QTest::newRow("one item, no indent") << false << 0 << 1 << 1;
    }
    void streamedWriteMatchesTree()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        QFETCH(int, count);
        QFETCH(int, chunk);
        const auto makeItem = [](size_t i, JsonObject& o) {
            o.set("i", int(i));
            o.set("x", 0.1 * double(i));
            o.set("name", "项 " + std::to_string(i));
            JsonArray inner;
            for (size_t k = 0; k < i % 3; ++k)
                inner.append(JsonValue(int(k)));
            o.set("inner", inner);
            o.set("empty", JsonObject());
        };
        JsonObject top = objectFrom(R"({"format":"f","shapes":"place","after":[1,{"a":[]}]})");
        JsonObject whole = top;
        JsonArray items;
        for (int i = 0; i < count; ++i) {
            JsonObject o;
            makeItem(size_t(i), o);
            items.append(JsonValue(std::move(o)));
        }
        whole.setValue("shapes", JsonValue(std::move(items)));

        std::string text;
        int pieces = 0;
        const auto sink = [&](const char* data, size_t size) {
            ++pieces;
            text.append(data, size);
            return true;
        };
        QVERIFY(
            utils::writeJsonStreaming(top, compact, indent, "shapes", size_t(count), makeItem, sink, size_t(chunk)));
        QCOMPARE(QByteArray::fromStdString(text), QByteArray::fromStdString(whole.toJson(compact, indent)));
        if (count > 1 && chunk < int(text.size()) / 4)
            QVERIFY2(pieces > 2, qPrintable(QString::number(pieces)));

        // A sink that fails stops the writing at once.
        int calls = 0;
        const auto failing = [&](const char*, size_t) {
            ++calls;
            return false;
        };
        QVERIFY(!utils::writeJsonStreaming(top, compact, indent, "shapes", size_t(count), makeItem, failing,
                                           size_t(chunk)));
        QCOMPARE(calls, 1);
    }

    // Items that write arrays of their own an item at a time (and so on down) give the tree
    // writer's text byte for byte, in pieces, mixed with items written whole.
    void streamedNestedWriteMatchesTree_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("chunk");
        QTest::newRow("indented, many small pieces") << false << 2 << 64;
        QTest::newRow("indented by 3, one piece") << false << 3 << (1 << 20);
        QTest::newRow("compact, a byte a piece") << true << 2 << 1;
    }
    void streamedNestedWriteMatchesTree()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        QFETCH(int, chunk);
        const size_t count = 30;
        JsonObject top = objectFrom(R"({"format":"f","shapes":"place","after":{"a":[]}})");
        JsonObject whole = top;
        JsonArray items;
        for (size_t i = 0; i < count; ++i)
            items.append(JsonValue(kidsRecord(i, 0, true)));
        whole.setValue("shapes", JsonValue(std::move(items)));

        std::string text;
        const auto sink = [&](const char* data, size_t size) {
            text.append(data, size);
            return true;
        };
        QVERIFY(utils::writeJsonStreaming(
            top, compact, indent, "shapes", count,
            [](size_t i, utils::JsonRecordWriter& out) { return writeKids(i, 0, out); }, sink, size_t(chunk)));
        QCOMPARE(QByteArray::fromStdString(text), QByteArray::fromStdString(whole.toJson(compact, indent)));

        // A number JSON has no text for, deep in a streamed member, stops the writing.
        const auto bad = [](size_t i, utils::JsonRecordWriter& out) {
            JsonObject o;
            o.setValue("kids", JsonArray());
            return out.record(o, "kids", 2, [i](size_t k, utils::JsonRecordWriter& kid) {
                JsonObject m;
                m.setValue("x", JsonValue(i == 3 && k == 1 ? std::nan("") : 1.0));
                return kid.record(m);
            });
        };
        QVERIFY(!utils::writeJsonStreaming(top, compact, indent, "shapes", count, bad, sink, size_t(chunk)));
    }

    // Arrays inside streamed items go to the readers the items' readers give for them, only
    // those of the items themselves (not of values deeper in an item) and only when asked; put
    // back, they make the tree reader's object.
    void streamedNestedReadMatchesTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("streamed");
        QTest::newRow("members and members of members") << QByteArray(
            R"({"shapes":[{"stream":true,"kids":[{"stream":true,"kids":[1,2],"x":{"stream":true,)"
            R"("kids":[3]}},{"kids":[4]}],"z":0},{"kids":[5],"stream":true},[{"stream":true,"kids":[6]}],)"
            R"({"stream":true,"kids":"no"}],"after":1})")
                                                        << 2;
        QTest::newRow("repeated key: the last list counts")
            << QByteArray(R"({"shapes":[{"stream":true,"kids":[1,2],"kids":[3]}]})") << 2;
        QTest::newRow("empty lists") << QByteArray(R"({"shapes":[{"stream":true,"kids":[]},{}]})") << 1;
        QTest::newRow("nothing asked") << QByteArray(R"({"shapes":[{"kids":[[1],{"kids":[]}]}]})") << 0;
        QTest::newRow("texts, escaped and not")
            << QByteArray(R"({"shapes":[{"stream":true,"text":"ab\/c\u0041\ud83d\ude00\n\u0022é文"},{"text":"kept"},)"
                          R"({"stream":true,"x":{"stream":true,"text":"deeper, kept"},"text":""}]})")
            << 2;
        QTest::newRow("texts of members, repeated key")
            << QByteArray(R"({"shapes":[{"stream":true,"kids":[{"stream":true,"text":"q","text":"r\t"}]}]})") << 3;
        QTest::newRow("a text that is not a string")
            << QByteArray(R"({"shapes":[{"stream":true,"text":["not",{"stream":true,"text":"x"}]}]})") << 0;
    }
    void streamedNestedReadMatchesTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, streamed);
        int count = 0;
        Rebuilder got;
        got.streamed = &count;
        JsonObject top;
        QCOMPARE(utils::parseJsonStreaming(text.constData(), size_t(text.size()), "shapes", got, top), kErrSuccess);
        QCOMPARE(count, streamed);
        top.setValue("shapes", JsonValue(std::move(got.items)));
        QCOMPARE(QByteArray::fromStdString(top.toJson(true)), QByteArray::fromStdString(objectFrom(text).toJson(true)));
    }

    // A text read a block at a time, its pages given back once passed, reads as the whole text:
    // random documents, whole and damaged (cut, a character changed), handed in pieces of any
    // size, so that every token and every page boundary falls inside a piece somewhere.
    void textReadInBlocksMatchesTheWholeText()
    {
        QRandomGenerator random(11);
        static const char damage[] = ",:]}\"\\e.-0 x";
        int read = 0, refused = 0;
        for (int round = 0; round < 300; ++round) {
            std::string items;
            for (int i = random.bounded(8); i > 0; --i)
                items += randomSpace(random) + randomValue(random, 0) + (i > 1 ? "," : "");
            std::string text = "{" + randomSpace(random) + "\"a\":" + randomValue(random, 2) + ",\"shapes\":[" + items
                               + "]" + randomSpace(random) + ",\"z\":" + randomNumber(random) + "}";
            if (round % 3 == 1)
                text.resize(size_t(random.bounded(int(text.size()))));
            else if (round % 3 == 2)
                text[size_t(random.bounded(int(text.size())))] = damage[random.bounded(int(sizeof damage) - 1)];
            const ReadBack whole = readBack(text, nullptr, 0);
            const ReadBack pieces = readBack(text, &random, random.bounded(2) ? 9 : 70000);
            QVERIFY2(pieces == whole, qPrintable(QStringLiteral("round %1: %2 against %3, %4 bytes")
                                                     .arg(round)
                                                     .arg(uint(pieces.err), 0, 16)
                                                     .arg(uint(whole.err), 0, 16)
                                                     .arg(text.size())));
            (whole.err == kErrSuccess ? read : refused) += 1;
        }
        // Both kinds of outcome were met.
        QVERIFY2(read > 50 && refused > 50, qPrintable(QStringLiteral("%1 read, %2 refused").arg(read).arg(refused)));
    }

    // A file written before groups' members were written one at a time opens as the whole-tree
    // reader reads it (members, members of members, keys the kinds do not know, "children" before
    // "type", a kind that does not read "children"); saved, it is the whole-tree writer's text
    // byte for byte, which the whole-tree reader reads back the same.
    void groupsMatchTheTreeReaderAndWriter_data() { addTextLayouts(); }
    void groupsMatchTheTreeReaderAndWriter()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        const QString fixture = sourceFixture("doc_io/groups.orzr");
        ZurDoc doc;
        QCOMPARE(doc.open(fixture.toStdWString()), kErrSuccess);
        const ShapeList shapes = doc.getShapeList();
        QCOMPARE(shapes.size(), size_t(3));
        QCOMPARE(recordsText(shapes), recordsText(treeRead(readAll(fixture))));
        const ShapeList outer = shapes[0]->getSubShapeList();
        QCOMPARE(outer.size(), size_t(3));
        QCOMPARE(outer[1]->getSubShapeList().size(), size_t(1));
        QCOMPARE(outer[1]->getSubShapeList()[0]->getName(), std::string("r2"));
        QCOMPARE(outer[2]->getSubShapeList().size(), size_t(0));
        QCOMPARE(shapes[1]->getSubShapeList().size(), size_t(1));
        QCOMPARE(shapes[1]->getSubShapeList()[0]->getName(), std::string("r3"));
        QCOMPARE(int(shapes[2]->type()), int(kShapeRectangle));

        SeriOption option;
        option.compact = compact;
        option.indent = indent;
        const QString path = tempFile("groups.orzr"), again = tempFile("groups_again.orzr");
        QCOMPARE(doc.saveAs(path.toStdWString(), option), kErrSuccess);
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes, treeText(bytes, shapes, compact, indent));
        const JsonObject kept = objectFrom(bytes).value("shapes")->toArray().at(2).toObject();
        QVERIFY(kept.contains("children")); // written back as read
        QCOMPARE(recordsText(treeRead(bytes)), recordsText(shapes));

        ZurDoc opened;
        QCOMPARE(opened.open(path.toStdWString()), kErrSuccess);
        QCOMPARE(opened.saveAs(again.toStdWString(), option), kErrSuccess);
        QCOMPARE(readAll(again), bytes);
    }

    // A malformed member, however deep, refuses the file as the whole-tree reader did, and the
    // open document stays as it was.
    void malformedMemberRefused_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::newRow("not an object") << QByteArray("7");
        QTest::newRow("no kind") << QByteArray(R"({"name":"x"})");
        QTest::newRow("bad matrix") << QByteArray(R"({"type":5,"matrix":[0,0,0,0,0,0]})");
        QTest::newRow("member of a member")
            << QByteArray(R"({"type":22,"children":[{"type":5},{"type":5,"Width":"w"}]})");
        QTest::newRow("members not a list") << QByteArray(R"({"type":22,"children":{}})");
        // A polyline's and a Bezier shape's paths are read a point (a segment) at a time.
        QTest::newRow("point of three numbers")
            << QByteArray(R"({"type":4,"Paths":[{"kind":1,"points":[[0,0],[1,2,3]]}]})");
        QTest::newRow("path kind past a byte") << QByteArray(R"({"type":4,"Paths":[{"kind":300,"points":[[0,0]]}]})");
        QTest::newRow("points not a list") << QByteArray(R"({"type":4,"Paths":[{"kind":1,"points":{}}]})");
        QTest::newRow("path not an object") << QByteArray(R"({"type":4,"Paths":[[[0,0]]]})");
        QTest::newRow("segment of degree 4")
            << QByteArray(R"({"type":2,"BezierPaths":[{"segments":[{"degree":4,"points":[[0,0],[1,1],[2,2],[3,3],)"
                          R"([4,4]]}]}]})");
        QTest::newRow("segment short of a point")
            << QByteArray(R"({"type":2,"BezierPaths":[{"segments":[{"degree":2,"points":[[0,0],[1,1]]}]}]})");
        QTest::newRow("closed not a flag") << QByteArray(R"({"type":2,"BezierPaths":[{"closed":3,"segments":[]}]})");
    }
    void malformedMemberRefused()
    {
        QFETCH(QByteArray, member);
        const QByteArray text
            = R"({"format":"quorix-document","version":1,"shapes":[{"type":5},{"type":22,"children":[{"type":5},)"
              + member + R"(]},{"type":5}]})";
        QVERIFY(treeRead(text)[1] == nullptr); // the whole-tree reader refuses it too
        const QString path = tempFile("malformed_member.orzr");
        writeAll(path, text);
        ZurDoc doc;
        QCOMPARE(doc.open(sourceFixture("doc_io/groups.orzr").toStdWString()), kErrSuccess);
        const QByteArray before = recordsText(doc.getShapeList());
        quorix::test::expectWarning(path + QStringLiteral(": shape record 1 is malformed (0x210006)"));
        QCOMPARE(uint(doc.open(path.toStdWString())), uint(kErrIllegalShape));
        QCOMPARE(recordsText(doc.getShapeList()), before);
    }

    // The saved file is the tree writer's text of what it holds, and opens to the same file again.
    void savedFileIsTheTreeText_data() { addTextLayouts(); }
    void savedFileIsTheTreeText()
    {
        QFETCH(bool, compact);
        QFETCH(int, indent);
        auto doc = rectangles(5000);
        const QString path = tempFile("tree.orzr"), again = tempFile("tree_again.orzr");
        SeriOption option;
        option.compact = compact;
        option.indent = indent;
        QCOMPARE(doc->saveAs(path.toStdWString(), option), kErrSuccess);
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.size() > (1 << 20)); // more than one piece of text
        QCOMPARE(bytes, QByteArray::fromStdString(objectFrom(bytes).toJson(compact, indent) + "\n"));

        ZurDoc opened;
        QCOMPARE(opened.open(path.toStdWString()), kErrSuccess);
        QCOMPARE(opened.getShapeList().size(), size_t(5000));
        QCOMPARE(opened.saveAs(again.toStdWString(), option), kErrSuccess);
        QCOMPARE(readAll(again), bytes);
    }

    // Opening holds the text and the shapes made so far, never the records of all shapes as a
    // tree (let alone two copies of it), nor those of a large group's members; saving holds one
    // record and a piece of text.
    void openAndSaveHoldNoSecondDocument_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("shapes") << "shapes";
        QTest::newRow("one group") << "one group";
        QTest::newRow("groups in a group") << "groups in a group";
    }
    void openAndSaveHoldNoSecondDocument()
    {
        QFETCH(QString, layout);
        const QString path = tempFile("heap.orzr"), again = tempFile("heap_again.orzr");
        qint64 fileSize = 0;
        {
            auto made = grouped(9000, layout);
            QCOMPARE(made->saveAs(path.toStdWString()), kErrSuccess);
            fileSize = QFile(path).size();
            QCOMPARE(readAll(path), treeText(readAll(path), made->getShapeList(), false, 2));
        }
        QVERIFY(fileSize > 4 * (1 << 20));

        auto doc = std::make_shared<ZurDoc>();
        const size_t beforeOpen = heap::live;
        heap::resetPeak();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const size_t kept = heap::live - beforeOpen, openPeak = heap::peak - beforeOpen;
        size_t shapes = 0;
        forEachShape(doc->getShapeList(), [&shapes](const ShapePtr& s) { shapes += s->type() == kShapeRectangle; });
        QCOMPARE(shapes, size_t(9000));
        // Beyond the document itself: the few records in flight, not a tree of the file.
        QVERIFY2(openPeak - kept < size_t(fileSize) / 4,
                 qPrintable(QString("open: peak %1, kept %2, file %3").arg(openPeak).arg(kept).arg(fileSize)));

        const size_t beforeSave = heap::live;
        heap::resetPeak();
        QCOMPARE(doc->saveAs(again.toStdWString()), kErrSuccess);
        const size_t savePeak = heap::peak - beforeSave;
        QVERIFY2(savePeak < size_t(fileSize) / 2,
                 qPrintable(QString("save: peak %1, file %2").arg(savePeak).arg(fileSize)));
        QCOMPARE(readAll(again), readAll(path));
    }

    // One polyline of many points, one Bezier shape of many segments: written and read a point (a
    // segment) at a time, the tree writer's text byte for byte and the same paths read back, and
    // neither saving nor opening holds the path as a tree of values (some 260 bytes a point,
    // three times the text of it).
    void longPathHoldsNoTree_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("polyline") << int(kShapePolyline);
        QTest::newRow("bezier") << int(kShapeBezier);
    }
    void longPathHoldsNoTree()
    {
        QFETCH(int, kind);
        const QString path = tempFile("long_path.orzr"), again = tempFile("long_path_again.orzr");
        ShapePtr made;
        if (kind == kShapePolyline) {
            auto poly = std::make_shared<PolylineEntity>("long");
            PathsConcept paths;
            paths.paths.resize(2);
            for (int i = 0; i < 100000; ++i)
                paths.paths[0].points.emplace_back(i * 0.01, (i % 7) * 0.125);
            paths.paths[1].kind = kPathDots;
            paths.paths[1].points = {PointF2d(1, 2), PointF2d(3, 4)};
            QCOMPARE(poly->changePaths(paths), kErrSuccess);
            poly->changeClosed(true);
            made = poly;
        } else {
            auto bezier = std::make_shared<BezierEntity>("long");
            BezierPaths paths(2);
            PointF2d at(0, 0);
            for (int i = 0; i < 40000; ++i) {
                BezierSegment seg;
                seg.degree = uint64_t(1 + i % 3);
                seg.pts[0] = at;
                for (int k = 1; k <= int(seg.degree); ++k)
                    seg.pts[k] = at + PointF2d(0.01 * k, (i + k) % 5 * 0.25);
                at = seg.pts[seg.degree];
                paths[size_t(i % 7 == 0)].segments.push_back(seg);
            }
            paths[1].closed = true;
            paths[1].currentIndex = 3;
            QCOMPARE(bezier->changeBezierPaths(paths), kErrSuccess);
            made = bezier;
        }
        qint64 fileSize = 0;
        {
            auto doc = std::make_shared<ZurDoc>();
            doc->addShape({made});
            const size_t beforeSave = heap::live;
            heap::resetPeak();
            QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
            const size_t savePeak = heap::peak - beforeSave;
            fileSize = QFile(path).size();
            QVERIFY(fileSize > 4 * (1 << 20));
            QVERIFY2(savePeak < size_t(fileSize) / 2,
                     qPrintable(QString("save: peak %1, file %2").arg(savePeak).arg(fileSize)));
            QCOMPARE(readAll(path), treeText(readAll(path), doc->getShapeList(), false, 2));
        }

        auto doc = std::make_shared<ZurDoc>();
        const size_t beforeOpen = heap::live;
        heap::resetPeak();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const size_t kept = heap::live - beforeOpen, openPeak = heap::peak - beforeOpen;
        QVERIFY2(openPeak - kept < size_t(fileSize) / 2,
                 qPrintable(QString("open: peak %1, kept %2, file %3").arg(openPeak).arg(kept).arg(fileSize)));
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        const ShapePtr read = doc->getShapeList().front();
        QCOMPARE(int(read->type()), kind);
        if (kind == kShapePolyline) {
            const auto* a = static_cast<const PolylineEntity*>(made.get());
            const auto* b = static_cast<const PolylineEntity*>(read.get());
            QVERIFY(a->getPaths() == b->getPaths());
            QCOMPARE(b->getClosed(), true);
        } else {
            QVERIFY(static_cast<const BezierEntity*>(made.get())->getBezierPaths()
                    == static_cast<const BezierEntity*>(read.get())->getBezierPaths());
        }
        QCOMPARE(doc->saveAs(again.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(again), readAll(path));
    }

    // A hatch writes its layers up to the last one in use; the layers left out read back as the
    // default, and a file that lists all three (as earlier versions wrote) reads the same.
    void unusedFillLayersLeftOut_data()
    {
        QTest::addColumn<int>("layersUsed"); // layers that are on or carry a setting
        QTest::addColumn<int>("written");
        QTest::newRow("first layer") << 0b001 << 1;
        QTest::newRow("first two") << 0b011 << 2;
        QTest::newRow("last only") << 0b100 << 3;
        QTest::newRow("none") << 0 << -1; // no "fill" at all: nothing but the outline setting
    }
    void unusedFillLayersLeftOut()
    {
        QFETCH(int, layersUsed);
        QFETCH(int, written);
        FillParam fill;
        for (int i = 0; i < 3; ++i) {
            if (!(layersUsed & (1 << i)))
                continue;
            // The third layer is switched off but keeps a pen and a distance set for later.
            fill.layers[i].enable = i < 2;
            fill.layers[i].penId = uint8_t(4 + i);
            fill.layers[i].setSpace(0.05 * (i + 1));
            fill.layers[i].angle = 30.0 * i;
        }
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(4);
        r->changeHeight(3);
        r->changeFillParam(fill);
        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({r});
        const QString path = tempFile("layers.orzr"), full = tempFile("layers_full.orzr"),
                      again = tempFile("layers_again.orzr");
        QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
        const QByteArray bytes = readAll(path);
        if (written < 0)
            QVERIFY(!objectFrom(bytes).value("shapes")->toArray().at(0).toObject().contains("fill"));
        else
            QCOMPARE(int(savedLayers(path).size()), written);

        ZurDoc opened;
        QCOMPARE(opened.open(path.toStdWString()), kErrSuccess);
        QVERIFY(opened.getShapeList().at(0)->getFillParam() == fill);

        // The same shape with every layer written out in full.
        JsonObject top = objectFrom(bytes);
        JsonArray shapes = top.value("shapes")->toArray();
        JsonObject shape = shapes.at(0).toObject();
        JsonObject fillRecord;
        if (const JsonValue* v = shape.value("fill"))
            fillRecord = v->toObject();
        JsonArray layers;
        for (const FillLayerParam& l : fill.layers) {
            JsonObject o;
            l.save(o);
            layers.append(JsonValue(std::move(o)));
        }
        fillRecord.setValue("layers", JsonValue(std::move(layers)));
        fillRecord.set("outlineEnable", false);
        fillRecord.set("outlineFirst", false);
        shape.setValue("fill", JsonValue(std::move(fillRecord)));
        shapes.at(0) = JsonValue(std::move(shape));
        top.setValue("shapes", JsonValue(std::move(shapes)));
        writeAll(full, QByteArray::fromStdString(top.toJson() + "\n"));
        QCOMPARE(int(savedLayers(full).size()), 3);
        ZurDoc old;
        QCOMPARE(old.open(full.toStdWString()), kErrSuccess);
        QVERIFY(old.getShapeList().at(0)->getFillParam() == fill);
        QCOMPARE(old.saveAs(again.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(again), bytes);

        // A shorter list read over a hatch that uses every layer leaves the others at the default.
        FillParam busy;
        for (FillLayerParam& l : busy.layers) {
            l.enable = true;
            l.penId = 9;
        }
        JsonObject record;
        fill.save(record);
        QCOMPARE(busy.load(record), kErrSuccess);
        QVERIFY(busy == fill);
    }
};

QUORIX_TEST_GUILESS_MAIN(TestDocIo)
#include "tst_doc_io.moc"
