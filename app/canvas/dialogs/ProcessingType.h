#pragma once

// A form that describes a processing type for a shape, with picture settings (dot time, power
// range, picture mode) besides those of ObjectSetting. It carries no behaviour; the picture and
// light-source rows start hidden, and two layout presets only hide further rows.

#include "widgets/controls/CWidget.h"

#include <memory>

namespace Ui {
class ProcessingType;
}

class ProcessingType : public CWidget {
    Q_OBJECT

public:
    explicit ProcessingType(QWidget* parent = nullptr);
    ~ProcessingType() override;

    // Hides fill marking, power, speed and density.
    void applyFirstPreset();
    // Hides the picture rows, density and scan mode.
    void applySecondPreset();

private:
    std::unique_ptr<Ui::ProcessingType> ui;
};
