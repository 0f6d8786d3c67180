#pragma once

#include "CalFigures.h"

#include "mark/MarkState.h"
#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <memory>

class ZurDev;

namespace Ui {
class FitCorrection;
}

// The multi-point correction of one field lens (lens B when the set says so): marks reference
// figures, takes the measured real positions of an N x N grid of points (3 to 65 per row) into its
// point table and writes them into the lens's correction data - the nine-point block for 3 x 3, a
// grid entry for larger grids - and the correction file. It works on a copy of the laser set the
// caller hands over; only the correction file is written directly.
class MeasureReceiver;

class FitCorrection : public CDialog {
    Q_OBJECT

public:
    explicit FitCorrection(QWidget* parent = nullptr);
    ~FitCorrection() override;

    // The set to correct and its light source (0 or 1); then initDialog, once, before showing.
    void setParam(const ZurLaserSet& param, int source);
    void initDialog();
    ZurLaserSet getParam() const { return m_param; }

    int exec() override;

    // The grid's points per row and the point table's rows (0 while it shows no grid).
    int gridSize() const { return m_n; }
    int pointRows() const;
    // The loopback port the dialog takes measured values on; 0 while it does not listen.
    quint16 measurePort() const;
    // The X and Y set values of a table row; false when the row does not exist or a cell is empty.
    bool setValueAt(int row, double& x, double& y) const;

    // Builds the figure from the dialog's current sizes; the number of strokes.
    int buildMarkData(CalFigure figure, MarkData& out) const;

public slots:
    // Measured values from the measuring side (loopback or file), in point order from `firstRow`:
    // each (X, Y) text goes as given into the real-value columns of its row; values beyond the last
    // row are left out. Returns the number of rows filled.
    int putMeasuredValues(const QVector<QPair<QString, QString>>& values, int firstRow = 0);

private slots:
    void on_btnNewFile_clicked();
    void on_btnReadFile_clicked();
    void on_btnSaveFile_clicked();
    void on_btnReset_clicked();
    void on_btnMarkMaxRect_clicked();
    void on_btnMarkCalPoint_clicked();
    void on_btnMarkTestShape_clicked();
    void on_btnStopMark_clicked();
    void on_btnLoadMeasuredValue_clicked();
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void on_cmbPointCount_currentIndexChanged(int index);
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);

private:
    GalvoParam& lens();
    void on_btnMarkNineRect_clicked();
    void syncParam(bool toParam);
    void loadPoints(bool fromParam);
    void refreshPointTable();
    void resetGridData();
    bool checkAppraisalArea();
    void setControlsEnabled(bool enabled);
    void useCorFile(const QString& path);
    // Marks `data` with set 0's stored record in `mode`, the dialog's laser set put in; source -1
    // marks on the light source its pen 0 names.
    void mark(const MarkData& data, int mode, bool clearFlags, int source);

    std::unique_ptr<Ui::FitCorrection> ui;
    ZurLaserSet m_param;
    int m_source = 0;
    int m_n = 3;
    bool m_marking = false; // a figure was started and its end not yet reported
    std::vector<CalData> m_points;
    std::shared_ptr<ZurDev> m_dev;
    MeasureReceiver* m_measure = nullptr;
};

// Runs the dialog over `record` of light source `source` as the field page does; true when
// accepted, `record` then holding the result.
bool runFitCorrection(QWidget* parent, ZurLaserSet& record, int source);
