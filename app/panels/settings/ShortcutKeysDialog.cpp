/*
 * Sets up the shortcut table's form and runs it modally, arming the answer hook before
 * CDialog::exec blocks so that an answer can still close it.
 */
#include "ShortcutKeysDialog.h"
#include "ui_ShortcutKeysDialog.h"

#include "widgets/controls/DialogAnswerHook.h"

ShortcutKeysDialog::ShortcutKeysDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::ShortcutKeysDialog>())
{
    ui->setupUi(this);
}

ShortcutKeysDialog::~ShortcutKeysDialog() = default;

int ShortcutKeysDialog::exec()
{
    // No button of its own: any answer closes it.
    DialogAnswerHook::arm(this, [this](int) { reject(); });
    return CDialog::exec();
}
