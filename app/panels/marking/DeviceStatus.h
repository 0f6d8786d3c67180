#pragma once

// The panel at the top of the main window's right-hand panel that shows whether a laser
// controller is linked.

#include "widgets/controls/CWidget.h"

class DeviceStatus : public CWidget {
    Q_OBJECT

public:
    explicit DeviceStatus(QWidget* parent = nullptr);
    ~DeviceStatus() override;

    // Re-applies the display-scaled sizes.
    void adjustLayout();
};
