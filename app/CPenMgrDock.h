#pragma once

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class CPenMgrDock;
}

// The pen ("material") parameter window: the pens of device parameter set 0 in a table, the
// selected pen in editors. The main window creates one instance without parent and shows it on
// demand; every reload drops edits that were not saved.
class CPenMgrDock : public CDialog
{
    Q_OBJECT
public:
    explicit CPenMgrDock(QWidget* parent = nullptr);
    ~CPenMgrDock() override;

    // Takes parameter set 0 again and refreshes every view.
    void reloadParams();

signals:
    // The pens were handed to the parameter manager by Save.
    void signal_pen_changed();

private:
    std::unique_ptr<Ui::CPenMgrDock> ui;
};
