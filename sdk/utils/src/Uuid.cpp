#include "utils/Uuid.h"

#include <QUuid>

namespace utils {

namespace {
std::string newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toStdString();
}
} // namespace

Uuid::Uuid()
    : m_uuid(newUuid())
{
}

Uuid::Uuid(const Uuid& other)
    : m_uuid(other.m_uuid)
{
}

Uuid& Uuid::operator=(const Uuid& /*other*/)
{
    return *this; // content assignment never changes who the target is
}

void Uuid::regenerateUuid()
{
    m_uuid = newUuid();
}

} // namespace utils
