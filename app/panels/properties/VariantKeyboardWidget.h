#pragma once

#include "VariantBaseWidget.h"

#include <memory>

class KeyboardDataEntity;
namespace Ui {
class VariantKeyboardWidget;
}

// The page of a keyboard element: the prompt the operator sees and the limits of what may be
// typed in (a fixed number of characters, a smallest and a largest value).
class VariantKeyboardWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantKeyboardWidget(QWidget* parent = nullptr);
    ~VariantKeyboardWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    std::shared_ptr<DataSourceEntity> entity() override;

private:
    Ui::VariantKeyboardWidget* ui;
    std::shared_ptr<KeyboardDataEntity> m_entity;
};
