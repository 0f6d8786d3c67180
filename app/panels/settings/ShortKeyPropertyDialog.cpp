/*
 * Edits one shortcut record and checks the wanted combination against m_table before accepting it.
 * setKeyData puts the record into m_data and the controls; OK writes the controls back to m_data,
 * from where the caller fetches it. The table is only compared with, never updated.
 */
#include "ShortKeyPropertyDialog.h"
#include "ui_ShortKeyPropertyDialog.h"

#include "core/translations/Translate.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

ShortKeyPropertyDialog::ShortKeyPropertyDialog(KeyTable table, QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::ShortKeyPropertyDialog>())
    , m_table(std::move(table))
{
    ui->setupUi(this);
    initStyle();
    showKeyData();
}

ShortKeyPropertyDialog::~ShortKeyPropertyDialog() = default;

void ShortKeyPropertyDialog::setKeyData(const ShortKeyMgr::KeyData& data)
{
    m_data = data;
    showKeyData();
}

void ShortKeyPropertyDialog::showKeyData()
{
    ui->label_function->setText(Translate::shortcutName(m_data.id));
    ui->checkBox->setChecked(m_data.disabledFocusInEdit);
    ui->lineEdit->setKey(m_data.key, m_data.modifier);
}

int ShortKeyPropertyDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

void ShortKeyPropertyDialog::on_btn_yes_clicked()
{
    // Stored before the check, so that after a refusal showKeyData keeps the flag just chosen and
    // puts back only the combination, which m_data still holds.
    m_data.disabledFocusInEdit = ui->checkBox->isChecked();
    ShortKeyMgr::KeyData wanted = m_data;
    ui->lineEdit->getKey(&wanted.key, &wanted.modifier);

    // Key 0 means no shortcut, so any number of functions may go without one.
    if (wanted.key != 0) {
        // The table is ordered by id: the first holder found is the one with the lowest id.
        for (const auto& [id, other] : m_table) {
            // Skipping the record's own id lets an unchanged combination pass.
            if (id == m_data.id || !other.sameKeyAs(wanted))
                continue;
            showKeyData();
            CMessageBox::show(this,
                              QStringLiteral("%1:%2").arg(tr("Short key conflict with:"), Translate::shortcutName(id)),
                              CMessageBox::titleTip(), CMessageBox::Ok);
            return;
        }
    }
    m_data.key = wanted.key;
    m_data.modifier = wanted.modifier;
    accept();
}

void ShortKeyPropertyDialog::on_btn_no_clicked()
{
    reject();
}
