/*
 * Shows a rectangular array record in a form and writes it back on confirmation. The constructor
 * fills the fields from the default m_param, and the record changes only in the OK handler, so
 * cancelling leaves it as it was. exec first arms an answer hook that clicks the same OK or Cancel
 * button a user would, then runs the base dialog.
 */
#include "ArrayRectangleDialog.h"
#include "ui_ArrayRectangleDialog.h"

#include "core/context/AppContext.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QAbstractSpinBox>

ArrayRectangleDialog::ArrayRectangleDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(new Ui::ArrayRectangleDialog)
{
    ui->setupUi(this);
    setSizeGripEnabled(false);
    ui->groupBox->setProperty("class", QStringLiteral("noborder"));
    // Must follow setupUi, which creates the spin boxes; findChildren searches recursively, so
    // boxes nested in groups are widened too.
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setMinimumWidth(100);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &ArrayRectangleDialog::onNotifyLanguage);
    ui->edit_rect_horCount->setValue(m_param.horCount);
    ui->edit_rect_verCount->setValue(m_param.verCount);
    ui->edit_rect_horSpace->setValue(m_param.horSpace);
    ui->edit_rect_verSpace->setValue(m_param.verSpace);
    (m_param.spaceByCenter() ? ui->radio_rect_center : ui->radio_rect_space)->setChecked(true);
}

ArrayRectangleDialog::~ArrayRectangleDialog() = default;

int ArrayRectangleDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void ArrayRectangleDialog::on_btn_ok_clicked()
{
    m_param.type = 0;
    m_param.horCount = static_cast<uint16_t>(ui->edit_rect_horCount->value());
    m_param.horSpace = ui->edit_rect_horSpace->value();
    m_param.verCount = static_cast<uint16_t>(ui->edit_rect_verCount->value());
    m_param.verSpace = ui->edit_rect_verSpace->value();
    m_param.setFlag(ArrayParam::kSpaceByCenter, ui->radio_rect_center->isChecked());
    // Tests the counts as stored, after narrowing to 16 bits: 3 by 2 gives 1, 0 by 5 gives 0.
    m_param.enable = m_param.horCount != 0 && m_param.verCount != 0 ? 1 : 0;
    accept();
}

void ArrayRectangleDialog::on_btn_cancel_clicked()
{
    reject();
}

void ArrayRectangleDialog::onNotifyLanguage()
{
    ui->retranslateUi(this);
}
