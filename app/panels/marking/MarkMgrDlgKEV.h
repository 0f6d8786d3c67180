#pragma once

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "panels/device/PreparedRun.h"
#include "param/DeviceRecords.h"
#include "widgets/controls/CWidget.h"

#include <QMetaObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DocScene;
class QGraphicsDropShadowEffect;
class MarkStatusDlg;
class PreparedMark;
class ZurClientProcess;
class ZurDev;
class ZurDoc;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

using DocSceneHandle = QSharedPointer<DocScene>;

namespace Ui {
class MarkMgrDlgKEV;
}

// The marking panel of the main window's marking column: Preview and Mark, the marking options,
// and everything that turns a shortcut, a hardware key, a foot switch or a device message into a
// marking request. Every marking run of the program starts here.
//
// The panel follows the current document tab. Device messages and keys are acted on only when
// they come from the current device. After a run it puts the pens back on the shapes and adds the
// run's time and parts to the counters of the "default" laser set.
class MarkMgrDlgKEV : public CWidget {
    Q_OBJECT

public:
    explicit MarkMgrDlgKEV(QWidget* parent = nullptr);
    // Stores the options (and with them parameter set 0) before the form goes.
    ~MarkMgrDlgKEV() override;

    // ---- Marking requests ----------------------------------------------------------------------
    // Plane run (mode 1), red-light preview, or with `focus` the focusing run. Returns when the
    // status dialog it opened has closed.
    void startPlaneMark(int mode, bool preview, bool focus);
    // Axis run or preview: mode 16 (roller, clamp) or 33 (expansion; sent as 16).
    void startAxisMark(int mode, bool preview);
    // Runs the current document at once, one part, without range check, estimate or dialog
    // (vision marking). True when the device client accepted the run.
    bool markDirect(int mode, bool redLight);

    // ---- Marking options -----------------------------------------------------------------------
    // Copies the control record stored in parameter set 0 into the panel and shows its options.
    void loadCtrlData();
    // true: stores the options in parameter set 0 and saves the set; false: shows them.
    void syncCtrlData(bool save);
    // Ticks "Red light outline" for outline type 1, unticks it otherwise (without storing).
    void setOutlineChecked(int outlineType);
    void setRedLightOutline(int outlineType) { setOutlineChecked(outlineType); }

    // The controller last reported galvanometer field A (B when false).
    bool getIsFiledA() const { return m_isFiledA; }
    // A copy of the given effect (colour, offset, blur) on the options block; null sets none.
    void setPreviewShadow(QGraphicsDropShadowEffect* effect);
    // Re-applies the display-scaled stretch, spacing and margins of the panel's layouts.
    void applyScaledLayout();
    void adjustLayout() { applyScaledLayout(); }

    // The scene of the current document tab; null while the home tab is current.
    DocSceneHandle currentDoc() const { return m_currentDoc; }
    // The panel's marking control record, as the last request filled it.
    const ZurMarkCtrlData& ctrlData() const { return m_ctrlData; }
    // The low 32 bits of the last laser IO report.
    int32_t laserIoState() const { return m_laserIoState; }

    // How a run's job is built, on a worker thread (PreparedMark::build unless a test sets its own):
    // `cancel` is set when the user gives up waiting. An empty function restores the default.
    using JobBuild = PreparedRun::JobBuild;
    void setJobBuildForTests(JobBuild build);

    // The Mark button's text and the form's texts in the current language.
    void retranslate() override;

    // Writes parameter set 0 now if a run's counters changed since it was last written.
    void saveCounters();

signals:
    // The part total of set 0 after a run's parts were counted into it (and the set written).
    void partTotalChanged(int total);

public:
    // ---- Requests and notifications (connected in the constructor) ------------------------------
    // Named as the form's automatic connections would name them, but they are connected
    // explicitly: no widget of the form carries these names.
    void on_focus_clicked();
    void on_btn_Param_clicked();
    void on_slot_mainAct(int act);
    void on_currentDoc_changed(DocSceneHandle doc);
    void on_docChanged(QString id);
    void on_laserio_changed(DevPar devPar, uint64_t value);

public slots:
    void onNotifyLanguage();
    void slot_btnMarkMainclick();
    void on_btn_RedRight_clicked();
    void slot_updateData();
    void slot_devMsg(DevPar devPar, int32_t msgId, QString msg, QString param);
    void slot_key_changed(DevPar devPar, int key, int event);
    void slot_signal_Com_Key(DevPar devPar, int key, int event);
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString str);
    void slot_devMarkDataChanged(DevPar devPar, MarkDataType type);
    void slot_PenSwitchEvent(DevPar devPar, int event);

private:
    // The document of the current tab; null on the home tab.
    std::shared_ptr<ZurDoc> currentDocument() const;
    // The circumference of the workpiece that an axis run of the current marking mode turns (from
    // the marking-parameter panel's diameter; 0 in plane mode). The document is not told: a run
    // changes nothing it saves.
    float axisCircumference() const;
    // Width and height of the marking range of the current mode (mm).
    void markingRange(float& width, float& height) const;
    // Brings the objects' "visible" flags up to date and checks the shapes that a run covers (the
    // selection with "Select marking") against the marking range; false after the refusal was shown.
    bool prepareRunShapes(int rangeMode);
    // Count (from parameter set 0), flag, mode and red light of the control record for a run.
    void fillRunRecord(int mode, bool preview);
    // What a run of this panel starts from: the device's part count (the counters add the parts
    // made since) and the stored state of the sources of the current document that the run steps.
    void takeRunBaseline();
    // After a run: a source it stepped (a serial's next value) is a change the document saves.
    // The shapes that use it are announced, which marks the document modified (no undo step).
    void announceSteppedSources();
    // Estimate, then the run (or, with SafeMark and a start input, the wait for the start switch)
    // behind the status dialog; the controller's refusal is returned for the caller to show.
    SdkError runWithStatus(MarkStatusDlg& dialog, const std::shared_ptr<ZurClientProcess>& client,
                           const std::shared_ptr<ZurDev>& dev, const ZurDocPtr& doc, bool preview);
    // A built job that leaves out what it cannot mark as asked (a fill too dense, say) names
    // those objects and why: false when nothing is to start (nothing else to mark, or the user
    // kept the rest from the laser).
    bool confirmShortfalls(const PreparedMark& job);
    // Messages and keys count only when they come from the current device.
    bool isCurrentDevice(const DevPar& devPar) const;
    // A marking request started by the controller (input port or key) `ms` later. The Mark is
    // dropped if a box shows by then, with `ignoredLine` on the console, as a trigger is.
    void requestMarkLater(int ms, const QString& ignoredLine);
    void requestPreviewLater(int ms);

    std::unique_ptr<Ui::MarkMgrDlgKEV> ui;
    ZurMarkCtrlData m_ctrlData;
    DocSceneHandle m_currentDoc;
    QMetaObject::Connection m_docChangedConnection;
    bool m_isFiledA = true;
    int32_t m_lastMarkCount = 0;
    // The document of the last run and its sources' stored records (key, record) at its start.
    std::weak_ptr<ZurDoc> m_runDoc;
    std::vector<std::pair<std::string, std::string>> m_runSources;
    int32_t m_laserIoState = 0;
    JobBuild m_jobBuild;
    // The counters reach the file a moment after they change, so that a run of many quick parts
    // does not write the file for each one, and at once when a run ends.
    QTimer m_counterSave;
};
