#pragma once

// Firmware files in the simulated controller's format: "QFPG", protocol u16, version 4 x u16,
// payload length u32, CRC-32 of the payload u32 (all little-endian), then the payload.

#include "utils/Crc.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>

namespace quorix::test {

struct FirmwareFile {
    uint16_t protocol = 2;
    std::array<uint16_t, 4> version {1, 14, 0, 3};
    QByteArray payload = QByteArray(300000, 'x');
    uint32_t crcXor = 0; // non-zero: the stored checksum is off by these bits

    QByteArray bytes() const
    {
        QByteArray b("QFPG");
        const auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
        const auto u32 = [&](uint32_t v) {
            u16(uint16_t(v & 0xFFFF));
            u16(uint16_t(v >> 16));
        };
        u16(protocol);
        for (uint16_t v : version)
            u16(v);
        u32(uint32_t(payload.size()));
        u32(utils::crc32(payload.constData(), size_t(payload.size())) ^ crcXor);
        return b + payload;
    }

    QString versionText() const
    {
        return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
    }

    // False when the file could not be written.
    bool write(const QString& path) const
    {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes()) == bytes().size();
    }
};

} // namespace quorix::test
