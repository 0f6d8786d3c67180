#pragma once

#include "VariantBaseWidget.h"

#include <QPair>
#include <QVector>

#include <memory>

class QCheckBox;
class QTimeEdit;
class SequenceDataEntity;
namespace Ui {
class VariantSerialNumberWidget;
}

// The page of a serial number element: start, current and final number, increment, repeats,
// digits with leading zeros, number system, the numbers to skip and three daily reset times.
class VariantSerialNumberWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantSerialNumberWidget(QWidget* parent = nullptr);
    ~VariantSerialNumberWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

    // The number-system button is hidden and has no settings to show yet. Connected by pointer,
    // not declared as a slot: its name matches no child and would make the form's auto-connection warn.
    void on_radix_clicked(bool checked);

private:
    Ui::VariantSerialNumberWidget* ui;
    std::shared_ptr<SequenceDataEntity> m_entity;
    QVector<QPair<QCheckBox*, QTimeEdit*>> m_resetRows;
};
