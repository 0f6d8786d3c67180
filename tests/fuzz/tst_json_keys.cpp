// The fuzz harnesses' check for repeated keys reads keys as Qt's own JSON reader does: on every
// text Qt reads, it says "repeated" exactly when Qt's objects hold fewer keys than the text writes.

#include "JsonKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTest>

namespace {

// The members the text writes: its colons outside strings (for a text Qt reads, each one is a
// member's name separator).
int membersWritten(const QByteArray& json)
{
    int members = 0;
    bool inString = false;
    for (int i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString && c == '\\')
            ++i;
        else if (c == '"')
            inString = !inString;
        else if (!inString && c == ':')
            ++members;
    }
    return members;
}

int keysRead(const QJsonValue& value)
{
    int keys = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        keys += object.size();
        for (const QJsonValue& v : object)
            keys += keysRead(v);
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray())
            keys += keysRead(v);
    }
    return keys;
}

// The JSON text written with %XX for bytes that are not printable ASCII.
QByteArray text(const char* written)
{
    return QByteArray::fromPercentEncoding(written);
}

} // namespace

class TestJsonKeys : public QObject {
    Q_OBJECT

private slots:
    void agreesWithQt_data();
    void agreesWithQt();
    void brokenText_data();
    void brokenText();
};

void TestJsonKeys::agreesWithQt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("repeated");

    QTest::newRow("plain repeat") << text(R"({"a":1,"a":2})") << true;
    QTest::newRow("distinct keys") << text(R"({"a":1,"b":2})") << false;
    QTest::newRow("case differs") << text(R"({"a":1,"A":2})") << false;
    // What the fuzzer found: Qt reads the unknown escape \e as "e".
    QTest::newRow("fuzz finding, unknown escape")
        << text(R"({"format":"quorix-param","veoin":1,"default":{"a":[1]},"d\efault":{}})") << true;
    QTest::newRow("unknown escape \\q") << text(R"({"q":1,"\q":2})") << true;
    QTest::newRow("unknown escape of a quote sign") << text(R"({"'":1,"\'":2})") << true;
    QTest::newRow("unknown escape of a space") << text(R"({" ":1,"\ ":2})") << true;
    QTest::newRow("unknown escape of a control byte") << text(R"({"%01":1,"\%01":2})") << true;
    QTest::newRow("unknown escape of DEL") << text(R"({"\%7Fa":1,"%7Fa":2})") << true;
    // A byte past 0x7f after a backslash is widened as a signed char into two UTF-16 units.
    QTest::newRow("escaped high byte twice") << text(R"({"\%C3a":1,"\%C3a":2})") << true;
    QTest::newRow("escaped high byte, its units as \\u") << text(R"({"\%C3a":1,"\ud7bf\udfc3a":2})") << true;
    QTest::newRow("escaped high bytes differ") << text(R"({"\%C3a":1,"\%C4a":2})") << false;
    QTest::newRow("escaped high byte, not the character") << text(R"({"\%C3a":1,"%C3%83a":2})") << false;
    QTest::newRow("known escapes") << text(R"({"/\b\f\n\r\t":1,"\/%08%0C%0A%0D%09":2})") << true;
    QTest::newRow("escaped quote and colon in a key") << text(R"({"a\":":1,"a\u0022:":2})") << true;
    QTest::newRow("escaped backslash") << text(R"({"a\\":1,"a\u005c":2})") << true;
    QTest::newRow("\\u of ASCII") << text(R"({"a":1,"\u0061":2})") << true;
    QTest::newRow("\\u hex in either case") << text(R"({"\u00e9":1,"\u00E9":2})") << true;
    QTest::newRow("\\u against UTF-8") << text(R"({"\u00e9":1,"%C3%A9":2})") << true;
    QTest::newRow("\\u NUL against a raw NUL") << text(R"({"\u0000":1,"%00":2})") << true;
    // Keys without escapes are compared as C strings of one length in bytes: past a NUL, nothing.
    QTest::newRow("past a NUL, one length") << text(R"({"a%00b":1,"a%00c":2})") << true;
    QTest::newRow("past a NUL, one length in bytes") << text(R"({"%00ab":1,"%00%C3%A9":2})") << true;
    QTest::newRow("past a NUL, other lengths") << text(R"({"a%00b":1,"a%00bc":2})") << false;
    QTest::newRow("before a NUL") << text(R"({"ab%00":1,"ac%00":2})") << false;
    QTest::newRow("past a NUL, one key escaped") << text(R"({"a\u0000b":1,"a%00c":2})") << false;
    QTest::newRow("past a NUL, both escaped") << text(R"({"a\u0000b":1,"a\u0000c":2})") << false;
    QTest::newRow("surrogate pair against UTF-8") << text(R"({"\uD83D\uDE00":1,"%F0%9F%98%80":2})") << true;
    QTest::newRow("lone surrogate twice") << text(R"({"\uD800":1,"\ud800":2})") << true;
    QTest::newRow("lone surrogates differ") << text(R"({"\uD800":1,"\uDC00":2})") << false;
    QTest::newRow("noncharacter as UTF-8 and as \\u") << text(R"({"%EF%BF%BF":1,"\uffff":2})") << true;
    QTest::newRow("U+10FFFF as UTF-8 and as a pair") << text(R"({"%F4%8F%BF%BF":1,"\udbff\udfff":2})") << true;
    QTest::newRow("white space before the colon") << text(R"({"a" :1,"a"%09%0D%0A:2})") << true;
    QTest::newRow("repeat in an inner object") << text(R"({"o":{"k":[1],"k":{}},"p":1})") << true;
    QTest::newRow("same key in sibling objects") << text(R"({"o":{"k":1},"p":{"k":2}})") << false;
    QTest::newRow("same key inside and outside") << text(R"({"k":{"k":1}})") << false;
    QTest::newRow("same key in objects of an array") << text(R"([{"k":1},{"k":2}])") << false;
    QTest::newRow("repeat in an object of an array") << text(R"([1,{"k":1,"\k":2}])") << true;
    QTest::newRow("a value like a key") << text(R"({"a":"b","b":1,"c":["a","a"]})") << false;
    QTest::newRow("a key's text in a value") << text(R"({"a":"\"a\":","x":1})") << false;
}

void TestJsonKeys::agreesWithQt()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, repeated);

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const bool qtRepeats = keysRead(root) < membersWritten(json);
    // The row shows what it is meant to (against Qt itself), and the check agrees with Qt.
    QCOMPARE(qtRepeats, repeated);
    QCOMPARE(quorix::fuzz::repeatsAKey(json), qtRepeats);
}

// Texts Qt's reader gives up: a repeat read before the place where it stops counts (the object
// holding it may have been closed, and the leak made), nothing after it.
void TestJsonKeys::brokenText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("repeated");

    QTest::newRow("closed object with a repeat, bad \\u after it")
        << text(R"({"o":{"a":[1],"a":2},"x":"\u12G4"})") << true;
    QTest::newRow("repeat, then the text ends") << text(R"({"o":{"a":[1],"\a":2},"x")") << true;
    QTest::newRow("bad \\u hex before a repeat") << text(R"({"x":"\u12G4","a":1,"a":2})") << false;
    QTest::newRow("\\u cut by the end") << text(R"({"a":1,"\u00)") << false;
    QTest::newRow("stray continuation byte before a repeat") << text(R"({"%80":1,"a":1,"a":2})") << false;
    QTest::newRow("overlong NUL before a repeat") << text(R"({"%C0%80":1,"a":1,"a":2})") << false;
    QTest::newRow("UTF-8 surrogate before a repeat") << text(R"({"%ED%A0%80":1,"a":1,"a":2})") << false;
    QTest::newRow("past U+10FFFF before a repeat") << text(R"({"%F4%90%80%80":1,"a":1,"a":2})") << false;
    QTest::newRow("sequence cut by a quote before a repeat") << text(R"({"%E2%82":1,"a":1,"a":2})") << false;
    QTest::newRow("escaped high byte with a stray continuation") << text(R"({"\%C3%A9":1,"a":1,"a":2})") << false;
}

void TestJsonKeys::brokenText()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, repeated);

    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    QVERIFY2(error.error != QJsonParseError::NoError, "Qt's reader takes the text");
    QCOMPARE(quorix::fuzz::repeatsAKey(json), repeated);
}

QTEST_GUILESS_MAIN(TestJsonKeys)
#include "tst_json_keys.moc"
