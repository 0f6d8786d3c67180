// The download progress dialog (texts, speed, pause and resume, cancel, updates from another
// thread) and the splash screen run with workers of different lengths.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "core/utils/Display.h"
#include "widgets/controls/DownloadProgressDialog.h"
#include "widgets/controls/SplashScreenDlg.h"
#include "widgets/controls/Worker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Drives a real progress dialog and a real splash screen through their public calls, mouse clicks
// and timers, then reads the outcome from their child widgets and signals. The progress tests
// reach the controls through ProgressForm and compare texts, bar values and signal counts. The
// splash tests hand over a Worker, let exec() run the event loop until the splash closes, and
// check which events led to that. Where a value comes from another thread, the comparison waits
// until the dialog's own thread has handled it.
struct ProgressForm {
    // The controls are found by object name and stay owned by the dialog, so a form must not
    // outlive it. A name or type that does not match gives a null pointer.
    explicit ProgressForm(DownloadProgressDialog& d)
        : bar(d.findChild<QProgressBar*>(QStringLiteral("DownloadProgress")))
        , speed(d.findChild<QLabel*>(QStringLiteral("updateDownloadSpeed")))
        , label(d.findChild<QLabel*>(QStringLiteral("label")))
        , pause(d.findChild<QPushButton*>(QStringLiteral("PauseButton")))
        , cancel(d.findChild<QPushButton*>(QStringLiteral("CancelButton")))
    {
    }
    bool complete() const { return bar && speed && label && pause && cancel; }
    QProgressBar* bar;
    QLabel* speed;
    QLabel* label;
    QPushButton* pause;
    QPushButton* cancel;
};

} // namespace

// Qt Test runs the slots in declaration order, and runs a slot once for each row of its _data
// partner. Each test builds its own dialog, so no state passes from one to the next.
class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void freshDialog();
    void progressAndSpeed_data();
    void progressAndSpeed();
    void updatesFromAnotherThread();
    void pauseThenResume();
    void cancelAndReset();
    void busyIndicatorAndHiddenControls();

    void splashClosing_data();
    void splashClosing();
    void splashDropsLateTexts();
    void splashImageSize();
};

void TestProgress::freshDialog()
{
    DownloadProgressDialog d;
    ProgressForm f(d);
    QVERIFY(f.complete());
    QCOMPARE(d.windowTitle(), QStringLiteral("Downloading"));
    QCOMPARE(f.label->text(), QStringLiteral("Downloading"));
    QCOMPARE(f.pause->text(), QStringLiteral("Pause"));
    QCOMPARE(f.cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(f.speed->text(), QStringLiteral("0 MB/s"));
    QCOMPARE(f.bar->maximum(), 100);
    QCOMPARE(f.bar->value(), f.bar->minimum() - 1); // reset: no value shown
}

void TestProgress::progressAndSpeed_data()
{
    // The text is the speed divided by 800 with two decimals: 80000 gives 100.00, 1234 gives
    // 1.5425 and so 1.54, and 8 gives 0.01. The bar drops the fraction, so 37.9 shows as 37.
    QTest::addColumn<float>("percent");
    QTest::addColumn<int>("shown");
    QTest::addColumn<float>("speed");
    QTest::addColumn<QString>("speedText");
    QTest::newRow("37.9 %, 80000") << 37.9f << 37 << 80000.0f << "100.00 MB/s";
    QTest::newRow("0 %, 0") << 0.0f << 0 << 0.0f << "0.00 MB/s";
    QTest::newRow("100 %, 1234") << 100.0f << 100 << 1234.0f << "1.54 MB/s";
    QTest::newRow("beyond 100 stays 100") << 150.0f << 100 << 8.0f << "0.01 MB/s";
}

void TestProgress::progressAndSpeed()
{
    QFETCH(float, percent);
    QFETCH(int, shown);
    QFETCH(float, speed);
    QFETCH(QString, speedText);
    DownloadProgressDialog d;
    ProgressForm f(d);
    d.setProgressValue(percent);
    d.setSpeed(speed);
    QCOMPARE(f.bar->value(), shown);
    QCOMPARE(f.speed->text(), speedText);
    d.setSpeedValue(0.0f);
    QCOMPARE(f.speed->text(), QStringLiteral("0.00 MB/s"));
}

void TestProgress::updatesFromAnotherThread()
{
    DownloadProgressDialog d;
    ProgressForm f(d);
    // The lambda holds the dialog by reference, so the dialog must outlive the thread.
    QThread* transfer = QThread::create([&d] {
        d.setProgressValue(42.5f);
        d.setSpeed(1600.0f);
    });
    transfer->start();
    // wait() blocks this thread without running its event loop, so updates queued for the dialog
    // are handled later, while the QTRY_COMPARE lines process events.
    QVERIFY(transfer->wait(5000));
    delete transfer;
    QTRY_COMPARE(f.bar->value(), 42); // delivered on the dialog's thread
    QTRY_COMPARE(f.speed->text(), QStringLiteral("2.00 MB/s"));
}

void TestProgress::pauseThenResume()
{
    DownloadProgressDialog d;
    ProgressForm f(d);
    d.show();
    // One list takes both signals, so the last comparison proves their order as well as that
    // neither came twice.
    QList<QString> order;
    connect(&d, &DownloadProgressDialog::signal_PauseButton_clicked, &d, [&] { order << QStringLiteral("pause"); });
    connect(&d, &DownloadProgressDialog::signal_ResumeButton_clicked, &d, [&] { order << QStringLiteral("resume"); });

    // 8000 reads as 10.00 MB/s, so the 0 MB/s below must come from the click. Without this step
    // the label would still hold its starting text and the check would prove nothing.
    d.setSpeed(8000.0f);
    QTest::mouseClick(f.pause, Qt::LeftButton);
    QCOMPARE(f.pause->text(), QStringLiteral("Resume"));
    QCOMPARE(f.speed->text(), QStringLiteral("0 MB/s"));
    d.setSpeed(8000.0f);
    QTest::mouseClick(f.pause, Qt::LeftButton);
    QCOMPARE(f.pause->text(), QStringLiteral("Pause"));
    QCOMPARE(f.speed->text(), QStringLiteral("0 MB/s"));
    QCOMPARE(order, (QList<QString> {"pause", "resume"}));
}

void TestProgress::cancelAndReset()
{
    DownloadProgressDialog d;
    ProgressForm f(d);
    d.show();
    QTest::mouseClick(f.pause, Qt::LeftButton); // paused
    // This spy counts over the whole test: 2 after Cancel, then 3 after the final close.
    QSignalSpy closing(&d, &DownloadProgressDialog::singal_CloseDownloadProgressDialog);
    QSignalSpy rejected(&d, &QDialog::rejected);
    QTest::mouseClick(f.cancel, Qt::LeftButton);
    QCOMPARE(closing.count(), 2); // from the button and from the close
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!d.isVisible());

    d.reset();
    d.show();
    QVERIFY(d.isVisible());
    QCOMPARE(f.pause->text(), QStringLiteral("Pause"));
    QCOMPARE(f.cancel->text(), QStringLiteral("Cancel"));
    // After the reset a click pauses again (the paused state was cleared).
    QSignalSpy paused(&d, &DownloadProgressDialog::signal_PauseButton_clicked);
    QTest::mouseClick(f.pause, Qt::LeftButton);
    QCOMPARE(paused.count(), 1);

    // Closing by the title bar emits it once.
    d.close();
    QCOMPARE(closing.count(), 3);
}

void TestProgress::busyIndicatorAndHiddenControls()
{
    DownloadProgressDialog d;
    ProgressForm f(d);
    d.onWaitingStatus();
    QCOMPARE(f.bar->maximum(), 0);
    d.reset();
    QCOMPARE(f.bar->maximum(), 0); // reset leaves the busy indicator
    // Children of a window that is not shown report isVisible() as false, so without show() the
    // three hidden checks would prove nothing and the bar check would fail.
    d.show();
    d.hideControls();
    QVERIFY(!f.pause->isVisible());
    QVERIFY(!f.cancel->isVisible());
    QVERIFY(!f.speed->isVisible());
    QVERIFY(f.bar->isVisible());
}

// ---- Splash screen ---------------------------------------------------------------------------

void TestProgress::splashClosing_data()
{
    QTest::addColumn<QString>("worker"); // none; quick: ends at once; slow: ends after the first second
    QTest::addColumn<int>("minimumSeconds"); // -1: left as it is
    QTest::addColumn<QStringList>("events"); // what the dialog's thread saw, in order

    QTest::addColumn<int>("secondMs"); // how long the first second lasts here

    QTest::newRow("no worker: one second") << "none" << -1 << QStringList {"second", "closed"} << 1000;
    QTest::newRow("short worker: one second") << "quick" << -1 << QStringList {"worker", "second", "closed"} << 100;
    QTest::newRow("long worker: when it ends") << "slow" << -1 << QStringList {"second", "worker", "closed"} << 100;
    // The first second never passes here: the worker's end alone must close the splash.
    QTest::newRow("no minimum: when the worker ends") << "quick" << 0 << QStringList {"worker", "closed"} << 1000;
}

void TestProgress::splashClosing()
{
    QFETCH(QString, worker);
    QFETCH(int, minimumSeconds);
    QFETCH(QStringList, events);
    QFETCH(int, secondMs);

    QElapsedTimer clock;
    clock.start();
    SplashScreenDlg splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY((splash.windowFlags() & Qt::WindowType_Mask) == Qt::SplashScreen);
    auto* second = splash.findChild<QTimer*>(QStringLiteral("minimumTimer"));
    QVERIFY(second && second->isActive());
    QCOMPARE(second->interval(), 1000);
    // The order of the ends is what the rows with a shorter second look at.
    second->setInterval(secondMs);

    QStringList seen;
    // Starts at 0, so acquire() blocks the slow worker until the timeout handler releases it. It
    // is declared before the worker object and therefore destroyed after it.
    QSemaphore secondPassed; // the slow worker ends only once the first second is over
    connect(second, &QTimer::timeout, &splash, [&] {
        seen << "second";
        secondPassed.release();
    });
    // A quick worker's first second starts only once the worker is done, however slowly its thread runs.
    const bool holdSecond = worker == "quick";
    if (holdSecond)
        second->stop();
    // The queued connection runs this on the splash's thread, where the list needs no lock and the
    // timer may be started. With a minimum of 0 the timer stays stopped.
    connect(
        &splash, &DelegateDlg::worker_finished, &splash,
        [&] {
            seen << "worker";
            if (holdSecond && minimumSeconds != 0)
                second->start();
        },
        Qt::QueuedConnection);
    connect(&splash, &QDialog::accepted, &splash, [&] { seen << "closed"; });
    Worker<bool> work;
    work.setFunction([&secondPassed, worker] {
        if (worker == "slow")
            secondPassed.acquire();
        return true;
    });
    if (worker != "none")
        splash.setWorker(&work);
    if (minimumSeconds >= 0)
        QCOMPARE(splash.setMinimumSeconds(minimumSeconds), minimumSeconds * 1000);
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QCOMPARE(seen, events);
    // The 50 ms allow for a timer that fires a little early: at least 950 ms for the 1000 ms row
    // and 50 ms for the 100 ms rows.
    if (events.contains("second"))
        QVERIFY2(clock.elapsed() >= secondMs - 50, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!work.isRunning());
    if (worker != "none")
        QVERIFY(work.result());
}

void TestProgress::splashDropsLateTexts()
{
    SplashScreenDlg splash;
    QLabel* text = splash.findChild<QLabel*>(QStringLiteral("label_text"));
    QVERIFY(text);
    QCOMPARE(text->text(), QString());
    Worker<bool> worker;
    // The sleep gives the splash's thread time to show the text before the worker's end closes the
    // splash.
    worker.setFunction([&splash] {
        splash.setText(QStringLiteral("Loading fonts")); // from the worker's thread
        QThread::msleep(100);
        return true;
    });
    splash.setWorker(&worker);
    splash.setMinimumSeconds(0);
    splash.exec();
    QCOMPARE(text->text(), QStringLiteral("Loading fonts"));
    // Sent after exec() has returned. The wait gives a queued update time to arrive, so an
    // unchanged label means the text was dropped and not just late.
    splash.setText(QStringLiteral("Too late"));
    quorix::test::waitPast(50);
    QCOMPARE(text->text(), QStringLiteral("Loading fonts"));
}

void TestProgress::splashImageSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("splash.png"));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(path));
    SplashScreenDlg splash;
    splash.setImage(path);
    // The small picture does not shrink the splash, which is 800 by 600 points turned into pixels,
    // and the label does not scale the picture up.
    QCOMPARE(splash.size(), QSize(ostrivane::Display_PointsToPixels(800), ostrivane::Display_PointsToPixels(600)));
    QLabel* image = splash.findChild<QLabel*>(QStringLiteral("label_image"));
    QVERIFY(image);
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(64, 32));
}

QUORIX_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
