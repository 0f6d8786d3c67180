// The camera picture in the page: the marking panel's photo-positioning Refresh takes a still from
// the stand-in camera, hands it to the vision module (the shipped one), and the document view draws
// the module's work picture stretched over its page in the plane and batch vision modes, upright in
// the y-up page. Without a camera, Refresh says so at once.
#include "FakeCamera.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/settings/UiParam.h"
#include "panels/marking/MarkSet.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// A still whose upper half is red and lower half blue, with a green band at the left.
QImage halvesStill(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    p.fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, Qt::blue);
    p.fillRect(0, 0, size.width() / 8, size.height(), Qt::green);
    return image;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
           && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestCameraPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refreshShowsThePictureInThePage_data();
    void refreshShowsThePictureInThePage();
    void refreshWithoutACameraSaysSo();

private:
    DocView* view() const;
    QPushButton* refreshButton() const;
    // The colour the view shows at a scene point.
    QColor shownAt(const QPointF& scenePoint) const;

    MainWindow* window = nullptr;
    MarkSet* panel = nullptr;
    QStringList boxes; // texts of the message boxes, answered OK
};

void TestCameraPicture::initTestCase()
{
    window = MainWindow::instance();
    window->initUi();
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    panel = window->markSet();
    QVERIFY(panel);
    QVERIFY(quorix::test::fireTimerNow(panel, QStringLiteral("markModeRestoreTimer")));
    QVERIFY(window->docViewDock()->openDoc(QString(), true));
    panel->setCameraLocateVisible(true);
    QVERIFY2(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_SCRIPTED)),
             qPrintable(Vision::getInstance()->getLastError()));
}

void TestCameraPicture::init()
{
    boxes.clear();
    DialogAnswerHook::setForTests([this](const BoxRequest& r) {
        boxes << r.text;
        return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
    });
    Vision::getInstance()->clearImage();
}

void TestCameraPicture::cleanup()
{
    DialogAnswerHook::setForTests(nullptr);
    CameraMgr::getInstance().stopCamera();
    Vision::getInstance()->clearImage();
    UiParam::update([](UiParam& p) { p.markType = 0; });
}

DocView* TestCameraPicture::view() const
{
    const DocSceneHandle scene = window->docViewDock()->currentDoc();
    return scene ? scene->docView() : nullptr;
}

QPushButton* TestCameraPicture::refreshButton() const
{
    return panel->findChild<QPushButton*>(QStringLiteral("pushButton_CameraLocate_Refresh"));
}

QColor TestCameraPicture::shownAt(const QPointF& scenePoint) const
{
    DocView* v = view();
    const QImage shown = v->viewport()->grab().toImage();
    return shown.pixelColor(v->mapFromScene(scenePoint));
}

void TestCameraPicture::refreshShowsThePictureInThePage_data()
{
    QTest::addColumn<int>("markType");
    QTest::addColumn<bool>("shown");
    QTest::newRow("plane") << 0 << true;
    QTest::newRow("roller") << 1 << false;
}

// The picture fills the page: its upper half at the page's top (the y-up scene's larger y), its
// left band at the page's left; nothing of it outside the page. Only the plane and batch vision
// modes show it.
void TestCameraPicture::refreshShowsThePictureInThePage()
{
    QFETCH(int, markType);
    QFETCH(bool, shown);
    const auto cams = cameratest::installFakeCameras({QStringLiteral("cam")});
    cams->picture = [](int) { return halvesStill(QSize(160, 120)); };
    QVERIFY(CameraMgr::getInstance().startCamera(nullptr));
    UiParam::update([markType](UiParam& p) { p.markType = markType; });
    DocView* v = view();
    QVERIFY(v);
    const QRectF page = v->workArea();
    QVERIFY(!page.isEmpty());
    v->fitRect(page, 20);
    QCoreApplication::processEvents();
    const QColor blank = shownAt(page.center() + QPointF(page.width() * 0.23, page.height() * 0.23));

    QPushButton* refresh = refreshButton();
    QVERIFY(refresh && refresh->isEnabled());
    refresh->click();
    QTRY_VERIFY(refresh->isEnabled());
    QCOMPARE(cams->requests, 1);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    QImage work;
    Vision::getInstance()->copyImage(work);
    QCOMPARE(work.size(), QSize(160, 120));

    // Points off the grid's lines.
    const QPointF upper = page.center() + QPointF(page.width() * 0.23, page.height() * 0.23);
    const QPointF lower = page.center() + QPointF(page.width() * 0.23, -page.height() * 0.23);
    const QPointF leftBand = QPointF(page.left() + page.width() * 0.03, page.center().y() + page.height() * 0.23);
    if (!shown) {
        QCoreApplication::processEvents();
        QCOMPARE(shownAt(upper), blank);
        QCOMPARE(shownAt(lower), blank);
        return;
    }
    QTRY_VERIFY2(near(shownAt(upper), Qt::red), qPrintable(shownAt(upper).name()));
    QVERIFY2(near(shownAt(lower), Qt::blue), qPrintable(shownAt(lower).name()));
    QVERIFY2(near(shownAt(leftBand), Qt::green), qPrintable(shownAt(leftBand).name()));
    // Outside the page the view's own background.
    const QColor outside = shownAt(QPointF(page.right() + 5, page.center().y()));
    QVERIFY2(!near(outside, Qt::red) && !near(outside, Qt::blue), qPrintable(outside.name()));
}

// No camera attached: Refresh says so at once, as the vision settings do, and stays usable.
void TestCameraPicture::refreshWithoutACameraSaysSo()
{
    const auto cams = cameratest::installFakeCameras({});
    QPushButton* refresh = refreshButton();
    QVERIFY(refresh && refresh->isEnabled());
    refresh->click();
    QCOMPARE(boxes, QStringList {QCoreApplication::translate("DialogVisionParam", "未找到相机")});
    QVERIFY(refresh->isEnabled());
    QCOMPARE(cams->requests, 0);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestCameraPicture test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_camera_picture.moc"
