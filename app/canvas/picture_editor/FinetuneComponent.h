#pragma once

// A labelled value row of the picture editor's pages: a slider and a spin box that follow each
// other. The slider counts in steps of the factor (100 until setRange, then 1).

#include "widgets/controls/CWidget.h"

class QDoubleSpinBox;
class QLabel;
class QSlider;

class FinetuneComponent : public CWidget {
    Q_OBJECT
public:
    explicit FinetuneComponent(QWidget* parent = nullptr);

    // Both controls to 0, the factor to 1, whole numbers from min to max; the step is always 1.
    void setRange(double min, double max, int step);
    Q_INVOKABLE void setValue(int v);
    int value() const;
    void setLabelText(const QString& text);

    QLabel* label() const { return m_label; }
    QSlider* slider() const { return m_slider; }
    QDoubleSpinBox* spinBox() const { return m_spin; }

signals:
    void valueChanage(int value);

public slots:
    void on_Finetunet_line_valueChanged(double value);
    void on_Finetune_slider_valueChanged(int value);
    // The label keeps the text its owner gave it; nothing to re-translate.
    void onNotifyLanguage() { }

private:
    QLabel* m_label = nullptr;
    QSlider* m_slider = nullptr;
    QDoubleSpinBox* m_spin = nullptr;
    int m_factor = 100;
};
