#pragma once

#include "customUi/CDialog.h"

#include "param/DeviceRecords.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

class DocScene;

namespace Ui {
class ALLPenPara;
}

// Every laser parameter of one pen in one form ("材质参数"). It edits the caller's pen record in
// place; exec() returns 1 when the user confirms, and penParam() is the edited record. The pen
// number is shown, never written.
class ALLPenPara : public CDialog
{
    Q_OBJECT
public:
    // `pen` is owned by the caller and must outlive the dialog; `scene` may be null.
    ALLPenPara(QWidget* parent, ZurPenParam* pen, QSharedPointer<DocScene> scene);
    ~ALLPenPara() override;

    void setPenArray(const ZurPenArray& pens) { m_penArray = pens; }
    void setLaserSet(const ZurLaserSet& set) { m_laserSet = set; }
    ZurPenParam penParam() const { return *m_pen; }

    // true: the editors into the pen record; false: the pen record into the editors.
    void updatePenData(bool toRecord);

    void retranslate() override;

public slots:
    void on_btn_OK_clicked();
    void on_btn_Close_clicked();
    void slot_editPenData();
    void on_lineEdit_markNum_textEdited(const QString& text);

private:
    ZurPenParam* m_pen;
    QSharedPointer<DocScene> m_scene;
    ZurPenArray m_penArray;
    ZurLaserSet m_laserSet;
    std::unique_ptr<Ui::ALLPenPara> ui;
};
