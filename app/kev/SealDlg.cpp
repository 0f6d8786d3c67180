#include "kev/SealDlg.h"

SealDlg::SealDlg(QWidget* parent) : CWidget(parent, Qt::WindowFlags(), QStringLiteral("SealDlg"))
{
    setObjectName(QStringLiteral("SealDlg"));
}

SealDlg::~SealDlg() = default;
