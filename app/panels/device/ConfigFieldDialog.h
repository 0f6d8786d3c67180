#pragma once

#include "mark/DevPar.h"
#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ConfigFieldDialog;
}

// The galvanometer field of both light sources, one field page per source, and the best focal
// length of the lens in use. OK checks both pages first: an unusable correction file keeps the
// dialog open with nothing stored. Otherwise it stores both working sets in the parameter manager,
// the focal length in uiparam.cfg under the key of the lens it was shown for, and writes the
// controller copy, warning when that write failed. A finished camera calibration on a page shows
// the manager's sets on both pages again. Cancel stores nothing (a calibration or test pattern run
// from a page has already stored its set).
class ConfigFieldDialog : public CDialog {
    Q_OBJECT

public:
    explicit ConfigFieldDialog(QWidget* parent = nullptr);
    ~ConfigFieldDialog() override;

    int exec() override;

public slots:
    void presentAll();
    // Key 0 of the current controller's screen proposes a focal length (event in µm).
    void signal_Com_Key(DevPar devPar, int key, int event);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_borderWidth_ptn_clicked();

private:
    QWidget* page(int source) const;
    void loadParam(int source);

    ZurLaserSet params[2]; // working set per light source
    bool m_invalidCorrection[2] = {false, false};
    bool m_focalLensB = false; // the lens whose focal length the field shows
    std::unique_ptr<Ui::ConfigFieldDialog> ui;
};
