#include "CPenMgrDock.h"
#include "ui_CPenMgrDock.h"

CPenMgrDock::CPenMgrDock(QWidget* parent)
    : CDialog(parent, Qt::WindowFlags(), QStringLiteral("CPenMgrDock"))
    , ui(new Ui::CPenMgrDock)
{
    ui->setupUi(this);
    initStyle();
    setWindowFlags(Qt::WindowCloseButtonHint);
}

CPenMgrDock::~CPenMgrDock() = default;

void CPenMgrDock::reloadParams()
{
}
