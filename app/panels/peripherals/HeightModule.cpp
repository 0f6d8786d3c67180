/*
 * Talks to the distance sensor and the height module through one pass-through,
 * fbgaWriteAndReadBlock. Module commands go through runCommand, which builds the frame, lets
 * heightModuleRequest send it and fetch the answer in a second exchange, and has checkHeightReply
 * test that answer before the payload is used. Sensor reads need a single exchange and check a
 * Modbus CRC instead. The height functions at the end combine both devices: calibration from the
 * module, distance from the sensor, then a step count back to the module. Output values are
 * written only after the checks have passed.
 */
#include "HeightModule.h"

#include "PeripheralTiming.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "utils/Crc.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"

#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcHeight, "quorix.height")

namespace {

constexpr int kMaxRequest = 40;
constexpr int kRequestRx = 42; // receive space of each exchange of a request
constexpr int kSensorRx = 20;
constexpr int kMaxSteps = 32767;
constexpr uint8_t kSensorRequest[] = {0x01, 0x04, 0x00, 0x00, 0x00, 0x02, 0x71, 0xCB};

// Commands and the receive capacity of their replies.
constexpr uint8_t kReadXyz = 16;
constexpr uint8_t kReadValue = 17;
constexpr uint8_t kStepsNegative = 18;
constexpr uint8_t kStepsPositive = 19;
constexpr uint8_t kCommand20 = 20;
constexpr uint8_t kReadCalibration = 32;
constexpr uint8_t kWriteCalibration = 33;
constexpr uint8_t kSetValue34 = 34;

// A reply takes its payload plus 6 bytes of framing: 38 for the 32-byte calibration record, 18 for
// command 16, at most 10 for the commands in the default case. A command with a longer reply needs
// its own case here, and kRequestRx limits it as well.
int capacityOf(uint8_t command)
{
    switch (command) {
    case kReadXyz:
        return 64;
    case kReadCalibration:
    case kSetValue34:
        return 40;
    default:
        return 14;
    }
}

// Atomic, so that commands from several threads draw different numbers; it wraps from 255 to 0,
// which fits the single byte in the frame.
std::atomic<uint8_t> s_sequence {0};

// Null without a device, without a mark control, or when the executor is of another type than
// Executor7, the one with writeReadBlock.
Executor7* executorOf(ZurDev* device)
{
    if (!device)
        return nullptr;
    const std::shared_ptr<MarkControl> ctrl = device->getMarkCtrl();
    return ctrl ? dynamic_cast<Executor7*>(ctrl->getExecutor()) : nullptr;
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float leFloat(const uint8_t* p)
{
    const uint32_t bits = le32(p);
    float v = 0.0f;
    // The bits are copied because reading an integer through a float pointer would be undefined
    // behaviour.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Needs n of at least 2. The high byte of the crc16Modbus result comes first, the same order in
// which modbusReadInputRegisters writes it into its request.
bool endsInModbusCrc(const uint8_t* bytes, int n)
{
    const uint16_t crc = utils::crc16Modbus(bytes, size_t(n - 2));
    return bytes[n - 2] == (crc >> 8) && bytes[n - 1] == (crc & 0xFF);
}

// One command: its frame with the next sequence number, the request, the reply's check; on
// success `payload` holds the reply's payload (the expected length of it).
int runCommand(ZurDev* device, uint8_t command, const uint8_t* data, int dataLen, int expected,
               std::vector<uint8_t>& payload)
{
    const uint8_t sequence = s_sequence.fetch_add(1);
    // The CRC skips the start byte. Moving 300 steps (0x012C) gives FE, 02, sequence, 13, 00, 2C,
    // 01 and the CRC. The longest request, the 32-byte calibration record, makes 38 bytes and
    // stays below kMaxRequest.
    std::vector<uint8_t> frame {0xFE, uint8_t(dataLen), sequence, command, 0x00};
    frame.insert(frame.end(), data, data + dataLen);
    frame.push_back(utils::crc8(frame.data() + 1, frame.size() - 1));

    uint8_t reply[64] = {};
    int replyLen = capacityOf(command);
    int r = heightModuleRequest(&fbgaWriteAndReadBlock, device, frame.data(), int(frame.size()), reply, replyLen);
    if (r != kHeightOk)
        return r;
    r = checkHeightReply(reply, replyLen, expected, sequence);
    if (r != kHeightOk)
        return r;
    // The check has proved that the payload length equals `expected`, so this range lies within
    // the received bytes.
    payload.assign(reply + 5, reply + 5 + expected);
    return kHeightOk;
}

// A command whose reply is two bytes that are both 0 when the module did it.
int runAcknowledged(ZurDev* device, uint8_t command, const uint8_t* data, int dataLen)
{
    std::vector<uint8_t> ack;
    const int r = runCommand(device, command, data, dataLen, 2, ack);
    if (r != kHeightOk)
        return r;
    return ack[0] == 0 && ack[1] == 0 ? kHeightOk : kHeightRefused;
}

// The sensor's request and the bytes of its reply; 9 when the request failed.
int sensorExchange(ZurDev* device, uint8_t* rx, int& rxLen)
{
    rxLen = kSensorRx;
    const int r = fbgaWriteAndReadBlock(device, kSensorRequest, sizeof(kSensorRequest), rx, rxLen, 0,
                                        peripheralTiming().requestPauseMs);
    return r == kHeightOk ? kHeightOk : kHeightNoExecutor;
}

} // namespace

float HeightCalibration::floatAt(int at) const
{
    // The last offset that holds a whole float is 28. The size is cast to int so that a negative
    // offset is not compared as a huge unsigned number.
    return at >= 0 && at <= int(sizeof bytes) - 4 ? leFloat(bytes + at) : 0.0f;
}

void HeightCalibration::setFloatAt(int at, float v)
{
    if (at < 0 || at > int(sizeof bytes) - 4)
        return;
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(bits >> (8 * i));
}

int fbgaWriteAndReadBlock(ZurDev* device, const uint8_t* tx, uint16_t txLen, uint8_t* rx, int& rxLen, int /*unused*/,
                          int pauseMs)
{
    Executor7* executor = executorOf(device);
    if (!executor) {
        qCDebug(lcHeight, "fbgaWriteAndReadBlock getExecutor null");
        rxLen = 0;
        return kHeightNoExecutor;
    }
    // rxLen is capacity on entry and count on return, so a caller has to set it again before each
    // exchange.
    const auto capacity = uint16_t(std::clamp(rxLen, 0, 0xFFFF));
    const int received = executor->writeReadBlock(tx, txLen, 0, rx, capacity);
    if (pauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    if (received > 0) {
        rxLen = std::min(received, int(capacity));
        return kHeightOk;
    }
    // With nothing received this returns 0, the same value as kHeightOk. Callers therefore have to
    // test the length too, and an empty reply then ends as kHeightTooShort.
    rxLen = 0;
    return received;
}

int heightModuleRequest(HeightTransport transport, ZurDev* device, const uint8_t* request, int len, uint8_t* reply,
                        int& replyLen)
{
    if (len > kMaxRequest)
        return kHeightBadLength;
    // Moves transport results out of the range of the module's own results: 9 becomes 1009 and -1
    // becomes -1002.
    const auto mapped = [](int r) { return r > 0 ? r + 1000 : r - 1001; };
    uint8_t rx[kRequestRx] = {};
    int rxLen = kRequestRx;
    if (len > 0) {
        // Whatever arrives during this exchange is dropped. The pause after it gives the module
        // time before the second exchange, which sends nothing and fetches the reply.
        const int r = transport(device, request, uint16_t(len), rx, rxLen, 0, peripheralTiming().requestPauseMs);
        if (r != 0)
            return mapped(r);
    }
    rxLen = kRequestRx;
    const int r = transport(device, nullptr, 0, rx, rxLen, 0, 0);
    if (r != 0)
        return mapped(r);
    // Limited by what came, by the caller's capacity and by the local buffer, so neither side of
    // the copy is overrun.
    const int n = std::clamp(std::min(rxLen, replyLen), 0, kRequestRx);
    if (reply && n > 0)
        std::memcpy(reply, rx, size_t(n));
    replyLen = reply ? n : 0;
    return kHeightOk;
}

int checkHeightReply(const uint8_t* reply, int length, int expectedPayload, uint8_t sequence)
{
    if (!reply || length < 6)
        return kHeightTooShort;
    if (reply[0] != 0xFE)
        return kHeightBadStart;
    const int n = reply[1];
    // Has to come before the CRC test, which reads byte n + 5. For a payload of 12 the frame has
    // 18 bytes: the CRC covers bytes 1 to 16 and stands in byte 17. Extra bytes after the frame
    // are ignored.
    if (length < n + 6)
        return kHeightBadLength;
    // A reply to an earlier request is turned away here even if its CRC is right.
    if (reply[2] != sequence)
        return kHeightBadSequence;
    if (length - 6 < expectedPayload || (expectedPayload > 0 && expectedPayload != n))
        return kHeightBadLength;
    if (utils::crc8(reply + 1, size_t(n + 4)) != reply[n + 5])
        return kHeightBadCrc;
    return kHeightOk;
}

int heightModuleReadXyz(ZurDev* device, float& x, float& y, float& z)
{
    std::vector<uint8_t> p;
    const int r = runCommand(device, kReadXyz, nullptr, 0, 12, p);
    // Transport failures, which lie beyond 1000 on either side, are folded into 9 for this
    // command; the other commands pass them on as they are.
    if (r != kHeightOk)
        return r > 1000 || r < -1000 ? kHeightNoExecutor : r;
    // The first value travels as an unsigned integer, the other two as floats.
    x = float(le32(p.data()));
    y = leFloat(p.data() + 4);
    z = leFloat(p.data() + 8);
    return kHeightOk;
}

int heightModuleReadValue(ZurDev* device, int32_t& value)
{
    std::vector<uint8_t> p;
    const int r = runCommand(device, kReadValue, nullptr, 0, 4, p);
    if (r == kHeightOk)
        value = int32_t(le32(p.data()));
    return r;
}

int heightModuleMoveSteps(ZurDev* device, int count)
{
    // The module takes 16 bits: a larger count would wrap into another distance or direction.
    if (count > kMaxSteps || count < -kMaxSteps)
        return kHeightOutOfRange;
    // The direction is in the command and the data holds only the magnitude: -300 becomes command
    // 18 with 2C 01. The range check above also keeps the negation from overflowing.
    const int magnitude = count >= 0 ? count : -count;
    const uint8_t data[2] = {uint8_t(magnitude & 0xFF), uint8_t(magnitude >> 8)};
    return runAcknowledged(device, count >= 0 ? kStepsPositive : kStepsNegative, data, 2);
}

int heightModuleCommand20(ZurDev* device)
{
    return runAcknowledged(device, kCommand20, nullptr, 0);
}

int heightModuleReadCalibration(ZurDev* device, HeightCalibration& record)
{
    std::vector<uint8_t> p;
    const int r = runCommand(device, kReadCalibration, nullptr, 0, int(sizeof record.bytes), p);
    if (r == kHeightOk)
        std::memcpy(record.bytes, p.data(), sizeof record.bytes);
    return r;
}

// Sends all 32 bytes, so start from a record that was read from the module: in a fresh one the
// bytes without an accessor are 0 and would replace the stored ones.
int heightModuleWriteCalibration(ZurDev* device, const HeightCalibration& record)
{
    return runAcknowledged(device, kWriteCalibration, record.bytes, int(sizeof record.bytes));
}

int heightModuleSetValue34(ZurDev* device, uint16_t value)
{
    std::vector<uint8_t> p;
    const uint8_t data[2] = {uint8_t(value & 0xFF), uint8_t(value >> 8)};
    // Success means that a valid reply with two payload bytes came; their values are not
    // evaluated, unlike in runAcknowledged.
    return runCommand(device, kSetValue34, data, 2, 2, p);
}

namespace {

// The module's calibration, then the sensor's distance.
int readCalibrationAndDistance(ZurDev* device, HeightCalibration& c, float& d)
{
    const int r = heightModuleReadCalibration(device, c);
    return r != kHeightOk ? r : getModuleValueHeigh(device, d);
}

} // namespace

int heightModuleCalibratedHeight(ZurDev* device, float& h)
{
    HeightCalibration c;
    float d = 0.0f;
    const int r = readCalibrationAndDistance(device, c, d);
    if (r != kHeightOk)
        return r;
    // With k = 2, b = 1, offset = 0.5 and d = 10 the height is 21.5.
    h = c.k() * d + c.b() + c.offset();
    return kHeightOk;
}

int heightModuleMoveToHeight(ZurDev* device, float target)
{
    HeightCalibration c;
    float d = 0.0f;
    const int r = readCalibrationAndDistance(device, c, d);
    if (r != kHeightOk)
        return r;
    // The calibrated height changes by k for each millimetre the axis moves: the distance to go
    // is the height difference divided by k (k = 0 gives no finite count and no move).
    const double height = double(c.k()) * d + c.b() + c.offset();
    // With height 21.5, target 20.5, k = 2 and 100 steps per millimetre this gives 1 / 2 x 100 =
    // 50 steps, sent as command 19; a target above the height gives a negative count and command
    // 18. Truncation leaves less than one step to go.
    const double steps = std::trunc((height - target) / double(c.k()) * double(c.stepsPerMm()));
    // Tested before the cast below, since converting a double that is not finite or does not fit
    // an int is undefined.
    if (!std::isfinite(steps) || std::abs(steps) > kMaxSteps) {
        qCWarning(lcHeight, "height module: a move of %g steps to %g mm refused", steps, double(target));
        return kHeightOutOfRange;
    }
    return heightModuleMoveSteps(device, int(steps));
}

int getModuleValueHeigh(ZurDev* device, float& mm)
{
    uint8_t rx[kSensorRx] = {};
    int n = 0;
    if (sensorExchange(device, rx, n) != kHeightOk)
        return kHeightNoExecutor;
    if (n < 6)
        return kHeightTooShort;
    // The CRC is taken from the last two bytes received, so a stray byte after the reply makes the
    // read fail.
    if (!endsInModbusCrc(rx, n))
        return kHeightBadCrc;
    // Micrometres to millimetres: 00 00 30 39 is 12345 and gives 12.345.
    mm = float(be32(rx + 3) / 1000.0);
    return kHeightOk;
}

int getModuleValueHeigh(ZurDev* device, float* mm)
{
    if (!mm)
        return kHeightNoExecutor;
    return getModuleValueHeigh(device, *mm);
}

int getModuleValueHeigh(float& mm)
{
    // The local shared pointer keeps the device alive during the blocking read.
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    return getModuleValueHeigh(dev.get(), mm);
}

int modbusReadInputRegisters(ZurDev* device, float& mm)
{
    // Unit 1, read input registers, from register 0, two of them.
    uint8_t request[8] = {0x01, 0x04, 0x00, 0x00, 0x00, 0x02, 0, 0};
    const uint16_t crc = utils::crc16Modbus(request, 6);
    request[6] = uint8_t(crc >> 8);
    request[7] = uint8_t(crc & 0xFF);

    uint8_t rx[kSensorRx] = {};
    int n = kSensorRx;
    if (fbgaWriteAndReadBlock(device, request, sizeof(request), rx, n, 0, peripheralTiming().requestPauseMs)
        != kHeightOk)
        return kHeightNoExecutor;
    // A Modbus exception reply has only five bytes and so ends here as a shape error.
    if (n < 7)
        return kHeightModbusShape;
    if (rx[0] != request[0])
        return kHeightModbusUnit;
    if (rx[1] != request[1])
        return kHeightModbusShape;
    const int count = rx[2];
    // A register has two bytes, so an odd count cannot be a register reply.
    if (count % 2 != 0)
        return kHeightBadLength;
    // The count comes from the device: it must fit what arrived and hold the reading.
    if (count < 4 || count + 5 > n)
        return kHeightModbusShape;
    // The end of the frame follows from the count, not from the bytes received: unit, function,
    // count, data and CRC make 9 bytes for a count of 4, and anything after them is ignored.
    if (!endsInModbusCrc(rx, count + 5))
        return kHeightBadCrc;
    mm = float(be32(rx + 3) / 1000.0);
    return kHeightOk;
}
