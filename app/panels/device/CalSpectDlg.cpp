/*
 * Lets the user edit a pair of sizes in a modal dialog, which the caller runs with exec() and,
 * once it is accepted, reads with getSizes().
 */
#include "CalSpectDlg.h"
#include "ui_CalSpectDlg.h"

#include "ParaPageDialog.h"

CalSpectDlg::CalSpectDlg(float target, float actual, QWidget* parent)
    : CDialog(parent, defaultFlags(), QString())
    , ui(std::make_unique<Ui::CalSpectDlg>())
{
    ui->setupUi(this);
    initStyle();
    // The ranges come before the values, and the members are read back from the fields, so they
    // hold what the fields accepted rather than the raw arguments.
    ui->leWantSize->setRange(1, 9999, 2);
    ui->leRealSize->setRange(1, 9999, 2);
    ui->leWantSize->setValue(target);
    ui->leRealSize->setValue(actual);
    m_target = float(ui->leWantSize->value());
    m_actual = float(ui->leRealSize->value());
}

CalSpectDlg::~CalSpectDlg() = default;

int CalSpectDlg::exec()
{
    armDialogButtons(this, QStringLiteral("btnOk"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

void CalSpectDlg::getSizes(float& target, float& actual)
{
    m_target = float(ui->leWantSize->value());
    m_actual = float(ui->leRealSize->value());
    target = m_target;
    actual = m_actual;
}

void CalSpectDlg::on_btnOk_clicked()
{
    accept();
}

void CalSpectDlg::on_btnCancel_clicked()
{
    reject();
}
