/*
 * Shows values its owner supplies and turns the user's clicks into signals. The slots hang on
 * clicked, which a setChecked from code does not fire, so an owner can correct the switch without
 * hearing back from it.
 */
#include "AxisShowWidget.h"
#include "ui_AxisShowWidget.h"

#include "core/context/AppContext.h"
#include "core/editions/IOEMObject.h"
#include "core/utils/Theme.h"

#include <QPixmap>
#include <QVariant>

AxisShowWidget::AxisShowWidget(QWidget* parent)
    : CWidget(parent)
    , ui(std::make_unique<Ui::AxisShowWidget>())
{
    ui->setupUi(this);
    ui->img->setProperty("qclass", QStringLiteral("device_lab")); // a style class: never translated
}

AxisShowWidget::~AxisShowWidget() = default;

void AxisShowWidget::setup(const QString& icon, const QString& caption, bool checked, bool showSetting)
{
    ui->label->setText(caption);
    ui->isChecked->setChecked(checked);
    ui->setting->setVisible(showSetting);
    const IOEMObject* edition = AppContext::edition();
    // Caption, switch and settings button are already set by now; without the edition's feature
    // the picture is simply left out.
    if (!edition || !edition->value(QStringLiteral("AxisShowWidget_img")).toBool())
        return;
    const QString file = icon.isEmpty() ? QStringLiteral("parts_icon.png") : icon;
    const QPixmap picture(ostrivane::Theme_ImagePath(file));
    // Scaled to the size the label has at this moment, with the ratio kept; a later resize does
    // not scale it again.
    ui->img->setPixmap(picture.scaled(ui->img->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AxisShowWidget::setChecked(bool checked)
{
    ui->isChecked->setChecked(checked);
}

void AxisShowWidget::on_isChecked_clicked(bool checked)
{
    emit signal_CheckedChange(checked);
}

void AxisShowWidget::on_setting_clicked()
{
    emit signal_setting_clicked();
}
