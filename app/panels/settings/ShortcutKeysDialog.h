#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ShortcutKeysDialog;
}

// The shortcut table on its own, for reading: one shortcut page and no buttons; closing it
// changes nothing.
class ShortcutKeysDialog : public CDialog {
    Q_OBJECT

public:
    explicit ShortcutKeysDialog(QWidget* parent = nullptr);
    ~ShortcutKeysDialog() override;

public slots:
    int exec() override;

private:
    std::unique_ptr<Ui::ShortcutKeysDialog> ui;
};
