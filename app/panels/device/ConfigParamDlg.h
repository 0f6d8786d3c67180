#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

class QDialogButtonBox;

// The device parameter dialog of one light source. It edits a working copy of that source's
// "default" laser set; the caller hands the set in, runs the dialog and, when it returns 1,
// takes the edited set back and stores it. The dialog itself stores nothing.
//
// Its pages (field and correction, laser source, IO ports, red light, other settings) come with
// the device configuration; until then it offers the set unchanged for confirmation.
class ConfigParamDlg : public CDialog {
    Q_OBJECT

public:
    explicit ConfigParamDlg(QWidget* parent = nullptr);
    ~ConfigParamDlg() override;

    // Source 0: the first light source with every page; 1: the second one.
    void setParam(const ZurLaserSet& set, int source);
    ZurLaserSet getParam() const { return m_param; }
    int source() const { return m_source; }

    void retranslate() override;

private:
    QDialogButtonBox* m_buttons = nullptr;
    ZurLaserSet m_param;
    int m_source = 0;
};
