/*
 * Sets the edition's features and passes tool bar calls on to a handle made by an installed
 * factory. The factory pointer is shared by the whole process, so it must be set before
 * createToolbarParts runs.
 */
#include "CRUXObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"ToolSupportAI", 1},           {"ModeSupport3D", 1},           {"ToolSupportMaterialTest", 1},
    {"ModeSupportAxisZ", 1},        {"HideDeviceConnectButton", 0}, {"ModeSupportAxisZ_MarkSet", 0},
    {"HideUserLogin", 1},           {"ToolSupportGallery", 0},      {"ShortkeySettingWidget_FOCUS", 0},
    {"ModeSupportAdjustHeight", 1}, {"AxisShowWidget_img", 1},      {"ConfigField_leCorFile", 0},
};

CRUXObject::ToolbarPartsFactory s_toolbarPartsFactory = nullptr;

} // namespace

CRUXObject::CRUXObject()
    : COEMObject("RUX")
{
    setFeatures(kFeatures);
}

CRUXObject::~CRUXObject()
{
    // The handle can outlive its widget; close() then does nothing.
    if (m_toolbar)
        m_toolbar->close();
}

QWidget* CRUXObject::createToolbarParts(QWidget* parent)
{
    m_toolbar = s_toolbarPartsFactory ? s_toolbarPartsFactory(parent) : nullptr;
    // The caller gets the bare widget, while the handle stays here for retranslation and closing.
    return m_toolbar ? m_toolbar->widget() : nullptr;
}

void CRUXObject::retranslateToolbarParts()
{
    if (m_toolbar)
        m_toolbar->retranslate();
}

void CRUXObject::setToolbarPartsFactory(ToolbarPartsFactory factory)
{
    s_toolbarPartsFactory = factory;
}
