#pragma once

#include "widgets/controls/CDialog.h"

#include "param/DeviceRecords.h"

#include <QString>

#include <memory>

class QButtonGroup;
class QCloseEvent;
class QEvent;
class QObject;

namespace Ui {
class CPenMgrDock;
}

// The pen ("material") parameter window: the pens of device parameter set 0 in a table, the
// selected pen in editors. It works on copies taken at reloadParams(); Save hands the edited pen
// list back to the parameter manager and writes the parameter file. The main window creates one
// instance without parent and shows it on demand; every reload drops edits that were not saved.
// Closing the window (close button, Escape) with pens changed since the last reload or Save (by
// the editors or an import) asks whether to save them, drop them or stay.
class CPenMgrDock : public CDialog {
    Q_OBJECT
public:
    explicit CPenMgrDock(QWidget* parent = nullptr);
    ~CPenMgrDock() override;

    // Takes parameter set 0 again (pens, default pens, the "default" laser set) and refreshes
    // every view; the selected row stays.
    void reloadParams();

    // The working pen list as a JSON file; the number of bytes written, 0 on failure.
    int exportPenJson(const QString& path);
    // Overwrites the working pens from a JSON file: the number of pens overwritten, 0 when the
    // file was refused (then the pens are unchanged and `problem` says why).
    int importPenJson(const QString& path, QString* problem = nullptr);

    // The window's copies, as they stand.
    const ZurPenArray& penArray() const { return m_penArray; }
    int currentIndex() const { return m_curIndex; }

    void retranslate() override;
    // CDialog's geometry memory, extended by the widths of the table's columns.
    void saveGeometry() override;
    void restoreGeometry() override;

signals:
    // The pens were handed to the parameter manager by Save.
    void signal_pen_changed();

public slots:
    void onNotifyLanguage();

    void on_tabWgt_penTable_itemSelectionChanged();
    void slot_eidtData();
    void on_rb_blue_clicked();
    void on_rb_red_clicked();
    void on_comboBoxColor_currentIndexChanged(int index);
    void on_btn_modifyPenName_clicked();
    void on_btn_advancedSetting_clicked();
    // The pen parameter library (its button is not shown): the current pen takes the chosen entry.
    void on_btn_selectpara_clicked();
    void on_btn_setParaToDefault_clicked();
    void slot_chk_usrDefaultPara(int bChkState);
    void slot_click_buttonGroup(int id);
    void on_pushButton_clicked();
    // File exchange of the working pen list: the Import and Export buttons below the table.
    void on_pushButton_export_clicked();
    void on_pushButton_import_clicked();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the editors showed at the last refresh: an edit writes back only the values the user
    // changed, so a value the editors cannot show exactly (a frequency finer than the editor's
    // three decimals) survives the edit of another field.
    struct Shown {
        int markCount = 0, axisSpeed = 0, power = 0, mopaPulse = 0;
        double speed = 0.0, current = 0.0, frequency = 0.0, qPulseWidth = 0.0;
        int openDelay = 0, offDelay = 0, endDelay = 0, cornerDelay = 0;
        bool red = false;
    };

    void takeParamSet();
    void initColorCombo();
    void initPenTable();
    void refreshPenTable();
    void refreshEditors();
    void refreshAll();
    void refreshRow(int row);
    void storeCurrentPen();
    void saveDefaultPens();
    void setParamGroupEnabled(bool enabled);
    void applyLaserTypeView();
    void updateColorButtons(int index);
    void restoreColumnWidths();
    void saveColumnWidths();
    QString columnWidthsText() const;
    void connectEditors();
    // Save: the working pens to the parameter manager and the parameter file; false (with the
    // reason shown) when the file could not be written.
    bool savePens();
    bool hasUnsavedPens();
    // Asks about unsaved pens; true when the window may close.
    bool mayClose();

    QButtonGroup* m_colorGroup = nullptr;
    ZurPenArray m_defaultPenArray;
    ZurPenArray m_penArray;
    // The pens as the parameter manager last had them from this window (reload or Save).
    ZurPenArray m_storedPens;
    ZurPenParam m_curPen;
    int m_curIndex = 0;
    ZurLaserSet m_laserSet;
    std::unique_ptr<Ui::CPenMgrDock> ui;

    Shown m_shown;
};
