#include "CRUXObject.h"

#include "core/editions/rux/RUX_ToolbarParts.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"ToolSupportAI", 1},           {"ModeSupport3D", 1},           {"ToolSupportMaterialTest", 1},
    {"ModeSupportAxisZ", 1},        {"HideDeviceConnectButton", 0}, {"ModeSupportAxisZ_MarkSet", 0},
    {"HideUserLogin", 1},           {"ToolSupportGallery", 0},      {"ShortkeySettingWidget_FOCUS", 0},
    {"ModeSupportAdjustHeight", 1}, {"AxisShowWidget_img", 1},      {"ConfigField_leCorFile", 0},
};

} // namespace

CRUXObject::CRUXObject()
    : COEMObject("RUX")
{
    setFeatures(kFeatures);
}

CRUXObject::~CRUXObject()
{
    if (m_toolbar) {
        m_toolbar->close();
        m_toolbar->deleteLater();
        m_toolbar = nullptr;
    }
}

QWidget* CRUXObject::createToolbarParts(QWidget* parent)
{
    m_toolbar = new RUX_ToolbarParts(parent);
    return m_toolbar;
}

void CRUXObject::retranslateToolbarParts()
{
    if (m_toolbar)
        m_toolbar->retranslate();
}
