/*
 * A CWidget that uses its class name as its object name.
 */
#include "kev/MaterialDlg.h"

MaterialDlg::MaterialDlg(QWidget* parent) : CWidget(parent, Qt::WindowFlags(), QStringLiteral("MaterialDlg"))
{
    setObjectName(QStringLiteral("MaterialDlg"));
}

MaterialDlg::~MaterialDlg() = default;
