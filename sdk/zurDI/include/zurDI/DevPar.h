#pragma once

// Records of the device client: the controller descriptor, link kinds, board types and the raw
// records some callbacks carry.

#include "mark/DevPar.h"

#include <QMetaType>

#include <cstdint>
#include <string>

// Which links the device search covers.
enum CommType : int32_t {
    CommNone = 0, // periodic search stopped
    CommUsb = 1,
    CommNet = 2,
    CommAll = 3,
};

enum BOARD_TYPE : int32_t {
    BOARD_TYPE_1000 = 1000,
    BOARD_TYPE_2000 = 2000,
};

// The program that uses the client.
struct ExtInfo {
    std::string appName;
    std::string appVersion;
};

// Raw bytes from a peripheral link of the controller (the touch screen).
struct fpga_comm_temp {
    int32_t length = 0;
    uint8_t data[256] = {};
};
static_assert(sizeof(fpga_comm_temp) == 260, "fpga_comm_temp is 260 bytes");

struct DatabaseCBDataParam {
    std::string query;
    std::wstring value;
};

Q_DECLARE_METATYPE(CommType)
Q_DECLARE_METATYPE(fpga_comm_temp)
Q_DECLARE_METATYPE(DatabaseCBDataParam)
