#pragma once

// Rotary split marking: a job marked strip by strip on a workpiece that the roller or the clamp
// turns between the strips. The dialog shows a private copy of the current document with split
// lines, proposes lines from a step, jogs the axis, runs the red light and the marking in mode 11
// with the division record of parameter set 0, and answers the controller's division messages.
// While it exists the device client works in mark type 11; its destruction sets type 1 again.
// Every change of a control stores the record in the parameter manager (never in the files).

#include "mark/MarkState.h"
#include "param/DeviceRecords.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

#include <QRectF>
#include <QTransform>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Ui {
class CDlgAxisSplitMark;
}
class CSplitLineScene;
class DocScene;
class ZurDoc;

class CDlgAxisSplitMark : public CDialog {
    Q_OBJECT

public:
    explicit CDlgAxisSplitMark(QWidget* parent = nullptr);
    ~CDlgAxisSplitMark() override;

    // Loads the division record and fills the controls.
    void initParam();
    // Builds the preview from a copy of the source scene's document (none: an empty preview).
    void setDocument(DocScene* source);

    // The smallest split step the preview proposes lines for (mm), and the most lines it proposes.
    static constexpr float kMinStep = 0.01f;
    static constexpr int kMaxProposedLines = 10000;
    // The lines proposed over the work rectangle (y up: y is its upper edge) every `step` from its
    // left edge (direction 0) or from its upper edge down (direction 1); none for other directions
    // or a step below kMinStep. The running value is a float, as the record's step is: the
    // proposal also ends when adding the step no longer moves it.
    static std::vector<float> proposePositions(const QRectF& rect, int direction, float step);
    // The strip widths of the lines strictly inside the rectangle, in marking order (left to
    // right, or top down for direction 1); empty when no line is inside.
    static std::vector<float> stripWidths(const QRectF& rect, int direction, std::vector<float> positions);

    QRectF workRect() const { return m_workRect; }
    CSplitLineScene* previewScene() const { return m_scene; }
    const ZurRotDivCtrlData& record() const { return m_record; }

    // For controls the form does not have (plain members, so that no slot waits for them): the
    // first does nothing, the second sets the controller's part counter to 0.
    void on_chk_InportMark_clicked();
    void on_btn_RefreshCount_clicked();

signals:
    void signal_updateUI(int state);

public slots:
    int exec() override;
    void slot_updateUI(int state);
    void slot_updateData();
    void slot_devMsg(DevPar devPar, int32_t msgId, QString msg, QString param);
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);

private slots:
    void on_btn_Mark_clicked();
    void on_btn_RedLight_clicked();
    void on_btn_Preview_clicked();
    void on_btn_Param_clicked();
    void on_chk_SelectMark_clicked();
    void on_btn_left_clicked();
    void on_btn_right_clicked();
    void on_btn_extAxiToZero_clicked();
    void on_btn_emergencyStop_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncData(bool toRecord);
    void saveRecord();
    void setUiState(int state);
    void updateZeroButton();
    void updateWorkRect();
    // Fits the preview to the job; it stays fitted as the view is resized until the user zooms.
    void fitPreview();
    // The proposal; `tellUser`: a refused step is said in a message (the preview at opening is quiet).
    void preview(bool tellUser);
    void computeStripWidths();
    ZurMarkCtrlData controlData(bool redLight) const;
    // A refused request: the device stopped and the error shown once.
    void showRequestError(SdkError code, bool withStopInput);
    void startJog(int kind);
    void moveAxisThread(ExtAxisPar axis, int pulses);
    void waitForJog();

    std::unique_ptr<Ui::CDlgAxisSplitMark> ui;
    ZurRotDivCtrlData m_record;
    std::shared_ptr<ZurDoc> m_doc; // the private copy the preview shows
    CSplitLineScene* m_scene = nullptr;
    QRectF m_workRect;
    QRectF m_previewRect; // what the preview fits, scene millimetres
    QTransform m_fittedTransform;
    ShapeList m_selectedShapes;
    bool m_redLightRunning = false;
    bool m_markRunning = false;
    std::atomic<bool> m_busy {false}; // a red light being stopped, or a jog running
    bool m_pauseShowing = false;
    bool m_errorShowing = false;
    int m_moveKind = 0; // 1 left, 2 right, 3 zero
    std::thread m_jogThread;
};
