#pragma once

#include "VariantBaseWidget.h"

#include <memory>

class FixedDataEntity;
namespace Ui {
class VariantFixWidget;
}

// The page of a fixed-text element: a constant text or a line break.
class VariantFixWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantFixWidget(QWidget* parent = nullptr);
    ~VariantFixWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

private:
    Ui::VariantFixWidget* ui;
    std::shared_ptr<FixedDataEntity> m_entity;
};
