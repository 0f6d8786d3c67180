// The bitmap page of the property panel on a real document scene: the picture's record shown,
// each edit one undo step with the values as stored (hundredths truncated, resolution in both
// directions, mode and mark mode, the power range bounded by its slider), a slider drag applied
// once on release and a groove click at once, the edition's resolution range and its fallback,
// a mode the combo does not offer, the language change, and the button that opens the picture editor.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/PowerMapDialog.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"
#include "panels/properties/ImageWidget.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "ui_ImageWidget_RUX.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/DoubleSlider.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A document tab's scene made current with the property panel following it, and one picture
// selected on it.
struct Page : kit::DocumentTab {
    QWidget window;
    ObjPropertyWidget* panel;
    std::shared_ptr<ImageEntity> picture;
    QSharedPointer<InteractiveObject> object;

    explicit Page(uint8_t method = 0)
    {
        window.resize(1000, 700);
        auto* parent = new QWidget(&window);
        parent->setGeometry(0, 0, 1000, 700);
        panel = new ObjPropertyWidget(parent);
        panel->placeIn(QRect(700, 0, 300, 600), true);
        window.show();
        CurrentDocScene::instance()->announce(scene);

        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGray);
        picture = std::make_shared<ImageEntity>("pic");
        picture->changeOriginalImage(utils::Image::fromQImage(img, 254, 254));
        SegmentParam segment;
        segment.method = method;
        picture->changeSegment(segment);
        object = add(picture);
        scene->selectObject(object, true);
    }
    ~Page()
    {
        CurrentDocScene::instance()->announce(DocSceneHandle());
        delete panel;
    }
    ImageWidget* page() const { return qobject_cast<ImageWidget*>(panel->pageFor(PictureObject::Type)); }
    Ui::ImageWidget_RUX* ui() const { return page()->form(); }
    DS_Image stored() const { return object.dynamicCast<PictureObject>()->pictureParams(); }
};

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Message boxes recorded and answered with OK.
struct Boxes {
    QStringList seen;
    Boxes()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            seen << r.text;
            return int(CMessageBox::Ok);
        });
    }
    ~Boxes() { DialogAnswerHook::setForTests({}); }
};

} // namespace

class TestBitmapPage : public QObject {
    Q_OBJECT

private slots:
    void showsThePicture();
    void hundredthsTruncated_data();
    void hundredthsTruncated();
    void unchangedIsNoStep();
    void modeAndPowerRange();
    void powerRangeBounded();
    void resolution();
    void dpiRange_data();
    void dpiRange();
    void sliderDragAppliesOnRelease();
    void unknownModeIsOverwritten();
    void noObjectNoEdit();
    void languageChange();
    void editorButton();
    void powerMapDialog();
    void powerMapButton();
};

void TestBitmapPage::showsThePicture()
{
    DS_Image p;
    p.contrast = -35;
    p.brightness = 12;
    p.dpiX = p.dpiY = 400;
    p.reverse = true;
    p.segment.method = 1;
    p.lowPower = 20;
    p.upPower = 70;
    PictureObject::applyPictureParams(std::make_shared<ImageEntity>(), p); // no document: nothing
    Page page;
    PictureObject::applyPictureParams(page.picture, p);
    page.scene->selectObject(page.object, true);
    page.doc->notifyShapeChanged(ShapeList {page.picture});
    ImageWidget* w = page.page();
    QVERIFY(w);
    QCOMPARE(page.panel->currentPage(), static_cast<QWidget*>(w));
    w->setObject(page.object);
    Ui::ImageWidget_RUX* ui = page.ui();
    QCOMPARE(ui->edit_contrast->value(), -0.35);
    QCOMPARE(ui->slider_contrast->value(), -35);
    QCOMPARE(ui->edit_brightness->value(), 0.12);
    QCOMPARE(ui->lineEdit_Accuracy->value(), 400);
    QCOMPARE(ui->slider_Accuracy->value(), 400);
    QCOMPARE(ui->cbbDPI->currentIndex(), 1);
    QVERIFY(ui->check_reverse->isChecked());
    QCOMPARE(ui->combo_segmment->currentValue().toInt(), 1);
    QCOMPARE(ui->lowerPower->value(), 20);
    QCOMPARE(ui->upperPower->value(), 70);
    QCOMPARE(ui->DSlider->lowerValue(), 20);
    QCOMPARE(ui->DSlider->upperValue(), 70);
    QVERIFY(ui->DSlider->isVisibleTo(w));
    // Hidden for the whole life of the page.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->group_ImageHandle), static_cast<QWidget*>(ui->cbbDPI),
                            static_cast<QWidget*>(ui->groupBox_4), static_cast<QWidget*>(ui->path_widget),
                            static_cast<QWidget*>(ui->group_adaptiveAdjust)})
        QVERIFY(!hidden->isVisibleTo(w));
    // Filling applied nothing.
    QCOMPARE(page.undoSteps(), 1);
}

void TestBitmapPage::hundredthsTruncated_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    for (const char* field : {"edit_contrast", "edit_brightness"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 0.57").arg(field))) << field << "0.57" << 56;
        QTest::newRow(qPrintable(QStringLiteral("%1 0.29").arg(field))) << field << "0.29" << 28;
        QTest::newRow(qPrintable(QStringLiteral("%1 0.58").arg(field))) << field << "0.58" << 57;
        QTest::newRow(qPrintable(QStringLiteral("%1 -0.57").arg(field))) << field << "-0.57" << -56;
        QTest::newRow(qPrintable(QStringLiteral("%1 -0.29").arg(field))) << field << "-0.29" << -28;
    }
}

void TestBitmapPage::hundredthsTruncated()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Page page;
    const int before = page.undoSteps();
    typeInto(page.page()->findChild<QLineEdit*>(field), typed);
    QCOMPARE(page.undoSteps(), before + 1);
    const int value
        = field == QLatin1String("edit_contrast") ? page.picture->getContrast() : page.picture->getBrightness();
    QCOMPARE(value, stored);
}

void TestBitmapPage::unchangedIsNoStep()
{
    Page page;
    typeInto(page.ui()->edit_contrast, QStringLiteral("0.5"));
    const int steps = page.undoSteps();
    QTest::keyClick(page.ui()->edit_contrast, Qt::Key_Return);
    page.ui()->check_reverse->setChecked(true);
    page.ui()->check_reverse->setChecked(false);
    QCOMPARE(page.undoSteps(), steps + 2);
    QCOMPARE(int(page.picture->getContrast()), 50);
}

void TestBitmapPage::modeAndPowerRange()
{
    Page page;
    Ui::ImageWidget_RUX* ui = page.ui();
    QWidget* w = page.page();
    QVERIFY(!ui->DSlider->isVisibleTo(w));
    ui->combo_segmment->setCurrentIndex(1); // "Gray"
    QVERIFY(ui->DSlider->isVisibleTo(w));
    QVERIFY(ui->lowerPower->isVisibleTo(w));
    QCOMPARE(int(page.picture->getSegment().method), 1);
    QCOMPARE(int(page.picture->getMarkMode()), int(kImageMarkGrey));
    QVERIFY(page.picture->getEnablePowerMap());
    ui->combo_segmment->setCurrentIndex(2); // "Dither"
    QVERIFY(!ui->DSlider->isVisibleTo(w));
    QCOMPARE(int(page.picture->getSegment().method), 7);
    QCOMPARE(int(page.picture->getMarkMode()), int(kImageMarkBinary));
    ui->combo_segmment->setCurrentIndex(0);
    QVERIFY(!ui->upperPower->isVisibleTo(w));
    QCOMPARE(int(page.picture->getSegment().method), 0);
    QCOMPARE(int(page.picture->getMarkMode()), int(kImageMarkBinary));
}

void TestBitmapPage::powerRangeBounded()
{
    Page page(1);
    Ui::ImageWidget_RUX* ui = page.ui();
    typeInto(ui->lowerPower, QStringLiteral("0"));
    QCOMPARE(page.stored().lowPower, 1);
    QCOMPARE(ui->lowerPower->value(), 1);
    typeInto(ui->upperPower, QStringLiteral("150"));
    QCOMPARE(page.stored().upPower, 100);
    QCOMPARE(ui->upperPower->text(), QStringLiteral("100"));
    typeInto(ui->upperPower, QStringLiteral("60"));
    typeInto(ui->lowerPower, QStringLiteral("20"));
    QCOMPARE(page.stored().lowPower, 20);
    QCOMPARE(page.stored().upPower, 60);
    // The applied map is the linear map of the range.
    const PointPowerMap& map = page.picture->getPowerMap();
    for (int g : {0, 1, 100, 255})
        QCOMPARE(map[g], float(g * ((60 - 20) / 256.0) + 20));
    // A lower end above the upper handle comes back as the upper handle's value.
    typeInto(ui->lowerPower, QStringLiteral("80"));
    QCOMPARE(page.stored().lowPower, 60);
    QCOMPARE(ui->lowerPower->text(), QStringLiteral("60"));
}

void TestBitmapPage::resolution()
{
    Page page;
    Ui::ImageWidget_RUX* ui = page.ui();
    typeInto(ui->lineEdit_Accuracy, QStringLiteral("254"));
    QCOMPARE(page.picture->getDPIX(), 254.0);
    QCOMPARE(page.picture->getDPIY(), 254.0);
    QCOMPARE(ui->slider_Accuracy->value(), 254);
    QCOMPARE(ui->cbbDPI->currentIndex(), 0);
    typeInto(ui->lineEdit_Accuracy, QStringLiteral("600"));
    QCOMPARE(ui->cbbDPI->currentIndex(), 2);
    typeInto(ui->lineEdit_Accuracy, QStringLiteral("400"));
    QCOMPARE(ui->cbbDPI->currentIndex(), 1);
    // The edit takes four digits at most.
    QCOMPARE(ui->lineEdit_Accuracy->maxLength(), 4);
}

void TestBitmapPage::dpiRange_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("300,600") << "300,600" << 300 << 600;
    QTest::newRow("spaces") << " 50 , 2000 " << 50 << 2000;
    QTest::newRow("one part") << "300" << 100 << 1500;
    QTest::newRow("letters") << "abc" << 100 << 1500;
    QTest::newRow("empty part") << "300," << 100 << 1500;
    QTest::newRow("reversed") << "600,300" << 100 << 1500;
    QTest::newRow("zero") << "0,600" << 100 << 1500;
    QTest::newRow("five digits") << "100,20000" << 100 << 1500;
}

void TestBitmapPage::dpiRange()
{
    QFETCH(QString, value);
    QFETCH(int, min);
    QFETCH(int, max);
    const QString old = ostrivane::OEMCfg_GetString(QStringLiteral("ImageProperty"), QStringLiteral("DpiRange"));
    ostrivane::OEMCfg_SetString(QStringLiteral("ImageProperty"), QStringLiteral("DpiRange"), value);
    QCOMPARE(ImageWidget::dpiRange(), std::make_pair(min, max));
    {
        ImageWidget page;
        QCOMPARE(page.form()->slider_Accuracy->minimum(), min);
        QCOMPARE(page.form()->slider_Accuracy->maximum(), max);
        page.form()->lineEdit_Accuracy->setText(QStringLiteral("1"));
        QCOMPARE(page.form()->lineEdit_Accuracy->value(), min);
    }
    ostrivane::OEMCfg_SetString(QStringLiteral("ImageProperty"), QStringLiteral("DpiRange"),
                                old.isEmpty() ? QStringLiteral("100,1500") : old);
}

void TestBitmapPage::sliderDragAppliesOnRelease()
{
    Page page;
    QSlider* slider = page.ui()->slider_contrast;
    const int before = page.undoSteps();
    slider->setSliderDown(true); // pressed on the handle
    for (int v : {5, 20, 40, 57})
        slider->setValue(v);
    QCOMPARE(page.undoSteps(), before);
    QCOMPARE(int(page.picture->getContrast()), 0);
    slider->setSliderDown(false); // released
    QCOMPARE(page.undoSteps(), before + 1);
    // 57 on the slider is 0.57 in the field, stored truncated.
    QCOMPARE(int(page.picture->getContrast()), 56);
    QCOMPARE(slider->value(), 56); // the page shows what was stored
    // A click on the groove moves a page and applies at once.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(page.undoSteps(), before + 2);
    QCOMPARE(slider->pageStep(), 10);
    QCOMPARE(int(page.picture->getContrast()), 66);
    // The resolution slider writes its value into the resolution edit.
    page.ui()->slider_Accuracy->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(page.picture->getDPIX(), double(page.ui()->slider_Accuracy->value()));
}

void TestBitmapPage::unknownModeIsOverwritten()
{
    // Method 3 is not offered: the combo keeps its selection and the next edit writes it.
    Page page(3);
    QCOMPARE(page.ui()->combo_segmment->currentValue().toInt(), 0);
    typeInto(page.ui()->edit_brightness, QStringLiteral("0.1"));
    QCOMPARE(int(page.picture->getBrightness()), 10);
    QCOMPARE(int(page.picture->getSegment().method), 0);
}

void TestBitmapPage::noObjectNoEdit()
{
    Page page;
    ImageWidget* w = page.page();
    typeInto(page.ui()->edit_contrast, QStringLiteral("0.3"));
    w->setObject(nullptr);
    // The record stays on show, and edits reach no picture.
    QCOMPARE(page.ui()->edit_contrast->value(), 0.3);
    const int steps = page.undoSteps();
    typeInto(page.ui()->edit_contrast, QStringLiteral("0.6"));
    QCOMPARE(page.undoSteps(), steps);
    QCOMPARE(int(page.picture->getContrast()), 30);
    QCOMPARE(int(w->record().contrast), 60);
}

void TestBitmapPage::languageChange()
{
    Page page(7);
    typeInto(page.ui()->edit_contrast, QStringLiteral("0.4"));
    AppContext::instance()->notifyLanguageChanged();
    CComboBox* modes = page.ui()->combo_segmment;
    QCOMPARE(modes->count(), 3);
    QCOMPARE(modes->itemValue(0).toInt(), 0);
    QCOMPARE(modes->itemValue(1).toInt(), 1);
    QCOMPARE(modes->itemValue(2).toInt(), 7);
    QCOMPARE(modes->currentValue().toInt(), 7);
    QCOMPARE(page.ui()->cbbDPI->count(), 3);
    QCOMPARE(page.ui()->edit_contrast->value(), 0.4);
    QVERIFY(!page.ui()->label_2->text().isEmpty());
}

void TestBitmapPage::editorButton()
{
    Page page;
    QStringList editors; // the dialogs' names, read while they are open
    QStringList boxes;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        if (r.kind == BoxRequest::Dialog)
            editors << r.box->objectName();
        else
            boxes << r.text;
        return 0; // closes the editor without Finish
    });
    QPushButton* button = page.ui()->btn_Filerobot;
    // A locked picture: the unlocked selection is empty and nothing opens.
    page.object->setLocked(true);
    button->click();
    QVERIFY(editors.isEmpty());
    page.object->setLocked(false);
    page.scene->selectObject(page.object, true);
    // The picture editor opens on the picture; closed without Finish it changes nothing.
    button->click();
    DialogAnswerHook::setForTests({});
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first(), QStringLiteral("Filerobot"));
    QVERIFY(boxes.isEmpty());
    QCOMPARE(page.undoSteps(), 1);
}

// The dialog behind the page's hidden power-map button: the map in a 256-row table, edits read
// back, text that is no number read as 0.
void TestBitmapPage::powerMapDialog()
{
    PowerMapDialog dialog;
    PointPowerMap map;
    PictureObject::setImagePointPowerMap(10, 90, map);
    dialog.setPowerMap(map);
    dialog.setImage(QImage(30, 20, QImage::Format_RGB32));
    QTableWidget* table = dialog.table();
    QCOMPARE(table->rowCount(), 256);
    QCOMPARE(table->item(128, 0)->text(), QStringLiteral("128"));
    QVERIFY(!(table->item(128, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(table->item(128, 1)->text(), QStringLiteral("50.00"));
    table->item(3, 1)->setText(QStringLiteral("42.5"));
    table->item(4, 1)->setText(QStringLiteral("many"));
    const PointPowerMap edited = dialog.powerMap();
    QCOMPARE(edited[3], 42.5f);
    QCOMPARE(edited[4], 0.0f);
    QCOMPARE(edited[128], 50.0f);
    QCOMPARE(table->item(4, 1)->text(), QStringLiteral("0.00"));
}

// The hidden power-map button opens the dialog on the page's map with the picture; Cancel changes
// nothing although the table was edited.
void TestBitmapPage::powerMapButton()
{
    Page page;
    const DS_Image before = page.stored();
    const int steps = page.undoSteps();
    QStringList shown;
    int pictures = 0;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        auto* dialog = qobject_cast<PowerMapDialog*>(r.box);
        if (!dialog)
            return 0;
        shown << dialog->table()->item(255, 1)->text();
        pictures = dialog->findChild<QGraphicsView*>(QStringLiteral("graphicsView"))->scene()->items().size();
        dialog->table()->item(255, 1)->setText(QStringLiteral("7"));
        return 0;
    });
    page.ui()->btn_powerset->click(); // hidden, but its connection stands
    DialogAnswerHook::setForTests({});
    QCOMPARE(shown, QStringList {QString::number(double(before.powerMap[255]), 'f', 2)});
    QCOMPARE(pictures, 1);
    QCOMPARE(page.undoSteps(), steps);
    QVERIFY(page.stored().powerMap == before.powerMap);
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestBitmapPage test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_bitmap_page.moc"
