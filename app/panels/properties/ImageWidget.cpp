/*
 * Edits the tone, resolution, dot method and power range of a picture, with m_param as the working
 * record between controls and object. setObject loads the record and fill shows it with signals
 * blocked where they would start an edit. A change by the user ends in on_edit, where read
 * collects the controls into m_param and the object gets it if sameEdit finds a difference. The
 * power limits take another way: onLowerStep and onUpperStep store them in m_param before calling
 * on_edit, because read leaves them alone. Hidden controls still take part in fill and read.
 */
#include "ImageWidget.h"
#include "ui_ImageWidget_RUX.h"

#include "canvas/dialogs/PowerMapDialog.h"
#include "canvas/items/PictureObject.h"
#include "canvas/picture_editor/Filerobot.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/context/AppContext.h"
#include "core/utils/IniFiles.h"
#include "shape/ImageEntity.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CLineEdit.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/DoubleSlider.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// These ids are what the record stores, not positions in the mode list: dither is the third entry
// but has the value 7.
constexpr uint8_t kMethodOriginal = 0;
constexpr uint8_t kMethodGray = 1;
constexpr uint8_t kMethodDither = 7;

// Whether applying the record would change nothing the page edits (the power map is rebuilt from
// the power range when applied, so the range stands for it).
bool sameEdit(const DS_Image& a, const DS_Image& b)
{
    // The segment is compared as a whole, so the thresholds and dither types inside it count as
    // well.
    return a.segment == b.segment && a.markMode == b.markMode && a.brightness == b.brightness
           && a.contrast == b.contrast && a.gamma == b.gamma && a.adaptiveAdjust == b.adaptiveAdjust
           && a.reverse == b.reverse && a.dualDirection == b.dualDirection && a.enablePowerMap == b.enablePowerMap
           && a.dpiX == b.dpiX && a.dpiY == b.dpiY && a.markPointTime == b.markPointTime && a.filePath == b.filePath
           && a.lowPower == b.lowPower && a.upPower == b.upPower;
}

} // namespace

// ---- Page ----------------------------------------------------------------------------------------

std::pair<int, int> ImageWidget::dpiRange()
{
    // The setting is a text of the form "min,max": "200, 1200" gives 200 to 1200, and a third part
    // would be ignored. "1200,200", "0,600" and a lone "300" all fall back to the default.
    const QString value = ostrivane::OEMCfg_GetString(QStringLiteral("ImageProperty"), QStringLiteral("DpiRange"),
                                                      QStringLiteral("100,1500"));
    const QStringList parts = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
    bool okMin = false, okMax = false;
    // With fewer than two parts the ok flags stay false, which leads to the fallback below without
    // reading past the list.
    const int min = parts.size() >= 2 ? parts[0].trimmed().toInt(&okMin) : 0;
    const int max = parts.size() >= 2 ? parts[1].trimmed().toInt(&okMax) : 0;
    // The edit takes four digits; a resolution is at least 1.
    if (!okMin || !okMax || min < 1 || max > 9999 || min > max) {
        qInfo() << "ImageProperty/DpiRange" << value << "is not a usable range; 100,1500 is used";
        return {100, 1500};
    }
    return {min, max};
}

ImageWidget::ImageWidget(QWidget* parent)
    : PropWidget(parent)
    , ui(std::make_unique<Ui::ImageWidget_RUX>())
{
    ui->setupUi(this);
    initStyle();
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &ImageWidget::onNotifyLanguage);

    // Hidden, not removed: fill and read still use the fields for file path, gamma and point time,
    // so those values keep passing through them.
    for (QWidget* w : {static_cast<QWidget*>(ui->path_widget), static_cast<QWidget*>(ui->label_8),
                       static_cast<QWidget*>(ui->slider_gamma), static_cast<QWidget*>(ui->edit_gamma),
                       static_cast<QWidget*>(ui->label_7), static_cast<QWidget*>(ui->edit_powerTime),
                       static_cast<QWidget*>(ui->group_adaptiveAdjust), static_cast<QWidget*>(ui->label_4),
                       static_cast<QWidget*>(ui->cbbDPI), static_cast<QWidget*>(ui->group_ImageHandle)})
        w->hide();
    m_sliderDrag = false;

    const auto [dpiMin, dpiMax] = dpiRange();
    // Slider and edit share one range, so a value set with the slider also fits the edit.
    ui->slider_Accuracy->setRange(dpiMin, dpiMax);
    ui->lineEdit_Accuracy->setRange(dpiMin, dpiMax, 0);

    // The text is only shown; the paired number is what read stores as the type. Entries may
    // change their order, but not their numbers, or stored pictures would select another type.
    for (const auto& [text, value] : {std::pair<const char*, int> {"16", 0}, {"42", 1}, {"48", 2}})
        ui->combo_errorDiffusion_type->addValueItem(value, QString::fromLatin1(text));
    for (const auto& [text, value] :
         {std::pair<const char*, int> {"2x2", 0}, {"4x4", 1}, {"8x8", 2}, {"3x3_1", 3}, {"3x3_2", 4}})
        ui->combo_orderedDither_type->addValueItem(value, QString::fromLatin1(text));
    for (QWidget* w :
         {static_cast<QWidget*>(ui->label_10), static_cast<QWidget*>(ui->label_12), static_cast<QWidget*>(ui->label_14),
          static_cast<QWidget*>(ui->combo_errorDiffusion_type), static_cast<QWidget*>(ui->combo_orderedDither_type),
          static_cast<QWidget*>(ui->edit_localBinarization_block), static_cast<QWidget*>(ui->label_15),
          static_cast<QWidget*>(ui->edit_errorDiffusion), static_cast<QWidget*>(ui->groupBox_4)})
        w->hide();

    ui->DSlider->setRange(1, 100);
    // The edits work from -1 to 1 with two decimals, while the sliders and the record hold
    // hundredths: 0.25 in an edit is 25 on its slider.
    for (CNumberDoubleEdit* e : {ui->edit_contrast, ui->edit_brightness, ui->edit_gamma})
        e->setRange(-1, 1, 2);
    for (QSlider* s : {ui->slider_contrast, ui->slider_brightness, ui->slider_gamma})
        s->setRange(-100, 100);
    ui->edit_simpleBinarization->setRange(1, 1000, 0);
    ui->edit_localBinarization_block->setRange(1, 1000, 0);
    ui->edit_localBinarization_c->setRange(1, 1000, 0);
    ui->edit_orderedDither->setRange(1, 1000, 0);
    ui->edit_errorDiffusion->setRange(1, 255, 0);
    ui->edit_powerTime->setRange(0, 65535, 0);

    // Wiring.
    connect(ui->check_reverse, &QCheckBox::stateChanged, this, &ImageWidget::on_edit);
    connect(ui->check_mark_dualDirection, &QCheckBox::stateChanged, this, &ImageWidget::on_edit);
    connect(ui->group_adaptiveAdjust, &QGroupBox::clicked, this, &ImageWidget::on_edit);
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {
             ui->edit_contrast, ui->lineEdit_Accuracy, ui->edit_brightness, ui->edit_gamma, ui->edit_simpleBinarization,
             ui->edit_localBinarization_block, ui->edit_localBinarization_c, ui->edit_orderedDither,
             ui->edit_errorDiffusion, ui->edit_powerTime})
        connect(e, &QLineEdit::editingFinished, this, &ImageWidget::on_edit);
    for (CComboBox* c : {ui->cbbDPI, ui->combo_segmment, ui->combo_orderedDither_type, ui->combo_errorDiffusion_type})
        connect(c, &CComboBox::currentValue_changed, this, &ImageWidget::on_edit);
    for (QSlider* s : {ui->slider_brightness, ui->slider_contrast, ui->slider_gamma, ui->slider_Accuracy}) {
        connect(s, &QSlider::valueChanged, this, &ImageWidget::on_slider);
        connect(s, &QSlider::sliderReleased, this, &ImageWidget::on_sliderReleased);
        connect(s, &QSlider::sliderPressed, this, &ImageWidget::on_sliderPressed);
    }
    connect(ui->DSlider, &DoubleSlider::lowerValueChanged, this, &ImageWidget::onLowerStep);
    connect(ui->DSlider, &DoubleSlider::upperValueChanged, this, &ImageWidget::onUpperStep);
    // The slots the form would connect by name.
    connect(ui->btn_file, &QPushButton::clicked, this, &ImageWidget::on_btn_file_clicked);
    connect(ui->btn_powerset, &QPushButton::clicked, this, &ImageWidget::on_btn_powerset_clicked);
    connect(ui->btn_Filerobot, &QPushButton::clicked, this, &ImageWidget::on_btn_Filerobot_clicked);
    connect(ui->lowerPower, &QLineEdit::editingFinished, this, &ImageWidget::on_lowerPower_editingFinished);
    connect(ui->upperPower, &QLineEdit::editingFinished, this, &ImageWidget::on_upperPower_editingFinished);
    // The mode list has two connections: its value signal applies the edit, and this index signal
    // only shows or hides the power range.
    connect(ui->combo_segmment, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImageWidget::on_combo_segmment_currentIndexChanged);
    ui->btn_powerset->hide();

    // Completes the page: the mode and resolution lists get their entries here, and fill shows the
    // default record.
    retranslate();
}

ImageWidget::~ImageWidget() = default;

void ImageWidget::applyToObject()
{
}

// Rebuilds the lists, since their texts are fixed when an entry is added. The modes must be in
// place before fill, which selects the entry by its value and finds the settings page in m_modes.
void ImageWidget::retranslate()
{
    {
        // Clearing moves the current index, which must not be taken for a choice by the user.
        const QSignalBlocker block(ui->combo_segmment);
        ui->combo_segmment->clearSilently();
    }
    m_modes.clear();
    // The order here is the order in the list. updatePowerRangeVisibility tests for index 1, so
    // Gray must remain the second entry.
    const std::pair<uint8_t, std::pair<QWidget*, QString>> modes[] = {
        {kMethodOriginal, {ui->page_null, tr("原图")}},
        {kMethodGray, {ui->page_null, tr("Gray")}},
        {kMethodDither, {ui->page_errorDiffusion, tr("Dither")}},
    };
    for (const auto& [id, entry] : modes) {
        m_modes[id] = entry;
        ui->combo_segmment->addValueItem(int(id), entry.second);
    }
    fill();
    ui->cbbDPI->clearSilently();
    ui->cbbDPI->addValueItem(0, tr("Low Accuracy"));
    ui->cbbDPI->addValueItem(1, tr("Medium Accuracy"));
    ui->cbbDPI->addValueItem(2, tr("High Accuracy"));
    // Selected again because the list was emptied after fill had set it. 400 is medium and 600 is
    // high; any other resolution, such as 500, shows as low.
    ui->cbbDPI->setCurrentIndexSilently(m_param.dpiX == 400 ? 1 : m_param.dpiX == 600 ? 2 : 0);
    ui->retranslateUi(this);
}

void ImageWidget::onNotifyLanguage()
{
    retranslate();
}

void ImageWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // Without a picture m_param keeps its last values. They stay on show, and on_edit changes only
    // this copy.
    m_object.reset();
    if (object) {
        // The panel hands this page bitmaps only, and only picture objects are in scenes.
        m_object = object.dynamicCast<PictureObject>();
        if (m_object)
            m_param = m_object->pictureParams();
    }
    fill();
}

void ImageWidget::fill()
{
    // A signal let through here would run on_edit halfway, and read would then overwrite the new
    // record with values from controls that still show the old one.
    const QSignalBlocker b1(ui->slider_contrast), b2(ui->slider_brightness), b3(ui->slider_gamma),
        b4(ui->slider_Accuracy), b5(ui->check_reverse), b6(ui->group_adaptiveAdjust), b7(ui->cbbDPI),
        b8(ui->check_mark_dualDirection), b9(ui->upperPower), b10(ui->lowerPower), b11(ui->DSlider);
    ui->edit_file->setText(QString::fromStdString(m_param.filePath));
    ui->check_reverse->setChecked(m_param.reverse);
    // The box shows the opposite of the record: checked means adaptiveAdjust is false. read turns
    // it around again.
    ui->group_adaptiveAdjust->setChecked(!m_param.adaptiveAdjust);

    // The record holds hundredths, so 25 shows as 0.25. The divisor must be 100.0, since integer
    // division would give 0.
    ui->edit_contrast->setValue(m_param.contrast / 100.0);
    ui->edit_brightness->setValue(m_param.brightness / 100.0);
    ui->edit_gamma->setValue(m_param.gamma / 100.0);
    ui->slider_contrast->setValue(m_param.contrast);
    ui->slider_brightness->setValue(m_param.brightness);
    ui->slider_gamma->setValue(m_param.gamma);

    ui->cbbDPI->setCurrentIndexSilently(m_param.dpiX == 400 ? 1 : m_param.dpiX == 600 ? 2 : 0);
    // The slider shows a resolution outside its range at the nearer end. That does not alter the
    // record by itself, because read takes the number from the edit.
    ui->slider_Accuracy->setValue(m_param.dpiX);
    ui->lineEdit_Accuracy->setValue(m_param.dpiX);

    {
        // The mode combo's index signal only shows and hides the power range, done below.
        const QSignalBlocker block(ui->combo_segmment);
        ui->combo_segmment->setCurrentValue(int(m_param.segment.method));
    }

    ui->edit_simpleBinarization->setValue(m_param.segment.simpleThreshold);
    ui->edit_localBinarization_block->setValue(m_param.segment.localBlockSize);
    ui->edit_localBinarization_c->setValue(m_param.segment.localC);
    ui->edit_orderedDither->setValue(m_param.segment.orderedDitherThreshold);
    ui->edit_errorDiffusion->setValue(m_param.segment.errorDiffusionThreshold);
    ui->combo_orderedDither_type->setCurrentValue(int(m_param.segment.orderedDitherType));
    ui->combo_errorDiffusion_type->setCurrentValue(int(m_param.segment.errorDiffusionType));
    ui->check_mark_dualDirection->setChecked(m_param.dualDirection);
    ui->edit_powerTime->setValue(m_param.markPointTime);

    ui->upperPower->setText(QString::number(m_param.upPower));
    ui->lowerPower->setText(QString::number(m_param.lowPower));
    // Lower, then upper, each bounded by the other handle; the lower end once more so that a
    // range above the one shown before is not cut by the old upper handle.
    ui->DSlider->setLowerValue(m_param.lowPower);
    ui->DSlider->setUpperValue(m_param.upPower);
    // With 10 to 30 shown before and 50 to 80 coming in, the first call cannot pass the old upper
    // handle at 30; once that stands at 80, 50 fits.
    ui->DSlider->setLowerValue(m_param.lowPower);

    updatePowerRangeVisibility();
    const auto mode = m_modes.find(m_param.segment.method);
    // A method that is not in m_modes leaves the settings page as it was.
    if (mode != m_modes.end())
        ui->stackedWidget->setCurrentWidget(mode->second.first ? mode->second.first : ui->page_null);
}

// Collects the controls into m_param but leaves lowPower, upPower and powerMap untouched. Those
// must be stored in m_param by their own handlers before on_edit is called.
void ImageWidget::read()
{
    m_param.filePath = ui->edit_file->text().toStdString();
    m_param.reverse = ui->check_reverse->isChecked();
    m_param.adaptiveAdjust = !ui->group_adaptiveAdjust->isChecked();
    // Hundredths, truncated toward zero.
    m_param.contrast = int8_t(int(ui->edit_contrast->value() * 100));
    // The edit's range of -1 to 1 gives -100 to 100, which fits the signed 8-bit field.
    m_param.brightness = int8_t(int(ui->edit_brightness->value() * 100));
    m_param.gamma = int8_t(int(ui->edit_gamma->value() * 100));
    m_param.fixDPI = 1;
    // One number serves both axes. A picture stored with 300 by 600 shows 300 and becomes 300 by
    // 300 at the first finished edit, since sameEdit compares dpiY too.
    m_param.dpiX = m_param.dpiY = uint16_t(ui->lineEdit_Accuracy->value());
    m_param.segment.method = uint8_t(ui->combo_segmment->currentValue().toInt());
    qDebug() << "m_param.segment.method:" << m_param.segment.method;
    ui->combo_segmment->setToolTip(ui->combo_segmment->currentText());
    m_param.segment.simpleThreshold = uint8_t(int(ui->edit_simpleBinarization->value()));
    m_param.segment.localBlockSize = uint8_t(int(ui->edit_localBinarization_block->value()));
    m_param.segment.localC = int8_t(int(ui->edit_localBinarization_c->value()));
    m_param.segment.orderedDitherThreshold = uint8_t(int(ui->edit_orderedDither->value()));
    m_param.segment.errorDiffusionThreshold = uint8_t(int(ui->edit_errorDiffusion->value()));
    m_param.segment.orderedDitherType = uint8_t(ui->combo_orderedDither_type->currentValue().toInt());
    m_param.segment.errorDiffusionType = uint8_t(ui->combo_errorDiffusion_type->currentValue().toInt());
    m_param.dualDirection = ui->check_mark_dualDirection->isChecked();
    // Set in every mode, so a picture stored with the power map off counts as changed at the first
    // finished edit.
    m_param.enablePowerMap = true;
    m_param.markPointTime = uint16_t(ui->edit_powerTime->value());
    // No control shows the mark mode; it follows from the method. Gray marks in grey levels, while
    // original and dither both mark as binary.
    m_param.markMode = m_param.segment.method == kMethodGray ? kImageMarkGrey : kImageMarkBinary;
}

void ImageWidget::updatePowerRangeVisibility()
{
    // Tests the position in the list, not the method id, and so depends on the order in which
    // retranslate adds the modes.
    const bool gray = ui->combo_segmment->currentIndex() == 1;
    for (QWidget* w :
         {static_cast<QWidget*>(ui->lowerPower), static_cast<QWidget*>(ui->upperPower),
          static_cast<QWidget*>(ui->label_5), static_cast<QWidget*>(ui->DSlider), static_cast<QWidget*>(ui->label_16)})
        w->setVisible(gray);
}

void ImageWidget::on_combo_segmment_currentIndexChanged(int)
{
    updatePowerRangeVisibility();
}

void ImageWidget::on_edit()
{
    // Brings the power range in line with the chosen mode even when no picture is held or nothing
    // has changed.
    updatePowerRangeVisibility();
    read();
    // A field finished twice must not add an empty undo step.
    if (m_object && !sameEdit(m_param, m_object->pictureParams()))
        m_object->setPictureParams(m_param);
}

// ---- Sliders -------------------------------------------------------------------------------------

void ImageWidget::applySliderValue(QSlider* slider, int value)
{
    // The value goes into the edit and not into m_param, because read takes these numbers from the
    // edits: a contrast slider at 25 puts 0.25 there, and read makes it 25 again. A null or
    // unknown slider applies nothing.
    if (slider == ui->slider_brightness)
        ui->edit_brightness->setValue(value / 100.0);
    else if (slider == ui->slider_contrast)
        ui->edit_contrast->setValue(value / 100.0);
    else if (slider == ui->slider_gamma)
        ui->edit_gamma->setValue(value / 100.0);
    else if (slider == ui->slider_Accuracy)
        ui->lineEdit_Accuracy->setValue(value);
    else
        return;
    on_edit();
}

void ImageWidget::on_slider(int value)
{
    // A drag applies once, on release.
    if (m_sliderDrag)
        return;
    // Keys and the wheel arrive here without a press before them, so each of their steps applies
    // at once.
    applySliderValue(qobject_cast<QSlider*>(sender()), value);
}

void ImageWidget::on_sliderPressed()
{
    m_sliderDrag = true;
}

void ImageWidget::on_sliderReleased()
{
    // Cleared before the value is applied, so that later changes go through on_slider again. The
    // release signal carries no number, hence the slider is asked; edit and object did not follow
    // during the drag.
    m_sliderDrag = false;
    if (auto* slider = qobject_cast<QSlider*>(sender()))
        applySliderValue(slider, slider->value());
}

void ImageWidget::on_actionTriggered(int action)
{
    std::printf("on_actionTriggered %d\n", action);
    if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub)
        return;
    if (auto* slider = qobject_cast<QSlider*>(sender()))
        applySliderValue(slider, slider->value());
}

// ---- Power range ---------------------------------------------------------------------------------

void ImageWidget::on_lowerPower_editingFinished()
{
    // The typed number goes to the slider first, where the upper handle bounds it. onLowerStep
    // takes the value the slider reports and stores it, so the field ends up showing the bounded
    // number.
    ui->DSlider->setLowerValue(ui->lowerPower->value(), true);
}

void ImageWidget::on_upperPower_editingFinished()
{
    // The same way for the upper end, bounded by the lower handle and stored by onUpperStep.
    ui->DSlider->setUpperValue(ui->upperPower->value(), true);
}

void ImageWidget::onLowerStep(int value)
{
    {
        // The value came from the slider, so changing the field must not send it back there.
        const QSignalBlocker block(ui->lowerPower);
        ui->lowerPower->setText(QString::number(value));
    }
    // Must come before on_edit, which compares m_param with the object: read does not look at the
    // power fields, so a limit stored later would miss this edit.
    m_param.lowPower = value;
    on_edit();
}

void ImageWidget::onUpperStep(int value)
{
    {
        const QSignalBlocker block(ui->upperPower);
        ui->upperPower->setText(QString::number(value));
    }
    // Stored before on_edit for the same reason as the lower limit.
    m_param.upPower = value;
    on_edit();
}

// ---- Buttons -------------------------------------------------------------------------------------

void ImageWidget::on_btn_file_clicked()
{
    const QString file = FilePreviewDialog::getOpenFileName(this, QObject::tr("Open File"), QString(),
                                                            QStringLiteral("Images (*.png *.bmp *.jpg)"));
    // A cancelled dialog gives an empty name and leaves the picture as it is.
    if (file.isEmpty())
        return;
    // The path goes through the field, although it is hidden, because read takes filePath from
    // there.
    ui->edit_file->setText(file);
    on_edit();
}

void ImageWidget::on_btn_powerset_clicked()
{
    if (!m_object)
        return;
    const auto entity = std::dynamic_pointer_cast<ImageEntity>(m_object->sdk_shape());
    if (!entity)
        return;
    // The entity's image becomes a QImage by way of a PNG in memory; the format is lossless, so
    // the dialog shows the same pixels.
    const std::vector<uint8_t> png = entity->getImage().writeToMemory(".png");
    QImage picture;
    picture.loadFromData(png.data(), int(png.size()), "png");
    PowerMapDialog dialog(this);
    dialog.setImage(picture);
    dialog.setPowerMap(m_param.powerMap);
    if (dialog.exec() == 1) {
        m_param.powerMap = dialog.powerMap();
        on_edit();
    }
}

void ImageWidget::on_btn_Filerobot_clicked()
{
    // Opens on the first unlocked selected object when it is a picture; otherwise nothing.
    Filerobot::editSelectedPicture();
}
