#pragma once

// The bitmap page of the object property panel: contrast, brightness, output resolution,
// inversion, the conversion mode and, in grey mode, the power range of the one selected picture.
// Every change goes straight to the picture as one undo step; a slider drag applies once, when it
// is released. The page also opens the picture editor on the selected picture.

#include "PropWidget.h"
#include "canvas/items/PictureObject.h"
#include "canvas/records/DS_Image.h"

#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class QSlider;

namespace Ui {
class ImageWidget_RUX;
}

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
    Ui::ImageWidget_RUX* form() const { return ui.get(); }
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

    std::unique_ptr<Ui::ImageWidget_RUX> ui;
    // Method id -> (page of the hidden stacked widget, display text).
    std::map<uint8_t, std::pair<QWidget*, QString>> m_modes;
    QSharedPointer<PictureObject> m_object;
    DS_Image m_param;
    bool m_sliderDrag = false;
};
