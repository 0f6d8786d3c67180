#pragma once

// The property page of a helix: pitch mode (equal, increasing, decreasing), direction, the radius
// and pitch coefficients and the ring counts at both boundaries. Each change applies at once as one
// undo step (on_edit, applyToObject): a number when its edit finishes, a mode or direction when it
// is chosen. It does not follow language changes.

#include "PropWidget.h"
#include "canvas/records/DS_Helix.h"

#include <QSharedPointer>

#include <memory>

namespace Ui {
class HelixWidget;
}

class HelixObject;

class HelixWidget : public PropWidget {
    Q_OBJECT

public:
    explicit HelixWidget(QWidget* parent = nullptr);
    ~HelixWidget() override;

    // Reads the controls into the record, writes it to the object as one undo step (none when
    // unchanged) and shows the record again; without an object nothing happens.
    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

public slots:
    // Applies the page (applyToObject).
    void on_edit();

private:
    void fill();

    std::unique_ptr<Ui::HelixWidget> ui;
    QSharedPointer<HelixObject> m_object;
    DS_Helix m_record;
};
