// The forum client of the home page against an HTTP peer on 127.0.0.1 that serves list replies
// and pictures and records every request: list parsing, picture staging, the ini cache written
// only where it differs, hostile picture names, the time limit and the forum addresses.

#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/AppPaths.h"
#include "core/utils/HttpGet.h"
#include "core/utils/IniFiles.h"
#include "panels/home/ForumApiTask.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <optional>

using forumapi::ForumApiTask;
using quorix::test::HttpAnswer;
using quorix::test::HttpExchange;
using quorix::test::LocalHttpPeer;

namespace {

// Set as the transfer limit in init(), so a silent peer costs a test about one second;
// silentServerEndsThePull() measures its elapsed time against the same constant.
constexpr int kShortLimitMs = 1000;

// One hot-news record; picture names "pics/a<n>.png" and "pics/t<n>.png".
QJsonObject hotnewsRecord(int n, const QString& pictureBase)
{
    // The counts differ per record and per field, so a swapped value shows up: n = 2 gives pv 12,
    // likeCount 22 and commentCount 32.
    QJsonArray labels;
    labels.append(QJsonObject {{"labelName", QStringLiteral("L%1").arg(n)}});
    return QJsonObject {{"id", QStringLiteral("id%1").arg(n)},
                        {"createByName", QStringLiteral("作者%1").arg(n)},
                        {"createByPicture", pictureBase + QStringLiteral("/pics/a%1.png").arg(n)},
                        {"createTime", "2026-12-01 10:00"},
                        {"title", QStringLiteral("Title %1").arg(n)},
                        {"titleMap", pictureBase + QStringLiteral("/pics/t%1.png").arg(n)},
                        {"content", "text"},
                        {"labelList", labels},
                        {"pv", 10 + n},
                        {"likeCount", 20 + n},
                        {"commentCount", 30 + n}};
}

QByteArray listReply(const QJsonArray& records)
{
    // "size" is one more than the number of records, so an empty array still gives size 1. With
    // size 0 the client would refuse the reply with -1, as a row of replies_data() shows, and the
    // tests that expect 0 from an empty list would fail.
    return QJsonDocument(QJsonObject {{"success", true},
                                      {"result", QJsonObject {{"size", records.size() + 1}, {"records", records}}}})
        .toJson();
}

// group/key -> value of an ini file.
QMap<QString, QString> iniValues(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    // The codec has to be set before the first value is read; without it QSettings in Qt 5 does
    // not decode the Chinese names and labels as UTF-8.
    settings.setIniCodec("UTF-8");
    QMap<QString, QString> values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

// Every file below `root`, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and system files are asked for as well, so a stray file of that kind cannot escape
    // the comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting lets the callers compare the result with a fixed
    // list.
    files.sort();
    return files;
}

} // namespace

// One peer serves the whole run. A test puts reply bodies into m_hotnews or m_videos, runs a task
// through pull(), then checks the outcome, the requests the peer recorded and the files in the
// cache. init() empties replies, records and folders, so no test builds on the one before it.
class TestForumClient : public QObject {
    Q_OBJECT
public:
    // The result of one pull and the entries its errors named.
    struct Pull {
        // No test expects -2: a refused pull gives -1 and the others 0 or a count. A pull that
        // never emits signal_finished therefore fails the caller's comparison.
        int result = -2;
        // Holds the index of the record an error belongs to, or -1 when the error concerns the
        // whole pull.
        QList<int> errorItems;
        QStringList errorTexts;
    };

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void recordFields();
    void videoReplyWithZeroByte();
    void cacheWrittenOnlyWhereItDiffers();
    void picturesFetchedOnceAndStaged();
    void failedPictureStillSavesItsEntry();
    void hostileNamesAreNotCached();
    void silentServerEndsThePull_data();
    void silentServerEndsThePull();
    void stopBeforeStartWritesNothing();
    void foldersThatCannotBeMade_data();
    void foldersThatCannotBeMade();
    void autoDeleteAfterRun();
    void addresses();

private:
    // Type 1 pulls the hot-news list and type 0 the videos. A task passed in stays the caller's,
    // and `type` is then not used, since it only serves to build a task here.
    Pull pull(int type, ForumApiTask* task = nullptr);
    QString picturePath(const QString& name) const { return QStringLiteral("/pics/") + name; }
    int requestsFor(const QByteArray& path) const;

    // The peer's handler captures `this` and reads the members below at the time of each request,
    // so a test can change a reply between two pulls without a new peer.
    std::unique_ptr<LocalHttpPeer> m_peer;
    QByteArray m_hotnews;
    QByteArray m_videos;
    // Compared with the exact request path, letter case included; a listed path gets no answer,
    // which makes the client run into its time limit.
    QSet<QByteArray> m_silentPaths;
};

void TestForumClient::initTestCase()
{
    // signal_error carries a task pointer. Qt can queue such an argument from the task's thread to
    // this one only when its type is registered under the name used in the signal.
    qRegisterMetaType<forumapi::ForumApiTask*>("forumapi::ForumApiTask*");
    m_peer = std::make_unique<LocalHttpPeer>(false, [this](const HttpExchange& request) {
        HttpAnswer answer;
        // Tested first, so that a silent path wins over the normal answers; one row of
        // silentServerEndsThePull() silences the list address itself.
        if (m_silentPaths.contains(request.path)) {
            answer.silent = true;
        } else if (request.path == "/api/article") {
            answer.body = m_hotnews;
        } else if (request.path == "/api/video") {
            answer.body = m_videos;
        } else if (request.path.startsWith("/pics/") && !request.path.contains("missing")) {
            // "/pics/" has six characters, so mid(6) leaves the name: "/pics/Same.png" is answered
            // with "picture same.png". The prefix test is case-sensitive, so a request for
            // "/PICS/Same.png" would get the 404 below.
            answer.body = "picture " + request.path.mid(6).toLower();
        } else {
            answer.status = "404 Not Found";
            answer.body = "no such page";
        }
        return answer;
    });
    QVERIFY(m_peer->isListening());
    // The addresses contain the peer's own URL, so they can be set only once it listens. The reset
    // comes last because the client keeps a format it has read until ResetAddressFormats() is
    // called.
    ostrivane::OEMCfg_SetString("UI", "Url_HotnewsList", m_peer->url("/api/article?pageSize=%d"));
    ostrivane::OEMCfg_SetString("UI", "Url_VideoList", m_peer->url("/api/video?pageSize=%d"));
    forumapi::ResetAddressFormats();
}

void TestForumClient::init()
{
    ostrivane::Http_SetTransferTimeout(kShortLimitMs);
    m_peer->received.clear();
    m_silentPaths.clear();
    m_hotnews.clear();
    m_videos.clear();
    // removeRecursively() also returns true when the folder does not exist, so the first test
    // passes here too. An ini file left by an earlier test would change the counts, as only
    // differing entries are counted.
    QVERIFY(QDir(forumapi::HomepageCachePath(QString())).removeRecursively());
    QVERIFY(QDir(forumapi::StagingPath()).removeRecursively());
}

void TestForumClient::cleanup()
{
    // Qt Test calls cleanup() after a failed test as well, so the short limit does not outlast the
    // test that needed it.
    ostrivane::Http_SetTransferTimeout(30000);
}

int TestForumClient::requestsFor(const QByteArray& path) const
{
    int count = 0;
    // Ignoring letter case counts "/pics/Same.png" and "/PICS/Same.png" together, which is what
    // picturesFetchedOnceAndStaged() needs to prove a single fetch.
    for (const HttpExchange& request : m_peer->received)
        count += request.path.compare(path, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

TestForumClient::Pull TestForumClient::pull(int type, ForumApiTask* given)
{
    // The last argument is false because the task is still used after signal_finished, by wait()
    // and disconnect(). A task that deletes itself must not be passed in either;
    // autoDeleteAfterRun() handles that case on its own.
    std::unique_ptr<ForumApiTask> owned(given ? nullptr : new ForumApiTask(type, 6, false));
    ForumApiTask* task = given ? given : owned.get();
    Pull outcome;
    bool ended = false;
    // Connected before start(), so that no early signal is missed. The lambdas write to locals of
    // this call by reference, which is why they must be disconnected before it returns.
    connect(task, &ForumApiTask::signal_error, this, [&](ForumApiTask* from, int item, const QString& error) {
        if (from == task) {
            outcome.errorItems << item;
            outcome.errorTexts << error;
        }
    });
    connect(task, &ForumApiTask::signal_finished, this, [&](int number) {
        outcome.result = number;
        ended = true;
    });
    task->start();
    // Twenty seconds is far above the one-second limit set in init(). Running out of them only
    // prints a warning; the result then stays -2 unless a late signal_finished still arrives
    // below.
    if (!QTest::qWaitFor([&] { return ended; }, 20000))
        qWarning("the pull did not end");
    // The run must be over before the owned task is destroyed. Errors still queued for this thread
    // are then delivered by processEvents(), and only after that are the connections cut.
    task->wait();
    QCoreApplication::processEvents();
    disconnect(task, nullptr, this, nullptr);
    return outcome;
}

void TestForumClient::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result");

    // Both records are new to the cache, so an accepted reply yields 2 whatever its "size" says:
    // the row "success true" states size 1 and still expects 2.
    const QByteArray records = R"([{"id":"1","title":"a"},{"id":"2","title":"b"}])";
    QTest::newRow("no success key: accepted") << QByteArray(R"({"result":{"size":2,"records":)" + records + "}}") << 2;
    QTest::newRow("success true") << QByteArray(R"({"success":true,"result":{"size":1,"records":)" + records + "}}")
                                  << 2;
    QTest::newRow("success false") << QByteArray(R"({"success":false,"result":{"size":2,"records":)" + records + "}}")
                                   << -1;
    QTest::newRow("size 0 with records") << QByteArray(R"({"result":{"size":0,"records":)" + records + "}}") << -1;
    QTest::newRow("size missing") << QByteArray(R"({"result":{"records":)" + records + "}}") << -1;
    QTest::newRow("records not an array") << QByteArray(R"({"result":{"size":2,"records":{"id":"1"}}})") << -1;
    QTest::newRow("result not an object") << QByteArray(R"({"result":[1,2]})") << -1;
    QTest::newRow("not an object") << QByteArray(R"([{"result":{}}])") << -1;
    QTest::newRow("broken JSON") << QByteArray(R"({"result":{"size":2,"records":[)") << -1;
    // A positive size with no records is a valid reply that changes nothing, hence 0 and no error,
    // unlike the refused rows with -1.
    QTest::newRow("size with empty records") << QByteArray(R"({"result":{"size":3,"records":[]}})") << 0;
}

// A refused reply leaves the cache as it was and reports -1 with an error for the whole pull.
void TestForumClient::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, result);

    const QString ini = forumapi::CacheIniPath(1);
    // Known bytes in the first group. A refused or empty reply has to leave them untouched to the
    // byte, while an accepted one replaces "old" with "1".
    const QByteArray before = "[HOTNEWS_0]\nid=old\n";
    quorix::test::writeAll(ini, before);
    m_hotnews = body;
    const Pull outcome = pull(1);
    QCOMPARE(outcome.result, result);
    // Index -1 stands for the pull as a whole, and it must appear exactly once on refusal and not
    // at all on success.
    QCOMPARE(outcome.errorItems, result < 0 ? QList<int> {-1} : QList<int>());
    if (result <= 0) {
        QCOMPARE(quorix::test::readBytes(ini), before);
    } else {
        const auto values = iniValues(ini);
        QCOMPARE(values.value("HOTNEWS_0/id"), QStringLiteral("1"));
        QCOMPARE(values.value("HOTNEWS_1/title"), QStringLiteral("b"));
    }
}

void TestForumClient::recordFields()
{
    QJsonArray fiveLabels;
    for (int i = 0; i < 5; ++i)
        fiveLabels.append(QJsonObject {{"labelName", QStringLiteral("标签%1").arg(i)}});
    QJsonArray records;
    // Types are mixed on purpose. The expectations below show that a value of the wrong type
    // counts as absent: the numeric id 42 is saved empty, while the text "7" and the fraction 2.5
    // become 0; only likeCount 5 is kept.
    records.append(QJsonObject {{"id", 42},
                                {"title", "数字 id"},
                                {"labelList", fiveLabels},
                                {"pv", "7"},
                                {"likeCount", 5},
                                {"commentCount", 2.5}});
    // Labels are taken from "labelList" alone, so a "labelName0" placed directly in the record
    // must not reach the ini file.
    records.append(QJsonObject {{"id", "b"}, {"title", "no labels"}, {"labelName0", "ignored"}, {"pv", 3}});
    records.append(QJsonValue("not an object"));
    m_hotnews = listReply(records);
    // The reply has three records, but the last is not an object and leaves no entry to write, so
    // two are counted.
    QCOMPARE(pull(1).result, 2);

    const auto values = iniValues(forumapi::CacheIniPath(1));
    QCOMPARE(values.value("HOTNEWS_0/id"), QString());
    QCOMPARE(values.value("HOTNEWS_0/title"), QStringLiteral("数字 id"));
    QCOMPARE(values.value("HOTNEWS_0/labelName0"), QStringLiteral("标签0"));
    QCOMPARE(values.value("HOTNEWS_0/labelName2"), QStringLiteral("标签2"));
    // Five labels were sent, numbered 0 to 4; the cache keeps the first three.
    QVERIFY(!values.contains("HOTNEWS_0/labelName3"));
    QCOMPARE(values.value("HOTNEWS_0/pv"), QStringLiteral("0"));
    QCOMPARE(values.value("HOTNEWS_0/likeCount"), QStringLiteral("5"));
    QCOMPARE(values.value("HOTNEWS_0/commentCount"), QStringLiteral("0"));
    QCOMPARE(values.value("HOTNEWS_1/labelName0"), QString());
    QCOMPARE(values.value("HOTNEWS_1/labelName2"), QString());
    QCOMPARE(values.value("HOTNEWS_1/pv"), QStringLiteral("3"));
    // The group of a non-object record equals an empty entry: nothing to write.
    QVERIFY(!values.contains("HOTNEWS_2/id"));
}

// The video reply is cut at its first zero byte and malformed UTF-8 is replaced, not refused.
void TestForumClient::videoReplyWithZeroByte()
{
    QByteArray body = R"({"result":{"size":1,"records":[{"id":"v1","title":"caf)";
    // The byte 0xFF never occurs in valid UTF-8, so the decoder has to put U+FFFD in its place;
    // the title then ends in that character.
    body += "\xff";
    body += R"(","titlePic":""}]}})";
    // Appended as a single char, because a zero inside a string literal would end the text there.
    // The garbage behind it would make the JSON invalid if the client parsed past the zero.
    body += '\0';
    body += "garbage after the zero byte";
    m_videos = body;
    QCOMPARE(pull(0).result, 1);
    const auto values = iniValues(forumapi::CacheIniPath(0));
    QCOMPARE(values.value("VIDEO_0/id"), QStringLiteral("v1"));
    QCOMPARE(values.value("VIDEO_0/title"), QStringLiteral("caf") + QChar(QChar::ReplacementCharacter));
}

// A repeated pull writes nothing; one changed count rewrites only its key; a shorter reply leaves
// the groups beyond it as they were.
void TestForumClient::cacheWrittenOnlyWhereItDiffers()
{
    QJsonArray records;
    for (int n = 0; n < 6; ++n)
        records.append(hotnewsRecord(n, m_peer->url(QString())));
    m_hotnews = listReply(records);
    QCOMPARE(pull(1).result, 6);
    const QString ini = forumapi::CacheIniPath(1);
    const QByteArray first = quorix::test::readBytes(ini);
    const auto firstValues = iniValues(ini);
    // The ini file stores the bare file name, not the URL it came from.
    QCOMPARE(firstValues.value("HOTNEWS_5/createByPicture"), QStringLiteral("a5.png"));
    QCOMPARE(firstValues.value("HOTNEWS_5/titleMap"), QStringLiteral("t5.png"));
    QCOMPARE(firstValues.value("HOTNEWS_3/createByName"), QStringLiteral("作者3"));
    // The first request was the list itself; the rest are pictures, two for each of the six
    // records, hence 12.
    const int picturesFetched = m_peer->received.size() - 1;
    QCOMPARE(picturesFetched, 12);

    // A modification time of the past, which a rewrite would replace with now.
    const QDateTime firstTime = QDateTime::fromSecsSinceEpoch(1600000000);
    {
        // setFileTime() needs an open file. The inner block closes it again before the next pull
        // uses the ini file.
        QFile stamped(ini);
        QVERIFY(stamped.open(QIODevice::ReadWrite));
        QVERIFY(stamped.setFileTime(firstTime, QFileDevice::FileModificationTime));
    }
    QCOMPARE(pull(1).result, 0);
    QCOMPARE(quorix::test::readBytes(ini), first);
    QCOMPARE(QFileInfo(ini).lastModified(), firstTime);
    // That makes 14 requests: 12 pictures and one list request from each of the two pulls.
    QCOMPARE(m_peer->received.size(), picturesFetched + 2); // the list only: the pictures are cached

    QJsonObject third = records.at(2).toObject();
    third["commentCount"] = 99;
    // QJsonArray hands out copies, so the changed object has to be stored back. Its count goes
    // from 30 + 2 = 32 to 99.
    records[2] = third;
    m_hotnews = listReply(records);
    QCOMPARE(pull(1).result, 1);
    auto expected = firstValues;
    expected["HOTNEWS_2/commentCount"] = QStringLiteral("99");
    // Comparing the whole map also catches a change to any key other than the one expected.
    QCOMPARE(iniValues(ini), expected);

    // Kept as the cache format says: groups beyond the newest reply stay.
    QJsonArray shorter;
    for (int n = 0; n < 3; ++n)
        shorter.append(records.at(n));
    m_hotnews = listReply(shorter);
    // The three records sent equal what is stored, record 2 with its 99 included, so nothing
    // counts as changed and groups 3 to 5 remain.
    QCOMPARE(pull(1).result, 0);
    QCOMPARE(iniValues(ini), expected);
}

// One URL named twice (also in another letter case) is fetched once; pictures land in the cache
// folder and the staging folder is left empty.
void TestForumClient::picturesFetchedOnceAndStaged()
{
    const QString base = m_peer->url(QString());
    QJsonArray records;
    records.append(QJsonObject {{"id", "a"}, {"titlePic", base + "/pics/Same.png"}});
    // The peer would answer this spelling with 404, so a second fetch would show up as an error
    // for entry 1 as well as in the request count.
    records.append(QJsonObject {{"id", "b"}, {"titlePic", base + "/PICS/Same.png"}});
    records.append(QJsonObject {{"id", "c"}, {"titlePic", base + "/pics/other.jpg"}});
    m_videos = listReply(records);
    const Pull outcome = pull(0);
    QCOMPARE(outcome.result, 3);
    QVERIFY(outcome.errorItems.isEmpty());
    QCOMPARE(requestsFor("/pics/same.png"), 1);
    QCOMPARE(requestsFor("/pics/other.jpg"), 1);
    QCOMPARE(quorix::test::readBytes(forumapi::CachedPicturePath("Same.png")), QByteArray("picture same.png"));
    // Only the last part of the name is used, so "x/other.jpg" leads to the same cached file as
    // "other.jpg".
    QCOMPARE(quorix::test::readBytes(forumapi::CachedPicturePath("x/other.jpg")), QByteArray("picture other.jpg"));
    QCOMPARE(filesBelow(forumapi::StagingPath()), QStringList());
    const auto values = iniValues(forumapi::CacheIniPath(0));
    QCOMPARE(values.value("VIDEO_0/titlePic"), QStringLiteral("Same.png"));
    QCOMPARE(values.value("VIDEO_1/titlePic"), QStringLiteral("Same.png"));
}

// A picture the server does not have reports its entry, which is still saved.
void TestForumClient::failedPictureStillSavesItsEntry()
{
    const QString base = m_peer->url(QString());
    QJsonArray records;
    records.append(QJsonObject {{"id", "a"}, {"titlePic", base + "/pics/fine.png"}});
    records.append(QJsonObject {{"id", "b"}, {"titlePic", base + "/pics/missing.png"}});
    m_videos = listReply(records);
    const Pull outcome = pull(0);
    QCOMPARE(outcome.result, 2);
    // The failed picture belongs to the second record, so its index 1 is reported and not the -1
    // of a failed pull.
    QCOMPARE(outcome.errorItems, QList<int> {1});
    QVERIFY(!outcome.errorTexts.first().isEmpty());
    QVERIFY(QFileInfo::exists(forumapi::CachedPicturePath("fine.png")));
    QVERIFY(!QFileInfo::exists(forumapi::CachedPicturePath("missing.png")));
    const auto values = iniValues(forumapi::CacheIniPath(0));
    QCOMPARE(values.value("VIDEO_1/id"), QStringLiteral("b"));
    QCOMPARE(values.value("VIDEO_1/titlePic"), QStringLiteral("missing.png"));
}

// Names that are no file name are neither fetched nor cached; nothing lands outside the folders.
void TestForumClient::hostileNamesAreNotCached()
{
    const QString base = m_peer->url(QString());
    // The name is what follows the last slash: "..", "." and nothing for the first three, and a
    // backslash path for the fourth. In the fifth that slash lies in the query, so "/pics/y.png"
    // is requested but the picture is stored as "z".
    const QStringList urls {base + "/pics/..", base + "/pics/.", base + "/pics/", "..\\..",
                            base + "/pics/y.png?to=../../z"};
    QJsonArray records;
    for (int n = 0; n < urls.size(); ++n)
        records.append(QJsonObject {{"id", QString::number(n)}, {"titlePic", urls.at(n)}});
    m_videos = listReply(records);
    // Three levels above the cache folder, so that a file written through ".." would still fall
    // inside the tree being compared.
    const QString data = QDir::cleanPath(forumapi::HomepageCachePath(QString()) + "/../../..");
    const QStringList before = filesBelow(data);
    const Pull outcome = pull(0);
    // Dropping a picture name is not an error: the entries are still saved, each with its id, and
    // only their titlePic stays empty.
    QCOMPARE(outcome.result, 5);
    QVERIFY(outcome.errorItems.isEmpty());
    QCOMPARE(m_peer->received.size(), 2); // the list and y.png
    QCOMPARE(requestsFor("/pics/y.png"), 1);
    QCOMPARE(forumapi::CachedPicturePath(urls.at(0)), QString());
    QCOMPARE(forumapi::StagedPicturePath(urls.at(3)), QString());

    QStringList added = filesBelow(data);
    for (const QString& file : before)
        added.removeOne(file);
    const QString cache = QDir(data).relativeFilePath(forumapi::HomepageCachePath(QString()));
    // Exactly two new files may appear in the whole tree. The order is fixed because filesBelow()
    // sorts.
    QCOMPARE(added, QStringList({cache + "/videolist.ini", cache + "/z"}));
    const auto values = iniValues(forumapi::CacheIniPath(0));
    for (int n = 0; n < 4; ++n)
        QCOMPARE(values.value(QStringLiteral("VIDEO_%1/titlePic").arg(n)), QString());
    QCOMPARE(values.value("VIDEO_4/titlePic"), QStringLiteral("z"));
}

void TestForumClient::silentServerEndsThePull_data()
{
    QTest::addColumn<QByteArray>("silentPath");
    QTest::newRow("list request") << QByteArray("/api/video");
    QTest::newRow("picture download") << QByteArray("/pics/slow.png");
}

// A server that stays silent ends the pull with -1 after the time limit; the cache is not written
// and the pictures after the silent one are not waited for.
void TestForumClient::silentServerEndsThePull()
{
    QFETCH(QByteArray, silentPath);
    m_silentPaths.insert(silentPath);
    const QString base = m_peer->url(QString());
    QJsonArray records;
    // The silent picture comes first, so the second record shows whether the pull goes on after
    // the time limit. In the list row the records never reach the client.
    records.append(QJsonObject {{"id", "a"}, {"titlePic", base + "/pics/slow.png"}});
    records.append(QJsonObject {{"id", "b"}, {"titlePic", base + "/pics/later.png"}});
    m_videos = listReply(records);
    QElapsedTimer clock;
    clock.start();
    const Pull outcome = pull(0);
    QCOMPARE(outcome.result, -1);
    QVERIFY(outcome.errorItems.contains(-1));
    // The 50 ms allow for timer tolerance: a result before 950 ms would mean the pull failed for
    // another reason than the limit.
    QVERIFY2(clock.elapsed() >= kShortLimitMs - 50 && clock.elapsed() < 10000,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!QFileInfo::exists(forumapi::CacheIniPath(0)));
    QCOMPARE(requestsFor("/pics/later.png"), 0);
}

// A stop before the pull's pictures are queued ends it with 0 and writes nothing.
void TestForumClient::stopBeforeStartWritesNothing()
{
    QJsonArray records;
    records.append(hotnewsRecord(1, m_peer->url(QString())));
    m_hotnews = listReply(records);
    ForumApiTask task(1, 6, false);
    // Stopped before start(), so the test does not depend on timing. The list is still requested,
    // which accounts for the single recorded request; its two pictures are not.
    task.Stop();
    const Pull outcome = pull(1, &task);
    QCOMPARE(outcome.result, 0);
    QCOMPARE(m_peer->received.size(), 1);
    QVERIFY(!QFileInfo::exists(forumapi::CacheIniPath(1)));
}

void TestForumClient::foldersThatCannotBeMade_data()
{
    QTest::addColumn<bool>("cacheFolder");
    QTest::addColumn<QString>("text");
    QTest::newRow("cache folder") << true << "Failed to create resource directory '%1'!";
    QTest::newRow("staging folder") << false << "Failed to create temporary directory '%1'!";
}

// A plain file where a folder belongs fails the pull before anything is requested.
void TestForumClient::foldersThatCannotBeMade()
{
    QFETCH(bool, cacheFolder);
    QFETCH(QString, text);
    const QString folder = cacheFolder ? forumapi::HomepageCachePath(QString()) : forumapi::StagingPath();
    // cleanPath() drops a trailing slash, which a file path cannot have. The error text is
    // compared with the folder as the client names it, without that cleaning.
    QVERIFY(quorix::test::writeAll(QDir::cleanPath(folder), "not a folder"));
    m_hotnews = listReply(QJsonArray());
    const Pull outcome = pull(1);
    // Removed before the comparisons, since a failing one returns at once, and removeRecursively()
    // in init() does not delete a plain file.
    QVERIFY(QFile::remove(QDir::cleanPath(folder)));
    QCOMPARE(outcome.result, -1);
    QCOMPARE(outcome.errorItems, QList<int> {-1});
    QCOMPARE(outcome.errorTexts, QStringList {text.arg(folder)});
    QCOMPARE(m_peer->received.size(), 0);
}

void TestForumClient::autoDeleteAfterRun()
{
    m_videos = listReply(QJsonArray());
    // The QPointer turns null when the task deletes itself, which is the only thing that can be
    // observed here; pull() is unsuitable because it uses the task after the end.
    QPointer<ForumApiTask> task = new ForumApiTask(0, 6, true);
    std::optional<int> result;
    connect(task, &ForumApiTask::signal_finished, this, [&](int number) { result = number; });
    task->start();
    QVERIFY(QTest::qWaitFor([&] { return task.isNull(); }, 10000));
    QCOMPARE(result.value_or(-2), 0);
}

void TestForumClient::addresses()
{
    QCOMPARE(forumapi::GetHotnewsDetailUrl(QString()), QString());
    QCOMPARE(forumapi::GetVideoUrl(QString()), QString());

    // The built-in formats while the edition names none.
    {
        // The inner block destroys the QSettings object, which writes the removals to disk before
        // the formats are read again.
        QSettings oem(ostrivane::Path_OemIni(false), QSettings::IniFormat);
        oem.remove("UI/Url_HotnewsList");
        oem.remove("UI/Url_VideoList");
    }
    forumapi::ResetAddressFormats();
    const QString hotnewsList = forumapi::GetHotnewsListUrl(6);
    QVERIFY2(hotnewsList.endsWith("/bbs/forum/article?state=1&auditState=1&pageNumber=1&pageSize=6&categoryId="
                                  "&isNew=false&isHot=true&isFollow=false"),
             qPrintable(hotnewsList));
    QVERIFY2(forumapi::GetVideoListUrl(8).endsWith(
                 "/bbs/forum/video?notConvert=&order=&pageNumber=0&pageSize=8&sort=&title=&titlePic=&videoPath="),
             qPrintable(forumapi::GetVideoListUrl(8)));
    QVERIFY(forumapi::GetHotnewsMoreUrl().startsWith("http://") && forumapi::GetHotnewsMoreUrl().endsWith("/forum"));
    QVERIFY(forumapi::GetVideoMoreUrl().endsWith("/video"));
    // The id goes into the link as it is: these are the forum's own links.
    QVERIFY(forumapi::GetHotnewsDetailUrl("a b?c#d").endsWith("/detail/a b?c#d"));
    QVERIFY(forumapi::GetVideoUrl("视频1").endsWith("/?videoId=视频1"));

    // "Url_VideoList" changes the video list request only; a kept format stays until reset.
    ostrivane::OEMCfg_SetString("UI", "Url_VideoList", "https://videos.example/list?n=%d&x=%%20&y=%s%d");
    // The new address is already in the ini file, but the built-in format read earlier is still in
    // use until the reset below.
    QVERIFY(forumapi::GetVideoListUrl(3).endsWith("pageSize=3&sort=&title=&titlePic=&videoPath="));
    forumapi::ResetAddressFormats();
    // Only the first %d takes the page size and "%%" becomes "%". The later "%s%d" stays as text,
    // so a format from the ini file cannot ask for arguments that are not there.
    QCOMPARE(forumapi::GetVideoListUrl(3), QStringLiteral("https://videos.example/list?n=3&x=%20&y=%s%d"));
    QCOMPARE(forumapi::GetHotnewsListUrl(6), hotnewsList);
    QVERIFY(forumapi::GetHotnewsDetailUrl("7").endsWith("/detail/7"));
    QVERIFY(forumapi::GetHotnewsMoreUrl().endsWith("/forum"));

    // initTestCase() set the peer's addresses only once and this test replaced them, so they are
    // put back for whatever runs after it.
    ostrivane::OEMCfg_SetString("UI", "Url_HotnewsList", m_peer->url("/api/article?pageSize=%d"));
    ostrivane::OEMCfg_SetString("UI", "Url_VideoList", m_peer->url("/api/video?pageSize=%d"));
    forumapi::ResetAddressFormats();
}

QUORIX_TEST_GUILESS_MAIN(TestForumClient)
#include "tst_forum_client.moc"
