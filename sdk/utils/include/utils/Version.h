#pragma once

#include <string>

namespace utils {

class Version {
public:
    constexpr Version(int major, int minor, int patch)
        : m_major(major)
        , m_minor(minor)
        , m_patch(patch)
    {
    }

    int majorNumber() const { return m_major; }
    int minorNumber() const { return m_minor; }
    int patchNumber() const { return m_patch; }
    // "major.minor.patch"
    std::string toString() const;

    // The version of this build of the layer (the project version).
    static const Version g_sdkBuildVersion;

private:
    int m_major;
    int m_minor;
    int m_patch;
};

} // namespace utils
