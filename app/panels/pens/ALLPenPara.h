#pragma once

#include "widgets/controls/CDialog.h"

#include "param/DeviceRecords.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <memory>

class DocScene;
class QGroupBox;

namespace Ui {
class ALLPenPara;
}

// Every laser parameter of one pen in one form ("材质参数"). It edits the caller's pen record in
// place, every finished edit at once; exec() returns 1 when the user confirms, and penParam() is
// the edited record. Only the fields whose editors the user changed are written: an editor shows
// its field rounded (whole speeds, three decimals) and held in its range, and the other fields keep
// every digit. The fields the pen window also edits take its ranges, the speed the laser set's
// speed limits; a whole-number field rounds a typed fraction. The
// pen number is shown, never written. The reset, default-value management and document-default
// actions keep their slots, but the form offers no button for them.
class ALLPenPara : public CDialog {
    Q_OBJECT
public:
    // `pen` is owned by the caller and must outlive the dialog; `scene` may be null.
    ALLPenPara(QWidget* parent, ZurPenParam* pen, QSharedPointer<DocScene> scene);
    ~ALLPenPara() override;

    void setPenArray(const ZurPenArray& pens) { m_penArray = pens; }
    // The marking speed's range becomes the set's speed limits, and the record is shown again.
    void setLaserSet(const ZurLaserSet& set);
    ZurPenParam penParam() const { return *m_pen; }

    // true: the editors the user changed since they last showed the record into the pen record;
    // false: the pen record into the editors.
    void updatePenData(bool toRecord);

    void retranslate() override;

public slots:
    void on_btn_OK_clicked();
    void on_btn_Close_clicked();
    // The pen back to the factory parameters; its number, switch and wait time stay.
    void on_btn_reset_clicked();
    // Default-value management has no function of its own.
    void on_btn_defaultMgr_clicked();
    // The pen becomes the default pen of the scene's document (nothing without a document).
    void on_btn_setAsDefaultPen_clicked();
    void slot_editPenData();
    void on_lineEdit_markNum_textEdited(const QString& text);

private:
    // The kept pen list's entry of this pen takes the record, and the scene's document the list.
    void storeDefaultPen();
    // Where the pen stands in the pen list: its number, or 0 for a number outside the list.
    int penIndex() const;
    // The marking speed editor's range: the laser set's speed limits.
    void setSpeedRange();
    // The name field as wide as the name, and each group with a minimum width in the form at least
    // as wide as its texts need in the language shown.
    void fitToTexts();
    // What every editor shows once the record is in it, after the editor's own rounding.
    void rememberShown();
    // Whether `editor` holds another value than it last showed; if so, that value is now the shown one.
    bool changedSinceShown(const QObject* editor, double now);
    template <typename Edit, typename Field> void takeEdited(Edit* edit, Field& field);

    ZurPenParam* m_pen;
    QSharedPointer<DocScene> m_scene;
    ZurPenArray m_penArray;
    ZurLaserSet m_laserSet;
    QHash<const QObject*, double> m_shown;
    QHash<QGroupBox*, int> m_groupFloors; // the form's minimum widths
    QString m_shownName;
    std::unique_ptr<Ui::ALLPenPara> ui;
};
