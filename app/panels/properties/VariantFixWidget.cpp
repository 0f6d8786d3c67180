#include "VariantFixWidget.h"

#include "ui_VariantFixWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CGroupBox.h"
#include "widgets/controls/FormUtils.h"

VariantFixWidget::VariantFixWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantFixWidget)
    , m_entity(std::make_shared<FixedDataEntity>(kDataSourceFixed))
{
    ui->setupUi(this);
    CGroupBox::initStyle(ui->groupBox);
    FixedDataParam param;
    param.text = L"TEXT";
    param.kind = FixedDataParam::Text;
    m_entity->changeParam(param);
    loadFromEntity();
}

VariantFixWidget::~VariantFixWidget()
{
    delete ui;
}

void VariantFixWidget::loadFromEntity()
{
    const FixedDataParam param = m_entity->getParam();
    ScopedSignalBlock blockText(ui->radio_text);
    ScopedSignalBlock blockBreak(ui->radio_breakLine);
    ui->edit_content->setWideText(param.text.c_str(), int(param.text.size()));
    // Two exclusive buttons: neither is checked for an unknown kind, which the apply then writes
    // as a line break, as it writes every kind other than text.
    ui->radio_text->setAutoExclusive(false);
    ui->radio_breakLine->setAutoExclusive(false);
    ui->radio_text->setChecked(param.kind == FixedDataParam::Text);
    ui->radio_breakLine->setChecked(param.kind == FixedDataParam::LineBreak);
    ui->radio_text->setAutoExclusive(true);
    ui->radio_breakLine->setAutoExclusive(true);
}

void VariantFixWidget::applyToEntity()
{
    // A copy of the record, not a fresh one: keys of a newer program's file that this build does
    // not know travel in the record and must survive an edit here.
    FixedDataParam param = m_entity->getParam();
    param.text = ui->edit_content->text().toStdWString();
    param.kind = ui->radio_text->isChecked() ? FixedDataParam::Text : FixedDataParam::LineBreak;
    m_entity->changeParam(param);
}

std::shared_ptr<DataSourceEntity> VariantFixWidget::entity()
{
    return m_entity;
}
