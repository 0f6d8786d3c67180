#include "ConfigParamDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

ConfigParamDlg::ConfigParamDlg(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QStringLiteral("ConfigParamDlg"))
{
    setObjectName(QStringLiteral("ConfigParamDlg"));
    setProperty("class", QStringLiteral("tabdlg"));
    setWindowModality(Qt::ApplicationModal);
    resize(384, 394);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    initStyle();
    retranslate();
}

ConfigParamDlg::~ConfigParamDlg() = default;

void ConfigParamDlg::setParam(const ZurLaserSet& set, int source)
{
    m_param = set;
    m_source = source;
}

void ConfigParamDlg::retranslate()
{
    setWindowTitle(tr("标刻参数配置"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
}
