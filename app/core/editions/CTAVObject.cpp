#include "CTAVObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"MaterialParameterSecurity", 0},
    {"HideUserLogin", 0},
    {"ToolSupportAI", 0},
    {"ToolSupportGallery", 1},
    {"HideDeviceConnectButton", 1},
    {"ToolSupportMaterialTest", 1},
    {"ModeSupport3D", 1},
    {"ModeSupportROLLER", 1},
    {"ModeSupportCLAMP", 1},
    {"ModeSupportAxisZ", 1},
    {"MaterialParameterSecurity", 1},
    {"AxisShowWidget_img", 1},
    {"ModeSupportAxisZ_MarkSet", 1},
    {"ModeSupportAdjustHeight", 1},
};

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$V6ZZLSW+qQzb/o+bDWlu1g==$p2oRtf6NhIsx0bLH91tLBDIWHVgJ2xZY+5VeZ+GH5Jw=";

} // namespace

CTAVObject::CTAVObject()
    : COEMObject("TAV")
{
    setFeatures(kFeatures);
}

bool CTAVObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
