#pragma once

#include "CToolButton.h"

// A tool button that reports the mouse entering (true) and leaving (false). The button's own
// hover look is not updated through these events.
class CMouseTrackingToolButton : public CToolButton {
    Q_OBJECT
public:
    explicit CMouseTrackingToolButton(QWidget* parent = nullptr);

signals:
    void signal_mouseTracking(bool enter);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
