// The picture and pencil objects: the display copy and its limit, the outline of pictures with
// transparency, the grey-to-power map, the picture parameters read from and written into the
// bitmap (one undo step per edit, the record kept for new pictures), the sketch rendering, the
// drag preview and the refused shear.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PencilObject.h"
#include "canvas/items/PictureObject.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// A w x h picture at `dpi`, marked at the same resolution so that the processed picture keeps
// the size. A horizontal grey ramp, optionally with transparency.
std::shared_ptr<ImageEntity> rampPicture(int w, int h, double dpi = 254, bool alpha = false)
{
    // The 32-bit opaque format has no alpha channel, so the outline, which depends on
    // transparency, sees a difference only when the caller asks for alpha.
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ramp runs from 0 in the first column to 255 in the last: with w = 100, column 50
            // gets 50 * 255 / 99 = 128. A picture one pixel wide would divide by zero, so it is
            // plain black.
            const int g = w > 1 ? x * 255 / (w - 1) : 0;
            // With alpha, the left quarter of the columns is fully transparent and the rest
            // opaque.
            img.setPixel(x, y, qRgba(g, g, g, alpha && x < w / 4 ? 0 : 255));
        }
    auto e = std::make_shared<ImageEntity>("pic");
    e->changeOriginalImage(utils::Image::fromQImage(img, dpi, dpi));
    // The fixed resolution is a 16-bit whole number, so a dpi with a fraction would be cut here
    // and no longer match the resolution given to the image above.
    e->changeFixedDPIX(uint16_t(dpi));
    e->changeFixedDPIY(uint16_t(dpi));
    return e;
}

// Pixels of a yellow tint (antialiased edges blend it with what lies below).
int countYellow(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c(img.pixel(x, y));
            // Adds one when red and green both exceed blue by more than 60. Grey has equal
            // channels and the blue of render() has the difference reversed, so neither the ramp
            // nor the background is counted.
            n += c.red() - c.blue() > 60 && c.green() - c.blue() > 60;
        }
    return n;
}

// The object painted alone into an image that maps its range onto (10, 10)..(190, 190).
QImage render(PictureObject& object)
{
    QImage out(200, 200, QImage::Format_RGB32);
    // Blue shows through transparent pixels and round the picture, and countYellow() does not take
    // it for outline.
    out.fill(Qt::blue);
    QPainter painter(&out);
    const QRectF r = object.shape().boundingRect();
    // The call made last acts first on a point: the range's corner moves to the origin, the range
    // is stretched to 180 pixels, then shifted by 10. The axes scale separately, so a picture that
    // isn't square is distorted, and an empty range would divide by zero.
    QTransform t;
    t.translate(10, 10);
    t.scale(180.0 / r.width(), 180.0 / r.height());
    t.translate(-r.left(), -r.top());
    painter.setTransform(t);
    object.paint(&painter, nullptr, nullptr);
    // The painter has to let go of the image before the image is handed to the caller.
    painter.end();
    return out;
}

} // namespace

// Checks picture and pencil objects, some standing alone around an entity and some shown by a
// canvas with a document and undo. Qt Test runs the slots in order and feeds each one the rows of
// the slot with the same name plus "_data". The slots build their own entities, but the last
// picture parameters are static in PictureObject and outlive a slot, so a test may compare them
// only with a value it has read or set itself.
class TestPictureObject : public QObject {
    Q_OBJECT

private slots:
    void factoryMakesPictures();
    void displayImageLimit_data();
    void displayImageLimit();
    void outlineOnlyWithTransparency();
    void powerMap_data();
    void powerMap();
    void applyAndReadParams();
    void editIsOneUndoStep();
    void sketchRendering();
    void noDocumentNoEdit();
    void dragPreviewAndShear();
    void pencilObject();
};

void TestPictureObject::factoryMakesPictures()
{
    const QSharedPointer<InteractiveObject> object = createObjectForShapeType(kShapeImage);
    QVERIFY(object);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), QStringLiteral("PictureObject"));
    QCOMPARE(object->type(), 65547);
    QCOMPARE(int(object->sdk_shape()->type()), int(kShapeImage));
    // Scale and rotate handles only.
    QCOMPARE(object->handleMask() & 0xF000, 0);
    // Bits 0 to 11 must all be set, while the check above wants bits 12 to 15 clear.
    QCOMPARE(object->handleMask() & 0x0FFF, 0x0FFF);

    // A document bitmap is shown as a picture object over its range.
    kit::CanvasFixture canvas;
    auto entity = rampPicture(100, 50);
    // 100 x 50 pixels at 254 dpi are 10 x 5 mm centred on the origin, so after this move the range
    // starts at 20 - 5 = 15 and 10 - 2.5 = 7.5, as expected below.
    entity->translate(20, 10);
    canvas.doc->addShape(ShapeList {entity});
    const auto shown = canvas.scene->objectOf(entity.get()).dynamicCast<PictureObject>();
    QVERIFY(shown);
    // The shown object refers to the document's own entity, not to a copy, so edits through either
    // one are seen by the other.
    QCOMPARE(shown->sdk_shape(), ShapePtr(entity));
    QCOMPARE(shown->boundingRect(), QRectF(15, 7.5, 10, 5));
    QCOMPARE(shown->displayImage().size(), QSize(100, 50));
}

void TestPictureObject::displayImageLimit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    // The longer side is limited to 1280 and the other follows in proportion: 1000 * 1280 / 4000 =
    // 320.
    QTest::newRow("wide") << QSize(4000, 1000) << QSize(1280, 320);
    // Below the limit the picture is neither shrunk nor enlarged.
    QTest::newRow("square within") << QSize(1000, 1000) << QSize(1000, 1000);
    // 1000 * 1280 / 3000 is 426.67, and the fraction is dropped, not rounded up.
    QTest::newRow("tall") << QSize(1000, 3000) << QSize(426, 1280);
    QTest::newRow("square beyond") << QSize(2000, 2000) << QSize(1280, 1280);
}

void TestPictureObject::displayImageLimit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    PictureObject object;
    object.sdk_setShape(rampPicture(picture.width(), picture.height(), 200));
    QCOMPARE(object.displayImage().size(), shown);
    // Mirrored for the upward y axis: the dark left column stays left.
    const QImage img = object.displayImage();
    // The ramp's ends are 0 and 255; the margin of 30 at either end allows for neighbouring
    // columns mixed in when the picture is scaled down.
    QVERIFY(qGray(img.pixel(0, 0)) < 30);
    QVERIFY(qGray(img.pixel(img.width() - 1, img.height() - 1)) > 225);
}

void TestPictureObject::outlineOnlyWithTransparency()
{
    PictureObject opaque;
    opaque.sdk_setShape(rampPicture(80, 80, 254, false));
    QCOMPARE(countYellow(render(opaque)), 0);

    PictureObject transparent;
    transparent.sdk_setShape(rampPicture(80, 80, 254, true));
    const QImage out = render(transparent);
    // A thin frame round the picture, and the picture inside it.
    const int yellow = countYellow(out);
    // The picture covers 180 x 180 pixels, so a frame one pixel wide gives about 4 * 180 = 720
    // yellow pixels. The bounds of 600 and 2400 allow for smoothed edges and a slightly wider
    // line, but not for a filled area.
    QVERIFY2(yellow > 4 * 150 && yellow < 4 * 600, qPrintable(QString::number(yellow)));
    // The cut-out begins 20 pixels inside the picture's edge. It includes part of the transparent
    // quarter, so no line may be drawn where transparent and opaque columns meet either.
    QCOMPARE(countYellow(out.copy(30, 30, 140, 140)), 0);
    // Column 150 lies (150 - 10) / 180 = 78 % across the ramp, a grey near 200. The blue
    // background has a qGray of only 39, so this proves that the picture itself was painted.
    QVERIFY(qGray(out.pixel(150, 100)) > 100);
}

void TestPictureObject::powerMap_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("grey");
    QTest::addColumn<float>("power");
    QTest::newRow("1..100 at 0") << 1 << 100 << 0 << 1.0f;
    // The power is low + grey * (up - low) / 256, here 1 + 128 * 99 / 256 = 50.5.
    QTest::newRow("1..100 at 128") << 1 << 100 << 128 << 50.5f;
    // Dividing by 256 rather than 255 means that the upper power is approached but not reached: 1
    // + 255 * 99 / 256 = 99.61.
    QTest::newRow("1..100 at 255") << 1 << 100 << 255 << 99.61328125f;
    QTest::newRow("falling at 0") << 80 << 20 << 0 << 80.0f;
    // A low value above the upper one is allowed and gives a falling map, here ending at 20.23.
    QTest::newRow("falling at 255") << 80 << 20 << 255 << float(80 - 255 * 60 / 256.0);
    QTest::newRow("flat") << 30 << 30 << 200 << 30.0f;
}

void TestPictureObject::powerMap()
{
    QFETCH(int, low);
    QFETCH(int, up);
    QFETCH(int, grey);
    QFETCH(float, power);
    PointPowerMap map;
    PictureObject::setImagePointPowerMap(low, up, map);
    QCOMPARE(map[grey], power);
    if (low > up)
        QVERIFY(map[100] < map[99]);
}

void TestPictureObject::applyAndReadParams()
{
    auto entity = rampPicture(10, 10);
    PictureObject object;
    object.sdk_setShape(entity);
    // Without stored power range the record says 1..100.
    QCOMPARE(object.pictureParams().lowPower, 1);
    QCOMPARE(object.pictureParams().upPower, 100);

    // Nearly every field gets a value of its own, so that a field lost or swapped between writing
    // and reading shows up below.
    DS_Image p;
    p.segment.method = 7;
    p.segment.errorDiffusionThreshold = 90;
    p.markMode = kImageMarkGrey;
    p.brightness = -30;
    p.contrast = 45;
    p.gamma = 12;
    p.reverse = true;
    p.dualDirection = true;
    p.enablePowerMap = false; // switched on all the same
    p.dpiX = 300;
    p.dpiY = 500;
    p.markPointTime = 250;
    // Characters outside ASCII check that the path comes back byte for byte.
    p.filePath = "/data/图片.png";
    p.lowPower = 20;
    p.upPower = 60;
    // Switched off beforehand, so that the check below shows that applying the parameters turns
    // the fixed resolution on.
    entity->changeFixDPI(false);
    PictureObject::applyPictureParams(entity, p);
    QVERIFY(entity->getEnablePowerMap());
    QVERIFY(entity->getFixDPI());
    QCOMPARE(entity->getPowerMap()[0], 20.0f);
    // 20 + 128 * (60 - 20) / 256 = 40: the map is computed from the two powers, not taken from the
    // record's own map.
    QCOMPARE(entity->getPowerMap()[128], 40.0f);

    // The parameters were written to the entity by a static call; the object holds the same entity
    // and reads them from there.
    const DS_Image back = object.pictureParams();
    QCOMPARE(int(back.segment.method), 7);
    QCOMPARE(int(back.segment.errorDiffusionThreshold), 90);
    QCOMPARE(int(back.markMode), int(kImageMarkGrey));
    QCOMPARE(int(back.brightness), -30);
    QCOMPARE(int(back.contrast), 45);
    QCOMPARE(int(back.gamma), 12);
    QVERIFY(back.reverse);
    QVERIFY(back.dualDirection);
    QVERIFY(back.enablePowerMap);
    QCOMPARE(int(back.dpiX), 300);
    QCOMPARE(int(back.dpiY), 500);
    QCOMPARE(int(back.markPointTime), 250);
    QCOMPARE(back.filePath, std::string("/data/图片.png"));
    QCOMPARE(back.lowPower, 20);
    QCOMPARE(back.upPower, 60);
    QCOMPARE(back.powerMap[255], entity->getPowerMap()[255]);

    // A null bitmap is left alone.
    PictureObject::applyPictureParams(nullptr, p);
}

void TestPictureObject::editIsOneUndoStep()
{
    kit::CanvasFixture canvas;
    auto entity = rampPicture(60, 40);
    canvas.doc->addShape(ShapeList {entity});
    auto object = canvas.scene->objectOf(entity.get()).dynamicCast<PictureObject>();
    QVERIFY(object);
    const int before = canvas.undoSteps();
    // Starting from the current record keeps the fields that are not edited here as they were.
    DS_Image p = object->pictureParams();
    p.contrast = 56;
    p.segment.method = 1;
    p.markMode = kImageMarkGrey;
    p.dpiX = p.dpiY = 127;
    p.lowPower = 10;
    p.upPower = 90;
    object->setPictureParams(p);
    QCOMPARE(canvas.undoSteps(), before + 1);
    QCOMPARE(int(entity->getContrast()), 56);
    QCOMPARE(entity->getDPIX(), 127.0);
    // The record is kept for the next new picture.
    QCOMPARE(int(PictureObject::lastImageParams().contrast), 56);
    QCOMPARE(PictureObject::lastImageParams().lowPower, 10);
    // Half the resolution, half the pixels of the processed picture shown.
    QCOMPARE(object->displayImage().size(), QSize(30, 20));
    // The object stays the object of the bitmap.
    QCOMPARE(canvas.scene->objectOf(entity.get()), object.staticCast<InteractiveObject>());

    // A single undo must take back all of the edit: the contrast, the power range and the
    // resolution, with the display copy rebuilt at its full 60 x 40 pixels.
    canvas.doc->undo();
    QCOMPARE(int(entity->getContrast()), 0);
    QCOMPARE(object->pictureParams().upPower, 100);
    QCOMPARE(object->displayImage().size(), QSize(60, 40));
    canvas.doc->redo();
    QCOMPARE(object->pictureParams().upPower, 90);
}

void TestPictureObject::sketchRendering()
{
    kit::CanvasFixture canvas;
    auto entity = rampPicture(120, 60);
    canvas.doc->addShape(ShapeList {entity});
    auto object = canvas.scene->objectOf(entity.get()).dynamicCast<PictureObject>();
    QVERIFY(object);
    // Collects the distinct greys of the display copy. It fetches the copy anew on each call, so
    // it reflects the latest edit.
    const auto greyLevels = [&] {
        QSet<int> levels;
        const QImage img = object->displayImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                levels.insert(qGray(img.pixel(x, y)));
        return levels;
    };
    QVERIFY(greyLevels().size() > 50);
    DS_Image p = object->pictureParams();
    p.segment.method = 20;
    object->setPictureParams(p);
    // An empty image would have no grey levels at all and would pass the next check, so it is
    // ruled out first.
    QVERIFY(!object->displayImage().isNull());
    QVERIFY(greyLevels().size() <= 2);
    for (int level : greyLevels())
        QVERIFY(level == 0 || level == 255);
    // Getting the ramp back shows that the two-level rendering did not replace the original
    // pixels.
    p.segment.method = 0;
    object->setPictureParams(p);
    QVERIFY(greyLevels().size() > 50);
}

void TestPictureObject::noDocumentNoEdit()
{
    auto entity = rampPicture(10, 10);
    PictureObject object;
    object.sdk_setShape(entity);
    // The record may still hold values from an earlier slot, so it is copied now and compared with
    // itself afterwards.
    const DS_Image last = PictureObject::lastImageParams();
    DS_Image p;
    // No other slot uses 77, so a value that slipped through to the entity or the kept record
    // would be noticed.
    p.contrast = 77;
    object.setPictureParams(p);
    QCOMPARE(int(entity->getContrast()), 0);
    QCOMPARE(int(PictureObject::lastImageParams().contrast), int(last.contrast));
}

void TestPictureObject::dragPreviewAndShear()
{
    kit::CanvasFixture canvas;
    auto entity = rampPicture(100, 100);
    canvas.doc->addShape(ShapeList {entity});
    auto object = canvas.scene->objectOf(entity.get()).dynamicCast<PictureObject>();
    QVERIFY(object);
    // The return values seen in this test: 2 refuses the transform, 1 lets it go straight through
    // to the object, 0 means that the preview copy took it.
    QCOMPARE(object->previewShear(QPointF(0, 0), 10, 0), 2);
    // Without an armed drag there is no preview copy and transforms go straight through.
    QCOMPARE(object->beginPreview(), 1);
    QVERIFY(!object->previewItem());
    QCOMPARE(object->previewTranslate(QPointF(0, 0), QPointF(1, 1)), 1);

    // Arms the drag: from here until endPreview() a pixmap item in the scene stands in for the
    // picture.
    object->resetPreview();
    QGraphicsPixmapItem* item = object->previewItem();
    QVERIFY(item);
    QCOMPARE(item->scene(), static_cast<QGraphicsScene*>(canvas.scene.get()));
    QCOMPARE(item->zValue(), 9999.0);
    // The 10 mm picture is centred on the origin, so its corner is at (-5, -5), and the pixmap has
    // one pixel for each scene unit.
    QCOMPARE(item->pos(), QPointF(-5, -5));
    QCOMPARE(item->pixmap().size(), QSize(10, 10));
    QCOMPARE(object->previewScale(QPointF(0, 0), 2, 2), 0);
    // Scaled about the centre: the corner moves out by half the size.
    QCOMPARE(item->mapToScene(QPointF(0, 0)), QPointF(-10, -10));
    QCOMPARE(object->previewTranslate(QPointF(0, 0), QPointF(3, 4)), 0);
    // The corner is at (-5 + 3, -5 + 4), without the doubling from before: each preview call
    // starts again from the picture's original place instead of adding to the last one.
    QCOMPARE(item->mapToScene(QPointF(0, 0)), QPointF(-2, -1));
    QCOMPARE(object->endPreview(), 1);
    QVERIFY(!object->previewItem());
    // Nothing of the preview is left in the scene.
    for (QGraphicsItem* i : canvas.scene->items())
        QVERIFY(!dynamic_cast<QGraphicsPixmapItem*>(i) || i->zValue() != 9999.0);
}

void TestPictureObject::pencilObject()
{
    PencilObject pencil;
    // The same number as for a picture object, so type() alone does not tell the two apart.
    QCOMPARE(pencil.type(), 65547);
    // Rotate handles only.
    QCOMPARE(pencil.handleMask() & 0xFFFF, 0x0F00);
    QCOMPARE(pencil.beginPreview(), 1);
    QCOMPARE(pencil.previewScale(QPointF(), 2, 2), 1);
    QCOMPARE(pencil.previewShear(QPointF(), 2, 2), 2);

    auto entity = std::dynamic_pointer_cast<ImageEntity>(pencil.sdk_shape());
    QVERIFY(entity);
    PencilParams p;
    // Unlike applyPictureParams(), which forces the fixed resolution on, the pencil version must
    // keep this flag off.
    p.fixDPI = 0;
    p.enablePowerMap = true;
    p.dpiX = 321;
    // A lone value that no linear range would give, to show that the map is copied and not
    // computed.
    p.powerMap[7] = 42.0f;
    p.markPointTime = 55;
    utils::JsonObject user;
    user.set("LowPower", 33);
    entity->changeUserData(user);
    PencilObject::applyPencilParams(entity, p);
    QVERIFY(!entity->getFixDPI());
    QVERIFY(entity->getEnablePowerMap());
    QCOMPARE(int(entity->getFixedDPIX()), 321);
    // The record's map unchanged, the user data left alone.
    QCOMPARE(entity->getPowerMap()[7], 42.0f);
    QCOMPARE(int(entity->getMarkPointTime()), 55);
    // Starts at 0, so the 33 below can only come from the stored user data.
    int low = 0;
    QCOMPARE(entity->getUserData().get("LowPower", low), kErrSuccess);
    QCOMPARE(low, 33);
    PencilObject::applyPencilParams(nullptr, p);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPictureObject test;
    // The result is kept so that the client processes can be shut down after the tests and before
    // the program returns it.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_picture_object.moc"
