/*
 * Sets up the form of a page whose load and apply steps do nothing; callers of entity() get null
 * and have to allow for it.
 */
#include "VariantDatabaseWidget.h"

#include "ui_VariantDatabaseWidget.h"

VariantDatabaseWidget::VariantDatabaseWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantDatabaseWidget)
{
    ui->setupUi(this);
    loadFromEntity();
}

VariantDatabaseWidget::~VariantDatabaseWidget()
{
    delete ui;
}

void VariantDatabaseWidget::loadFromEntity()
{
}

void VariantDatabaseWidget::applyToEntity()
{
}

std::shared_ptr<DataSourceEntity> VariantDatabaseWidget::entity()
{
    return nullptr;
}
