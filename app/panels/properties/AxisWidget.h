#pragma once

// The property page of an extension-axis step: which axis, relative or absolute, return to zero,
// and the distance with its unit. Its button edits the extension-axis configuration of device
// parameter set 0. Each change applies at once as one undo step: the distance when its edit
// finishes, a check box, the axis or the unit when it changes. It does not follow language changes.

#include "PropWidget.h"
#include "canvas/records/DS_Axis.h"

#include <QSharedPointer>

#include <memory>

namespace Ui {
class AxisWidget;
}

class AxisObject;

class AxisWidget : public PropWidget {
    Q_OBJECT

public:
    explicit AxisWidget(QWidget* parent = nullptr);
    ~AxisWidget() override;

    // Reads the controls into the record and writes it to the object as one undo step (none
    // when unchanged); without an object nothing happens.
    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

public slots:
    // Applies the page (applyToObject).
    void on_edit();
    void on_btn_axisSet_clicked();

private:
    std::unique_ptr<Ui::AxisWidget> ui;
    QSharedPointer<AxisObject> m_object;
    DS_Axis m_record;
};
