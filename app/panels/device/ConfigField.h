#pragma once

#include "ParaBase.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class CNumberDoubleEdit;
struct MarkData;

namespace Ui {
class ConfigField;
}

// The calibration dialogs the field page opens that come with other parts of the program: the
// camera-assisted calibration wizard, the multi-point correction and the recommended distortion
// values. While one is not registered, its button tells the user the function is not available.
// The multi-point correction and the recommended values of the device pages are registered from
// the start; the camera calibration wizard comes with the vision part, above this folder, and the
// main window registers it (programFieldCorrectionTools, shell/FieldTools.h).
struct FieldCorrectionTools {
    // Runs the camera calibration of lens B (true) or A; 1 when completed, its result then stored
    // in the parameter manager's sets.
    std::function<int(bool galvoB)> cameraCalibration;
    // Runs the multi-point correction over `record` of light source `source`; true when accepted,
    // `record` then holding the result.
    std::function<bool(QWidget* parent, ZurLaserSet& record, int source)> multiPointCorrection;
    // Offers recommended values for `values` (scale X, Y in %, barrel X, Y, parallelogram X, Y,
    // trapezoid X, Y, galvo size in mm) of a work area; true when accepted, the first eight then
    // replaced.
    std::function<bool(QWidget* parent, double (&values)[9], float workWidth, float workHeight)> recommendedValues;
};
void setFieldCorrectionTools(const FieldCorrectionTools& tools);
// The tools of the device pages themselves, without the camera calibration: what the page uses
// until a registration replaces them.
FieldCorrectionTools defaultFieldCorrectionTools();

// The galvanometer field page of one light source: field and work area size, offset, rotation,
// axis flips, the correction (a correction file or manual factors), where the head goes after
// processing and two marking distances. It edits the lens in use (lens B when the set says so)
// and never changes that choice. Its two test buttons mark a figure with the page's values and
// store the set used into the parameter manager at once, as a finished camera calibration does;
// a host's Cancel does not undo either.
class ConfigField : public ParaBase {
    Q_OBJECT

public:
    explicit ConfigField(QWidget* parent = nullptr);
    ~ConfigField() override;

    // Both lens records, the maximum line length, the end position and the light-off distance.
    void exportParam(ZurLaserSet& target) override;
    void loadParam() override;
    // Reads the controls back. With "use correction file" on, the file is loaded into the lens
    // first (the fields then overwrite size, offsets, angle, flips and factors); an empty, missing
    // or unusable file clears the switch in the record and sets invalidCorrection().
    void saveParam() override;

    // Set by the last saveParam when its correction file was unusable.
    bool invalidCorrection() const { return m_invalidCorrection; }

    // The two test figures in field millimetres.
    static MarkData maxAreaFigure(double galvoSize);
    static MarkData correctionFigure(float workSize, double markSize);

signals:
    // A camera calibration finished: the parameter manager holds the calibrated sets.
    void sigPresent();

private slots:
    void slot_chkCorfile(int state);
    void on_btnCorFile_clicked();
    void on_btnRecommDan_clicked();
    void on_btn_MultiPoint_clicked();
    void on_btnScale1_clicked();
    void on_btnScale2_clicked();
    void slot_btn_group_clicked(QAbstractButton* btn);
    void on_pushButton_clear_clicked();
    void on_btnMarkMaxRect_clicked();
    void on_btnMarkCalPoint_clicked();

private:
    GalvoParam& lens();
    void correctScale(CNumberDoubleEdit* scale);
    // Stores `set` with the page's record as parameter set sourceIndex and marks `figure` with
    // it on the current controller; an error is shown.
    void markPattern(ZurParam set, const ZurLaserSet& record, const MarkData& figure);

    std::unique_ptr<Ui::ConfigField> ui;
    QButtonGroup* m_endGroup = nullptr;
    bool m_invalidCorrection = false;
    float m_targetSize = 100.0f;
    float m_actualSize = 100.0f;
};
