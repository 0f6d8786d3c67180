/*
 * Builds the form that holds the other-settings page, loads source 0 into it and forwards the
 * page's border-width signal.
 */
#include "ConfigOtherDialog.h"
#include "ui_ConfigOtherDialog.h"

ConfigOtherDialog::ConfigOtherDialog(QWidget* parent)
    : ParaPageDialog(parent, QStringLiteral("ConfigOtherDialog"))
    , ui(std::make_unique<Ui::ConfigOtherDialog>())
{
    ui->setupUi(this);
    initStyle();
    loadParam(0);
    connect(ui->widget, &ConfigOther::signal_borderWidth_show, this, &ConfigOtherDialog::signals_borderWidth_show);
}

ConfigOtherDialog::~ConfigOtherDialog() = default;
