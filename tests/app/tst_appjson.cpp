// The configure.json reader and the extension listings.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppJson.h"
#include "core/utils/AppPaths.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

using namespace ostrivane;

namespace {

// Checks the lookups in configure.json, its loading once per run and the directory listings
// against real files. Before each test init() deletes the file, drops the cached settings and
// empties the message record; the test then writes its content before an AppJson call reads it. A
// message handler installed for the whole run collects the logged texts, so a failed load can be
// recognised by its message.
QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

// Keeps the text and passes the message on, so the handler that was installed before still sees
// it.
void recordMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// The odd entries are inputs for the path tests: a string among the language objects, a number
// among the fonts, and members with an empty name. The English entry comes first, so a reader that
// took the first object would return the wrong title.
const char* const kSample = R"({
  "Language": [
    "not an object",
    { "Name": "en-US", "AppTitle": "English title" },
    { "Name": "zh-CN",
      "ResourceDir": "RESOURCE_DIR",
      "AppTitle": "Title",
      "AppVersion": "1.2.3",
      "Fonts": ["Sans", "Serif", 7],
      "List": [ { "Name": "first", "": { "Name": "empty-named" } }, "text" ],
      "App": { "Sub": { "Deep": "deep value" }, "Number": 3 },
      "": { "Name": "member with empty name" }
    }
  ]
})";

} // namespace

class TestAppJson : public QObject {
    Q_OBJECT

    QString m_data;

    // Usable only after initTestCase() has set the data path.
    QString configureJson() const { return m_data + "/configure.json"; }

    // A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on.
    void writeConfigure(const QByteArray& content)
    {
        QFile f(configureJson());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    void writeSample(const QString& resourceDir)
    {
        QByteArray text(kSample);
        // The value goes into the JSON text unescaped, so a caller must double each backslash for
        // JSON as well as for C++.
        text.replace("RESOURCE_DIR", resourceDir.toUtf8());
        writeConfigure(text);
        // The reset makes the next lookup read the new file, since a loaded one is kept for the
        // run.
        Settings_ResetRunCaches();
    }

private slots:
    void initTestCase()
    {
        ZurDirMgr::init();
        m_data = ZurDirMgr::getDataPath().toQString();
        s_previousHandler = qInstallMessageHandler(recordMessages);
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void init()
    {
        QFile::remove(configureJson());
        Settings_ResetRunCaches();
        s_messages.clear();
    }

    void failedLoadIsRetried_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("array at top level") << QByteArray("[1, 2]") << "configure.json is not a json file!";
        QTest::newRow("not json") << QByteArray("{ \"Language\": [ ") << "";
        QTest::newRow("missing") << QByteArray() << "fail to open";
    }
    void failedLoadIsRetried()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // A null array means that no file is written at all, which an empty array would not
        // express.
        if (!content.isNull())
            writeConfigure(content);
        QVERIFY(!AppJson_Load());
        QVERIFY(!s_messages.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(s_messages.last().contains(message), qPrintable(s_messages.last()));
        // While nothing is loaded, the title is empty and the directories fall back to the data
        // path.
        QCOMPARE(AppJson_AppTitle(), QString());
        QCOMPARE(AppJson_ResourceDir(), m_data);
        QCOMPARE(AppJson_AppIconPath(), m_data + "/image/App.ico");

        // Fixed on disk: the next use loads it.
        writeConfigure(QByteArray(kSample).replace("RESOURCE_DIR", "res"));
        // No cache reset comes before this: a failed load must not be remembered.
        QVERIFY(AppJson_Load());
        QCOMPARE(AppJson_AppTitle(), QString("Title"));

        // Loaded once: a later change of the file is not seen during the run.
        writeConfigure("[]");
        // The version was not asked for before the file changed, so it can only come from the
        // document already loaded.
        QCOMPARE(AppJson_AppVersion(), QString("1.2.3"));
    }

    void withoutChineseEntryEverythingIsEmpty()
    {
        writeConfigure(R"({ "Language": [ { "Name": "en-US", "AppTitle": "x", "ResourceDir": "res" } ] })");
        // The file is valid, so loading succeeds although the general lookups find no entry to
        // read from.
        QVERIFY(AppJson_Load());
        QCOMPARE(AppJson_AppTitle(), QString());
        QCOMPARE(AppJson_ResourceDir(), m_data);
        QCOMPARE(AppJson_FindLanguage("en-US").value("AppTitle").toString(), QString("x"));
        QVERIFY(AppJson_FindLanguage("fr-FR").isEmpty());
    }

    void resourceDir_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("blanks and trailing slash") << "  res/  "
                                                   << "/res";
        QTest::newRow("backslash kept") << "\\\\res"
                                        << "\\res";
        QTest::newRow("leading slash") << "/res/ui"
                                       << "/res/ui";
        QTest::newRow("trailing backslash") << "res\\\\"
                                            << "/res";
        QTest::newRow("empty") << ""
                               << "";
    }
    void resourceDir()
    {
        QFETCH(QString, value);
        QFETCH(QString, suffix);
        writeSample(value);
        QCOMPARE(AppJson_ResourceDir(), m_data + suffix);
        QCOMPARE(AppJson_ImagePath("Logo", "png"), m_data + suffix + "/image/Logo.png");
        QCOMPARE(AppJson_IconPath("App"), m_data + suffix + "/image/App.ico");
    }

    void stringPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("member") << "AppTitle"
                                << "Title";
        QTest::newRow("nested") << "App/Sub/Deep"
                                << "deep value";
        QTest::newRow("backslash separator") << "App\\Sub\\Deep"
                                             << "deep value";
        QTest::newRow("string element last") << "Fonts[1]"
                                             << "Serif";
        // A string has nothing below it, so any text after the index makes the lookup fail.
        QTest::newRow("string element not last") << "Fonts[1]x"
                                                 << "";
        QTest::newRow("number element") << "Fonts[2]"
                                        << "";
        QTest::newRow("index out of range") << "Fonts[3]"
                                            << "";
        QTest::newRow("negative index") << "Fonts[-1]"
                                        << "";
        // Text that is no number counts as index 0, unlike a number out of range, which gives
        // nothing.
        QTest::newRow("index without number reads 0") << "Fonts[x]"
                                                      << "Sans";
        QTest::newRow("no closing bracket") << "Fonts[1"
                                            << "";
        QTest::newRow("continues after index") << "List[0]Name"
                                               << "first";
        // After the index the separator ends an empty key, so the lookup enters the member named
        // "" and reads its Name. Without the separator, as in the row above, Name is read from the
        // element itself.
        QTest::newRow("separator after index takes empty name") << "List[0]/Name"
                                                                << "empty-named";
        QTest::newRow("not a string") << "App/Number"
                                      << "";
        QTest::newRow("missing") << "Nothing/Here"
                                 << "";
        QTest::newRow("empty key") << "App/"
                                   << "";
        QTest::newRow("empty path") << ""
                                    << "";
        // The leading separator likewise enters the member with the empty name at the top of the
        // language entry.
        QTest::newRow("leading separator") << "/Name"
                                           << "member with empty name";
    }
    void stringPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        writeSample("res");
        QCOMPARE(AppJson_StringAt(path), expected);
    }

    void objectPaths()
    {
        writeSample("res");
        QCOMPARE(AppJson_ObjectAt("App/").value("Number").toInt(), 3);
        // Each separator steps into the key before it: App, then Sub.
        QCOMPARE(AppJson_ObjectAt("App/Sub/").value("Deep").toString(), QString("deep value"));
        // Without a trailing separator the collected key is ignored: the language entry itself.
        QCOMPARE(AppJson_ObjectAt("App").value("AppTitle").toString(), QString("Title"));
        // An index steps into its element by itself and needs no separator after it.
        QCOMPARE(AppJson_ObjectAt("List[0]").value("Name").toString(), QString("first"));
        QVERIFY(AppJson_ObjectAt("List[1]").isEmpty()); // a string element
        QVERIFY(AppJson_ObjectAt("List[5]").isEmpty());
    }

    void listingsByExtension()
    {
        const QString dir = quorix::test::tempRoot() + "/listing";
        // Removes what an earlier run may have left, which would show up in the listings.
        QDir(dir).removeRecursively();
        // A directory with the matching extension, which must not be listed as a file.
        QDir().mkpath(dir + "/folder.qm");
        // The two spellings of tr_en must be separate files, so the expected lists need a file
        // system that tells case apart.
        for (const char* name : {"tr_en.qm", "TR_EN.QM", "a.b.qm", "x.txt", ".hidden.qm", "qm", "x.qmx"}) {
            QFile f(dir + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList names = Dir_ListBaseNames(dir, "qm");
        names.sort();
        // The base name ends at the first dot, so a.b.qm gives "a". Sorting fixes the order, with
        // capitals first.
        QCOMPARE(names, QStringList({"TR_EN", "a", "tr_en"}));
        QStringList paths = Dir_ListFilePaths(dir, "qm");
        paths.sort();
        QCOMPARE(paths, QStringList({dir + "/TR_EN.QM", dir + "/a.b.qm", dir + "/tr_en.qm"}));
        QVERIFY(Dir_ListBaseNames(dir + "/missing", "qm").isEmpty());
    }
};

QUORIX_TEST_MAIN(TestAppJson)
#include "tst_appjson.moc"
