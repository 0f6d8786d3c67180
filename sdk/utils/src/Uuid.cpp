#include "utils/Uuid.h"

#include <QUuid>

namespace utils {

namespace {
std::string newUuid()
{
    // The braced text QUuid::toString(QUuid::WithBraces) gives, written straight into the string:
    // every shape is made with one, and a drawing may bring a quarter of a million.
    const QUuid id = QUuid::createUuid();
    std::string text(38, '{');
    static const char hex[] = "0123456789abcdef";
    size_t at = 1;
    const auto put = [&](uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text[at++] = hex[(value >> (4 * i)) & 0xf];
    };
    put(id.data1, 8);
    text[at++] = '-';
    put(id.data2, 4);
    text[at++] = '-';
    put(id.data3, 4);
    text[at++] = '-';
    put(id.data4[0], 2);
    put(id.data4[1], 2);
    text[at++] = '-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    text[at] = '}';
    return text;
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
