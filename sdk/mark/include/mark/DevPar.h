#pragma once

#include <QMetaType>

#include <cstdint>
#include <string>

// Describes one controller; every device message carries the descriptor of its sender.
struct DevPar {
    int32_t commType = 1; // link kind: 1 USB, 2 network
    std::string ip = "0.0.0.0";
    std::string mask = "255.255.255.0";
    std::string mac = "00-00-00-00-00-00";
    std::string devKey; // emptied before each opening
    uint16_t cardNo = 32767; // 32767: not assigned yet
    int16_t index = -1; // negative: not assigned yet

    static constexpr uint16_t kUnassignedCard = 32767;

    bool isAssigned() const { return !(cardNo == kUnassignedCard && index < 0); }

    bool operator==(const DevPar& o) const { return commType == o.commType && mac == o.mac && cardNo == o.cardNo; }
    bool operator!=(const DevPar& o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(DevPar)
