/*
 * Offers one page per source type in a stack and switches between them by radio button. Each page
 * works on a source of its own: loadEntity copies parameters into it, the OK button makes the page
 * store its fields there, and resultEntity clones it. Type, page and button are linked by m_pages,
 * so a type can be selected only after registerPage has entered it.
 */
#include "VarintSettingDialog.h"

#include "ui_VarintSettingDialog.h"

#include "VariantDateWidget.h"
#include "VariantFileWidget.h"
#include "VariantFixWidget.h"
#include "VariantSerialNumberWidget.h"
#include "VariantTimeWidget.h"
#include "core/translations/Translate.h"
#include "dataSource/DataSourceEntity.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/FormUtils.h"

#include <QRadioButton>
#include <QVBoxLayout>

VarintSettingDialog::VarintSettingDialog(QWidget* parent)
    : CDialog(parent)
    , ui(new Ui::VarintSettingDialog)
    , m_radioLayout(new QVBoxLayout)
{
    ui->setupUi(this);
    ui->widget_type->setLayout(m_radioLayout);
    // The order of these calls is the order of the radio buttons.
    registerPage(kDataSourceFixed, new VariantFixWidget);
    registerPage(kDataSourceSequence, new VariantSerialNumberWidget);
    registerPage(kDataSourceDate, new VariantDateWidget);
    registerPage(kDataSourceTime, new VariantTimeWidget);
    registerPage(kDataSourceFile, new VariantFileWidget);
    selectType(kDataSourceFixed);
}

VarintSettingDialog::~VarintSettingDialog()
{
    delete ui;
}

void VarintSettingDialog::registerPage(quint8 type, VariantBaseWidget* page)
{
    // The method owns the page it is given; for a type already present it has to delete it, as no
    // parent will.
    if (m_pages.contains(type)) {
        delete page;
        return;
    }
    // All buttons share one parent, which is what makes Qt treat them as mutually exclusive.
    auto* radio = new QRadioButton(Translate::dataSourceTypeName(type), ui->widget_type);
    radio->setProperty("type", int(type));
    m_radioLayout->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, &VarintSettingDialog::on_type_changed);
    m_pages.insert(type, {page, radio});
    ui->widget_container->addWidget(page);
}

void VarintSettingDialog::selectType(quint8 type)
{
    // On a QMap iterator the arrow reaches the value and not the key, so first is the page and
    // second the button. An unregistered type leaves the shown page unchanged.
    const auto it = m_pages.constFind(type);
    if (it == m_pages.constEnd())
        return;
    {
        ScopedSignalBlock block(it->second);
        it->second->setChecked(true);
    }
    ui->widget_container->setCurrentWidget(it->first);
}

VariantBaseWidget* VarintSettingDialog::shownPage() const
{
    return qobject_cast<VariantBaseWidget*>(ui->widget_container->currentWidget());
}

void VarintSettingDialog::on_type_changed(bool)
{
    const QVariant type = sender() ? sender()->property("type") : QVariant();
    if (type.isValid())
        selectType(quint8(type.toUInt()));
}

void VarintSettingDialog::loadEntity(std::shared_ptr<DataSourceEntity> entity)
{
    if (!entity)
        return;
    selectType(entity->getDataSourceType());
    VariantBaseWidget* page = shownPage();
    const std::shared_ptr<DataSourceEntity> own = page ? page->entity() : nullptr;
    // If the type has no page, selectType has left another one showing. This check keeps
    // parameters of one type out of a source of another.
    if (!own || own->getDataSourceType() != entity->getDataSourceType())
        return;
    own->changeParam(entity->getParam());
    own->initialize();
    // The page reads from its own source, so it must be refreshed after the parameters have been
    // put there.
    page->loadFromEntity();
}

std::shared_ptr<DataSourceEntity> VarintSettingDialog::resultEntity()
{
    VariantBaseWidget* page = shownPage();
    if (!page || !page->entity())
        return nullptr;
    // The clone is separate from the page's source, so two calls return two sources, and the
    // result can outlive the dialog.
    std::shared_ptr<DataSourceEntity> copy = page->entity()->clone();
    copy->initialize();
    return copy;
}

int VarintSettingDialog::exec()
{
    // The answer goes through the real buttons, so a nonzero one also stores the page's fields
    // before accepting.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void VarintSettingDialog::on_btn_ok_clicked()
{
    // Must come before accept(): resultEntity clones the source and does not look at the fields.
    if (VariantBaseWidget* page = shownPage())
        page->applyToEntity();
    accept();
}

void VarintSettingDialog::on_btn_cancel_clicked()
{
    reject();
}
