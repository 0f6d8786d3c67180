// The cloud account lookup and the controller firmware list and download, against HTTPS peers on
// 127.0.0.1 whose certificate a certificate authority made for the run signed.

#include "ExpectMessage.h"
#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/net/CurlRequests.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "panels/api/AccountInfo.h"
#include "panels/api/CurlErrorBox.h"
#include "panels/api/FpgaAppInfo.h"
#include "panels/api/FpgaUpdate.h"
#include "panels/settings/DeviceSettings.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/DownloadProgressDialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using quorix::test::HttpAnswer;
using quorix::test::HttpExchange;
using quorix::test::LocalHttpPeer;

namespace {

// The characters matter: unescaped in a query, "&" would start a new item, "#" would end the
// query, and "+" may be read as a space. tokenIsOneQueryValue() and logNeverHoldsTheToken() depend
// on them.
const char* const kToken = "tok&en=s3cr3t+X#1";

// Every message of the program, debug output included, while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // Turns on every level of the categories beginning with "quorix.", so a debug line counts
        // as evidence too.
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.*=true"));
        // The list is static and outlives a capture, so it is emptied before the handler goes in
        // and starts to append.
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList lines()
    {
        // Worker threads append through handle(), so the copy is made under the same lock.
        QMutexLocker lock(&s_lock);
        return s_lines;
    }

private:
    // Static because Qt takes a plain function pointer with no object to go with it, which is also
    // why the state below is static.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            // The lock covers the append alone and is released before the message is passed on, so
            // the earlier handler never runs under it.
            QMutexLocker lock(&s_lock);
            s_lines << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
        }
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
};

// Runs a thread's work to its end while this thread serves the peers.
void runToEnd(QThread& thread)
{
    thread.start();
    // qWaitFor() keeps this thread's event loop turning. A plain thread.wait() would block it, the
    // peers could not answer and the worker would wait for them in vain.
    QVERIFY(QTest::qWaitFor([&] { return thread.isFinished(); }, 20000));
}

QByteArray firmwareBytes()
{
    QByteArray bytes;
    // The i / 251 term breaks the period of 256 that i * 7 has by itself: byte 0 is 0, byte 256 is
    // (1792 + 1) & 0xff = 1, byte 1024 is 4. The chunk sizes used are multiples of 256, so without
    // the term a lost or swapped chunk could leave the same bytes.
    for (int i = 0; i < 256 * 1024; ++i)
        bytes.append(char((i * 7 + i / 251) & 0xff));
    return bytes;
}

// A TLS peer that serves `bytes` for every path, `chunkSize` bytes every 10 ms (all at once while
// it is 0; read at each request), named as the firmware to fetch.
std::unique_ptr<LocalHttpPeer> firmwareServer(const QByteArray& bytes, const int& chunkSize)
{
    // Both arguments are captured by reference, so they must outlive the peer: callers declare
    // them as locals before it and never pass a literal chunk size. In return, a caller can change
    // the size between two requests, as cancelThenDownloadAgain() does.
    auto peer = std::make_unique<LocalHttpPeer>(true, [&bytes, &chunkSize](const HttpExchange&) {
        HttpAnswer a;
        a.body = bytes;
        a.chunkSize = chunkSize;
        a.chunkIntervalMs = 10;
        return a;
    });
    const std::string url = peer->url("/fw.brbf").toStdString();
    // FpgaUpdate is given no address by the tests; it takes the one in this store, so this must
    // come before downloadFile().
    UiParam::update([&](UiParam& p) { p.fpgaAppVerUrl = url; });
    return peer;
}

} // namespace

// The tests share state that belongs to the whole process: the UiParam store, the application
// settings, the authority file and the hook that answers message boxes. init() resets the
// authority, the recorded messages and three store fields; a test sets the rest, such as serverUrl
// or the firmware server, before it starts a worker.
class TestOnlineServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTokenAsksNothing();
    void accountReplies_data();
    void accountReplies();
    void tokenIsOneQueryValue();
    void tokenOnlyOverHttps();

    void firmwareList_data();
    void firmwareList();
    void firmwareListKeepsConcurrentEdits();
    void firmwareListOnlyOverHttps();
    void deviceSettingsLearnTheFirmware();

    void downloadOutcome_data();
    void downloadOutcome();
    void cancelThenDownloadAgain();
    void pauseHoldsTheTransfer();
    void secondStartIsRefused();
    void idleControlsDoNothing();

    void errorTexts_data();
    void errorTexts();
    void logNeverHoldsTheToken();

private:
    // Runs downloadFile() and calls `during` repeatedly while it is under way; without `during` it
    // is the bare call.
    FpgaUpdate::Outcome download(FpgaUpdate& update, const std::function<void(FpgaUpdate&)>& during = {});

    // File of the authority that the program trusts in each test unless the test swaps it.
    QString m_ca;
    // An authority that did not sign the peers' certificate; trusting it instead makes the TLS
    // check fail.
    QString m_otherCa;
    QStringList m_messages; // texts of the message boxes shown
};

void TestOnlineServices::initTestCase()
{
    m_otherCa = quorix::test::makeTestAuthority(QStringLiteral("other"));
    m_ca = quorix::test::makeTestAuthority(QStringLiteral("tls"));
    QVERIFY(!m_otherCa.isEmpty() && !m_ca.isEmpty());
    // Answers every message box at once, so no test blocks on one, and keeps its text for
    // comparison. It is installed once for the whole run; init() empties the list.
    DialogAnswerHook::setForTests([this](const BoxRequest& r) {
        m_messages << r.text;
        return int(8);
    });
}

void TestOnlineServices::init()
{
    // Qt Test calls init() before each data row as well, so one row's result cannot satisfy the
    // next. The rows of firmwareList() that expect empty strings rely on the fields cleared here.
    ostrivane::Net_SetCaFileForTests(m_ca);
    m_messages.clear();
    UiParam::update([](UiParam& p) {
        p.token.clear();
        p.fpgaAppVer.clear();
        p.fpgaAppVerUrl.clear();
    });
}

void TestOnlineServices::cleanup()
{
    // The "unknown certificate" row of downloadOutcome() swaps the authority; this puts it back
    // even when that row stops early at a failed check.
    ostrivane::Net_SetCaFileForTests(m_ca);
}

// ---- Account ------------------------------------------------------------------------------------

void TestOnlineServices::emptyTokenAsksNothing()
{
    LocalHttpPeer peer(true);
    // The address is a working one, so the zero requests below come from the empty token that
    // init() left and not from a missing server.
    UiParam::update([&](UiParam& p) { p.serverUrl = peer.url("/").toStdString(); });
    AccountInfo lookup;
    QSignalSpy spy(&lookup, &AccountInfo::signal_setToken_toUI);
    runToEnd(lookup);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(peer.requests.load(), 0);
}

void TestOnlineServices::accountReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("signalled");
    // A regular expression for the critical message expected; empty when none is.
    QTest::addColumn<QString>("critical");
    QTest::newRow("code 0 with data") << QByteArray(R"({"code":0,"data":{"name":"Ada","token":"T2","photo":"P"}})")
                                      << true << QString();
    QTest::newRow("no code reads as 0") << QByteArray(R"({"data":{"name":"Ada","token":"T2","photo":"P"}})") << true
                                        << QString();
    // A code other than 0 ends the lookup without a signal and without a critical message, unlike
    // the malformed replies below.
    QTest::newRow("code 1") << QByteArray(R"({"code":1,"data":{"name":"Ada"}})") << false << QString();
    QTest::newRow("no data") << QByteArray(R"({"code":0})") << false << "Received JSON is not an object.";
    QTest::newRow("not an object") << QByteArray("[1,2]") << false << "Received JSON is not an object.";
    QTest::newRow("not JSON") << QByteArray("<html>") << false << "Failed to parse JSON: .*";
}

void TestOnlineServices::accountReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, signalled);
    QFETCH(QString, critical);
    LocalHttpPeer peer(true, [&](const HttpExchange&) {
        HttpAnswer a;
        a.body = reply;
        return a;
    });
    UiParam::update([&](UiParam& p) {
        p.token = "T1";
        p.serverUrl = peer.url("/").toStdString();
    });
    // The expectation has to be in place before the worker runs, since the message comes while
    // runToEnd() waits.
    if (!critical.isEmpty())
        quorix::test::expectCritical(QRegularExpression(critical));
    AccountInfo lookup;
    QSignalSpy spy(&lookup, &AccountInfo::signal_setToken_toUI);
    runToEnd(lookup);
    QCOMPARE(peer.requests.load(), 1);
    // The double slash comes from joining: serverUrl already ends in "/" here and the lookup adds
    // a path that begins with one.
    QCOMPARE(peer.received.first().path, QByteArray("//app/user/getUserByToken"));
    QCOMPARE(spy.count(), signalled ? 1 : 0);
    if (signalled) {
        // The reply's token T2 is signalled, not the T1 that was sent. The arguments come in the
        // order token, name, photo.
        QCOMPARE(spy.first().at(0).toString(), QStringLiteral("T2"));
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("Ada"));
        QCOMPARE(spy.first().at(2).toString(), QStringLiteral("P"));
    }
}

void TestOnlineServices::tokenIsOneQueryValue()
{
    LocalHttpPeer peer(true, [](const HttpExchange&) {
        HttpAnswer a;
        a.body = R"({"code":1})";
        return a;
    });
    UiParam::update([&](UiParam& p) {
        p.token = kToken;
        p.serverUrl = peer.url("/").toStdString();
    });
    AccountInfo lookup;
    runToEnd(lookup);
    QCOMPARE(peer.received.size(), 1);
    const QUrlQuery query(QString::fromLatin1(peer.received.first().query));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Exactly token, type and shopId. A raw "&" in the token would add an item named "en", and a
    // raw "#" would cut off whatever follows it.
    QCOMPARE(items.size(), 3);
    QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), QString::fromLatin1(kToken));
    QCOMPARE(query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded), QStringLiteral("CHN"));
    // Only the length of this value is checked, not its content.
    QCOMPARE(query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded).size(), 19);
}

// The token is in the address: a plain http platform address is not asked, and an https one that
// redirects to plain http does not get it there either.
void TestOnlineServices::tokenOnlyOverHttps()
{
    LocalHttpPeer plain(false);
    UiParam::update([&](UiParam& p) {
        p.token = kToken;
        p.serverUrl = plain.url("").toStdString();
    });
    quorix::test::expectWarning(QStringLiteral("the account address is not https; not asked"));
    {
        AccountInfo lookup;
        QSignalSpy spy(&lookup, &AccountInfo::signal_setToken_toUI);
        runToEnd(lookup);
        QCOMPARE(spy.count(), 0);
    }
    QCOMPARE(plain.requests.load(), 0);

    // The plain peer from the first half is now the redirect's target. Its counter is still 0, so
    // the last check covers both halves.
    LocalHttpPeer secure(true, [&](const HttpExchange&) {
        HttpAnswer a;
        a.status = "302 Found";
        a.extraHeaders = "Location: " + plain.url("/taken").toLatin1() + "\r\n";
        return a;
    });
    UiParam::update([&](UiParam& p) { p.serverUrl = secure.url("").toStdString(); });
    AccountInfo lookup;
    runToEnd(lookup);
    // One request here shows that the redirect was really delivered, so the plain peer's zero is
    // not due to a lookup that never started.
    QCOMPARE(secure.requests.load(), 1);
    QCOMPARE(plain.requests.load(), 0);
}

// ---- Firmware list ------------------------------------------------------------------------------

void TestOnlineServices::firmwareList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("message");
    const QByteArray file = "https://files.example/fw/new.brbf";
    // Only the first entry of the list counts: "X-1.2.3" gives "1.2.3", and "Y-9" is ignored.
    QTest::newRow("code 200") << QByteArray(R"({"code":200,"data":[{"version":"X-1.2.3","fileUrl":")" + file
                                            + R"("},{"version":"Y-9"}]})")
                              << "1.2.3" << QString::fromLatin1(file) << QString();
    // The version is the text between the first and second "-", not all that follows the first:
    // "A-B-C" gives "B".
    QTest::newRow("second field of three")
        << QByteArray(R"({"code":200,"data":[{"version":"A-B-C","fileUrl":")" + file + R"("}]})") << "B"
        << QString::fromLatin1(file) << QString();
    // Success is 200 here, whereas the account reply uses 0. Any other code, or none, stores
    // nothing and logs no warning.
    QTest::newRow("code 0") << QByteArray(R"({"code":0,"data":[{"version":"X-1","fileUrl":")" + file + R"("}]})") << ""
                            << "" << QString();
    QTest::newRow("no code") << QByteArray(R"({"data":[{"version":"X-1","fileUrl":")" + file + R"("}]})") << ""
                             << "" << QString();
    QTest::newRow("empty list") << QByteArray(R"({"code":200,"data":[]})") << ""
                                << ""
                                << "Received JSON is not an object.";
    QTest::newRow("version without -") << QByteArray(R"({"code":200,"data":[{"version":"1.2.3","fileUrl":")" + file
                                                     + R"("}]})")
                                       << ""
                                       << ""
                                       << "the firmware version has no \"-\"; nothing stored: 1.2.3";
    // The version alone would be acceptable, but version and address are stored together or not at
    // all, so both stay empty.
    QTest::newRow("plain http file") << QByteArray(
        R"({"code":200,"data":[{"version":"X-1.2.3","fileUrl":"http://files.example/a.brbf"}]})")
                                     << ""
                                     << ""
                                     << "the firmware file address is not https; nothing stored";
}

void TestOnlineServices::firmwareList()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, version);
    QFETCH(QString, url);
    QFETCH(QString, message);
    LocalHttpPeer peer(true, [&](const HttpExchange&) {
        HttpAnswer a;
        a.body = reply;
        return a;
    });
    // init() does not reset this setting, so each test that runs the lookup must write its own
    // peer's address first.
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"), peer.url("/"));
    // The beginning of the text tells the level: the "Received JSON" message is critical, the
    // other two are warnings.
    if (message.startsWith(QLatin1String("Received")))
        quorix::test::expectCritical(message);
    else if (!message.isEmpty())
        quorix::test::expectWarning(message);
    FpgaAppInfo info;
    runToEnd(info);
    QCOMPARE(peer.received.size(), 1);
    QCOMPARE(peer.received.first().path, QByteArray("/api/getQyFPGAList"));
    const UiParam p = UiParam::get();
    QCOMPARE(QString::fromStdString(p.fpgaAppVer), version);
    QCOMPARE(QString::fromStdString(p.fpgaAppVerUrl), url);
}

// The list's two keys and the GUI thread's own edits of the store all survive.
void TestOnlineServices::firmwareListKeepsConcurrentEdits()
{
    LocalHttpPeer peer(true, [](const HttpExchange&) {
        HttpAnswer a;
        a.body = R"({"code":200,"data":[{"version":"X-1.2.3","fileUrl":"https://f.example/a.brbf"}]})";
        return a;
    });
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"), peer.url("/"));
    // Starts from an empty list so that its final size can be compared with the number of edits.
    UiParam::update([](UiParam& p) { p.lastDocuments.clear(); });
    FpgaAppInfo info;
    // Started directly and not through runToEnd(), because the loop below must edit the store
    // while the worker writes to it.
    info.start();
    int edits = 0;
    // Goes on until the worker has finished and at least 50 edits are made, so a quick worker
    // still meets a fair number of them. processEvents() in the loop lets the peer answer.
    while (!info.isFinished() || edits < 50) {
        UiParam::update([&](UiParam& p) { p.lastDocuments.push_back("/tmp/doc" + std::to_string(edits++) + ".orzr"); });
        QCoreApplication::processEvents();
        // Ends the loop with a failure if the worker never finishes.
        QVERIFY(edits < 100000);
    }
    const UiParam p = UiParam::get();
    QCOMPARE(p.fpgaAppVer, std::string("1.2.3"));
    QCOMPARE(p.fpgaAppVerUrl, std::string("https://f.example/a.brbf"));
    // Each edit appended one entry. Had the worker written back an older copy of the whole store,
    // entries would be missing here.
    QCOMPARE(int(p.lastDocuments.size()), edits);
}

void TestOnlineServices::firmwareListOnlyOverHttps()
{
    LocalHttpPeer peer(false);
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"), peer.url("/"));
    quorix::test::expectWarning(QRegularExpression("the firmware list address is not https; not asked: .*"));
    FpgaAppInfo info;
    runToEnd(info);
    QCOMPARE(peer.requests.load(), 0);
}

// Opening the device settings asks for the list on the dialog's worker, not on this thread.
void TestOnlineServices::deviceSettingsLearnTheFirmware()
{
    LocalHttpPeer peer(true, [](const HttpExchange&) {
        HttpAnswer a;
        a.body = R"({"code":200,"data":[{"version":"QX-1.19.5.4","fileUrl":"https://f.example/b.brbf"}]})";
        return a;
    });
    // Must precede the dialog, whose opening sets off the request.
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"), peer.url("/"));
    DeviceSettings dialog(nullptr);
    // The peer answers from this thread's event loop, which has not run since the dialog was made,
    // so the version cannot have arrived yet. The wait below runs the loop.
    QCOMPARE(UiParam::get().fpgaAppVer, std::string()); // the constructor did not wait for it
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(UiParam::get().fpgaAppVer), QStringLiteral("1.19.5.4"), 20000);
    QCOMPARE(UiParam::get().fpgaAppVerUrl, std::string("https://f.example/b.brbf"));
}

// ---- Firmware download --------------------------------------------------------------------------

FpgaUpdate::Outcome TestOnlineServices::download(FpgaUpdate& update, const std::function<void(FpgaUpdate&)>& during)
{
    QTimer poll;
    if (during) {
        poll.setInterval(5);
        // downloadFile() runs an event loop until the transfer ends, and that is what lets this
        // timer fire inside the call. The timer is a local, so the calls to `during` stop when the
        // download returns.
        connect(&poll, &QTimer::timeout, this, [&] { during(update); });
        poll.start();
    }
    return update.downloadFile();
}

void TestOnlineServices::downloadOutcome_data()
{
    QTest::addColumn<QString>("path"); // on the TLS peer; a full address when it has a scheme
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("shownCode"); // the curl_show_error text expected, -2 for none
    QTest::newRow("complete") << "/fw.brbf" << true << int(FpgaUpdate::Outcome::Ok) << -2;
    // 22 is curl's code for an HTTP status of 400 or above.
    QTest::newRow("404") << "/missing" << true << int(FpgaUpdate::Outcome::Failed) << 22;
    // 60 is curl's code for a peer certificate that could not be verified.
    QTest::newRow("unknown certificate") << "/fw.brbf" << false << int(FpgaUpdate::Outcome::Failed) << 60;
    // 1 is curl's code for an unsupported protocol: the transfer is turned down for its scheme,
    // before any connection to that port.
    QTest::newRow("plain http") << "http://127.0.0.1:1/fw.brbf" << true << int(FpgaUpdate::Outcome::Failed) << 1;
    // 3 is curl's code for a malformed URL.
    QTest::newRow("empty address") << "" << true << int(FpgaUpdate::Outcome::Failed) << 3;
}

void TestOnlineServices::downloadOutcome()
{
    QFETCH(QString, path);
    QFETCH(bool, trusted);
    QFETCH(int, outcome);
    QFETCH(int, shownCode);
    const QByteArray bytes = firmwareBytes();
    LocalHttpPeer peer(true, [&](const HttpExchange& r) {
        HttpAnswer a;
        if (r.path == "/fw.brbf")
            a.body = bytes;
        else
            a.status = "404 Not Found";
        return a;
    });
    // A path such as "/fw.brbf" becomes an address on the peer; an empty one or one with a scheme
    // is stored as it stands.
    const QString url = path.isEmpty() || path.contains(QLatin1String("://")) ? path : peer.url(path);
    UiParam::update([&](UiParam& p) { p.fpgaAppVerUrl = url.toStdString(); });
    if (!trusted)
        ostrivane::Net_SetCaFileForTests(m_otherCa);
    if (outcome != int(FpgaUpdate::Outcome::Ok))
        quorix::test::expectCritical(QRegularExpression("curl_easy_perform\\(\\) failed: .*"));
    FpgaUpdate update;
    QCOMPARE(int(update.downloadFile()), outcome);
    // The name on disk is fixed: "/fw.brbf" is saved as new.brbf, and the path is set after a
    // failed download too.
    QCOMPARE(QDir::fromNativeSeparators(update.m_filePath), quorix::test::dataDir() + "/download/new.brbf");
    QVERIFY(!update.progressDialog()->isVisible());
    if (shownCode == -2) {
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
    } else {
        // Exactly one box, with the text for this code.
        QCOMPARE(m_messages, QStringList {curl_error_message(shownCode)});
    }
}

void TestOnlineServices::cancelThenDownloadAgain()
{
    const QByteArray bytes = firmwareBytes();
    // 256 KiB in pieces of 1024 bytes every 10 ms is 256 pieces, about 2.5 s, which leaves ample
    // time to cancel. Not const, because the second download changes it.
    int chunkSize = 1024;
    const auto peer = firmwareServer(bytes, chunkSize);
    FpgaUpdate update;
    QSignalSpy progress(update.progressDialog(), &DownloadProgressDialog::signal_DownloadProgress_valueChanged);
    const auto outcome = download(update, [&](FpgaUpdate& u) {
        // Waits for progress above 0, so that the click meets a transfer in which data has
        // arrived.
        if (!progress.isEmpty() && progress.last().at(0).toFloat() > 0)
            u.progressDialog()->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    QCOMPARE(outcome, FpgaUpdate::Outcome::Cancelled);
    // Cancelling is not an error to the user: no box appears.
    QCOMPARE(m_messages, QStringList());
    QVERIFY(quorix::test::readBytes(update.m_filePath).size() < bytes.size());
    // The same object fetches again in full.
    chunkSize = 0;
    QCOMPARE(update.downloadFile(), FpgaUpdate::Outcome::Ok);
    QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
}

void TestOnlineServices::pauseHoldsTheTransfer()
{
    const QByteArray bytes = firmwareBytes();
    // 64 pieces, so the whole transfer takes about 0.64 s when nothing holds it.
    const int chunkSize = 4096;
    const auto peer = firmwareServer(bytes, chunkSize);
    FpgaUpdate update;
    QSignalSpy progress(update.progressDialog(), &DownloadProgressDialog::signal_DownloadProgress_valueChanged);
    auto* pause = update.progressDialog()->findChild<QPushButton*>(QStringLiteral("PauseButton"));
    enum { Running, Paused, Resumed } state = Running;
    // Negative until the held value has been sampled.
    float heldAt = -1;
    QElapsedTimer clock;
    const auto outcome = download(update, [&](FpgaUpdate&) {
        const float value = progress.isEmpty() ? 0 : progress.last().at(0).toFloat();
        // One piece is 1.5625 percent, so this is first true after the fourth, at 6.25.
        if (state == Running && value > 5) {
            pause->click();
            state = Paused;
            clock.start();
        } else if (state == Paused && heldAt < 0 && clock.elapsed() > 300) {
            heldAt = value;
        } else if (state == Paused && heldAt >= 0 && clock.elapsed() > 1500) {
            QCOMPARE(value, heldAt); // nothing arrived while held
            pause->click();
            state = Resumed;
        }
    });
    // Guards against a download that ended before the steps above had all been taken.
    QCOMPARE(state, Resumed);
    QVERIFY(heldAt > 5 && heldAt < 100);
    QCOMPARE(outcome, FpgaUpdate::Outcome::Ok);
    QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
}

void TestOnlineServices::secondStartIsRefused()
{
    const QByteArray bytes = firmwareBytes();
    const int chunkSize = 8192;
    const auto peer = firmwareServer(bytes, chunkSize);
    FpgaUpdate update;
    int second = -1;
    quorix::test::expectWarning("a firmware download is already running; the second start is refused");
    const auto outcome = download(update, [&](FpgaUpdate& u) {
        // This calls downloadFile() from within the running downloadFile(), through the event loop
        // it turns. `second` stays negative until that call has returned, so it is made once.
        if (second < 0 && u.isDownloading())
            second = int(u.downloadFile());
    });
    QCOMPARE(second, int(FpgaUpdate::Outcome::Failed));
    QCOMPARE(outcome, FpgaUpdate::Outcome::Ok);
    // The refused start sent no request of its own, and the first download went on undisturbed to
    // the full file.
    QCOMPARE(peer->requests.load(), 1);
    QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
    QCOMPARE(m_messages, QStringList());
}

// Pause and resume without a transfer change nothing for the next one; a finished download is
// never run.
void TestOnlineServices::idleControlsDoNothing()
{
    const QByteArray bytes = firmwareBytes();
    // A named variable and not a literal 0, because firmwareServer() keeps a reference to it.
    const int atOnce = 0;
    const auto peer = firmwareServer(bytes, atOnce);
    FpgaUpdate update;
    update.on_pauseDownload();
    update.on_CloseDownloadProgressDialog(); // a cancel left from before
    // A pause or cancel remembered from the idle calls above would hold or end this transfer.
    QCOMPARE(update.downloadFile(), FpgaUpdate::Outcome::Ok);
    QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
    update.on_resumeDownload();
    quorix::test::expectCritical("Failed to launch the executable: " + update.m_filePath);
    update.on_downloadFile_finish();
    QCOMPARE(quorix::test::readBytes(update.m_filePath), bytes);
}

// ---- Texts and logs -----------------------------------------------------------------------------

void TestOnlineServices::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("3") << 3 << QStringLiteral("URL 格式错误。指定的 URL 格式不正确。");
    // 42 is curl's code for a transfer aborted by a callback, for which no box is shown.
    QTest::newRow("42 shows nothing") << 42 << QString();
    // A code without a text of its own gets the general one.
    QTest::newRow("2 is the general text") << 2 << QStringLiteral("发生错误");
    QTest::newRow("60 is the certificate text") << 60 << QStringLiteral("SSL 证书问题。SSL 证书验证失败或有问题。");
}

void TestOnlineServices::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    curl_show_error(nullptr, code);
    // An empty text means that no box was opened, not that one opened empty.
    QCOMPARE(m_messages, text.isEmpty() ? QStringList() : QStringList {text});
}

void TestOnlineServices::logNeverHoldsTheToken()
{
    const QByteArray bytes = firmwareBytes();
    LocalHttpPeer peer(true, [&](const HttpExchange& r) {
        HttpAnswer a;
        // One peer plays both servers. The account reply repeats the token, so logging the reply
        // would be caught just as logging the address would.
        if (r.path.endsWith("getUserByToken"))
            a.body = QByteArray(R"({"code":0,"data":{"name":"Ada","token":")") + kToken + R"(","photo":"P"}})";
        else
            a.body = bytes;
        return a;
    });
    UiParam::update([&](UiParam& p) {
        p.token = kToken;
        p.serverUrl = peer.url("/").toStdString();
        p.fpgaAppVerUrl = peer.url("/fw.brbf").toStdString();
    });
    QStringList lines;
    {
        LogCapture capture;
        AccountInfo lookup;
        QSignalSpy spy(&lookup, &AccountInfo::signal_setToken_toUI);
        runToEnd(lookup);
        QCOMPARE(spy.count(), 1);
        FpgaUpdate update;
        QCOMPARE(update.downloadFile(), FpgaUpdate::Outcome::Ok);
        // Taken before the capture ends, while the block's objects still live.
        lines = LogCapture::lines();
    }
    // With nothing captured the loop below would pass without checking anything.
    QVERIFY(lines.size() >= 3); // the lookup and the download did log
    for (const QString& line : lines) {
        // "s3cr3t" looks the same raw or percent-encoded, so it finds the token in either form;
        // the other two catch its beginning, raw and encoded, should only that part be logged.
        for (const char* part : {"s3cr3t", "tok&en", "tok%26en"})
            QVERIFY2(!line.contains(QLatin1String(part)), qPrintable(line));
    }
}

QUORIX_TEST_MAIN(TestOnlineServices)
#include "tst_online_services.moc"
