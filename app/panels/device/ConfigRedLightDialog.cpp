/*
 * Shows the red-light page in a dialog and, once the controls exist, loads set 0 into it.
 */
#include "ConfigRedLightDialog.h"
#include "ui_ConfigRedLightDialog.h"

ConfigRedLightDialog::ConfigRedLightDialog(QWidget* parent)
    : ParaPageDialog(parent, QStringLiteral("ConfigRedLightDialog"))
    , ui(std::make_unique<Ui::ConfigRedLightDialog>())
{
    ui->setupUi(this);
    initStyle();
    loadSource(0);
}

ConfigRedLightDialog::~ConfigRedLightDialog() = default;
