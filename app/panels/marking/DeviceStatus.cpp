#include "DeviceStatus.h"

DeviceStatus::DeviceStatus(QWidget* parent)
    : CWidget(parent)
{
    setObjectName(QStringLiteral("DeviceStatus"));
}

DeviceStatus::~DeviceStatus() = default;

void DeviceStatus::adjustLayout()
{
}
