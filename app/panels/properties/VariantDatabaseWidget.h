#pragma once

#include "VariantBaseWidget.h"

namespace Ui {
class VariantDatabaseWidget;
}

// The page of a database element: no settings yet, and no source of its own.
class VariantDatabaseWidget : public VariantBaseWidget {
    Q_OBJECT
public:
    explicit VariantDatabaseWidget(QWidget* parent = nullptr);
    ~VariantDatabaseWidget() override;

    void loadFromEntity() override;
    void applyToEntity() override;
    // Always null.
    std::shared_ptr<DataSourceEntity> entity() override;

private:
    Ui::VariantDatabaseWidget* ui;
};
