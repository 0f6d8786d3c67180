/*
 * A CWidget that uses its class name as its object name.
 */
#include "kev/ComponentDlg.h"

ComponentDlg::ComponentDlg(QWidget* parent) : CWidget(parent, Qt::WindowFlags(), QStringLiteral("ComponentDlg"))
{
    setObjectName(QStringLiteral("ComponentDlg"));
}

ComponentDlg::~ComponentDlg() = default;
