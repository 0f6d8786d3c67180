/*
 * Shows the generated form and gives its one button a picture from the current theme; nothing else
 * happens here.
 */
#include "ObjectSetting.h"
#include "ui_ObjectSetting.h"

#include "core/utils/Theme.h"

ObjectSetting::ObjectSetting(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ObjectSetting>())
{
    ui->setupUi(this);
    ui->pushButton->setIcon(QIcon(ostrivane::Theme_ImagePath(QStringLiteral("ProcessingType_save.png"))));
}

ObjectSetting::~ObjectSetting() = default;
