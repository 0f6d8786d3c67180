#pragma once

// The bitmap page of the object property panel: contrast, brightness, output resolution,
// inversion, the conversion mode and, in grey mode, the power range of the one selected picture.
// Every change goes straight to the picture as one undo step; a slider drag applies once, when it
// is released. The page also opens the picture editor on the selected picture.

#include "canvas/items/PictureObject.h"
#include "canvas/records/DS_Image.h"
#include "PropWidget.h"

#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class CComboBox;
class CLineEdit;
class CNumberDoubleEdit;
class CNumberIntEdit;
class DoubleSlider;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;

// The page's form. The names are the controls' object names.
struct ImageWidget_RUX {
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QWidget* widget = nullptr;
    QLabel* label_2 = nullptr;
    CNumberDoubleEdit* edit_contrast = nullptr;
    QSlider* slider_contrast = nullptr;
    QLabel* label_3 = nullptr;
    CNumberDoubleEdit* edit_brightness = nullptr;
    QSlider* slider_brightness = nullptr;
    QLabel* label_Accuracy = nullptr;
    CNumberIntEdit* lineEdit_Accuracy = nullptr;
    QSlider* slider_Accuracy = nullptr;
    QLabel* label = nullptr;
    QCheckBox* check_reverse = nullptr;
    QLabel* label_6 = nullptr;
    CComboBox* combo_segmment = nullptr;
    QLabel* label_5 = nullptr;
    CNumberIntEdit* lowerPower = nullptr;
    QLabel* label_16 = nullptr;
    CNumberIntEdit* upperPower = nullptr;
    DoubleSlider* DSlider = nullptr;
    QPushButton* btn_Filerobot = nullptr;
    QWidget* widget_3 = nullptr;
    QWidget* path_widget = nullptr;
    CLineEdit* edit_file = nullptr;
    QPushButton* btn_file = nullptr;
    QGroupBox* group_adaptiveAdjust = nullptr;
    QLabel* label_8 = nullptr;
    QSlider* slider_gamma = nullptr;
    CNumberDoubleEdit* edit_gamma = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* label_4 = nullptr;
    CComboBox* cbbDPI = nullptr;
    QGroupBox* group_ImageHandle = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page_simpleBinarization = nullptr;
    QLabel* label_9 = nullptr;
    CNumberDoubleEdit* edit_simpleBinarization = nullptr;
    QWidget* page_localBinarization = nullptr;
    QLabel* label_15 = nullptr;
    CNumberDoubleEdit* edit_localBinarization_block = nullptr;
    QLabel* label_11 = nullptr;
    CNumberDoubleEdit* edit_localBinarization_c = nullptr;
    QWidget* page_orderedDither = nullptr;
    QLabel* label_10 = nullptr;
    CComboBox* combo_orderedDither_type = nullptr;
    QLabel* label_13 = nullptr;
    CNumberDoubleEdit* edit_orderedDither = nullptr;
    QWidget* page_errorDiffusion = nullptr;
    QLabel* label_12 = nullptr;
    CComboBox* combo_errorDiffusion_type = nullptr;
    QLabel* label_14 = nullptr;
    CNumberDoubleEdit* edit_errorDiffusion = nullptr;
    QWidget* page_null = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* check_mark_dualDirection = nullptr;
    QLabel* label_7 = nullptr;
    CNumberDoubleEdit* edit_powerTime = nullptr;
    QPushButton* btn_powerset = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class ImageWidget : public PropWidget {
    Q_OBJECT

public:
    explicit ImageWidget(QWidget* parent = nullptr);
    ~ImageWidget() override;

    // Each change is applied as it is made: nothing to gather.
    void applyToObject() override;
    // Shows the picture's parameters; a null object leaves the record shown.
    void setObject(QSharedPointer<InteractiveObject> object) override;
    void retranslate() override;

    const DS_Image& record() const { return m_param; }
    ImageWidget_RUX* form() const { return ui.get(); }
    // The resolution range of the edition: oem.ini [ImageProperty] DpiRange "min,max"; a value
    // that is not two whole numbers from 1 to 9999, the smaller first, gives 100..1500.
    static std::pair<int, int> dpiRange();

    // Slots, connected by pointer.
    void on_edit();
    void on_slider(int value);
    void on_actionTriggered(int action);
    void on_sliderReleased();
    void on_sliderPressed();
    void on_btn_file_clicked();
    void on_btn_powerset_clicked();
    void onNotifyLanguage();
    void on_lowerPower_editingFinished();
    void on_upperPower_editingFinished();
    void on_combo_segmment_currentIndexChanged(int index);
    void on_btn_Filerobot_clicked();

private:
    void fill();
    void read();
    void updatePowerRangeVisibility();
    void applySliderValue(QSlider* slider, int value);
    void onLowerStep(int value);
    void onUpperStep(int value);

    std::unique_ptr<ImageWidget_RUX> ui;
    // Method id -> (page of the hidden stacked widget, display text).
    std::map<uint8_t, std::pair<QWidget*, QString>> m_modes;
    QSharedPointer<PictureObject> m_object;
    DS_Image m_param;
    bool m_sliderDrag = false;
};
