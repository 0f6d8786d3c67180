#pragma once

#include "ParaPageDialog.h"

#include <memory>

namespace Ui {
class ConfigRedLightDialog;
}

// The red-light page alone, for light source 0 (the page's preview stores at once, before OK).
class ConfigRedLightDialog : public ParaPageDialog {
    Q_OBJECT

public:
    explicit ConfigRedLightDialog(QWidget* parent = nullptr);
    ~ConfigRedLightDialog() override;

private:
    std::unique_ptr<Ui::ConfigRedLightDialog> ui;
};
