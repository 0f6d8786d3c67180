// Large documents are read and written a shape record at a time: the streamed reader and writer
// give exactly what the whole-tree ones give, opening and saving never hold the document a second
// time as a tree, and a hatch's unused layers stay out of the file yet read back the same.

#include "CountedHeap.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "shape/Entities.h"
#include "utils/Json.h"
#include "utils/JsonStream.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

using quorix::test::readAll;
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

// A document of `count` rectangles with user data, every third one hatched.
std::shared_ptr<ZurDoc> rectangles(int count)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    auto doc = std::make_shared<ZurDoc>();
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
    doc->addShape(shapes);
    return doc;
}

// The "layers" list of the first shape record of a saved document.
JsonArray savedLayers(const QString& path)
{
    const JsonObject top = objectFrom(readAll(path));
    const JsonObject& shape = top.value("shapes")->toArray().at(0).toObject();
    return shape.value("fill")->toObject().value("layers")->toArray();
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

    // The saved file is the tree writer's text of what it holds, and opens to the same file again.
    void savedFileIsTheTreeText_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("indent");
        QTest::newRow("indented") << false << 2;
        QTest::newRow("indented by 4") << false << 4;
        QTest::newRow("compact") << true << 2;
    }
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
    // tree (let alone two copies of it); saving holds one record and a piece of text.
    void openAndSaveHoldNoSecondDocument()
    {
        const QString path = tempFile("heap.orzr"), again = tempFile("heap_again.orzr");
        qint64 fileSize = 0;
        {
            auto made = rectangles(9000);
            QCOMPARE(made->saveAs(path.toStdWString()), kErrSuccess);
            fileSize = QFile(path).size();
        }
        QVERIFY(fileSize > 4 * (1 << 20));

        auto doc = std::make_shared<ZurDoc>();
        const size_t beforeOpen = heap::live;
        heap::resetPeak();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const size_t kept = heap::live - beforeOpen, openPeak = heap::peak - beforeOpen;
        QCOMPARE(doc->getShapeList().size(), size_t(9000));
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
