#include "CDOVObject.h"

namespace {

// The features in which this edition differs from the generic one, in the order they are written.
constexpr COEMObject::Feature kFeatures[] = {
    {"ModeSupport3D", 0},
    {"ModeSupportAxisZ", 1},
    {"ModeSupportAxisZ_MarkSet", 0},
    {"ShortkeySettingWidget_FOCUS", 0},
    {"ModeSupportROTMOVE", 1},
};

// Shipped hash of the edition's administrator password, used when its oem.ini does not set one.
constexpr char kAdminPasswordHash[]
    = "pbkdf2-sha256$100000$mXHTZ6wFTjf+ukrQ6v3smw==$LjnpGwj/TI05AqVSBSkW48P6t7f5s3wkEhQVhy8bQcs=";

} // namespace

CDOVObject::CDOVObject()
    : COEMObject("DOV")
{
    setFeatures(kFeatures);
}

bool CDOVObject::adminPassword(QString& password) const
{
    password = storedAdminPassword(kAdminPasswordHash);
    return true;
}
