#pragma once

// The accessories behind a simulated controller's pass-through (writeReadBlock), told apart by
// the first bytes of what is sent:
// - FE: the height module. Frame FE N seq cmd 00 payload[N] crc8(bytes 1 .. N+4); it answers in a
//   frame of the same shape with the request's sequence number, on the exchange after the one
//   that sent the request (it takes its time, the caller reads its answer separately). It keeps
//   a 32-byte calibration record and moves the Z axis by steps (steps per millimetre at byte 20).
// - 01 04: the Modbus RTU distance sensor (unit 1, the reading in input registers 0 and 1). It
//   answers a read of exactly those in the same exchange with the height above its reference in
//   micrometres, which follows the Z position.
// - A5 5A and F0 0F: the touch screen, which records what it is sent.
// Replies wait in one receive queue that every exchange empties as far as its space allows; an
// exchange without bytes to send only reads.

#include "sim/SimHub.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace sdk::detail {

class SimPeripherals {
public:
    explicit SimPeripherals(const SimConfig& config);

    // One exchange. zMm is the Z position now; zMoveMm receives the Z move the height module was
    // told to make (0 when none). Returns the bytes received into rx.
    int exchange(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity, double zMm, double& zMoveMm);

    // The sensor's reading at a Z position, in millimetres.
    static double sensorHeightMm(double zMm);

    // The frames the screen received, oldest first (the latest kScreenLogSize).
    std::vector<QByteArray> screenFrames() const;
    void clearScreenFrames();
    static constexpr size_t kScreenLogSize = 256;

    // Bytes the sensor answers instead of its reading (tests); empty: its reading again.
    void setSensorReply(const QByteArray& bytes);

    // The module's calibration record (kept with the controller's state).
    QByteArray calibration() const;
    void setCalibration(const QByteArray& record); // not 32 bytes: ignored

private:
    QByteArray heightModuleReply(const uint8_t* tx, int n, double zMm, double& zMoveMm);

    const SimConfig m_cfg;
    mutable std::mutex m_mutex;
    std::deque<uint8_t> m_rx; // bytes waiting to be read
    QByteArray m_moduleReply; // becomes readable on the next exchange
    std::vector<QByteArray> m_screen;
    QByteArray m_sensorReply; // set by a test: answered instead of the reading
    uint8_t m_calibration[32] = {};
    int32_t m_moduleSteps = 0; // the signed counts commanded so far (read by command 16)
};

} // namespace sdk::detail
