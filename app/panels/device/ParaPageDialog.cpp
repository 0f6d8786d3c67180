/*
 * Runs a dialog around one parameter page and passes its loading and storing to the ParaBase
 * helpers. Loading must precede storing: the page exports only its own fields, and the rest of the
 * record comes from the load.
 */
#include "ParaPageDialog.h"

#include "ParaBase.h"

#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QAbstractButton>

ParaPageDialog::ParaPageDialog(QWidget* parent, const QString& name)
    : CDialog(parent, defaultFlags(), name)
{
}

void armDialogButtons(QDialog* dialog, const QString& okName, const QString& cancelName)
{
    DialogAnswerHook::arm(dialog, [dialog, okName, cancelName](int answer) {
        // click() runs the button's own handler, so a scripted answer takes the same path as a
        // user's.
        const QString name = answer ? okName : cancelName;
        auto* button = name.isEmpty() ? nullptr : dialog->findChild<QAbstractButton*>(name);
        if (button)
            button->click();
        else
            dialog->reject();
    });
}

int ParaPageDialog::exec()
{
    armDialogButtons(this, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
    return CDialog::exec();
}

QWidget* ParaPageDialog::page() const
{
    return findChild<QWidget*>(QStringLiteral("widget"));
}

void ParaPageDialog::loadSource(int source)
{
    // A source other than 1 uses slot 0, but the manager still gets the number unchanged.
    loadPageSource(page(), params[source == 1 ? 1 : 0], source);
}

bool ParaPageDialog::storeSource(int source)
{
    return storePageSource(page(), params[source == 1 ? 1 : 0], source);
}

void ParaPageDialog::on_btnOK_clicked()
{
    // A failed controller write only warns: the manager already holds the new set, and accept()
    // follows either way.
    if (!storeSource(0))
        CMessageBox::show(nullptr, tr("保存参数到板卡失败"), CMessageBox::titleWarning(), CMessageBox::Ok);
    accept();
}

void ParaPageDialog::on_btnCancel_clicked()
{
    reject();
}
