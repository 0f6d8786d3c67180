#pragma once

// The property page of a delay step: the waiting time in milliseconds. A time applies as one undo
// step when its edit finishes (on_edit, applyToObject).

#include "PropWidget.h"
#include "canvas/records/DS_Delay.h"

#include <QSharedPointer>

#include <memory>

namespace Ui {
class DelayWidget;
}

class DelayObject;

class DelayWidget : public PropWidget {
    Q_OBJECT

public:
    explicit DelayWidget(QWidget* parent = nullptr);
    ~DelayWidget() override;

    // Reads the controls into the record and writes it to the object as one undo step (none
    // when unchanged); without an object nothing happens.
    void applyToObject() override;
    void setObject(QSharedPointer<InteractiveObject> object) override;

public slots:
    // Applies the page (applyToObject).
    void on_edit();
    void onNotifyLanguage();

private:
    std::unique_ptr<Ui::DelayWidget> ui;
    QSharedPointer<DelayObject> m_object;
    DS_Delay m_record;
};
