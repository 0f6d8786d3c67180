/*
 * Sets up the dialog with one name, passed to CDialog and kept as object name.
 */
#include "CPenMgrDock.h"

CPenMgrDock::CPenMgrDock(QWidget* parent) : CDialog(parent, CDialog::defaultFlags(), QStringLiteral("CPenMgrDock"))
{
    setObjectName(QStringLiteral("CPenMgrDock"));
}

CPenMgrDock::~CPenMgrDock() = default;

void CPenMgrDock::reloadParams() {}
