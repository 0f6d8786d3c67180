#include "VisionProcessingObject.h"

VisionProcessingObject::VisionProcessingObject(QWidget* parent)
    : CDialog(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("VisionProcessingObject"));
    resize(240, 320);
}

VisionProcessingObject::~VisionProcessingObject() = default;

void VisionProcessingObject::setOptionVisible(bool visible)
{
    m_optionVisible = visible;
}
