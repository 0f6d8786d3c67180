// The property-list reader and writer: every value kind through writer and parser, the float of
// a "real", dictionaries with repeated or missing keys, malformed and foreign documents.

#include "TestRun.h"
#include "canvas/items/PListParser.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QTest>

namespace {

// Feeds property-list text to the parser and values to the writer, and compares the results by
// type as well as by value. Parser tests put a body into a full document with plist() and hand it
// to parseText(), which reads it through an in-memory device. Writer tests look for exact
// fragments of the returned text, line breaks and indentation included, so a change of layout
// fails them too. One round trip joins both halves. The tests share no state, so their order does
// not matter.
QVariant parseText(const QByteArray& xml)
{
    QBuffer buffer;
    // The data goes in while the buffer is closed: QBuffer ignores setData() on an open device,
    // and the parser would then see an empty document.
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return PListParser::parse(&buffer);
}

// The body is inserted as it stands, without escaping, so a test can pass elements, entities or
// stray text. A caller that needs literal markup characters must write them as entities, such as
// &lt;.
QByteArray plist(const QByteArray& body, const QByteArray& version = "1.0")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\""
           + version + "\">" + body + "</plist>\n";
}

} // namespace

class TestPList : public QObject {
    Q_OBJECT

private slots:
    void nestedValuesRoundTrip()
    {
        QVariantMap inner;
        // The length is given because the first byte is zero and a constructor without a length
        // would stop there. The 12 bytes are the four escaped ones, the seven of " binary" and the
        // literal's closing zero, so the blob has a zero at both ends.
        inner[QStringLiteral("blob")] = QByteArray("\x00\x01\xfe\xff binary", 12);
        inner[QStringLiteral("when")] = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7));
        inner[QStringLiteral("list")] = QVariantList {1, QStringLiteral("zwei"), false, QVariantList {true}};
        QVariantMap top;
        // The markup characters must be escaped by the writer and restored by the parser, and the
        // umlaut takes two bytes in UTF-8, so this one string covers both escaping and encoding.
        top[QStringLiteral("name")] = QStringLiteral("Prüfmuster <&>");
        top[QStringLiteral("count")] = 42;
        top[QStringLiteral("negative")] = -7;
        top[QStringLiteral("nested")] = inner;
        top[QStringLiteral("empty")] = QVariantMap();
        const QString text = PListWriter::write(top);

        QBuffer buffer;
        // The bytes must match the encoding named in the declaration that the writer puts first,
        // which is UTF-8.
        buffer.setData(text.toUtf8());
        buffer.open(QIODevice::ReadOnly);
        const QVariant back = PListParser::parse(&buffer);
        QCOMPARE(back.userType(), int(QMetaType::QVariantMap));
        const QVariantMap map = back.toMap();
        QCOMPARE(map.value(QStringLiteral("name")).toString(), QStringLiteral("Prüfmuster <&>"));
        // The type is checked on its own because toInt() would also turn the string "42" into 42.
        QCOMPARE(map.value(QStringLiteral("count")).userType(), int(QMetaType::Int));
        QCOMPARE(map.value(QStringLiteral("count")).toInt(), 42);
        QCOMPARE(map.value(QStringLiteral("negative")).toInt(), -7);
        QCOMPARE(map.value(QStringLiteral("empty")).toMap(), QVariantMap());
        const QVariantMap n = map.value(QStringLiteral("nested")).toMap();
        QCOMPARE(n.value(QStringLiteral("blob")).toByteArray(), QByteArray("\x00\x01\xfe\xff binary", 12));
        QCOMPARE(n.value(QStringLiteral("when")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
        const QVariantList list = n.value(QStringLiteral("list")).toList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0).toInt(), 1);
        QCOMPARE(list.at(1).toString(), QStringLiteral("zwei"));
        // An integer 0 would pass toBool() as well, so the type shows that the element was read as
        // a boolean.
        QCOMPARE(list.at(2).userType(), int(QMetaType::Bool));
        QCOMPARE(list.at(2).toBool(), false);
        QCOMPARE(list.at(3).toList(), QVariantList {true});
    }

    // The written document: declaration first, the property-list document type, a versioned
    // root, keys in map order and one space of indentation.
    void writtenDocument()
    {
        QVariantMap map;
        // Inserted as b, then a; QVariantMap sorts its keys, so the text must hold a first.
        map[QStringLiteral("b")] = true;
        map[QStringLiteral("a")] = 2.5;
        const QString text = PListWriter::write(map);
        QVERIFY2(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<!DOCTYPE plist PUBLIC ")));
        QVERIFY(text.contains(QStringLiteral("<plist version=\"1.0\">")));
        QVERIFY(text.contains(
            QStringLiteral("\n <dict>\n  <key>a</key>\n  <real>2.5</real>\n  <key>b</key>\n  <true/>\n </dict>")));
        // Reading the text with a general XML parser shows that it is well formed and that the
        // document type carries its name and both identifiers in their proper places.
        QDomDocument doc;
        QVERIFY(doc.setContent(text));
        QCOMPARE(doc.doctype().name(), QStringLiteral("plist"));
        QCOMPARE(doc.doctype().publicId(), QStringLiteral("-//Apple//DTD PLIST 1.0//EN"));
        QCOMPARE(doc.doctype().systemId(), QStringLiteral("http://www.apple.com/DTDs/PropertyList-1.0.dtd"));
    }

    void writtenScalars_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("element");
        QTest::newRow("int") << QVariant(-12) << QStringLiteral("<integer>-12</integer>");
        // Six significant digits are written, not six decimals: 3.14159265 becomes 3.14159.
        QTest::newRow("double, six digits") << QVariant(3.14159265) << QStringLiteral("<real>3.14159</real>");
        // A 64-bit integer does not take the integer element. It goes through the same six digits
        // as a double, so 1234567 comes out as 1.23457e+06 and its last digit is lost.
        QTest::newRow("long long as real")
            << QVariant(qlonglong(1234567)) << QStringLiteral("<real>1.23457e+06</real>");
        QTest::newRow("false") << QVariant(false) << QStringLiteral("<false/>");
        QTest::newRow("date") << QVariant(QDate(2023, 1, 9)) << QStringLiteral("<date>2023-01-09</date>");
        QTest::newRow("data") << QVariant(QByteArray("hi")) << QStringLiteral("<data>aGk=</data>");
        QTest::newRow("string") << QVariant(QStringLiteral("a&b")) << QStringLiteral("<string>a&amp;b</string>");
    }

    void writtenScalars()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, element);
        const QString text = PListWriter::write(value);
        // The fragment runs from the root's opening tag to its closing tag, so it also proves that
        // the root holds nothing but this one element.
        QVERIFY2(text.contains(QStringLiteral("<plist version=\"1.0\">\n ") + element + QStringLiteral("\n</plist>")),
                 qPrintable(text));
    }

    // A value the format has no element for is left out.
    void unwritableValueLeavesAnEmptyRoot()
    {
        const QString text = PListWriter::write(QVariant());
        QVERIFY2(text.contains(QStringLiteral("<plist version=\"1.0\"/>")), qPrintable(text));
        QVERIFY(!PListWriter::write(QVariantList {QVariant(), 1}).contains(QStringLiteral("<real")));
    }

    // A "real" is read as a float: 0.1 comes back as the float nearest 0.1, not the double.
    void realIsAFloat()
    {
        const QVariant v = parseText(plist("<real>0.1</real>"));
        QCOMPARE(v.userType(), int(QMetaType::Float));
        QCOMPARE(v.toFloat(), 0.1f);
        // 0.1 has no exact binary form. The nearest float widens to about 0.1000000015, which
        // differs from the nearest double, so a parser that read doubles would fail here.
        QVERIFY(v.toDouble() != 0.1);
        QCOMPARE(v.toDouble(), double(0.1f));
    }

    void scalars_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer") << QByteArray("<integer>17</integer>") << QVariant(17);
        // Text that is not a number gives an int 0, not an invalid value.
        QTest::newRow("unreadable integer") << QByteArray("<integer>seven</integer>") << QVariant(0);
        QTest::newRow("string") << QByteArray("<string>x &lt; y</string>") << QVariant(QStringLiteral("x < y"));
        QTest::newRow("true") << QByteArray("<true/>") << QVariant(true);
        QTest::newRow("data") << QByteArray("<data>aGVsbG8=</data>") << QVariant(QByteArray("hello"));
        QTest::newRow("date") << QByteArray("<date>2020-05-06T07:08:09</date>")
                              << QVariant(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    }

    void scalars()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, expected);
        const QVariant v = parseText(plist(body));
        // Compared before the values, since QVariant's == can convert between types and let a
        // wrong one pass.
        QCOMPARE(v.userType(), expected.userType());
        QCOMPARE(v, expected);
    }

    // A value without a new key replaces the value of the current key; values before any key and
    // text between elements are skipped.
    void dictionaryKeys()
    {
        // Traced through: 0 has no key yet and is dropped, a takes 1 and then "second", and b
        // takes the array. The last key, c, is followed by no value and leaves no entry at all, so
        // two keys remain.
        const QVariant v = parseText(plist("<dict><integer>0</integer>"
                                           "<key>a</key><integer>1</integer><string>second</string>"
                                           "stray text<key>b</key><array><integer>2</integer></array>"
                                           "<key>c</key></dict>"));
        const QVariantMap map = v.toMap();
        QCOMPARE(map.keys(), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(map.value(QStringLiteral("a")).toString(), QStringLiteral("second"));
        QCOMPARE(map.value(QStringLiteral("b")).toList(), QVariantList {2});
    }

    void unknownTagIsInvalid()
    {
        // The unknown element keeps its place in the array as an invalid entry, so the positions
        // of its neighbours do not shift.
        const QVariant v = parseText(plist("<array><integer>1</integer><float>2</float></array>"));
        const QVariantList list = v.toList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toInt(), 1);
        QVERIFY(!list.at(1).isValid());
    }

    // Malformed XML gives an empty map, not an invalid value; another version is read anyway.
    void malformedAndForeignDocuments()
    {
        const QVariant broken = parseText("<plist version=\"1.0\"><dict><key>a</key>");
        QVERIFY(broken.isValid());
        QCOMPARE(broken.userType(), int(QMetaType::QVariantMap));
        QVERIFY(broken.toMap().isEmpty());
        // Empty input takes the same way out as broken input. A caller therefore can't tell either
        // from an empty dictionary by looking at the result.
        QCOMPARE(parseText(QByteArray()).userType(), int(QMetaType::QVariantMap));

        const QVariant other = parseText(plist("<string>still read</string>", "2.0"));
        QCOMPARE(other.toString(), QStringLiteral("still read"));
        QCOMPARE(parseText("<plist><integer>5</integer></plist>").toInt(), 5); // no version: 1.0
    }
};

QUORIX_TEST_GUILESS_MAIN(TestPList)

#include "tst_plist.moc"
