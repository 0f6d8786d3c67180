/*
 * Holds the edition code and the feature map that brand editions build on. The constructor stores
 * the code, then fills the map with the generic values; a derived constructor runs afterwards, so
 * its rows replace generic ones. Password lookups start from the stored code, which selects the
 * edition's oem.ini, and fall back to the hash the caller passes.
 */
#include "COEMObject.h"

#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"

#include <QDebug>

#include <cstring>

namespace {

// The generic feature values, in the order the map is filled.
constexpr COEMObject::Feature kGenericFeatures[] = {
    {"HideUserLogin", 0},
    {"HideDeviceConnectButton", 1},
    {"ToolSupportPdf", 1},
    {"ToolSupportAI", 0},
    {"ToolSupportGallery", 1},
    {"ToolSupportMaterialTest", 0},
    {"ModeSupport3D", 0},
    {"ModeSupportVISION", 0},
    {"ModeSupportROLLER", 1},
    {"ModeSupportCLAMP", 1},
    {"ModeSupportAxisZ", 1},
    {"ModeSupportAdjustHeight", 0},
    {"MaterialParameterSecurity", 1},
    {"AxisShowWidget_img", 0},
    {"ModeSupportAxisZ_MarkSet", 1},
    {"DeviceSettingsVision", 0},
    {"ConfigOtherServerUrl", 1},
    {"ShortkeySettingWidget_FOCUS", 1},
    {"ConfigField_leCorFile", 1},
    {"DeviceSettings_fieldMirror", 0},
    {"DeviceSettings_fpgaUpdate", 0},
    {"ConfigField_fitCor", 0},
};

// The longest prefix of text that fits capacity - 1 bytes without splitting a UTF-8 sequence.
std::size_t fittingLength(const char* text, std::size_t capacity)
{
    std::size_t length = std::strlen(text);
    if (length < capacity)
        return length;
    // The cut moves back while the first dropped byte is a UTF-8 continuation byte. With capacity
    // 64 and a two-byte character at bytes 62 and 63, it moves from 63 to 62, dropping the whole
    // character.
    length = capacity - 1;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

const char* const COEMObject::kGenericAdminPasswordHash
    = "pbkdf2-sha256$100000$2/WFTxCIvMb+CLvJCGSTUg==$HwPK5ouud1QuRq0jsgFBPJgbfsMcld95tOdGcwOYdac=";

COEMObject::COEMObject(const char* code)
{
    if (!code)
        code = "";
    const std::size_t length = fittingLength(code, kCodeCapacity);
    // A terminator at this position means that nothing was cut.
    if (code[length] != '\0')
        qWarning() << "edition code longer than" << kCodeCapacity - 1 << "bytes, cut to"
                   << QByteArray(code, int(length));
    std::memcpy(m_code, code, length);
    m_code[length] = '\0';

    m_features.insert(QStringLiteral("Name"), QString::fromUtf8(m_code));
    setFeatures(kGenericFeatures);
}

COEMObject::~COEMObject() = default;

const char* COEMObject::name() const
{
    return m_code;
}

bool COEMObject::adminPassword(QString& password) const
{
    // Both paths fill in a password; false only tells this version from the brand overrides, which
    // return true.
    password = storedAdminPassword(kGenericAdminPasswordHash);
    return false;
}

QVariant COEMObject::value(const QString& key) const
{
    return m_features.value(key, QVariant(QString()));
}

QWidget* COEMObject::createToolbarParts(QWidget* /*parent*/)
{
    return nullptr;
}

void COEMObject::retranslateToolbarParts()
{
}

void COEMObject::release()
{
    // Requires an object made with new, and the pointer is dead after the call.
    delete this;
}

QString COEMObject::storedAdminPassword(const char* shippedHash) const
{
    // The edition's own file, by its own code: the common oem.ini is shared by every edition and
    // holds no password.
    if (m_code[0] == '\0')
        return QString::fromLatin1(shippedHash);
    const QString file
        = ostrivane::Path_UiResDir() + QStringLiteral("/OEM/") + QString::fromUtf8(m_code) + QStringLiteral("/oem.ini");
    return ostrivane::Ini_GetString(file, QStringLiteral("Security"), QStringLiteral("AdminPassword"),
                                    QString::fromLatin1(shippedHash));
}
