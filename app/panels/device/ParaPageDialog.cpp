#include "ParaPageDialog.h"

#include "ParaBase.h"

#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QAbstractButton>

ParaPageDialog::ParaPageDialog(QWidget* parent, const QString& name)
    : CDialog(parent, defaultFlags(), name)
{
}

int ParaPageDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) {
        if (auto* button = findChild<QAbstractButton*>(answer ? QStringLiteral("btnOK") : QStringLiteral("btnCancel")))
            button->click();
    });
    return CDialog::exec();
}

QWidget* ParaPageDialog::page() const
{
    return findChild<QWidget*>(QStringLiteral("widget"));
}

void ParaPageDialog::loadSource(int source)
{
    loadPageSource(page(), params[source == 1 ? 1 : 0], source);
}

bool ParaPageDialog::storeSource(int source)
{
    return storePageSource(page(), params[source == 1 ? 1 : 0], source);
}

void ParaPageDialog::on_btnOK_clicked()
{
    if (!storeSource(0))
        CMessageBox::show(nullptr, tr("保存参数到板卡失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
    accept();
}

void ParaPageDialog::on_btnCancel_clicked()
{
    reject();
}
