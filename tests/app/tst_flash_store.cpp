// The controller's flash store, the configuration files kept in it and the parameter backup, against
// the simulated controller: the head's byte layout, every error code, the twelve files saved and
// written back (a bad entry leaves the local file as it was), and backups to folders and "drives".

#include "AdminLogin.h"
#include "MarkWindowFixture.h"

#include "PeakMemory.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/device/FlashParamFiles.h"
#include "panels/device/FlashStore.h"
#include "panels/device/ParamBackup.h"
#include "utils/Crc.h"
#include "utils/Lzma.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/FilePreviewDialog.h"
#include "zurDI/ZurDirMgr.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

using namespace marktest;
using quorix::test::peakMemoryKiB;
using quorix::test::readAll;
using quorix::test::sourceFixture;
using quorix::test::writeAll;

namespace {

// Makes 4096 pages of 4096 bytes. Entry i starts at page i * 64 + 2, so the last entry, 49, takes
// pages 3138 to 3201 and still fits.
constexpr uint32_t kFlashBytes = 16 * 1024 * 1024;

// The numbers in the head are stored with the low byte first, and this reads them the same way on
// any host.
uint32_t u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<uint32_t>(b.constData() + at);
}
uint16_t u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}

// Bytes that do not compress.
QByteArray noise(int size, quint32 seed)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Different
    // seeds keep the contents of different files apart.
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (char& c : b)
        c = static_cast<char>(gen.generate() & 0xFF);
    return b;
}

} // namespace

// The tests look at the flash from two sides: through the store, and through the executor, which
// reads and writes raw bytes past it. Raw access is how the byte layout is checked and how damaged
// entries are made. All tests share one simulated flash, whose head init() blanks.
class TestFlashStore : public QObject, OnSimulator {
    Q_OBJECT

    Executor7* exec() const { return dynamic_cast<Executor7*>(dev->getMarkCtrl()->getExecutor()); }

    // A failed read gives an empty array rather than zeros, so it cannot be taken for flash
    // content in a comparison.
    QByteArray rawFlash(uint32_t offset, int length) const
    {
        QByteArray b(length, '\0');
        if (!exec()->readFlash(offset, b.data(), uint32_t(length)))
            return QByteArray();
        return b;
    }

    // Fills the range with 0xFF, the state of erased flash. A failing QVERIFY in a helper leaves
    // just the helper, so the calling test runs on although the failure is recorded.
    void erase(uint32_t offset, int length)
    {
        const QByteArray ff(length, char(0xFF));
        QVERIFY(exec()->writeFlash(offset, ff.constData(), uint32_t(length)));
    }

    // Rewrites both head copies with `edit` applied and the head CRC made valid again.
    void editHead(const std::function<void(QByteArray&)>& edit)
    {
        // The edit starts from the first head copy and goes into both, so the two stay equal. The
        // CRC of an entry is not renewed here: an edit that wants a valid entry has to do that
        // itself, and one that leaves it out produces a damaged entry under a sound head.
        QByteArray head = rawFlash(0, 4096);
        edit(head);
        // The head CRC sits in bytes 0 and 1 and covers the other 4094 bytes of the page. Without
        // this line the store would reject the whole head and never get to the part a test has
        // altered.
        qToLittleEndian<uint16_t>(utils::crc16Modbus(head.constData() + 2, 4094), head.data());
        QVERIFY(exec()->writeFlash(0, head.constData(), 4096));
        QVERIFY(exec()->writeFlash(4096, head.constData(), 4096));
    }

    // A new store object for each call keeps nothing from the last one, so a read after a write
    // has to find its data on the flash.
    MarkControlOperate store() const { return MarkControlOperate(dev->getMarkCtrl()); }

    // Every configuration file with content of its own; the two parameter sets are real files.
    QMap<QString, QByteArray> writeAllConfigFiles()
    {
        ZurParamMgr* mgr = ZurParamMgr::instance();
        // A field size of 171.5 marks the saved set. After a restore the tests look for this
        // number to see that the parameters were read again.
        editDefaultSet([](ZurLaserSet& s) { s.galvoParam.galvoSize = 171.5; });
        mgr->save(0);
        mgr->save(1);
        QMap<QString, QByteArray> files;
        const QStringList paths = deviceConfigFiles();
        for (int i = 0; i < paths.size(); ++i) {
            // Files 0 and 1 are parsed as parameter sets when they are loaded, so they keep what
            // save() wrote. The others get a number and 700 * i bytes of noise, for example 7700
            // for file 11, so no two have the same content or size.
            if (i >= 2) {
                QDir().mkpath(QFileInfo(paths[i]).absolutePath());
                writeAll(paths[i], QByteArray("file ") + QByteArray::number(i) + '\n' + noise(700 * i, quint32(i)));
            }
            // Reads the bytes back from disk, so the map holds what was really stored and can be
            // compared byte for byte after a restore.
            files[paths[i]] = readAll(paths[i]);
        }
        return files;
    }

    void removeConfigFiles()
    {
        for (const QString& path : deviceConfigFiles())
            QFile::remove(path);
    }

private slots:
    void initTestCase() { openSimulator(); }

    void init()
    {
        ZurDevMgr::instance()->setCurrentDev(dev);
        // Flash errors are switched off and the size is set back before the erase, which itself
        // writes to the flash and would fail otherwise.
        sim->failFlashIo(false);
        sim->setFlashBytes(kFlashBytes);
        // Covers both head copies, 2 * 4096 bytes. Data pages are not erased and may hold bytes of
        // earlier tests, but without a head no entry leads to them.
        erase(0, 8192); // a blank head
        ZurParamMgr::resetForTests();
        setRemovableDrivesForTests(nullptr);
    }

    void cleanupTestCase()
    {
        sim->setFlashBytes(kFlashBytes);
        setRemovableDrivesForTests(nullptr);
    }

    // ---- The store ---------------------------------------------------------------------------------

    void crc16Values()
    {
        const uchar request[] = {0x01, 0x04, 0x00, 0x00, 0x00, 0x02};
        QCOMPARE(utils::crc16Modbus(request, sizeof request), uint16_t(0x71CB));
        // With no bytes the CRC stays at its start value 0xFFFF, and a null pointer is accepted
        // for length 0.
        QCOMPARE(utils::crc16Modbus(nullptr, 0), uint16_t(0xFFFF));
    }

    // A blank flash cannot be read (9); the first write builds the head and writes both copies.
    void blankFlashGetsAHead()
    {
        MarkControlOperate s = store();
        int index = -1;
        QByteArray name("abc");
        QByteArray data;
        QCOMPARE(s.readFlashData(index, name, data), uint32_t(FlashOperateErrHeadCrc));

        const QByteArray blob("the stored bytes");
        // Index -1 leaves the choice of the entry to the store, which takes entry 0 on a blank
        // flash.
        QCOMPARE(s.writeFlashData(-1, "abc", blob, true, FlashHeadType_4K, 0), uint32_t(FlashOperateErrNull));
        const QByteArray page0 = rawFlash(0, 4096);
        QCOMPARE(rawFlash(4096, 4096), page0);
        // The head fields sit at fixed offsets: the CRC at 0, the page size at 2 and 8, the page
        // count at 12, the count of head writes at 20 and the pages per entry at 24. Entries of 80
        // bytes start at 96.
        QCOMPARE(u16(page0, 0), utils::crc16Modbus(page0.constData() + 2, 4094));
        QCOMPARE(u16(page0, 2), uint16_t(4096));
        QCOMPARE(u32(page0, 4), 1u);
        QCOMPARE(u32(page0, 8), 4096u);
        QCOMPARE(u32(page0, 12), kFlashBytes / 4096);
        QCOMPARE(u32(page0, 24), 64u);
        // The name starts 28 bytes into the entry. Comparing four bytes includes the zero that
        // ends it.
        QCOMPARE(page0.mid(96 + 28, 4), QByteArray("abc", 4));
        // Entry 0: start page 2, its CRC over bytes 2..79, the data at page 2.
        QCOMPARE(u16(page0, 96 + 2), uint16_t(2));
        QCOMPARE(u16(page0, 96), utils::crc16Modbus(page0.constData() + 96 + 2, 78));
        QCOMPARE(u32(page0, 96 + 4), uint32_t(blob.size()));
        QCOMPARE(rawFlash(2 * 4096, blob.size()), blob);

        index = -1;
        // With index -1 the entry is looked up by name, and the call writes the index it found
        // back into the variable.
        QCOMPARE(store().readFlashData(index, name, data), uint32_t(FlashOperateErrNull));
        QCOMPARE(index, 0);
        QCOMPARE(data, blob);
    }

    void writeLimits_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<uint32_t>("result");
        // The head has room for 50 entries, since 96 + 50 * 80 = 4096, so the indexes run from 0
        // to 49. Of the negative numbers, -1 asks for a choice by the store and -2 is refused.
        QTest::newRow("index 50") << 50 << 10 << uint32_t(FlashOperateErrParam);
        QTest::newRow("index -2") << -2 << 10 << uint32_t(FlashOperateErrParam);
        // An entry owns 64 pages of 4096 bytes, which is 262144. One byte more would reach into
        // the pages of the next entry.
        QTest::newRow("262145 bytes") << 3 << 262145 << uint32_t(FlashOperateErrFlash);
        QTest::newRow("262144 bytes") << 3 << 262144 << uint32_t(FlashOperateErrNull);
        QTest::newRow("last entry") << 49 << 262144 << uint32_t(FlashOperateErrNull);
    }

    void writeLimits()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(uint32_t, result);
        const QByteArray blob = noise(size, 7);
        QCOMPARE(store().writeFlashData(index, "blob", blob, true, FlashHeadType_4K, 0), result);
        if (result != FlashOperateErrNull)
            return;
        // Reading by index needs no name. The call fills it in from the entry, which is checked
        // together with the data.
        QByteArray name;
        QByteArray back;
        QCOMPARE(store().readFlashData(index, name, back), uint32_t(FlashOperateErrNull));
        QCOMPARE(name, QByteArray("blob"));
        QCOMPARE(back, blob);
    }

    // 8000 bytes are not a whole number of pages and hold only page 0.
    void flashNotAPageMultiple()
    {
        sim->setFlashBytes(8000);
        MarkControlOperate s = store();
        QCOMPARE(s.writeFlashData(0, "a", "x", true, FlashHeadType_4K, 0), uint32_t(FlashOperateErrFlash));
        QByteArray page;
        QCOMPARE(s.readFlashPageData(0, page), uint32_t(FlashOperateErrNull));
        // Page 1 would need the bytes up to 8192 but the flash ends at 8000, so the read is
        // refused rather than cut short.
        QCOMPARE(s.readFlashPageData(1, page), uint32_t(FlashOperateErrFlash));
    }

    void alteredDataPage()
    {
        QCOMPARE(store().writeFlashData(4, "four", "data of four", true, FlashHeadType_4K, 0), 0u);
        const char changed = 'D';
        // Entry 4 starts at page 4 * 64 + 2 = 258. One changed byte, d to D, leaves the head and
        // the index entry valid, so only the data CRC can notice it. The read then hands out no
        // data at all.
        QVERIFY(exec()->writeFlash((4 * 64 + 2) * 4096, &changed, 1));
        int index = 4;
        QByteArray name;
        QByteArray data;
        QCOMPARE(store().readFlashData(index, name, data), uint32_t(FlashOperateErrDataCrc));
        QVERIFY(data.isEmpty());
    }

    void alteredIndexBytes()
    {
        QCOMPARE(store().writeFlashData(1, "one", "data of one", true, FlashHeadType_4K, 0), 0u);
        // The length of entry 1 is 4 bytes into its 80, at 96 + 80 + 4, and goes from 11 to 12.
        // editHead() makes the head CRC valid again, so the error must come from the CRC of the
        // entry.
        editHead([](QByteArray& head) { head[96 + 80 + 4] = char(head[96 + 80 + 4] + 1); }); // its length
        int index = 1;
        QByteArray name;
        QByteArray data;
        QCOMPARE(store().readFlashData(index, name, data), uint32_t(FlashOperateErrIndexCrc));
        // A name that is not stored finds no entry of its own.
        uint64_t crc = 0;
        QCOMPARE(store().getFlashDataCrc(QByteArray("nothing"), crc), uint32_t(FlashOperateErrNotFind));
    }

    // The second write of the same bytes leaves the data pages alone; the head still counts it.
    void sameBytesTwice()
    {
        // 5000 bytes need two pages, so rewritten data would show up as further writes in the log.
        const QByteArray blob = noise(5000, 3);
        QCOMPARE(store().writeFlashData(2, "two", blob, true, FlashHeadType_4K, 0), 0u);
        const uint32_t writes = u32(rawFlash(0, 4096), 20);
        sim->clearFlashWrites();
        QCOMPARE(store().writeFlashData(2, "two", blob, true, FlashHeadType_4K, 0), 0u);
        const auto log = sim->flashWrites();
        // The log holds the two head copies and nothing else, the first copy before the second.
        QCOMPARE(int(log.size()), 2);
        QCOMPARE(log[0].first, 0u);
        QCOMPARE(log[1].first, 4096u);
        const QByteArray head = rawFlash(0, 4096);
        // The counter at offset 20 belongs to the head and rises although the data was left alone.
        // The one checked next belongs to the entry, 8 bytes into it, and stays at 1.
        QCOMPARE(u32(head, 20), writes + 1);
        QCOMPARE(u32(head, 96 + 2 * 80 + 8), 1u); // the entry's own write count stays
    }

    void lzmaEntry()
    {
        const QByteArray text = QByteArray("a line that repeats\n").repeated(2000);
        QCOMPARE(store().writeFlashData(-1, "packed", text, true, FlashHeadType_4K, flashstore::kFlagLzma), 0u);
        // The entry records the stored, compressed length: below 4000 for a text of 20 * 2000 =
        // 40000 bytes. The flag in the entry tells a later read to uncompress, so the caller does
        // not have to know.
        const FlashIndexInfo entry = flashEntryAt(rawFlash(0, 4096), 0);
        QCOMPARE(entry.flags, flashstore::kFlagLzma);
        QVERIFY(entry.dataLength < uint32_t(text.size()) / 10);
        int index = -1;
        QByteArray name("packed");
        QByteArray back;
        QCOMPARE(store().readFlashData(index, name, back), 0u);
        QCOMPARE(back, text);
    }

    // An entry whose index bytes are sound (valid CRC) but whose length or compressed data claim
    // more than an entry can hold is refused before it sizes anything: the process's peak memory
    // stays where it was. The 256 KiB bound applies to the uncompressed data too.
    void oversizedEntries_data()
    {
        QTest::addColumn<uint32_t>("length"); // 0: the stored bytes' own length
        QTest::addColumn<uint32_t>("flags");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<uint32_t>("result");
        const QByteArray some("bytes on the flash");
        // These lengths go wrong in 32-bit signed arithmetic. 0xFFFFFFFF reads as -1, and rounding
        // either of the other two up to whole pages by adding 4095 passes the largest int.
        QTest::newRow("length 0x7FFFFF00") << 0x7FFFFF00u << 0u << some << uint32_t(FlashOperateErrFlash);
        QTest::newRow("length 0x7FFFFFFF") << 0x7FFFFFFFu << 0u << some << uint32_t(FlashOperateErrFlash);
        QTest::newRow("length 0xFFFFFFFF") << 0xFFFFFFFFu << 0u << some << uint32_t(FlashOperateErrFlash);
        // The first length past the bound of 262144. It needs no overflow to be wrong, so it
        // checks the comparison itself.
        QTest::newRow("length 262145") << 262145u << 0u << some << uint32_t(FlashOperateErrFlash);
        // A run of one letter compresses to very little, so the stored bytes fit easily and the
        // uncompressed size alone decides. This row is exactly at the bound and must still be
        // read.
        const QByteArray atBound = utils::lzmaCompress(QByteArray(int(flashstore::kMaxDataBytes), 'z'));
        QTest::newRow("lzma of 262144 bytes")
            << 0u << flashstore::kFlagLzma << atBound << uint32_t(FlashOperateErrNull);
        const QByteArray overBound = utils::lzmaCompress(QByteArray(int(flashstore::kMaxDataBytes) + 1, 'z'));
        QTest::newRow("lzma of 262145 bytes")
            << 0u << flashstore::kFlagLzma << overBound << uint32_t(FlashOperateErrFlash);
        // Made once by xz: making it here would raise the peak the test looks at.
        const QByteArray bomb = readAll(sourceFixture(QStringLiteral("flash/zeros-256MiB.xz")));
        QTest::newRow("lzma of 256 MiB") << 0u << flashstore::kFlagLzma << bomb << uint32_t(FlashOperateErrFlash);
    }
    void oversizedEntries()
    {
        QFETCH(uint32_t, length);
        QFETCH(uint32_t, flags);
        QFETCH(QByteArray, stored);
        QFETCH(uint32_t, result);
        QVERIFY(stored.size() <= int(flashstore::kMaxDataBytes));
        // An ordinary write first builds the head and the named entry. Its data and its fields are
        // then replaced by hand.
        QCOMPARE(store().writeFlashData(5, "big", "x", true, FlashHeadType_4K, 0), 0u);
        QVERIFY(exec()->writeFlash((5 * 64 + 2) * 4096, stored.constData(), uint32_t(stored.size())));
        editHead([&](QByteArray& head) {
            FlashIndexInfo entry = flashEntryAt(head, 5);
            entry.dataLength = length ? length : uint32_t(stored.size());
            // The data CRC is taken over the stored, still compressed bytes. With a matching value
            // here, a refusal cannot be put down to damaged data.
            entry.dataCRC64 = utils::crc64(stored.constData(), size_t(stored.size()), 0);
            entry.flags = flags;
            // Has to follow the other assignments, because the CRC covers the fields changed
            // above. Computed earlier, it would make the read stop at the index CRC instead of at
            // the size.
            entry.crcInfo = entry.computeCrc();
            entry.toBytes(head.data() + 96 + 5 * 80);
        });
        // Peak memory can only grow, so it is taken after the preparation. The difference then
        // belongs to the read alone.
        const long peakBefore = peakMemoryKiB();
        int index = 5;
        QByteArray name;
        QByteArray data;
        QCOMPARE(store().readFlashData(index, name, data), result);
        // 16 MiB leaves room for ordinary buffers but lies far below the 256 MiB of the last row
        // and the lengths near 2 GiB.
        QVERIFY2(peakMemoryKiB() - peakBefore < 16 * 1024, "the read sized memory from what the entry claims");
        if (result == FlashOperateErrNull)
            QCOMPARE(data.size(), int(flashstore::kMaxDataBytes));
        else
            QVERIFY(data.isEmpty());
    }

    void noExecutorAndIoErrors()
    {
        MarkControlOperate none(nullptr);
        QCOMPARE(none.queryFlashRange(), uint32_t(FlashOperateErrExecutor));
        QCOMPARE(none.writeFlashData(0, "a", "x", true, FlashHeadType_4K, 0), uint32_t(FlashOperateErrExecutor));
        // Stores a valid entry while the flash still works, so the errors that follow come from
        // the failing access and not from a blank head.
        QCOMPARE(store().writeFlashData(0, "a", "x", true, FlashHeadType_4K, 0), 0u);
        sim->failFlashIo(true);
        auto restore = qScopeGuard([this] { sim->failFlashIo(false); });
        int index = 0;
        QByteArray name;
        QByteArray data;
        QCOMPARE(store().readFlashData(index, name, data), uint32_t(FlashOperateErrIo));
        QCOMPARE(store().formatFlashHead(), uint32_t(FlashOperateErrIo));
    }

    // Formatting empties the entries and keeps the head's other bytes.
    void formatKeepsTheHead()
    {
        QCOMPARE(store().writeFlashData(-1, "first", "1", true, FlashHeadType_4K, 0), 0u);
        QCOMPARE(store().writeFlashData(-1, "second", "2", true, FlashHeadType_4K, 0), 0u);
        QList<FlashEntry> entries;
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].index, 1);
        QCOMPARE(entries[1].info.nameBytes(), QByteArray("second"));
        // Byte 40 lies before the entries, which start at 96. editHead() renews the CRC, so
        // formatting starts from a head it accepts.
        editHead([](QByteArray& head) { head[40] = 'K'; });
        const uint32_t writes = u32(rawFlash(0, 4096), 20);

        QCOMPARE(store().formatFlashHead(), 0u);
        const QByteArray head = rawFlash(0, 4096);
        QCOMPARE(head.at(40), 'K');
        QCOMPARE(u32(head, 20), writes + 1);
        // All 50 entries of 80 bytes become zero, which is the whole rest of the page.
        QCOMPARE(head.mid(96), QByteArray(4000, '\0'));
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QVERIFY(entries.isEmpty());
    }

    // ---- The configuration files -----------------------------------------------------------------

    void flashNames()
    {
        const QStringList files = deviceConfigFiles();
        QCOMPARE(files.size(), 12);
        QCOMPARE(files[0], ZurDirMgr::configPath().toQString() + "/lcsparam.cfg");
        QCOMPARE(files[3], ZurDirMgr::getDataPath().toQString() + "/ccd/hcalib.cfg");
        QStringList names;
        for (const QString& f : files)
            names << QString::fromUtf8(flashFileName(f));
        // Most names are the plain file name. The files of the two calibration folders carry the
        // folder in front, since both folders hold a ccd.cfg and the second would otherwise be
        // found under the name of the first.
        QCOMPARE(names, QStringList({"lcsparam.cfg", "lcsparam_red.cfg", "uiparam.cfg", "hcalib.cfg", "lcsparam.cor",
                                     "lcsparam_b.cor", "lcsparam_red.cor", "lcsparam_red_b.cor", "calib1_calib.calib",
                                     "calib1_ccd.cfg", "calib2_calib.calib", "calib2_ccd.cfg"}));
    }

    // Deleted local files come back byte for byte and both parameter sets are read again; the
    // simulated controller's default flash holds all twelve.
    void saveAndLoadTheTwelveFiles_data()
    {
        QTest::addColumn<uint32_t>("flashBytes");
        QTest::newRow("16 MiB") << kFlashBytes;
        // 4 MiB are 1024 pages. The twelfth entry, index 11, starts at page 11 * 64 + 2 = 706 and
        // ends at 769, so all twelve fit.
        QTest::newRow("the simulator's default, 4 MiB") << uint32_t(4 * 1024 * 1024);
    }

    void saveAndLoadTheTwelveFiles()
    {
        QFETCH(uint32_t, flashBytes);
        sim->setFlashBytes(flashBytes);
        // init() blanked the head at 16 MiB. Erasing again after the size change makes sure that
        // the save builds its head for the size under test.
        erase(0, 8192);
        const QMap<QString, QByteArray> files = writeAllConfigFiles();
        QVERIFY(SaveParamToFlash());
        QList<FlashEntry> entries;
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QCOMPARE(entries.size(), 12);
        QCOMPARE(entries[8].info.nameBytes(), QByteArray("calib1_calib.calib"));

        removeConfigFiles();
        // Changes the set in memory, so that the 171.5 checked at the end can only come from
        // parameters read again after the load.
        editDefaultSet([](ZurLaserSet& s) { s.galvoParam.galvoSize = 55.0; });
        QVERIFY(LoadParamFromFlash());
        for (auto it = files.begin(); it != files.end(); ++it)
            QCOMPARE(readAll(it.key()), it.value());
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").galvoParam.galvoSize, 171.5);
    }

    void onlyTheUiStore()
    {
        removeConfigFiles();
        const QString ui = deviceConfigFiles()[2];
        const QByteArray content("{\"ui\": 1}\n");
        writeAll(ui, content);
        QVERIFY(SaveParamToFlash());
        QList<FlashEntry> entries;
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QCOMPARE(entries.size(), 1);
        // The entry keeps the position of its file in deviceConfigFiles(), here 2, even when the
        // files before it are missing. A missing file is skipped on save and is not created on
        // load.
        QCOMPARE(entries[0].index, 2);
        QFile::remove(ui);
        QVERIFY(LoadParamFromFlash());
        QCOMPARE(readAll(ui), content);
        QVERIFY(!QFile::exists(deviceConfigFiles()[0]));
    }

    // An entry that does not uncompress, or holds nothing, fails the load and keeps the local file.
    void badEntryKeepsTheLocalFile_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("warning");
        // qUncompress() takes the first four bytes as the expected length, high byte first, here
        // 64. What follows is no zlib stream, so Qt prints the warning named in this row.
        QTest::newRow("not compressed") << QByteArray::fromHex("00000040") + QByteArray("plain bytes, not a stream")
                                        << "qUncompress: Z_DATA_ERROR: Input data is corrupted";
        QTest::newRow("empty") << QByteArray() << QString();
        // Unlike the empty row, this is a valid stream whose content has length 0. It must be
        // refused as well, or a local file would be replaced by an empty one.
        QTest::newRow("uncompresses to nothing") << compressParamData(QByteArray()) << QString();
    }

    void badEntryKeepsTheLocalFile()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, warning);
        const QMap<QString, QByteArray> files = writeAllConfigFiles();
        QVERIFY(SaveParamToFlash());
        // Overwrites entry 5 under its own name through the store, so its CRCs are valid and the
        // load gets as far as the content.
        QCOMPARE(store().writeFlashData(5, "lcsparam_b.cor", stored, true, FlashHeadType_4K, 0), 0u);
        const QString before = deviceConfigFiles()[4];
        const QString bad = deviceConfigFiles()[5];
        writeAll(before, "local 4");
        writeAll(bad, "local 5");
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // Files are loaded in index order and the load stops at the bad entry. File 4 therefore
        // already has its stored content, while file 5 keeps the local one.
        QVERIFY(!LoadParamFromFlash());
        QCOMPARE(readAll(before), files[before]); // written before the bad entry
        QCOMPARE(readAll(bad), QByteArray("local 5"));
        // The pattern with the star and the hidden files would also show a half-written temporary
        // file next to the target. Just the file itself may be there.
        QCOMPARE(QDir(QFileInfo(bad).absolutePath()).entryList({"lcsparam_b.cor*"}, QDir::Files | QDir::Hidden),
                 QStringList({"lcsparam_b.cor"}));
    }

    void noDevice()
    {
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        // The erase in init() wrote to the flash, so the log is emptied first. It can then show
        // that nothing is written without a device.
        sim->clearFlashWrites();
        QVERIFY(!SaveParamToFlash());
        QVERIFY(!LoadParamFromFlash());
        QVERIFY(sim->flashWrites().empty());
    }

    // A file that cannot be held stops the save there; the files before it are stored.
    void oversizedFileStopsTheSave()
    {
        writeAllConfigFiles();
        // 300000 bytes of noise stay above the 262144 of an entry even after compression. File 4
        // is the first that does not fit, so entries 0 to 3 are stored.
        writeAll(deviceConfigFiles()[4], noise(300000, 11));
        QVERIFY(!SaveParamToFlash());
        QList<FlashEntry> entries;
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.last().index, 3);
    }

    // ---- The backup ------------------------------------------------------------------------------

    void backupList()
    {
        const QVector<BackupFile> list = backupFileList();
        QCOMPARE(list.size(), 11);
        QStringList required;
        int camera = 0;
        for (const BackupFile& f : list) {
            if (f.required)
                required << f.path;
            // Adds 1 for each file marked as camera calibration, because a bool counts as 0 or 1.
            camera += f.cameraCalibration;
        }
        QCOMPARE(required, QStringList({"config/lcsparam.cfg", "config/lcsparam_red.cfg", "config/uiparam.cfg"}));
        QCOMPARE(camera, 4);
    }

    void drivesFromVolumes()
    {
        // The partition is cut off before the disk is looked up: sdb1 belongs to sdb, mmcblk0p1 to
        // mmcblk0, and sdc is a disk without partitions. The system disk sda is not removable and
        // tmpfs is no disk, so both drop out. The roots keep the order of the volumes and end in a
        // slash.
        const QVector<MountedVolume> volumes = {{"/", "/dev/sda2"},
                                                {"/media/u/STICK", "/dev/sdb1"},
                                                {"/run", "tmpfs"},
                                                {"/media/card", "/dev/mmcblk0p1"},
                                                {"/mnt/disk", "/dev/sdc"}};
        const QStringList removable = {"sdb", "mmcblk0", "sdc"};
        const QStringList roots
            = removableDrivesOf(volumes, [&](const QString& disk) { return removable.contains(disk); });
        QCOMPARE(roots, QStringList({"/media/u/STICK/", "/media/card/", "/mnt/disk/"}));
    }

    // Back up to a folder, restore from it: the three required files make a backup complete.
    void backupAndRestore()
    {
        QTemporaryDir target;
        QVERIFY(target.isValid());
        const QString data = ZurDirMgr::getDataPath().toQString();
        writeAllConfigFiles();
        QFile::remove(data + "/lcsparam_b.cor");
        QString error;
        // The first argument gives the direction: 1 copies to the folder and 0 restores from it.
        // An optional file that is missing, as removed just above, does not make the backup fail
        // and is not created in the target.
        QVERIFY(copyParamBackup(1, target.path(), error));
        QVERIFY(error.isEmpty());
        QCOMPARE(readAll(target.path() + "/config/uiparam.cfg"), readAll(data + "/config/uiparam.cfg"));
        QCOMPARE(readAll(target.path() + "/ccd/calib2/ccd.cfg"), readAll(data + "/ccd/calib2/ccd.cfg"));
        QVERIFY(!QFile::exists(target.path() + "/lcsparam_b.cor"));

        // Takes the optional files away again, the camera folder as a whole, so that only the
        // three required ones are left to be judged.
        for (const char* optional : {"/ccd", "/lcsparam.cor", "/lcsparam_red.cor", "/lcsparam_red_b.cor"})
            QFileInfo(target.path() + optional).isDir() ? QDir(target.path() + optional).removeRecursively()
                                                        : QFile::remove(target.path() + optional);
        QString folder = target.path();
        QString missing;
        // A folder passed in is checked itself, without a look at the drives. On success it comes
        // back with a slash at the end, the form used for the restore below.
        QVERIFY(findParamBackupFolder(folder, missing));
        QCOMPARE(folder, target.path() + "/");

        const QByteArray backedUp = readAll(target.path() + "/config/lcsparam.cfg");
        writeAll(data + "/config/lcsparam.cfg", "changed since");
        QVERIFY(copyParamBackup(0, folder, error));
        QCOMPARE(readAll(data + "/config/lcsparam.cfg"), backedUp);
    }

    void secondDriveChosen()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString data = ZurDirMgr::getDataPath().toQString();
        writeAllConfigFiles();
        QString error;
        QVERIFY(copyParamBackup(1, first.path() + "/KEV", error));
        QVERIFY(copyParamBackup(1, second.path() + "/KEV", error));
        // Without one required file the first drive holds no complete backup, so the search has to
        // go on to the second instead of stopping at the first KEV folder.
        QVERIFY(QFile::remove(first.path() + "/KEV/config/uiparam.cfg"));
        setRemovableDrivesForTests([&] { return QStringList {first.path() + "/", second.path() + "/"}; });
        QCOMPARE(removableDrives().size(), 2);
        QString folder;
        QString missing;
        QVERIFY(findParamBackupFolder(folder, missing));
        QCOMPARE(folder, second.path() + "/KEV/");

        QVERIFY(QFile::remove(second.path() + "/KEV/config/lcsparam_red.cfg"));
        // The variable still holds the folder found before. Cleared, it makes the call search the
        // drives again.
        folder.clear();
        QVERIFY(!findParamBackupFolder(folder, missing));
        QVERIFY(folder.isEmpty());
        // With both drives incomplete, the file reported as missing is the one of the last drive
        // searched.
        QCOMPARE(missing, second.path() + "/KEV/config/lcsparam_red.cfg");
    }

    // A copy that fails keeps the file it was to replace and names the failing source.
    void failedCopyKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("source removed") << false;
        QTest::newRow("read-only destination") << true;
    }

    void failedCopyKeepsTheOldFile()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir source;
        const QString data = ZurDirMgr::getDataPath().toQString();
        const QString config = ZurDirMgr::configPath().toQString();
        writeAllConfigFiles();
        QString error;
        QVERIFY(copyParamBackup(1, source.path(), error));
        // The backup gets contents that differ from the local files, so the checks at the end can
        // tell which files were copied before the failure and which were not.
        writeAll(source.path() + "/config/lcsparam_red.cfg", "the backed-up red set");
        writeAll(source.path() + "/lcsparam_red_b.cor", "the backed-up correction");
        const QString old = config + "/lcsparam.cfg";
        // The set's file is given back as it was, for the tests that read it.
        const auto restore = qScopeGuard([old, saved = readAll(old)] {
            // The permissions come first, because a file left read-only could not be written back.
            // The old path and its content are captured by value when the guard is made, before
            // the test changes the file.
            QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
            writeAll(old, saved);
        });
        writeAll(old, "the old parameters");
        const QByteArray red = readAll(config + "/lcsparam_red.cfg");
        if (readOnly) {
            // The copy has to remove the old file before it can take its place, and that step
            // fails here. The expected warning must appear, or the test fails.
            QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::ReadUser);
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Failed to remove existing destination file: .*/lcsparam.cfg"));
        } else
            QVERIFY(QFile::remove(source.path() + "/config/lcsparam.cfg"));

        QVERIFY(!copyParamBackup(0, source.path() + "/", error));
        // The error names the source file in both rows, even where the destination is what refused
        // the copy.
        QCOMPARE(error, QString(source.path() + "/config/lcsparam.cfg error"));
        QCOMPARE(readAll(old), QByteArray("the old parameters"));
        QCOMPARE(readAll(config + "/lcsparam_red.cfg"), red); // stopped there
        QCOMPARE(readAll(data + "/lcsparam_red_b.cor"), QByteArray("the backed-up correction")); // copied before
    }

    // With the configuration folder away from the data folder, the backup takes the parameter files
    // the program reads and the restore puts them back there.
    void backupUsesTheConfigurationFolder()
    {
        QTemporaryDir elsewhere;
        QTemporaryDir target;
        const QByteArray before = qgetenv("QUORIX_CONFIG_DIR");
        const auto restoreFolders = qScopeGuard([before] {
            // The variable is put back before the two resets, so that the managers find the
            // original folder when they set up their paths again.
            qputenv("QUORIX_CONFIG_DIR", before);
            ZurDirMgr::resetForTests();
            ZurParamMgr::resetForTests();
        });
        qputenv("QUORIX_CONFIG_DIR", QFile::encodeName(elsewhere.path()));
        // The folder manager is reset before the parameter manager, so that the parameters are
        // looked for in the new place.
        ZurDirMgr::resetForTests();
        ZurParamMgr::resetForTests();
        const QString data = ZurDirMgr::getDataPath().toQString();
        QCOMPARE(ZurDirMgr::configPath().toQString(), elsewhere.path());
        // Remembers the copy in the data folder, which neither the backup nor the restore may
        // touch while the configuration lives elsewhere. The last line compares it.
        const QByteArray aside = readAll(data + "/config/lcsparam.cfg");

        editDefaultSet([](ZurLaserSet& s) { s.galvoParam.galvoSize = 187.5; });
        QCOMPARE(ZurParamMgr::instance()->save(0), kErrSuccess);
        QCOMPARE(ZurParamMgr::instance()->save(1), kErrSuccess);
        writeAll(elsewhere.path() + "/uiparam.cfg", "the ui store");
        const QByteArray saved = readAll(elsewhere.path() + "/lcsparam.cfg");
        QString error;
        QVERIFY2(copyParamBackup(1, target.path(), error), qPrintable(error));
        // Inside the backup the files go under config as before, wherever the program keeps them
        // locally. This lets a backup be restored on a machine with other folders.
        QCOMPARE(readAll(target.path() + "/config/lcsparam.cfg"), saved);
        QCOMPARE(readAll(target.path() + "/config/uiparam.cfg"), QByteArray("the ui store"));

        // Saves 90 over the backed-up 187.5, so that the value read at the end must come from the
        // restored file.
        editDefaultSet([](ZurLaserSet& s) { s.galvoParam.galvoSize = 90; });
        QCOMPARE(ZurParamMgr::instance()->save(0), kErrSuccess);
        QString folder = target.path();
        QString missing;
        QVERIFY(findParamBackupFolder(folder, missing));
        QVERIFY2(copyParamBackup(0, folder, error), qPrintable(error));
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        QCOMPARE(double(ZurParamMgr::instance()->getZurParam(0).getParam("default").galvoParam.galvoSize), 187.5);
        QCOMPARE(readAll(data + "/config/lcsparam.cfg"), aside);
    }

    // ---- From the main window ----------------------------------------------------------------------

    // Backup to the first drive, the files into the controller, a read without a controller, and a
    // restore from a picked folder that holds no complete backup.
    void mainWindowCommands()
    {
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindowOnSimulator(window, opened);
        QVERIFY(kit::loginAdministrator(window));
        Boxes boxes;
        boxes.install();
        // The window brings a simulated controller of its own, and the test later clears the
        // current device. The guard removes the hooks and makes the shared controller current
        // again on any exit.
        auto cleanup = qScopeGuard([this] {
            Boxes::remove();
            FilePreviewDialog::setFileNameHookForTests({});
            ZurDevMgr::instance()->setCurrentDev(dev);
        });
        // Builds an action with the number of the command and triggers it into the slot of the
        // window, so the command runs without searching the menus for it. The action lives for
        // this one call, which ends after the slot has returned.
        const auto run = [window](MainActionId id) {
            CAction command(window);
            command.setValue(idOf(id));
            connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
            command.trigger();
        };
        writeAllConfigFiles();
        QTemporaryDir drive;
        setRemovableDrivesForTests([&drive] { return QStringList {drive.path() + "/"}; });
        run(MainActionId::BackUpParameters);
        // Two boxes appear for this command, and the second one reports the result. The saving and
        // reading commands below follow the same pattern.
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY2(boxes.seen[1].endsWith(MainWindow::tr("参数备份成功")), qPrintable(boxes.seen.join('\n')));
        QCOMPARE(readAll(drive.path() + "/KEV/config/lcsparam.cfg"), readAll(deviceConfigFiles()[0]));

        boxes.seen.clear();
        run(MainActionId::SaveParameters);
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen[1], CMessageBox::titleTip() + '|' + MainWindow::tr("保存参数成功"));
        QList<FlashEntry> entries;
        QCOMPARE(store().listFlashEntries(entries), 0u);
        QCOMPARE(entries.size(), 12);

        boxes.seen.clear();
        // Without a current device the read must end in the failure message rather than stop
        // silently.
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        run(MainActionId::ReadParameters);
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY2(boxes.seen[1].endsWith(MainWindow::tr("读取参数失败")), qPrintable(boxes.seen.join('\n')));
        ZurDevMgr::instance()->setCurrentDev(dev);

        // With no drive present the command asks for a folder instead, and the hook answers that
        // request with an empty one.
        setRemovableDrivesForTests([] { return QStringList(); });
        QTemporaryDir empty;
        FilePreviewDialog::setFileNameHookForTests(
            [&empty](const FilePreviewDialog::FileRequest& r) { return r.folder ? empty.path() : QString(); });
        const QByteArray local = readAll(deviceConfigFiles()[0]);
        boxes.seen.clear();
        run(MainActionId::RestoreFactorySettings);
        // A single box reports the incomplete backup, and the local parameter file must still have
        // the bytes read before the command.
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen[0].contains(MainWindow::tr("选择的文件夹下没有完整的备份参数文件！")),
                 qPrintable(boxes.seen.join('\n')));
        QCOMPARE(readAll(deviceConfigFiles()[0]), local);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    // The test object is made after the application is ready, because one of its tests opens the
    // main window. The client processes are destroyed after the run and the kept result is
    // returned.
    TestFlashStore test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_flash_store.moc"
