#include "CWENObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"MaterialParameterSecurity", 0}, {"HideUserLogin", 0},           {"ToolSupportAI", 0},
    {"ToolSupportGallery", 1},        {"HideDeviceConnectButton", 1}, {"ModeSupport3D", 1},
    {"ModeSupportROLLER", 1},         {"ModeSupportCLAMP", 1},        {"ModeSupportAxisZ", 1},
    {"MaterialParameterSecurity", 1}, {"AxisShowWidget_img", 0},      {"ModeSupportAxisZ_MarkSet", 1},
    {"ConfigField_leCorFile", 0},     {"ModeSupportAdjustHeight", 1},
};

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$s5q8DIXXbKGr2eebYDQ6lw==$rfZCjC0b3o7aEo962jUSVMl4gWGhkcHDw/cn/kEyEdc=";

} // namespace

CWENObject::CWENObject()
    : COEMObject("WEN")
{
    setFeatures(kFeatures);
}

bool CWENObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
