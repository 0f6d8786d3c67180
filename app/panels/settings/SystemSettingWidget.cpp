#include "SystemSettingWidget.h"
#include "ui_SystemSettingWidget.h"

#include "core/settings/UiParam.h"
#include "core/users/UserPermission.h"
#include "widgets/controls/UiPropertyObj.h"

SystemSettingWidget::SystemSettingWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::SystemSettingWidget>())
{
    ui->setupUi(this);
    setScaledMinimumWidth(ui->combo_lang, 200);
    for (const QString& code : UserPermission::languages())
        ui->combo_lang->addItem(languageName(code), code);
    ui->group_network->hide();
}

SystemSettingWidget::~SystemSettingWidget() = default;

QString SystemSettingWidget::languageName(const QString& code)
{
    // As the main menu's Language submenu names them; a language it does not know shows its code.
    if (code == QLatin1String("tr_chs"))
        return tr("中文");
    if (code == QLatin1String("tr_en"))
        return QStringLiteral("English");
    if (code == QLatin1String("tr_german"))
        return QStringLiteral("Deutsch");
    return code;
}

void SystemSettingWidget::setParam(UiParam param)
{
    // A language without a translation here leaves the selection where it is.
    ui->combo_lang->setCurrentValue(QString::fromStdString(param.currentLang));
}

void SystemSettingWidget::getParam(UiParam& param) const
{
    // Without any translation there is nothing to choose: the stored language stays.
    if (ui->combo_lang->currentIndex() < 0)
        return;
    param.currentLang = ui->combo_lang->currentValue().toString().toStdString();
}

void SystemSettingWidget::on_btn_set_network_clicked()
{
    // The network group is never shown; its button has nothing to set.
}
