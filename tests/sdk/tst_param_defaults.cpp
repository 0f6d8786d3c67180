// The stored default records: the file they live in, the fill default under its fixed key, files
// that are not ours (never overwritten), failed writes, and the folder the directory manager gives.
#include "param/DefaultParamMgr.h"
#include "utils/Json.h"
#include "zurDI/ZurDirMgr.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

using quorix::test::readBytes;
using quorix::test::writeAll;

// A parse failure (a non-zero result) only logs a warning, and the object is returned as it
// stands. The caller notices through its own get() checks, which then do not find the expected
// members.
utils::JsonObject parseFile(const QString& path)
{
    utils::JsonObject o;
    if (utils::JsonObject::fromJson(readBytes(path).toStdString(), o))
        qWarning("not JSON: %s", qPrintable(path));
    return o;
}

// Serves both as the value to store and as a marker: a target preset with it shows whether a
// failed read wrote anything. Layers 0 and 2 are set and layer 1 is skipped, so a shifted layer
// index shows up. 45.0 and 0.125 are exact in binary, so equality after a round trip does not
// hinge on rounding.
FillParam customFill()
{
    FillParam f;
    f.layers[0].enable = true;
    f.layers[0].type = 3;
    f.layers[0].angle = 45.0;
    f.layers[0].setSpace(0.125);
    f.layers[2].enable = true;
    f.layers[2].crossFill = true;
    f.outlineEnable = true;
    return f;
}

} // namespace

// The manager is one shared instance, so its store folder carries over from test to test. init()
// and cleanup() set and clear it around each one.
class TestParamDefaults : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init() before every test function and every data row, so each starts in an
        // empty folder of its own. The XXXXXX part is replaced by a unique suffix.
        m_dir.reset(new QTemporaryDir(QDir(quorix::test::tempRoot()).filePath("defaultsXXXXXX")));
        QVERIFY(m_dir->isValid());
        DefaultParamMgr::instance()->setStoreFolder(utils::path(m_dir->path()));
    }

    void cleanup()
    {
        // Cleared before the folder is deleted, so the shared manager is not left pointing at a
        // path that is gone.
        DefaultParamMgr::instance()->setStoreFolder(utils::path());
        m_dir.reset();
    }

    // The key is written into the stored file as text. Changing it would leave records saved under
    // the old key unfound.
    void fillKeyIsFixed()
    {
        QCOMPARE(QString(kFillParamDefaultKey), QStringLiteral("struct FillParam"));
        QCOMPARE(QString(SeriTypeKey<FillParam>::value), QStringLiteral("struct FillParam"));
    }

    void withoutFolderNothingIsStored()
    {
        // An empty folder makes the manager fall back on the directory manager, which must not be
        // initialised yet. Slots run in declaration order, so this test has to stay ahead of
        // directoryManagerGivesTheConfigurationFolder(), which initialises it.
        DefaultParamMgr::instance()->setStoreFolder(utils::path());
        QVERIFY(DefaultParamMgr::instance()->storePath().empty());
        FillParam f;
        // The expectation has to be in place before the call that logs the message. Without a
        // folder the text holds only the bare file name, not a path.
        quorix::test::expectWarning(QStringLiteral("defaults: cannot read defaults.json (0x230000)"));
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrNotInitialized);
        quorix::test::expectWarning(QStringLiteral("defaults: defaults.json is not replaced (0x230000)"));
        QCOMPARE(DefaultParamMgr::setDefault(customFill()), kErrNotInitialized);
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    void nothingStoredYet()
    {
        FillParam f = customFill();
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrNotFound);
        QCOMPARE(f, customFill()); // untouched
        // Reading must not create the file as a side effect.
        QVERIFY(!QFileInfo::exists(storeFile()));
    }

    void fillRoundTripUnderItsKey()
    {
        const FillParam stored = customFill();
        QCOMPARE(DefaultParamMgr::setDefault(stored), kErrSuccess);

        // The file as another reader sees it.
        const utils::JsonObject top = parseFile(storeFile());
        std::string format;
        int64_t version = 0;
        QCOMPARE(top.get("format", format), kErrSuccess);
        QCOMPARE(QString::fromStdString(format), QStringLiteral("quorix-defaults"));
        QCOMPARE(top.get("version", version), kErrSuccess);
        QCOMPARE(version, int64_t(1));
        // The nesting is top object, then "values", then the record key, then the record's fields.
        // Loading the record directly, without getDefault(), catches a mistake that writing and
        // reading through the manager would share.
        utils::JsonObject values, fill;
        QCOMPARE(top.get("values", values), kErrSuccess);
        QCOMPARE(values.get("struct FillParam", fill), kErrSuccess);
        FillParam direct;
        QCOMPARE(direct.load(fill), kErrSuccess);
        QCOMPARE(direct, stored);

        FillParam back;
        // Guards the comparison below: if a fresh record already equalled the stored one, a read
        // that did nothing would pass.
        QVERIFY(back != stored);
        QCOMPARE(DefaultParamMgr::getDefault(back), kErrSuccess);
        QCOMPARE(back, stored);

        // A second store replaces the first.
        FillParam next;
        next.layers[1].enable = true;
        QCOMPARE(DefaultParamMgr::setDefault(next), kErrSuccess);
        // Starts from the old value, so the read has to reset layers 0 and 2 as well as enable
        // layer 1. A merge into the target would fail here.
        FillParam again = stored;
        QCOMPARE(DefaultParamMgr::getDefault(again), kErrSuccess);
        QCOMPARE(again, next);
    }

    void otherKeysAndUnknownKeysSurvive()
    {
        QVERIFY(writeAll(storeFile(), "{\"format\":\"quorix-defaults\",\"version\":1,\"note\":\"kept\","
                                      "\"values\":{\"struct ArrayParam\":{\"horCount\":3}}}"));
        // Storing one record has to keep the rest of the file: the unknown top-level "note" and
        // the record under another key.
        QCOMPARE(DefaultParamMgr::setDefault(customFill()), kErrSuccess);
        const utils::JsonObject top = parseFile(storeFile());
        std::string note;
        QCOMPARE(top.get("note", note), kErrSuccess);
        QCOMPARE(QString::fromStdString(note), QStringLiteral("kept"));

        SeriObject array(utils::JsonLoad);
        QCOMPARE(DefaultParamMgr::instance()->getDefaultValue("struct ArrayParam", array), kErrSuccess);
        int count = 0;
        QCOMPARE(array.get("horCount", count), kErrSuccess);
        QCOMPARE(count, 3);
        FillParam f;
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrSuccess);
        QCOMPARE(f, customFill());
    }

    void emptyKeyIsRefused()
    {
        SeriObject o(utils::JsonSave);
        o.set("a", 1);
        QCOMPARE(DefaultParamMgr::instance()->setDefaultValue(std::string(), o), kErrIllegalParam);
        QCOMPARE(DefaultParamMgr::instance()->getDefaultValue(std::string(), o), kErrIllegalParam);
        QVERIFY(!QFileInfo::exists(storeFile()));
    }

    // Each row pairs a file content with the error that both reading and storing must return. Text
    // cut off midway is a parser error, while "[1, 2]" is valid JSON of the wrong shape and so a
    // type mismatch. Version 2 is refused because the supported one is 1.
    void filesNotOursAreNeverReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SdkError>("error");
        QTest::newRow("broken text") << QByteArray("{\"format\":\"quorix-defaults\",\"vers") << kErrParser;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << kErrTypeMismatch;
        QTest::newRow("foreign format") << QByteArray("{\"format\":\"other\",\"version\":1,\"values\":{}}")
                                        << kErrTypeMismatch;
        QTest::newRow("no format") << QByteArray("{\"values\":{}}") << kErrTypeMismatch;
        QTest::newRow("newer version") << QByteArray("{\"format\":\"quorix-defaults\",\"version\":2,\"values\":{}}")
                                       << kErrIllegalVersion;
        QTest::newRow("values not an object")
            << QByteArray("{\"format\":\"quorix-defaults\",\"version\":1,\"values\":[]}") << kErrTypeMismatch;
    }

    void filesNotOursAreNeverReplaced()
    {
        QFETCH(QByteArray, content);
        QFETCH(SdkError, error);
        QVERIFY(writeAll(storeFile(), content));
        FillParam f = customFill();
        // Base 16 without a prefix; the message patterns add the 0x themselves.
        const QString code = QString::number(error, 16);
        quorix::test::expectWarning(QStringLiteral("defaults: cannot read %1 (0x%2)").arg(storeFile(), code));
        QCOMPARE(DefaultParamMgr::getDefault(f), error);
        QCOMPARE(f, customFill());
        quorix::test::expectWarning(QStringLiteral("defaults: %1 is not replaced (0x%2)").arg(storeFile(), code));
        QCOMPARE(DefaultParamMgr::setDefault(FillParam()), error);
        // Compares raw bytes, so even rewriting the same content in another layout would fail.
        QCOMPARE(readBytes(storeFile()), content);
    }

    void storedValueOfAnotherTypeIsRefused()
    {
        QVERIFY(writeAll(storeFile(),
                         "{\"format\":\"quorix-defaults\",\"version\":1,\"values\":{\"struct FillParam\":7}}"));
        FillParam f = customFill();
        // The file itself is well formed here; only the value under the key is a number instead of
        // an object.
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrTypeMismatch);
        QCOMPARE(f, customFill());
    }

    void malformedRecordLeavesTheTargetUnchanged()
    {
        // The record's own reader refuses a field of the wrong type and keeps the record.
        QVERIFY(writeAll(storeFile(), "{\"format\":\"quorix-defaults\",\"version\":1,"
                                      "\"values\":{\"struct FillParam\":{\"outlineEnable\":\"yes\"}}}"));
        FillParam f = customFill();
        // Only failure is required, since the exact code comes from the record's own reader.
        QVERIFY(DefaultParamMgr::getDefault(f) != kErrSuccess);
        QCOMPARE(f, customFill());
    }

    void failedWriteKeepsTheStoredValue()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QCOMPARE(DefaultParamMgr::setDefault(customFill()), kErrSuccess);
        const QByteArray before = readBytes(storeFile());
        // Read and execute stay, so the stored file can still be opened, but no entry can be
        // created, renamed or removed in the folder. The file's own permissions are unchanged, so
        // the expected write error relies on storing through a new entry in the folder, not
        // overwriting in place.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const SdkError err = DefaultParamMgr::setDefault(FillParam());
        // Restored before any check, because a failing QCOMPARE returns at once and would leave a
        // folder that cannot be emptied on deletion.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(err, kErrWrite);
        QCOMPARE(readBytes(storeFile()), before);
        FillParam f;
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrSuccess);
        QCOMPARE(f, customFill());
    }

    void unwritableFolderIsReported()
    {
        // A file where the folder should be: nothing can be written below it, also for the superuser.
        const QString blocker = m_dir->path() + QStringLiteral("/blocker");
        QVERIFY(writeAll(blocker, "x"));
        DefaultParamMgr::instance()->setStoreFolder(utils::path(blocker));
        QCOMPARE(DefaultParamMgr::setDefault(customFill()), kErrWrite);
        FillParam f;
        // A path below a plain file counts as nothing stored yet, not as a read error.
        QCOMPARE(DefaultParamMgr::getDefault(f), kErrNotFound);
        QCOMPARE(readBytes(blocker), QByteArray("x"));
    }

    void directoryManagerGivesTheConfigurationFolder()
    {
        // Undoes the folder set by init(), so that the path comes from the directory manager.
        DefaultParamMgr::instance()->setStoreFolder(utils::path());
        ZurDirMgr::resetForTests();
        ZurDirMgr::init();
        QCOMPARE(DefaultParamMgr::instance()->storePath().toQString(),
                 ZurDirMgr::configPath().toQString() + QStringLiteral("/defaults.json"));
        QCOMPARE(QFileInfo(ZurDirMgr::configPath().toQString()).absoluteFilePath(),
                 QFileInfo(quorix::test::configDir()).absoluteFilePath());
        QCOMPARE(DefaultParamMgr::setDefault(customFill()), kErrSuccess);
        // This file lands in the shared configuration folder, not in m_dir, so cleanup() does not
        // remove it.
        QVERIFY(QFileInfo::exists(quorix::test::configDir() + QStringLiteral("/defaults.json")));
    }

private:
    // Must match the file name the manager appends to its folder. Usable only between init() and
    // cleanup(), while m_dir is set.
    QString storeFile() const { return m_dir->path() + QStringLiteral("/defaults.json"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QUORIX_TEST_GUILESS_MAIN(TestParamDefaults)
#include "tst_param_defaults.moc"
