#pragma once

// The property page of a group that shows a vector file: the file, and how a newly loaded
// drawing is fitted into the group's place (keep the ratio, fix the width or height, place it by
// an anchor or an entered centre). Choosing a file loads it into the group at once; the other
// controls reach the group through on_edit (applyToObject), which nothing here connects.

#include "PropWidget.h"
#include "canvas/records/DS_Vector.h"

#include <QSharedPointer>

#include <memory>

namespace Ui {
class VectorWidget;
}

class GroupObject;

class VectorWidget : public PropWidget {
    Q_OBJECT

public:
    explicit VectorWidget(QWidget* parent = nullptr);
    ~VectorWidget() override;

    void applyToObject() override;
    // Holds the group and shows its settings; a null pointer keeps the page's record.
    void setObject(QSharedPointer<InteractiveObject> object) override;
    void retranslate() override;

public slots:
    void onNotifyLanguage();
    // Reads the page into the record and gives it to the group: one undo step.
    void on_edit();
    void on_btn_loadVector_clicked();
    void on_chk_dynLoad_clicked();
    void on_chk_keepX_clicked();
    void on_chk_keepY_clicked();
    void on_chk_fixCenterPos_clicked();

private:
    void fill();
    void read();

    std::unique_ptr<Ui::VectorWidget> ui;
    QSharedPointer<GroupObject> m_object;
    DS_Vector m_record;
};
