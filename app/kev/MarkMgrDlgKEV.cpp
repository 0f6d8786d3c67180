/*
 * A plain widget with an object name; the load, outline and layout calls leave it unchanged.
 */
#include "kev/MarkMgrDlgKEV.h"

MarkMgrDlgKEV::MarkMgrDlgKEV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkMgrDlgKEV"));
}

MarkMgrDlgKEV::~MarkMgrDlgKEV() = default;

void MarkMgrDlgKEV::loadCtrlData() {}

void MarkMgrDlgKEV::setRedLightOutline(int) {}

void MarkMgrDlgKEV::adjustLayout() {}
