#pragma once

// The pen parameter window: a free top-level window that edits the working pens of device
// parameter set 0.

#include "customUi/CDialog.h"

class CPenMgrDock : public CDialog {
    Q_OBJECT

public:
    explicit CPenMgrDock(QWidget* parent = nullptr);
    ~CPenMgrDock() override;

    // Re-reads the pens from the parameter manager.
    void reloadParams();

signals:
    // The pens were handed to the parameter manager.
    void signal_pen_changed();
};
