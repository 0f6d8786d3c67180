/*
 * Simulates the devices on a serial line: a height module, a distance sensor and a screen.
 * exchange() tells them apart by the first two bytes sent, passes the request to the one addressed
 * if the configuration has it, and returns received bytes from the queue m_rx. The sensor's answer
 * can be fetched in the same exchange, the module's not before the next one. The module does not
 * move the head itself but hands the distance back through zMoveMm. m_mutex guards the queue, the
 * screen log and the calibration record.
 */
#include "sim/SimPeripherals.h"

#include "utils/Crc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdk::detail {

namespace {

constexpr double kSensorReferenceMm = 100.0; // the sensor's reading at Z = 0
constexpr size_t kRxQueueLimit = 4096; // unread bytes beyond this are dropped, oldest first
constexpr int kCalibrationBytes = 32;
// Byte offset of the steps-per-millimetre float within the calibration record.
constexpr int kStepsPerMmAt = 20;

// Height module commands.
constexpr uint8_t kReadXyz = 16;
constexpr uint8_t kReadValue = 17;
constexpr uint8_t kStepsUp = 18;
constexpr uint8_t kStepsDown = 19;
constexpr uint8_t kCommand20 = 20;
constexpr uint8_t kReadCalibration = 32;
constexpr uint8_t kWriteCalibration = 33;
constexpr uint8_t kSetValue34 = 34;

// Writes the low byte first by shifting, so the record has the same layout whatever the byte order
// of the host. getFloat() is its inverse.
void putFloat(uint8_t* p, float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

float getFloat(const uint8_t* p)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(p[i]) << (8 * i);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void putLe32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>(v >> (8 * i)));
}

// Z = 5 gives 105 mm and so 105000. Heights below zero, reached when Z is under -100, are clamped
// to 0 because the result is unsigned.
uint32_t heightMicrometres(double zMm)
{
    const double um = std::round(SimPeripherals::sensorHeightMm(zMm) * 1000.0);
    return static_cast<uint32_t>(std::clamp(um, 0.0, 4294967295.0));
}

// Start byte 0xFE, payload length, sequence, command, a zero, the payload, then a CRC-8 that
// leaves out the start byte. The length has one byte, so a payload may hold at most 255.
QByteArray moduleFrame(uint8_t sequence, uint8_t command, const QByteArray& payload)
{
    QByteArray f;
    f.append(static_cast<char>(0xFE));
    f.append(static_cast<char>(payload.size()));
    f.append(static_cast<char>(sequence));
    f.append(static_cast<char>(command));
    f.append('\0');
    f.append(payload);
    f.append(static_cast<char>(utils::crc8(f.constData() + 1, static_cast<size_t>(f.size() - 1))));
    return f;
}

QByteArray sensorReply(double zMm)
{
    const uint32_t um = heightMicrometres(zMm);
    QByteArray r = QByteArray::fromHex("010404");
    // The height goes out high byte first, unlike the module's values: 105000 is sent as 00 01 9A
    // 28. The CRC that follows is high byte first too, as in the request check in exchange().
    for (int shift = 24; shift >= 0; shift -= 8)
        r.append(static_cast<char>(um >> shift));
    const uint16_t crc = utils::crc16Modbus(r.constData(), static_cast<size_t>(r.size()));
    r.append(static_cast<char>(crc >> 8));
    r.append(static_cast<char>(crc & 0xFF));
    return r;
}

// The explicit length is needed because a zero byte would otherwise end the string.
const QByteArray kAck("\0\0", 2);
const QByteArray kRefused("\0\1", 2);

} // namespace

SimPeripherals::SimPeripherals(const SimConfig& config)
    : m_cfg(config)
{
    // k = 1, b = 0, offset = 0: the calibrated height is the sensor's; 100 steps per millimetre.
    putFloat(m_calibration, 1.0f);
    putFloat(m_calibration + kStepsPerMmAt, 100.0f);
}

double SimPeripherals::sensorHeightMm(double zMm)
{
    return kSensorReferenceMm + zMm;
}

int SimPeripherals::exchange(const uint8_t* tx, uint16_t txLen, uint8_t* rx, uint16_t rxCapacity, double zMm,
                             double& zMoveMm)
{
    // Cleared first, so the caller gets 0 for an exchange that causes no movement.
    zMoveMm = 0.0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The module's answer to the previous exchange has arrived by now.
    m_rx.insert(m_rx.end(), m_moduleReply.begin(), m_moduleReply.end());
    m_moduleReply.clear();

    if (tx && txLen >= 2) {
        const uint8_t a = tx[0];
        const uint8_t b = tx[1];
        if (a == 0xFE) {
            if (m_cfg.heightModule)
                m_moduleReply = heightModuleReply(tx, txLen, zMm, zMoveMm);
        } else if (a == 0x01 && b == 0x04) {
            // Unit 1 has its reading in input registers 0 and 1 and answers a read of exactly
            // those with an intact CRC; anything else goes unanswered.
            static const uint8_t kRead[] = {0x01, 0x04, 0x00, 0x00, 0x00, 0x02};
            const uint16_t crc = utils::crc16Modbus(kRead, sizeof kRead);
            const bool exact = txLen == 8 && std::equal(kRead, kRead + sizeof kRead, tx) && tx[6] == (crc >> 8)
                               && tx[7] == (crc & 0xFF);
            if (m_cfg.distanceSensor && exact) {
                // A reply set through setSensorReply() is sent as it stands on each valid read
                // until it is replaced; an empty one brings back the computed height.
                const QByteArray reply = m_sensorReply.isEmpty() ? sensorReply(zMm) : m_sensorReply;
                m_rx.insert(m_rx.end(), reply.begin(), reply.end());
            }
        } else if ((a == 0xA5 && b == 0x5A) || (a == 0xF0 && b == 0x0F)) {
            if (m_cfg.screen) {
                m_screen.emplace_back(reinterpret_cast<const char*>(tx), txLen);
                if (m_screen.size() > kScreenLogSize)
                    m_screen.erase(m_screen.begin());
            }
        }
    }
    while (m_rx.size() > kRxQueueLimit)
        m_rx.pop_front();

    // Bytes beyond rxCapacity stay queued for the next exchange. With a null rx nothing is taken
    // out.
    const int n = rx ? static_cast<int>(std::min<size_t>(rxCapacity, m_rx.size())) : 0;
    std::copy_n(m_rx.begin(), n, rx);
    m_rx.erase(m_rx.begin(), m_rx.begin() + n);
    return n;
}

// Called with m_mutex held. An empty result means silence, while a refused command still gets a
// frame, with kRefused as its payload.
QByteArray SimPeripherals::heightModuleReply(const uint8_t* tx, int n, double zMm, double& zMoveMm)
{
    // A frame that is cut short or fails its CRC gets no answer.
    if (n < 6)
        return QByteArray();
    const int len = tx[1];
    // The length test keeps the CRC byte within the n bytes received. For len = 2 the frame takes
    // 8 bytes, with the CRC-8 over bytes 1 to 6 and its value in byte 7. Bytes after the frame are
    // ignored.
    if (n < len + 6 || utils::crc8(tx + 1, static_cast<size_t>(len + 4)) != tx[len + 5])
        return QByteArray();
    const uint8_t sequence = tx[2];
    const uint8_t command = tx[3];
    const uint8_t* payload = tx + 5;

    QByteArray reply;
    switch (command) {
    case kReadXyz:
        putLe32(reply, static_cast<uint32_t>(m_moduleSteps));
        // The reply must have its full 12 bytes before the floats are written in place: steps at
        // 0, sensor height at 4, Z at 8.
        reply.append(QByteArray(8, '\0'));
        putFloat(reinterpret_cast<uint8_t*>(reply.data()) + 4, static_cast<float>(sensorHeightMm(zMm)));
        putFloat(reinterpret_cast<uint8_t*>(reply.data()) + 8, static_cast<float>(zMm));
        break;
    case kReadValue:
        putLe32(reply, heightMicrometres(zMm));
        break;
    case kStepsUp:
    case kStepsDown: {
        const float stepsPerMm = getFloat(m_calibration + kStepsPerMmAt);
        // Rejects a wrong payload length before the payload is read, and a calibration that would
        // make the division below meaningless, such as 0 steps per millimetre.
        if (len != 2 || !std::isfinite(stepsPerMm) || stepsPerMm <= 0.0f) {
            reply = kRefused;
            break;
        }
        // A count goes down for 19, up for 18: a positive count from "height above the target"
        // brings the head down to it.
        const int steps = payload[0] | (payload[1] << 8);
        const int commanded = command == kStepsDown ? steps : -steps; // the program's signed count
        m_moduleSteps += commanded;
        // At 100 steps per millimetre, command 19 with a count of 500 adds 500 to m_moduleSteps
        // and yields -5 mm; command 18 with the same count subtracts 500 and yields +5 mm.
        zMoveMm = -commanded / static_cast<double>(stepsPerMm);
        reply = kAck;
        break;
    }
    case kCommand20:
        reply = kAck;
        break;
    case kReadCalibration:
        reply = QByteArray(reinterpret_cast<const char*>(m_calibration), kCalibrationBytes);
        break;
    case kWriteCalibration:
        if (len != kCalibrationBytes) {
            reply = kRefused;
            break;
        }
        // Stored without checking the values; an unusable steps-per-millimetre figure shows up
        // later as a refused move.
        std::memcpy(m_calibration, payload, kCalibrationBytes);
        reply = kAck;
        break;
    case kSetValue34:
        // Only the payload length is checked; the value itself is not kept.
        reply = len == 2 ? kAck : kRefused;
        break;
    default:
        return QByteArray(); // a command the module does not know: no answer
    }
    // Echoes the request's sequence and command, so the caller can match the answer to its request
    // although it arrives an exchange later.
    return moduleFrame(sequence, command, reply);
}

std::vector<QByteArray> SimPeripherals::screenFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_screen;
}

void SimPeripherals::clearScreenFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_screen.clear();
}

void SimPeripherals::setSensorReply(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sensorReply = bytes;
}

QByteArray SimPeripherals::calibration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QByteArray(reinterpret_cast<const char*>(m_calibration), kCalibrationBytes);
}

// A record that is not exactly 32 bytes long is ignored without notice, and the current
// calibration stays.
void SimPeripherals::setCalibration(const QByteArray& record)
{
    if (record.size() != kCalibrationBytes)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memcpy(m_calibration, record.constData(), kCalibrationBytes);
}

} // namespace sdk::detail
