#pragma once

#include "CRadioButton.h"

// A radio button that stands for one output port (its owner sets the dynamic property "index") and
// offers "Open" and "Close" on a right click. A left click does nothing: the state follows the device.
class CGpoRadioButton : public CRadioButton {
    Q_OBJECT
public:
    explicit CGpoRadioButton(QWidget* parent = nullptr);

signals:
    void signal_action(int index, int action); // action 1 open, 0 close

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
