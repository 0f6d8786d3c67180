#pragma once

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class ShortcutKeysDialog;
}

// The shortcut table of the shortcut manager, for reading: each function with its keys.
class ShortcutKeysDialog : public CDialog {
    Q_OBJECT

public:
    explicit ShortcutKeysDialog(QWidget* parent = nullptr);
    ~ShortcutKeysDialog() override;

public slots:
    int exec() override;

private slots:
    void on_btn_close_clicked();

private:
    std::unique_ptr<Ui::ShortcutKeysDialog> ui;
};
