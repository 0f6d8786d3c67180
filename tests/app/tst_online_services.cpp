// The cloud account lookup against HTTPS peers on 127.0.0.1 whose certificate a certificate
// authority made for the run signed, and the texts of failed transfers.

#include "ExpectMessage.h"
#include "LocalHttpPeer.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/net/CurlRequests.h"
#include "core/settings/UiParam.h"
#include "panels/api/AccountInfo.h"
#include "panels/api/CurlErrorBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

using quorix::test::HttpAnswer;
using quorix::test::HttpExchange;
using quorix::test::LocalHttpPeer;

namespace {

const char* const kToken = "tok&en=s3cr3t+X#1";

// Runs a thread's work to its end while this thread serves the peers.
void runToEnd(QThread& thread)
{
    thread.start();
    QVERIFY(QTest::qWaitFor([&] { return thread.isFinished(); }, 20000));
}

} // namespace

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

    void errorTexts_data();
    void errorTexts();

private:
    QString m_ca;
    QStringList m_messages; // texts of the message boxes shown
};

void TestOnlineServices::initTestCase()
{
    m_ca = quorix::test::makeTestAuthority(QStringLiteral("tls"));
    QVERIFY(!m_ca.isEmpty());
    DialogAnswerHook::setForTests([this](const BoxRequest& r) {
        m_messages << r.text;
        return int(8);
    });
}

void TestOnlineServices::init()
{
    ostrivane::Net_SetCaFileForTests(m_ca);
    m_messages.clear();
    UiParam::update([](UiParam& p) { p.token.clear(); });
}

void TestOnlineServices::cleanup()
{
    ostrivane::Net_SetCaFileForTests(m_ca);
}

// ---- Account ------------------------------------------------------------------------------------

void TestOnlineServices::emptyTokenAsksNothing()
{
    LocalHttpPeer peer(true);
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
    QTest::addColumn<QString>("critical");
    QTest::newRow("code 0 with data") << QByteArray(R"({"code":0,"data":{"name":"Ada","token":"T2","photo":"P"}})")
                                      << true << QString();
    QTest::newRow("no code reads as 0") << QByteArray(R"({"data":{"name":"Ada","token":"T2","photo":"P"}})") << true
                                        << QString();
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
    if (!critical.isEmpty())
        quorix::test::expectCritical(QRegularExpression(critical));
    AccountInfo lookup;
    QSignalSpy spy(&lookup, &AccountInfo::signal_setToken_toUI);
    runToEnd(lookup);
    QCOMPARE(peer.requests.load(), 1);
    QCOMPARE(peer.received.first().path, QByteArray("//app/user/getUserByToken"));
    QCOMPARE(spy.count(), signalled ? 1 : 0);
    if (signalled) {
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
    QCOMPARE(items.size(), 3);
    QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), QString::fromLatin1(kToken));
    QCOMPARE(query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded), QStringLiteral("CHN"));
    QCOMPARE(query.queryItemValue(QStringLiteral("shopId"), QUrl::FullyDecoded).size(), 19);
}

// ---- Texts and logs -----------------------------------------------------------------------------

void TestOnlineServices::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("3") << 3 << QStringLiteral("URL 格式错误。指定的 URL 格式不正确。");
    QTest::newRow("42 shows nothing") << 42 << QString();
    QTest::newRow("2 is the general text") << 2 << QStringLiteral("发生错误");
    QTest::newRow("60 is the certificate text") << 60 << QStringLiteral("SSL 证书问题。SSL 证书验证失败或有问题。");
}

void TestOnlineServices::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    curl_show_error(nullptr, code);
    QCOMPARE(m_messages, text.isEmpty() ? QStringList() : QStringList {text});
}

QUORIX_TEST_MAIN(TestOnlineServices)

#include "tst_online_services.moc"
