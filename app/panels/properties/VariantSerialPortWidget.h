#pragma once

#include "VariantBaseWidget.h"

#include <memory>

class SerialDataEntity;
namespace Ui {
class VariantSerialPortWidget;
}

// The page of a serial port element: the port of this machine and its settings, the command
// sent before each read and how long the answer may take.
class VariantSerialPortWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantSerialPortWidget(QWidget* parent = nullptr);
    ~VariantSerialPortWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

private:
    Ui::VariantSerialPortWidget* ui;
    std::shared_ptr<SerialDataEntity> m_entity;
};
