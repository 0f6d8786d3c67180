#pragma once

// The property page of an output-port step: a board of 16 outputs of which 0 and 1 can be chosen,
// the level it changes to, and level or pulse with the pulse time. Each change applies the page at
// once as one undo step (on_edit, applyToObject): the pulse/level button after showing its state,
// the edge and the output when chosen, the time when its edit finishes. It does not follow
// language changes.

#include "PropWidget.h"
#include "canvas/records/DS_Output.h"

#include <QSharedPointer>
#include <QVariant>

#include <array>
#include <memory>

namespace Ui {
class OutputWidget;
}

class OutportObject;
class QRadioButton;

class OutputWidget : public PropWidget {
    Q_OBJECT

public:
    explicit OutputWidget(QWidget* parent = nullptr);
    ~OutputWidget() override;

    // Reads the controls into the record and writes it to the object as one undo step (none
    // when unchanged); without an object nothing happens.
    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

public slots:
    // Applies the page (applyToObject).
    void on_edit();
    void on_btn_mode_signal_currentValueChanged(QVariant value);

private:
    void fill();

    std::unique_ptr<Ui::OutputWidget> ui;
    QSharedPointer<OutportObject> m_object;
    DS_Output m_record;
    std::array<QRadioButton*, 2> m_outputs {};
};
