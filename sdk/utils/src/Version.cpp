/*
 * Builds the SDK's own version from the QUORIX_VERSION macros and writes versions as dotted text.
 */
#include "utils/Version.h"

namespace utils {

const Version Version::g_sdkBuildVersion(QUORIX_VERSION_MAJOR, QUORIX_VERSION_MINOR, QUORIX_VERSION_PATCH);

std::string Version::toString() const
{
    return std::to_string(m_major) + '.' + std::to_string(m_minor) + '.' + std::to_string(m_patch);
}

} // namespace utils
