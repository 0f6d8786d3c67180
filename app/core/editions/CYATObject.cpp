#include "CYATObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"MaterialParameterSecurity", 0}, {"HideUserLogin", 1},           {"ToolSupportAI", 0},
    {"ToolSupportGallery", 0},        {"HideDeviceConnectButton", 1}, {"ModeSupport3D", 0},
    {"ModeSupportAxisZ", 0},          {"AxisShowWidget_img", 1},      {"ConfigOtherServerUrl", 0},
};

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$PzUKhBwYFL2B/Yz+qocdkw==$1ItvF6HEcvuPxRIAkPcl+1+5kZnr3UdLRofc9/Lyo8k=";

} // namespace

CYATObject::CYATObject()
    : COEMObject("YAT")
{
    setFeatures(kFeatures);
}

bool CYATObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
