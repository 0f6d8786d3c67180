/*
 * Fills its pages from one working copy, m_param, and gathers their edits back into it. setParam
 * drops the tabs the source lacks before the pages are loaded; a tab change or OK then has each
 * permitted page save its controls and export its own fields into the copy. getParam adds the
 * red-light style, which it asks the page for directly.
 */
#include "ConfigParamDlg.h"
#include "ui_ConfigParamDlg.h"

#include "core/users/UserPermission.h"

#include <QSignalBlocker>
#include <QTabBar>

ConfigParamDlg::ConfigParamDlg(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QStringLiteral("ConfigParamDlg"))
    , ui(std::make_unique<Ui::ConfigParamDlg>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->tabWParCfg->tabBar()->setExpanding(true);
    initStyle();
    m_permissionKeys = {
        {ui->tab_Field, 7}, {ui->tab_LaserControl, 6}, {ui->tab_Port, 8}, {ui->tab_RedLight, 10}, {ui->tab_Other, 9}};
    for (auto it = m_permissionKeys.cbegin(); it != m_permissionKeys.cend(); ++it)
        UserPermission::bindWidget(it.key(), it.value(), UserPermission::DisableWhenDenied);
    connect(ui->tab_Other, &ConfigOther::signal_borderWidth_show, this, &ConfigParamDlg::signals_borderWidth_show);
}

ConfigParamDlg::~ConfigParamDlg()
{
    // The pages are still alive here, as QWidget deletes its children only after this body has
    // run.
    for (QWidget* page : m_permissionKeys.keys())
        UserPermission::unbindWidget(page);
}

void ConfigParamDlg::setParam(const ZurLaserSet& set, int source)
{
    m_param = set;
    m_source = source;
    {
        // Leaving the laser page alone is no tab change: nothing is read back.
        const QSignalBlocker block(ui->tabWParCfg);
        // Each removal shifts the tabs behind it, so the index is looked up anew for every page.
        if (source != 0)
            for (QWidget* tab : {static_cast<QWidget*>(ui->tab_Other), static_cast<QWidget*>(ui->tab_RedLight),
                                 static_cast<QWidget*>(ui->tab_Port)})
                ui->tabWParCfg->removeTab(ui->tabWParCfg->indexOf(tab));
    }
    setWindowTitle(tr("Config Param") + QLatin1Char('[')
                   + (source == 0 ? tr("red light source") : tr("blue light source")) + QLatin1Char(']'));
    loadPages();
}

ZurLaserSet ConfigParamDlg::getParam() const
{
    ZurLaserSet set = m_param;
    // The blue source has no red-light page: its style stays as handed in.
    if (m_source == 0)
        set.r_Red.outlineType = ui->tab_RedLight->redLightStyle() != 0 ? 1 : 0;
    return set;
}

ParaBase* ConfigParamDlg::page(int tab) const
{
    return qobject_cast<ParaBase*>(ui->tabWParCfg->widget(tab));
}

void ConfigParamDlg::loadPages()
{
    for (int tab = 0; tab < ui->tabWParCfg->count(); ++tab)
        if (ParaBase* p = page(tab))
            p->setParam(m_param, m_source);
}

void ConfigParamDlg::applyPage(int tab)
{
    ParaBase* p = page(tab);
    if (!p)
        return;
    // A page without a permission key is always read back.
    const auto key = m_permissionKeys.constFind(p);
    if (key != m_permissionKeys.cend() && UserPermission::noPermission(key.value()))
        return;
    p->saveParam();
    p->exportParam(m_param);
}

void ConfigParamDlg::applyPages(int current)
{
    // With five tabs and current 2 the order is 4, 3, 2, 1, 0, 2. Tab 0 needs no second turn,
    // being last already.
    const int count = ui->tabWParCfg->count();
    for (int tab = count - 1; tab >= 0; --tab)
        applyPage(tab);
    if (current > 0 && current < count)
        applyPage(current);
}

void ConfigParamDlg::on_tabWParCfg_currentChanged(int index)
{
    // m_currentTab still names the tab being left, so it is updated only after the pages are read.
    applyPages(m_currentTab);
    m_currentTab = index;
}

void ConfigParamDlg::on_btnOK_clicked()
{
    applyPages(m_currentTab);
    accept();
}

void ConfigParamDlg::on_btnCancel_clicked()
{
    reject();
}
