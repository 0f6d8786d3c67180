/*
 * Edits a keyboard source: its prompt, a fixed character count and a smallest and largest value,
 * each limit with its own switch. The constructor obtains the source, puts the translated prompt
 * into its record and only then loads the controls, so the page opens with that prompt. Later
 * edits reach the record through applyToEntity().
 */
#include "VariantKeyboardWidget.h"

#include "ui_VariantKeyboardWidget.h"

#include "dataSource/SourceParams.h"
#include "dataSource/Sources.h"
#include "widgets/controls/CGroupBox.h"
#include "zurDI/ZurDoc.h"

namespace {

constexpr double kMaxNumber = 99999999;

} // namespace

VariantKeyboardWidget::VariantKeyboardWidget(QWidget* parent)
    : VariantBaseWidget(parent)
    , ui(new Ui::VariantKeyboardWidget)
{
    ui->setupUi(this);
    for (QGroupBox* box : {ui->check_fixedCharCount, ui->check_min, ui->check_max})
        CGroupBox::initStyle(box);

    SdkError err = kErrSuccess;
    // The cast gives null both when no source was created and when it is of another class, so the
    // test below covers either case without looking at err.
    m_entity = std::dynamic_pointer_cast<KeyboardDataEntity>(ZurDoc::createDataSource(kDataSourceKeyboard, err));
    // The page's source is never null, whatever the document library hands out for the type.
    if (!m_entity)
        m_entity = std::make_shared<KeyboardDataEntity>(kDataSourceKeyboard);
    // A new keyboard element starts with this prompt.
    KeyboardDataParam p = m_entity->getParam();
    // Translated once, here: the text is stored in the record and does not follow a later change
    // of language.
    p.prompt = tr("Please input string").toStdString();
    m_entity->changeParam(p);

    ui->edit_fixedCharCount->setRange(1, kMaxNumber, 0);
    ui->edit_min->setRange(0, kMaxNumber, 0);
    ui->edit_max->setRange(0, kMaxNumber, 0);
    loadFromEntity();
}

VariantKeyboardWidget::~VariantKeyboardWidget()
{
    delete ui;
}

void VariantKeyboardWidget::loadFromEntity()
{
    const KeyboardDataParam p = m_entity->getParam();
    ui->edit_tip->setText(QString::fromStdString(p.prompt));
    ui->check_fixedCharCount->setChecked(p.fixedCharCountEnabled);
    ui->check_min->setChecked(p.minEnabled);
    ui->check_max->setChecked(p.maxEnabled);
    // The limits are loaded and written back even while their boxes are unchecked, so switching
    // one off and on again keeps its number.
    ui->edit_fixedCharCount->setValue(double(p.fixedCharCount));
    ui->edit_min->setValue(double(p.minValue));
    ui->edit_max->setValue(double(p.maxValue));
}

void VariantKeyboardWidget::applyToEntity()
{
    // Taken from the source so that fields without a control here are carried over.
    KeyboardDataParam p = m_entity->getParam();
    p.prompt = ui->edit_tip->text().toStdString();
    p.fixedCharCountEnabled = ui->check_fixedCharCount->isChecked();
    p.minEnabled = ui->check_min->isChecked();
    p.maxEnabled = ui->check_max->isChecked();
    p.fixedCharCount = uint32_t(ui->edit_fixedCharCount->value());
    p.minValue = uint64_t(ui->edit_min->value());
    p.maxValue = uint64_t(ui->edit_max->value());
    m_entity->changeParam(p);
}

std::shared_ptr<DataSourceEntity> VariantKeyboardWidget::entity()
{
    return m_entity;
}
