#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "mark3d/Section3DEntity.h"
#include "mark3d/Slicers.h"
#include "widgets/controls/CDialog.h"

#include <QString>

class QThread;
class QTimer;

#include <cstdint>
#include <memory>
#include <vector>

class ZurClientProcess;

namespace Ui {
class Section3DDialog;
}

// What the two 3-D dialogs share: a grey height map or an STL model sliced into layers (count,
// depth, a height map's pixel size), a preview of each layer, marking layer by layer with Z moves,
// and the focus and Z-axis requests that the main window passes to the marking panel.
class Section3DDialog : public CDialog {
    Q_OBJECT

public:
    ~Section3DDialog() override;

    // The laser source type of the working parameters (0 CO2, 1 YAG, 2 fibre, ...).
    void init(int laserType);
    int laserType() const { return m_laserType; }

    // Reads a height map (any picture Qt reads) or an STL model and starts slicing it; false, with
    // the reason shown, when it cannot be read.
    bool loadFile(const QString& path);
    // The section as sliced last (null before a model is loaded, while it is sliced anew and after
    // a slicing was cancelled).
    std::shared_ptr<Section3DEntity> section() const { return m_section; }
    bool slicing() const { return m_sliceThread != nullptr; }

signals:
    void signalAutoFocus();
    void signalMoveZAxis(float distance);

public slots:
    int exec() override;
    // Device states and messages, shown in the dialog while it marks.
    void signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString msg);
    void signalDevMsg(DevPar devPar, int32_t msgId, QString msg, QString param);

protected:
    // `bottomUp` orders the layers deepest first (carving inside glass).
    Section3DDialog(std::shared_ptr<ZurClientProcess> client, bool bottomUp, const QString& title, QWidget* parent);

private slots:
    void on_btn_open_clicked();
    void on_btn_mark_clicked();
    void on_btn_stop_clicked();
    void on_btn_close_clicked();
    void on_btn_autoFocus_clicked();
    void on_btn_moveZ_clicked();
    void on_slider_layer_valueChanged(int index);
    void on_btn_cancelSlice_clicked();

private:
    struct SliceRun;
    // Slices the model as it is now on a worker; a running slicing is cancelled and started again.
    void slice();
    void startSlicing();
    void slicingFinished();
    void showSliceProgress();
    void showLayer(int index);
    void showInfo(const QString& text);

    std::unique_ptr<Ui::Section3DDialog> ui;
    std::shared_ptr<ZurClientProcess> m_client;
    int m_laserType = 0;
    bool m_bottomUp = false;
    QString m_path;
    // The model as read: a picture, or the triangles of an STL file.
    QImage m_heightMap;
    std::shared_ptr<const std::vector<mark3d::Triangle>> m_model;
    std::shared_ptr<Section3DEntity> m_section;
    bool m_marking = false;
    // The slicing under way: its worker, its shared state, and whether the model changed meanwhile.
    std::shared_ptr<SliceRun> m_sliceRun;
    QThread* m_sliceThread = nullptr;
    bool m_sliceAgain = false;
    QTimer* m_sliceTimer = nullptr;
};
