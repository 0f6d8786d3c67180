#include "VisionMarkStatusDlg.h"

#include "MarkMgrDlgKEV.h"
#include "zurDI/ZurDoc.h"

#include <QLabel>
#include <QPushButton>

VisionMarkStatusDlg::VisionMarkStatusDlg(QWidget* parent, MarkMgrDlgKEV* panel, std::shared_ptr<ZurDoc> doc)
    : CDialog(parent)
    , m_panel(panel)
    , m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("VisionMarkStatusDlg"));
    resize(400, 300);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lb_status"));
    m_status->setGeometry(10, 100, 381, 51);
    m_status->setAlignment(Qt::AlignCenter);
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("btn_Stop"));
    m_stop->setGeometry(130, 210, 131, 71);
    connect(m_stop, &QPushButton::clicked, this, &QDialog::reject);
    initStyle();
    retranslate();
}

VisionMarkStatusDlg::~VisionMarkStatusDlg() = default;

void VisionMarkStatusDlg::retranslate()
{
    setWindowTitle(QString());
    m_status->setText(tr("准备中，请稍后..."));
    m_stop->setText(tr("停止"));
}
