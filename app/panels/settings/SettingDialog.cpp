/*
 * Runs the settings pages over one working copy, m_param. setParam spreads the copy over the
 * pages, and OK collects their values into it through writePages before the dialog closes; Cancel
 * skips that step. The User Manage and Shortcut key pages take no part in this exchange. The tree
 * on the side picks the visible page through m_pages, and the permission bindings last from the
 * constructor to the destructor.
 */
#include "SettingDialog.h"
#include "core/users/UserPermission.h"
#include "ui_SettingDialog.h"

#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/UiPropertyObj.h"

#include <QTreeWidgetItem>

namespace {

// The permission key of each page that has one; User Manage has none.
enum PermissionKey { kGeneralKey = 1, kEditKey = 2, kShortkeyKey = 4, kSystemKey = 5 };
constexpr int kDisableWhenDenied = 0;

} // namespace

SettingDialog::SettingDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QString())
    , ui(std::make_unique<Ui::SettingDialog>())
{
    ui->setupUi(this);
    initStyle();

    ui->stackedWidget->setCurrentWidget(ui->page_general);
    ui->tree_list->clear();
    ui->tree_list->setColumnCount(1);
    const std::pair<const char*, QWidget*> pages[] = {{QT_TR_NOOP("General"), ui->page_general},
                                                      {QT_TR_NOOP("Edit"), ui->page_edit},
                                                      {QT_TR_NOOP("User Manage"), ui->page_userManage},
                                                      {QT_TR_NOOP("Shortcut key"), ui->page_shortkey},
                                                      {QT_TR_NOOP("System Setting"), ui->page_system}};
    // The tree owns the items, and m_pages only uses their addresses as keys, so clearing the tree
    // later would leave stale keys behind.
    for (const auto& [text, page] : pages)
        m_pages.insert(new QTreeWidgetItem(ui->tree_list, QStringList(tr(text))), page);
    // Selecting by code does not emit itemPressed, so the page shown is set separately above and
    // has to match this first row.
    ui->tree_list->setCurrentItem(ui->tree_list->topLevelItem(0));
    ui->tree_list->expandAll();

    // Without the right a page is still listed and shown, with its controls disabled.
    UserPermission::bindWidget(ui->widget_general, kGeneralKey, kDisableWhenDenied);
    UserPermission::bindWidget(ui->widget_edit, kEditKey, kDisableWhenDenied);
    UserPermission::bindWidget(ui->widget_shortkey, kShortkeyKey, kDisableWhenDenied);
    UserPermission::bindWidget(ui->widget_system, kSystemKey, kDisableWhenDenied);
}

// Unbinds while the form's widgets still exist: they are destroyed only after this body. Each
// bindWidget in the constructor needs its counterpart here.
SettingDialog::~SettingDialog()
{
    UserPermission::unbindWidget(ui->widget_general);
    UserPermission::unbindWidget(ui->widget_edit);
    UserPermission::unbindWidget(ui->widget_shortkey);
    UserPermission::unbindWidget(ui->widget_system);
}

void SettingDialog::setParam(SettingParam param)
{
    m_param = std::move(param);
    // The pages are filled from m_param because param has been moved from by now.
    ui->widget_general->setParam(m_param.uiParam);
    ui->widget_edit->setParam(m_param);
    ui->widget_system->setParam(m_param.uiParam);
}

// Reads the controls, not m_param, so the target gets what the pages show at the moment of the
// call.
void SettingDialog::writePages(SettingParam& target) const
{
    ui->widget_general->getParam(target.uiParam);
    ui->widget_edit->getParam(target);
    ui->widget_system->getParam(target.uiParam);
}

int SettingDialog::exec()
{
    // Armed first because CDialog::exec returns only once the dialog is closed. Clicking the
    // buttons sends an answer through the same slots as a user's click.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

void SettingDialog::on_tree_list_itemPressed(QTreeWidgetItem* item, int)
{
    if (QWidget* page = m_pages.value(item))
        ui->stackedWidget->setCurrentWidget(page);
}

void SettingDialog::on_btn_yes_clicked()
{
    writePages(m_param);
    accept();
}

void SettingDialog::on_btn_no_clicked()
{
    reject();
}
