#pragma once

#include <QString>

#include <string>

namespace utils {

// A file-system path held as UTF-8 text with "/" separators.
class path {
public:
    path() = default;
    explicit path(const char* utf8);
    explicit path(const std::string& utf8);
    path(const QString& p);

    // This path with one separator and `name` appended.
    path join(const std::string& name) const;
    path join(const QString& name) const;

    bool isExist() const;
    bool empty() const { return m_utf8.empty(); }

    const std::string& getPathA() const { return m_utf8; }
    std::wstring getPathW() const;
    QString toQString() const { return QString::fromStdString(m_utf8); }
    operator QString() const { return toQString(); }

    bool operator==(const path& other) const { return m_utf8 == other.m_utf8; }
    bool operator!=(const path& other) const { return m_utf8 != other.m_utf8; }

private:
    std::string m_utf8;
};

} // namespace utils
