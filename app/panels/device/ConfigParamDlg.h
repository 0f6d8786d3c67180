#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <QHash>

#include <memory>

class ParaBase;

namespace Ui {
class ConfigParamDlg;
}

// The device parameter dialog of one light source: its pages (field, laser source, IO ports, red
// light, other settings) edit one working copy of that source's "default" laser set. The caller
// hands the set in, runs the dialog and, when it returns 1, takes the edited set back and stores
// it; the dialog itself stores nothing. The second light source (1) shows the field and laser
// pages only.
//
// Every page is read back into the working copy on each tab change and on OK, the page the user
// was on last. A page whose permission the current user lacks is shown disabled and is never read
// back, so its fields keep the values handed in.
class ConfigParamDlg : public CDialog {
    Q_OBJECT

public:
    explicit ConfigParamDlg(QWidget* parent = nullptr);
    ~ConfigParamDlg() override;

    // Source 0: the red light source with every page; 1: the blue one, field and laser pages only.
    void setParam(const ZurLaserSet& set, int source);
    // The working copy; for source 0 its red-light style is the red-light page's.
    ZurLaserSet getParam() const;
    int source() const { return m_source; }

signals:
    // The other-settings page's signal of the same meaning, passed on.
    void signals_borderWidth_show(bool checked);

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_tabWParCfg_currentChanged(int index);

private:
    ParaBase* page(int tab) const;
    // Reads every page back into the working copy, the last tab first and `current` once more.
    void applyPages(int current);
    void applyPage(int tab);
    void loadPages();

    std::unique_ptr<Ui::ConfigParamDlg> ui;
    QHash<QWidget*, int> m_permissionKeys;
    ZurLaserSet m_param;
    int m_currentTab = 0;
    int m_source = 0;
};
