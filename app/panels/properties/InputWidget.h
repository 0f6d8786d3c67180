#pragma once

// The property page of an input-port wait: a board of 16 inputs of which 0 to 2 can take part in
// the condition (a partly checked box takes no part, checked waits for high, unchecked for low),
// and an optional message. Each change applies at once as one undo step (on_edit, applyToObject):
// conditions on other inputs and disabled entries are not carried over by an apply. It does not
// follow language changes.

#include "PropWidget.h"
#include "canvas/records/DS_Input.h"

#include <QSharedPointer>

#include <array>
#include <memory>

namespace Ui {
class InputWidget;
}

class InportObject;
class QCheckBox;

class InputWidget : public PropWidget {
    Q_OBJECT

public:
    explicit InputWidget(QWidget* parent = nullptr);
    ~InputWidget() override;

    // Reads the controls into the record and writes it to the object as one undo step (none
    // when unchanged); without an object nothing happens.
    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

public slots:
    // Applies the page (applyToObject).
    void on_edit();

private:
    void fill();

    std::unique_ptr<Ui::InputWidget> ui;
    QSharedPointer<InportObject> m_object;
    DS_Input m_record;
    std::array<QCheckBox*, 3> m_inputs {};
};
