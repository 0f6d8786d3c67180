// The camera height calibration window with the real vision module: a fake camera that moves
// with the simulated controller's Z axis sees the preview light's spot shrink and slide as it
// rises; the window takes every height, retries one that the camera missed, and the module's
// fitted relation then tells the height of a further picture.

#include "FakeCamera.h"
#include "MarkTestFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "VisionApi.h"
#include "panels/peripherals/PeripheralTiming.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/ConfigHCalibDialog.h"
#include "panels/vision/Vision.h"

#include <QLibrary>
#include <QPainter>
#include <QPushButton>

#include <cmath>

using namespace marktest;

namespace {

// The camera is 100 mm above the spot at the lowest position and looks at it at a slant.
QImage spotSeenFrom(double heightMm)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(70, 70, 70));
    const double k = 100.0 / (100.0 + heightMm);
    const QPointF centre = QPointF(400, 300) + QPointF(150, -75) * k;
    const double radius = 12.0 * k;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 40, 40));
    p.drawEllipse(centre, radius, radius);
    return image;
}

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_BIN_DIR"));
}

} // namespace

class TestVisionHeightFit : public QObject, public OnSimulator {
    Q_OBJECT

    QStringList boxes;

private slots:
    void initTestCase()
    {
        openSimulator();
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            boxes << r.text;
            return int(r.buttons & CMessageBox::Yes ? CMessageBox::Yes : CMessageBox::Ok);
        });
        QVERIFY2(Vision::getInstance()->initFrom(binDir() + QStringLiteral("/VisionModule")),
                 qPrintable(Vision::getInstance()->getLastError()));
        PeripheralTiming t = peripheralTiming();
        t.focusSettleMs = 0;
        setPeripheralTiming(t);
    }

    void cleanupTestCase()
    {
        CameraMgr::getInstance().stopCamera();
        DialogAnswerHook::setForTests(nullptr);
    }

    void calibratedOnTheSpot()
    {
        setZAxis(0.0f, 6.0f); // heights 0, 2, 4 and 6 mm

        auto camera = cameratest::installFakeCameras({QStringLiteral("cam")});
        camera->exposureAuto = true;
        const double zero = sim->zPosition();
        // The first still at 4 mm misses the spot (the light flickered).
        int stills = 0;
        camera->picture = [&](int) {
            const double height = sim->zPosition() - zero;
            ++stills;
            if (std::abs(height - 4.0) < 0.01 && stills == 3) {
                QImage dark(800, 600, QImage::Format_RGB32);
                dark.fill(QColor(70, 70, 70));
                return dark;
            }
            return spotSeenFrom(height);
        };

        ConfigHCalibDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* start = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_calib_start"));
        auto* next = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_calib_continue"));
        QVERIFY(start && next);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return next->isEnabled(); }));
        QTest::mouseClick(next, Qt::LeftButton);
        const QString done = QCoreApplication::translate("ConfigHCalibDialog", "校正完毕，可以关闭窗口。");
        QVERIFY(waitFor([&] { return boxes.contains(done); }, 3 * kWaitMs));
        QCOMPARE(boxes.size(), 3); // the homing question, one countdown, completed
        QCOMPARE(stills, 5);
        QVERIFY(std::abs(sim->zPosition() - zero - 6.0) < 1e-6);
        QVERIFY(start->isEnabled());

        // The fitted relation reads the height of a picture between the calibrated ones.
        QLibrary library(binDir() + QStringLiteral("/VisionModule"));
        QVERIFY(library.load());
        const auto get = reinterpret_cast<GetVisionModuleFn>(library.resolve(VISION_GET_MODULE_SYMBOL));
        QVERIFY(get);
        IVisionModule* module = get();
        module->setImage(spotSeenFrom(3.0));
        const int um = module->heightMeasure(0, 0);
        QCOMPARE(module->lastErrorCode(), VisionError::None);
        QVERIFY2(std::abs(um - 3000) <= 100, qPrintable(QString::number(um)));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionHeightFit test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_height_fit.moc"
