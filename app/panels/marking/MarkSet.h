#pragma once

// The marking-parameter panel of the main window: the marking mode (stored as the UI parameter
// markType, which marking requests read), the marking parameters of the selected canvas objects
// (material, light source, power, speed, frequency, passes), written back to the objects of the
// current document's scene, and the axis, focus and camera tools beside them. One panel exists; the
// main window creates it without parent and places it.

#include "canvas/scene/DocScene.h"
#include "mark/DevPar.h"
#include "param/DeviceRecords.h"
#include "widgets/controls/CWidget.h"

#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Ui {
class MarkSet_RUX;
}
class AxisTurnDialog;
class QButtonGroup;
class QResizeEvent;
class QSlider;
class QSpacerItem;

class MarkSet : public CWidget {
    Q_OBJECT

public:
    explicit MarkSet(QWidget* parent = nullptr);
    ~MarkSet() override;

    // The panel while it exists, else null.
    static MarkSet* instance();

    // The workpiece axis of the current mode: roller gives axisType 0, clamp 1, both with the clamp
    // diameter; other modes leave both untouched.
    void getAxisParam(int& axisType, float& diameter);
    void getAxisModeAndDiameter(int& axisType, float& diameter) { getAxisParam(axisType, diameter); }

    // Nesting of selection updates: the object list enters on a mouse press (leave false) and leaves
    // on the release (leave true); the document scene leaves after it changed the selection. A leave
    // with apply that brings the depth back to 0 shows the parameter rows as last asked meanwhile.
    void selectionUpdateGuard(bool leave, bool apply);

    // Shows or hides the light source, power, speed, frequency and passes rows.
    void setParamWidgetsVisible(bool visible);
    // The Z-axis section and the camera-locate section follow their accessories.
    void setZAxisPanelVisible(bool visible);
    void setCameraLocateVisible(bool visible);
    void setAxisZEnabled(bool visible) { setZAxisPanelVisible(visible); }
    void setVisionEnabled(bool visible) { setCameraLocateVisible(visible); }

    // Rebuilds the mode list from the edition and the accessory flags, keeping the current mode
    // when it is still offered.
    void refreshMarkModes();
    void refreshModeList() { refreshMarkModes(); }
    void updateMarkModes() { refreshMarkModes(); }
    // The speed edits and sliders take the limits of device parameter set 0.
    void updateSpeedRanges();
    void refreshSpeedRanges() { updateSpeedRanges(); }

    // Display-scaled spacing and margins of the panel's blocks.
    void applyScaledLayout();
    void adjustLayout() { applyScaledLayout(); }

    // The mode value of the current comboMark entry; -1 while the list is empty.
    int currentMarkMode() const;
    // The vision module's last match as the workpiece diameter (at least 1) in the diameter and
    // circumference fields; the stored value is left alone.
    void showMatchedDiameter();
    // Selects the entry of mode v (the first entry when none holds it) and applies it.
    void selectMarkMode(int v);

    // min and max speed of a mode: the axis's maximum speed for modes 1, 2 and 3, else the galvo
    // limits MinS..MaxS of the "default" laser parameter set.
    static void speedRange(int mode, int& min, int& max);

    void retranslate() override;

signals:
    // The marking parameters of the objects changed in a way the object list shows.
    void signal_updateParam();

public:
    // Under the name the other marking windows use; a plain function, so that the form's
    // connect-by-name does not look for an object of that name.
    void on_currentDoc_changed(DocSceneHandle doc) { onCurrentDocChanged(doc); }

public slots:
    void onNotifyLanguage();
    void resizeEvent(QResizeEvent* event) override;
    void on_pushButton_AutoFocus_clicked();
    void slotMoveZAxis(float fHeight);
    void onCurrentDocChanged(DocSceneHandle doc);
    void onDocChanged(QString id);
    void on_comboMaterial_currentIndexChanged(int index);
    void on_sliderTimes_valueChanged(int value);
    void on_sliderPower_valueChanged(int value);
    void on_labelPower_editingFinished();
    void on_sliderFrequency_valueChanged(int value);
    void on_labelFrequency_editingFinished();
    void on_sliderDeep_valueChanged(int value);
    void on_labelDeep_editingFinished();
    void on_restButton_clicked();
    void on_labelTimes_textEdited(QString text);
    void on_comboMark_currentIndexChanged(int index);
    void on_borderWidth_textEdited(QString text);
    void on_rb_blue_clicked();
    void on_rb_Red_clicked();
    void on_comboMaterial_activated(int index);
    void on_labelDeep2_editingFinished();
    void on_sliderDeep2_valueChanged(int value);
    void on_labelDeep3_editingFinished();
    void on_leClamp_textEdited(QString text);
    void on_lineEdit_Clamp_textEdited(QString text);
    void on_lineEdit_Roller_textEdited(QString text);
    void on_pbTurn_clicked();
    void on_btn_test_zheng_clicked();
    void on_btn_test_fan_clicked();
    void on_borderWidth_ptn_clicked();
    void on_pushButton_CameraLocate_Refresh_clicked();
    void on_pushButton_HCalib_clicked();
    void on_lineEdit_FocusDistance_textEdited(QString text);
    void on_radioButton_Roller_clicked();
    void on_radioButton_Clamp_clicked();
    void on_btn_test_zheng_2_clicked();
    void on_btn_test_fan_2_clicked();
    void OnTooltipHlinkClick(QString url);
    void slot_signal_Com_Key(DevPar devPar, int key, int event);
    void slot_key_changed(DevPar devPar, int key, int event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Origin of a change of comboMark.
    enum ModeChange { ModeByUser = 0, ModeApplied = 1, ModeRefilling = 2 };

    void restoreMarkMode();
    void saveMarkMode();
    void ShowSpeed(int n);
    void setSpeedValue(int row, int value);
    void applyPen(int index);
    void selectPen(int index);
    void chooseMaterial(int index);
    void updateFrequencyVisible();
    void fillMaterials(const ZurPenArray& pens);
    void setLightSource(int lightId);
    void alignLabelWidths();
    // The manual Z distance keeps room for its widest value beside its unit; its two picture
    // buttons give way first in a narrow column.
    void fitZDistanceField();
    // Writes marking values to the selected unlocked objects of the bound scene as one document
    // edit; nothing without a bound document.
    void writeSelection(int kind, double value);
    void writeSelection(const std::vector<std::pair<int, double>>& values, int pen = -1);
    bool hasBoundDocument() const;
    // The field lens in use changed on the device (keys of the controller or the screen).
    void switchFieldLens(bool lensB);
    // Device focusing started (event 2) or ended (any other event).
    void onDeviceFocusKey(int event);
    // The roller or clamp axis of the stored marking mode (a default record in other modes);
    // rotary tells whether the clamp axis turns the workpiece, when withRotary asks for that.
    ExtAxisPar turnAxis(bool withRotary, bool& rotary) const;
    // A manual move in its own axis-move dialog (direction 1 forward, -1 reverse, 0 none: the
    // dialog only opens), run modally; nothing without a current device or for a refused move.
    void startAxisMove(const ExtAxisPar& axis, bool rotary, int direction, float distance);
    // Calls the main window makes available to the panel.
    void bindMainWindow();
    void syncWorkAreaSize();
    void openReliefDialog();
    void setVisionPanelVisible(bool show, bool notBatch);
    // A slider drag is one document edit from press to release.
    void beginSliderEdit();
    void endSliderEdit();

    Ui::MarkSet_RUX* ui;
    ZurPenArray penTable;
    ZurPenParam currentPen;
    int currentPenIndex = 0;
    int modeChangeOrigin = ModeByUser;
    DocSceneHandle scene;
    int selectionUpdateDepth = 0;
    bool pendingParamVisible = false;
    bool paramVisible = true;
    // Holds the panel at the width its pen rows took while they are away: else the whole column
    // narrows and widens with them at each change of selection, every row in it laid out and
    // drawn again. Its width is taken again after a change of language.
    QSpacerItem* paramRowsWidth = nullptr;
    bool zAxisFitted = false;
    QString zDistanceWidest; // the widest value of the manual Z distance's range
    bool visionFitted = false;
    int heightAdjust = 0;
    float workpieceDiameter = 0.0f;
    // The last manual-move dialog; its worker keeps it alive while the axis still moves.
    std::shared_ptr<AxisTurnDialog> turnDialog;
    // The window shown while the device focuses by itself, and whether it is up.
    QPointer<AxisTurnDialog> focusDialog;
    bool focusDialogShown = false;

    // True while the rows are filled from the selection, and while the panel writes to the
    // objects: the document's announcement of such a write re-reads nothing (the rows show it
    // already, and a re-read would reset what the user is typing).
    bool refreshing = false;
    bool writing = false;
    QButtonGroup* lightGroup = nullptr;
    QMetaObject::Connection sceneConnection;
    // The action group of a slider drag in progress; its scene keeps the document open.
    std::unique_ptr<DocSceneActionGroup> sliderEdit;
};
