#include "COSKAObject.h"

namespace {

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$cc3kV+U7ABtpSozFZ1IDmg==$hXPurJoVgYbQgPIaek1rSm3e8dIqODqPWu3/zQ/oyT8=";

} // namespace

COSKAObject::COSKAObject()
    : COEMObject("OSKA")
{
}

bool COSKAObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
