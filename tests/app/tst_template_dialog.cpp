// Template training on real widgets: the dialog takes a still from a fake
// camera, hands it to a recording vision module and shows the module's work
// picture; the boxes drawn with the mouse reach the module in picture pixels
// (as drawn, also backwards), the buttons pause around each step, and a
// training without an outline box never reaches the module.

#include "DeviceSetTestKit.h"
#include "FakeCamera.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/CustomLabel.h"
#include "panels/vision/DialogTemplateMarkingWindow.h"
#include "panels/vision/Vision.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace cameratest;
using namespace devicetest;

namespace {

using Trainings = QList<QPair<QRect, QRect>>;

QString dialogText(const char* source)
{
    return QCoreApplication::translate("DialogTemplateMarkingWindow", source);
}

// The recording module's own entries.
struct Recorder {
    QLibrary library {QStringLiteral(QUORIX_VISION_RECORDER)};
    void (*takeTrainings)(Trainings*) = nullptr;
    void (*setLearnResult)(bool) = nullptr;
    void (*dropPicture)() = nullptr;

    bool load()
    {
        takeTrainings = reinterpret_cast<void (*)(Trainings*)>(library.resolve("VisionRecorderTakeTrainings"));
        setLearnResult = reinterpret_cast<void (*)(bool)>(library.resolve("VisionRecorderSetLearnResult"));
        dropPicture = reinterpret_cast<void (*)()>(library.resolve("VisionRecorderDropPicture"));
        return takeTrainings && setLearnResult && dropPicture;
    }
    Trainings trainings() const
    {
        Trainings out;
        takeTrainings(&out);
        return out;
    }
};

// Sends a mouse event to the label, the left button held from press to release; QTest's own
// helpers take the point (0, 0) for the widget's centre.
void sendMouse(QWidget* label, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, label->mapToGlobal(pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &event);
}

// Draws a box with the left button from `from` to `to`.
void drawBox(QWidget* label, const QPoint& from, const QPoint& to)
{
    sendMouse(label, QEvent::MouseButtonPress, from);
    sendMouse(label, QEvent::MouseMove, (from + to) / 2);
    sendMouse(label, QEvent::MouseMove, to);
    sendMouse(label, QEvent::MouseButtonRelease, to);
}

// How many pixels of the label's picture have that colour.
int pixelsOf(QWidget* label, QRgb colour)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    return n;
}

} // namespace

class TestTemplateDialog : public QObject, public DialogAnswers {
    Q_OBJECT

    Recorder recorder;
    std::shared_ptr<FakeCameraState> cams;
    std::unique_ptr<DialogTemplateMarkingWindow> dialog;
    CustomLabel* label = nullptr;

    QPushButton* button(const char* name) { return child<QPushButton>(dialog.get(), name); }

    // A shown dialog whose first still has arrived and whose buttons are usable
    // again.
    bool openDialog()
    {
        dialog = std::make_unique<DialogTemplateMarkingWindow>();
        dialog->show();
        label = child<CustomLabel>(dialog.get(), "labelVideoVision");
        label->setFixedSize(600, 450);
        // The first still is a full camera frame located in full: seconds on a busy machine.
        return QTest::qWaitFor([this] { return cams->requests == 1 && button("pushButton_learn")->isEnabled(); },
                               30000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_RECORDER)),
                 qPrintable(Vision::getInstance()->getLastError()));
        QVERIFY(recorder.load());
        installAnswers();
    }

    void init()
    {
        cams = installFakeCameras({QStringLiteral("cam")});
        cams->stillSize = QSize(3264, 2448);
        cams->exposureAuto = true;
        QVERIFY(CameraMgr::getInstance().startCamera(nullptr));
        recorder.setLearnResult(true);
        recorder.trainings();
        boxes.clear();
    }

    void cleanup()
    {
        dialog.reset();
        CameraMgr::getInstance().stopCamera();
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    // Both buttons wait for the first still, which comes once the exposure has
    // settled, and for a second after it; the picture fills the label.
    void opensWithTheFirstStill()
    {
        dialog = std::make_unique<DialogTemplateMarkingWindow>();
        dialog->show();
        QCOMPARE(dialog->windowTitle(), dialogText("框选样本"));
        QVERIFY(!button("pushButton_refresh")->isEnabled());
        QVERIFY(!button("pushButton_learn")->isEnabled());
        QVERIFY(button("pushButton_outline")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(cams->requests, 1, 3000);
        QVERIFY(!button("pushButton_learn")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button("pushButton_learn")->isEnabled(), 3000);
        QVERIFY(button("pushButton_refresh")->isEnabled());
        label = child<CustomLabel>(dialog.get(), "labelVideoVision");
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), label->size());
        dialog->grab().save(quorix::test::picturePath(QStringLiteral("template_dialog.png")));
        QVERIFY(boxes.isEmpty());
    }

    void refreshPausesTheButtons()
    {
        QVERIFY(openDialog());
        cams->answerAfterMs = 100;
        QElapsedTimer clock;
        QTimer::singleShot(20, this, [this] {
            QVERIFY(!button("pushButton_refresh")->isEnabled()); // during the still
            QVERIFY(!button("pushButton_learn")->isEnabled());
        });
        clock.start();
        QTest::mouseClick(button("pushButton_refresh"), Qt::LeftButton);
        QCOMPARE(cams->requests, 2);
        QVERIFY(!button("pushButton_learn")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button("pushButton_learn")->isEnabled(), 3000);
        QVERIFY(clock.elapsed() >= 100 + visionTiming().buttonPauseMs);
    }

    // A still that never comes: the camera's reason in the shared box, and the
    // buttons come back.
    void failedStillIsShown()
    {
        QVERIFY(openDialog());
        cams->answers = false;
        VisionTiming timing = visionTiming();
        timing.captureTimeoutMs = 200;
        setVisionTiming(timing);
        QTest::mouseClick(button("pushButton_refresh"), Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QCoreApplication::translate("CameraMgr", "获取相机图像超时，请重试！"));
        QTRY_VERIFY_WITH_TIMEOUT(button("pushButton_learn")->isEnabled(), 3000);
    }

    void noOutlineNoTraining()
    {
        QVERIFY(openDialog());
        // A direction box alone is no outline.
        QTest::mouseClick(button("pushButton_direction"), Qt::LeftButton);
        drawBox(label, QPoint(10, 10), QPoint(80, 60));
        QTest::mouseClick(button("pushButton_learn"), Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList {dialogText("请框选外轮廓")});
        QVERIFY(recorder.trainings().isEmpty());

        // An outline removed with the right button is gone.
        QTest::mouseClick(button("pushButton_outline"), Qt::LeftButton);
        drawBox(label, QPoint(100, 50), QPoint(300, 250));
        QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        boxes.clear();
        QTRY_VERIFY_WITH_TIMEOUT(button("pushButton_learn")->isEnabled(), 3000);
        QTest::mouseClick(button("pushButton_learn"), Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList {dialogText("请框选外轮廓")});
        QVERIFY(recorder.trainings().isEmpty());
    }

    // The boxes in picture pixels: a 600 x 450 label over a 3264 x 2448 picture
    // scales by 5.44.
    void boxesReachTheModuleInPicturePixels_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("dirFrom");
        QTest::addColumn<QPoint>("dirTo");
        QTest::addColumn<QRect>("outline");
        QTest::addColumn<QRect>("direction");
        const QPoint none(-1, -1);
        QTest::newRow("outline only") << QPoint(100, 50) << QPoint(300, 250) << none << none
                                      << QRect(QPoint(544, 272), QPoint(1632, 1360)) << QRect();
        // Backwards boxes go as drawn: the module orders the corners.
        QTest::newRow("drawn backwards") << QPoint(300, 250) << QPoint(100, 50) << none << none
                                         << QRect(QPoint(1632, 1360), QPoint(544, 272)) << QRect();
        QTest::newRow("with a direction box")
            << QPoint(100, 50) << QPoint(300, 250) << QPoint(10, 10) << QPoint(41, 33)
            << QRect(QPoint(544, 272), QPoint(1632, 1360)) << QRect(QPoint(54, 54), QPoint(223, 179));
        QTest::newRow("direction of no size") << QPoint(100, 50) << QPoint(300, 250) << QPoint(20, 20) << QPoint(20, 20)
                                              << QRect(QPoint(544, 272), QPoint(1632, 1360)) << QRect();
        QTest::newRow("corner at the origin")
            << QPoint(0, 0) << QPoint(100, 50) << none << none << QRect(QPoint(0, 0), QPoint(544, 272)) << QRect();
    }
    void boxesReachTheModuleInPicturePixels()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QPoint, dirFrom);
        QFETCH(QPoint, dirTo);
        QFETCH(QRect, outline);
        QFETCH(QRect, direction);
        QVERIFY(openDialog());
        drawBox(label, from, to);
        if (dirFrom.x() >= 0) {
            QTest::mouseClick(button("pushButton_direction"), Qt::LeftButton);
            drawBox(label, dirFrom, dirTo);
        }
        QTest::mouseClick(button("pushButton_learn"), Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList {dialogText("模板训练成功")});
        const Trainings trainings = recorder.trainings();
        QCOMPARE(trainings.size(), 1);
        QCOMPARE(trainings.first().first, outline);
        QCOMPARE(trainings.first().second, direction);
    }

    void failedTrainingIsReported()
    {
        QVERIFY(openDialog());
        recorder.setLearnResult(false);
        drawBox(label, QPoint(100, 50), QPoint(300, 250));
        QTest::mouseClick(button("pushButton_learn"), Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList {dialogText("模板训练失败")});
        QCOMPARE(recorder.trainings().size(), 1);
        QVERIFY(!button("pushButton_learn")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(button("pushButton_learn")->isEnabled(), 3000);
    }

    // The boxes show in order whichever way they were drawn, also from the
    // label's corner; the boxes stay across a refresh.
    void boxesArePainted()
    {
        QVERIFY(openDialog());
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        QCOMPARE(pixelsOf(label, red), 0);
        drawBox(label, QPoint(0, 0), QPoint(100, 50));
        const int redFromCorner = pixelsOf(label, red);
        QVERIFY2(redFromCorner > 2 * (100 + 50), qPrintable(QString::number(redFromCorner)));
        drawBox(label, QPoint(300, 250), QPoint(100, 50));
        const int red2 = pixelsOf(label, red);
        QVERIFY2(red2 > 1200, qPrintable(QString::number(red2)));
        QTest::mouseClick(button("pushButton_direction"), Qt::LeftButton);
        drawBox(label, QPoint(150, 100), QPoint(120, 80));
        QVERIFY(pixelsOf(label, blue) > 4 * 30);
        QTest::mouseClick(button("pushButton_refresh"), Qt::LeftButton);
        QCOMPARE(pixelsOf(label, red), red2);
        // The right button removes only the box being edited.
        QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(pixelsOf(label, blue), 0);
        QCOMPARE(pixelsOf(label, red), red2);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestTemplateDialog test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_template_dialog.moc"
