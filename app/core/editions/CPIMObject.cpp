#include "CPIMObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"DeviceSettings_fieldMirror", 0},
};

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$R4D/MpQ6HPCUMikuFd6d6w==$LwaGGgZxpAP82mxpovXsy9z2vd/NmUXHsH8z9n1DwAs=";

} // namespace

CPIMObject::CPIMObject()
    : COEMObject("PIM")
{
    setFeatures(kFeatures);
}

bool CPIMObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
