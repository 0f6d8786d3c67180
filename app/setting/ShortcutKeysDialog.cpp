/*
 * Lists the shortcut manager's functions and their keys in a two-column table. The table is filled
 * once, in the constructor, so a later change of the keys shows only in a newly built dialog.
 */
#include "setting/ShortcutKeysDialog.h"
#include "ui_ShortcutKeysDialog.h"

#include "ShortKeyMgr.h"
#include "customUi/DialogAnswerHook.h"
#include "misc/Translate.h"

#include <QKeySequence>
#include <QTableWidgetItem>

ShortcutKeysDialog::ShortcutKeysDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString()), ui(std::make_unique<Ui::ShortcutKeysDialog>())
{
    ui->setupUi(this);
    initStyle();
    setEscapeEnabled(true);

    const QList<ShortKeyMgr::KeyData> keys = ShortKeyMgr::instance()->keyDataList();
    QTableWidget* table = ui->table_shortkey;
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("功能"), tr("快捷键")});
    table->setRowCount(keys.size());
    for (int row = 0; row < keys.size(); ++row) {
        const ShortKeyMgr::KeyData& k = keys[row];
        table->setItem(row, 0, new QTableWidgetItem(Translate::shortcutName(k.id)));
        // A function whose key is invalid or disabled keeps its row but gets an empty cell;
        // otherwise key and modifier are joined and written the way the platform shows them.
        const QString sequence = k.isValid() && k.enabled
                                     ? QKeySequence(k.key | k.modifier).toString(QKeySequence::NativeText)
                                     : QString();
        // The table takes ownership of its items.
        table->setItem(row, 1, new QTableWidgetItem(sequence));
    }
    table->resizeColumnToContents(0);
}

ShortcutKeysDialog::~ShortcutKeysDialog() = default;

int ShortcutKeysDialog::exec()
{
    // The answer's value is ignored, since each one leads to the close button.
    DialogAnswerHook::arm(this, [this](int) { ui->btn_close->click(); });
    return CDialog::exec();
}

void ShortcutKeysDialog::on_btn_close_clicked()
{
    accept();
}
