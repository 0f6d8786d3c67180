/*
 * Edits a fill record of three layers, with one FillWidget page for each. setParam copies the
 * record into the pages and check boxes, and only OK copies them back, so Cancel leaves the record
 * as loaded.
 */
#include "FillDialog.h"
#include "ui_FillDialog.h"

#include "FillWidget.h"
#include "widgets/controls/DialogAnswerHook.h"

#include <QHBoxLayout>
#include <QRadioButton>

bool FillDialog::keepObj = true;

FillDialogParam::FillDialogParam()
{
    // Set in the body because a constructor's initializer list cannot name members inherited from
    // the base.
    outlineEnable = false;
    outlineFirst = false;
}

FillDialogParam::FillDialogParam(const FillParam& fill, bool keep)
    : FillParam(fill)
    , keepObj(keep)
{
}

FillDialog::FillDialog(QWidget* parent)
    : CDialog(parent, CDialog::defaultFlags(), QStringLiteral("FillDialog"))
    , ui(new Ui::FillDialog)
{
    ui->setupUi(this);
    auto* row = new QHBoxLayout(ui->group_layer);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(20);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::number(i + 1), ui->group_layer);
        button->setObjectName(QStringLiteral("radio_layer%1").arg(i + 1));
        // Counted from zero, unlike the caption: the button "3" carries 2, which showLayer takes
        // as the stack index. The pages are therefore added in layer order.
        button->setProperty("Layer", i);
        connect(button, &QRadioButton::clicked, this, &FillDialog::on_layer_clicked);
        row->addWidget(button);
        m_layerButtons[static_cast<size_t>(i)] = button;
        auto* page = new FillWidget(ui->stackedWidget);
        page->setObjectName(QStringLiteral("page_layer%1").arg(i + 1));
        ui->stackedWidget->addWidget(page);
        m_pages[static_cast<size_t>(i)] = page;
    }
    row->addStretch(1);
    showLayer(0);
    // Shows the default record, so the controls agree with m_param even if no caller loads
    // another.
    setParam(m_param);
}

FillDialog::~FillDialog() = default;

void FillDialog::showLayer(int layer)
{
    if (layer < 0 || layer > 2)
        return;
    for (size_t i = 0; i < m_layerButtons.size(); ++i)
        m_layerButtons[i]->setChecked(int(i) == layer);
    ui->stackedWidget->setCurrentIndex(layer);
}

void FillDialog::on_layer_clicked()
{
    // sender() is null when the slot is called directly instead of by a signal.
    if (const QObject* button = sender())
        showLayer(button->property("Layer").toInt());
}

void FillDialog::setParam(const FillDialogParam& param)
{
    m_param = param;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->setParam(param.layers[i]);
        m_pages[i]->load();
    }
    ui->check_outlineEnable->setChecked(param.outlineEnable);
    ui->check_outlineFirst->setChecked(param.outlineFirst);
    // The run's last choice, not the record's.
    ui->check_keepObj->setChecked(keepObj);
}

int FillDialog::exec()
{
    // Clicks the buttons instead of calling accept(), so an armed answer also runs the copying in
    // on_btn_ok_clicked.
    DialogAnswerHook::arm(this, [this](int answer) { answer ? ui->btn_ok->click() : ui->btn_cancel->click(); });
    return CDialog::exec();
}

void FillDialog::on_btn_ok_clicked()
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // commit has to come before getParam, which returns the page's stored record and not the
        // controls. Hidden pages are taken as well.
        m_pages[i]->commit();
        m_param.layers[i] = m_pages[i]->getParam();
    }
    m_param.outlineEnable = ui->check_outlineEnable->isChecked();
    m_param.outlineFirst = ui->check_outlineFirst->isChecked();
    m_param.keepObj = ui->check_keepObj->isChecked();
    keepObj = m_param.keepObj;
    accept();
}

void FillDialog::on_btn_cancel_clicked()
{
    reject();
}
