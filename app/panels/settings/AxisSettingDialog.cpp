/*
 * Spreads a parameter copy over tabs and gathers it again. setParam replaces the copy, fits the
 * number of axis pages to it and then loads them, in that order, because loadTabs indexes one page
 * per axis. Yes stores the pages into the copy before accepting; No leaves the copy as it was
 * handed in.
 */
#include "AxisSettingDialog.h"
#include "ui_AxisSettingDialog.h"

#include "AxisSettingWidget.h"
#include "RotaryMotionPage.h"
#include "widgets/controls/DialogAnswerHook.h"

AxisSettingDialog::AxisSettingDialog(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QStringLiteral("AxisSettingDialog"))
    , ui(std::make_unique<Ui::AxisSettingDialog>())
{
    ui->setupUi(this);
    initStyle();
    m_whirlPage = new WhirlHitWidget();
    ui->tabWidget->addTab(m_whirlPage, tr("Marking Parameter Settings While Rotating"));
    buildAxisTabs();
}

AxisSettingDialog::~AxisSettingDialog() = default;

void AxisSettingDialog::buildAxisTabs()
{
    const size_t count = m_param.getParam("default").extAxes.size();
    while (m_axisPages.size() > count) {
        // Deleting a page also removes its tab from the tab widget, so just the vector entry is
        // left to drop.
        delete m_axisPages.back();
        m_axisPages.pop_back();
    }
    while (m_axisPages.size() < count) {
        auto* page = new AxisSettingWidget();
        m_axisPages.push_back(page);
        // Counted after the push, so from 1: the second page gets the caption number 2 and tab
        // index 1, which keeps the rotation tab last.
        const int i = int(m_axisPages.size());
        ui->tabWidget->insertTab(i - 1, page, tr("Axis") + QString::number(i));
    }
}

void AxisSettingDialog::setParam(ZurParam param)
{
    m_param = std::move(param);
    buildAxisTabs();
    loadTabs();
}

void AxisSettingDialog::loadTabs()
{
    ZurLaserSet set = m_param.getParam("default");
    const int count = int(set.extAxes.size());
    for (int i = 0; i < count; ++i) {
        ExtAxisPar& axis = set.extAxes[size_t(i)];
        // The position in the list decides the id, whatever the record carried.
        axis.axset.axisId = i;
        AxisSettingWidget* page = m_axisPages[size_t(i)];
        page->setParam(axis, count);
        page->setTestPar(set.axisTest);
    }
    m_whirlPage->setParam(m_param.extMarkerPar.rotMovePar);
    m_whirlPage->updateUI();
}

void AxisSettingDialog::storeTabs()
{
    ZurLaserSet set = m_param.getParam("default");
    for (size_t i = 0; i < m_axisPages.size() && i < set.extAxes.size(); ++i) {
        AxisSettingWidget* page = m_axisPages[i];
        // Must precede the getters, which return the page's members and not its controls.
        page->readUi();
        set.extAxes[i] = page->getParam();
        set.axisTest = page->getTestPar();
    }
    // The edits above went into a local copy; here they reach m_param.
    m_param.setParam(set);
    m_whirlPage->updateParam();
    m_param.extMarkerPar.rotMovePar = m_whirlPage->getParam();
}

int AxisSettingDialog::exec()
{
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_yes->click() : ui->btn_no->click(); });
    return CDialog::exec();
}

void AxisSettingDialog::on_btn_yes_clicked()
{
    storeTabs();
    accept();
}

void AxisSettingDialog::on_btn_no_clicked()
{
    reject();
}
