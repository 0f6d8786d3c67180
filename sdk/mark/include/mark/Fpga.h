#pragma once

#include "mark/BoardInfo.h"

#include <cstdint>

// Results of a firmware file check or upgrade (0 success).
enum FPGAUpdateError : uint8_t {
    FPGAUpdateOk = 0,
    FPGAUpdateFileMissing = 3,
    FPGAUpdateBadHeader = 4,
    FPGAUpdateCommunication = 6, // the controller went away during the upgrade
    FPGAUpdateCrc = 14,
};

enum FPGAProtocolType : uint16_t {
    FPGAProtocol1 = 1,
    FPGAProtocol2 = 2,
    FPGAProtocol257 = 257,
    FPGAProtocol258 = 258,
};

struct FPGAInfo {
    uint16_t protocol = 0;
    FirmwareVersion version;
    uint32_t size = 0;
    uint32_t crc = 0;
};

struct FPGABrbfInfo {
    uint32_t blocks = 0;
    uint32_t blockSize = 0;
};
