#pragma once

// The two accessories behind the marking controller's pass-through (Executor7::writeReadBlock):
// the Modbus RTU distance sensor, which measures the height of the work, and the height module,
// which keeps a calibration record and moves the focus axis by steps.
//
// Height-module frame, request and reply alike: FE, N (payload length), sequence number, command,
// 00, N payload bytes, CRC-8/SMBUS over bytes 1 .. N+4. The sequence number is one process-wide
// counter. Multi-byte payload values are little-endian.
// Distance sensor: unit 1, function 4, start register 0, 2 registers; the reply carries the height
// in micrometres, big-endian, in bytes 3..6.
//
// Results are small integers, 0 success: 1 bad start byte; 2 too long or length mismatch; 3 a step
// count that does not fit 16 bits or comes from values that are not finite (nothing is sent);
// 4 CRC; 5 too short; 6 the module refused; 9 no executor (or, for command 16 and the sensor
// reads, a failed request); 10 sequence mismatch; 11 and 12 Modbus shape; 1009 no executor inside
// a request; below -1000 an executor error. Every call blocks its thread for the request pause
// (PeripheralTiming, 200 ms) at least. Nothing is shown to the user here.

#include <cstdint>

class ZurDev;

enum HeightResult : int {
    kHeightOk = 0,
    kHeightBadStart = 1,
    kHeightBadLength = 2,
    kHeightOutOfRange = 3,
    kHeightBadCrc = 4,
    kHeightTooShort = 5,
    kHeightRefused = 6,
    kHeightNoExecutor = 9,
    kHeightBadSequence = 10,
    kHeightModbusShape = 11,
    kHeightModbusUnit = 12,
};

// The module's 32-byte calibration record: k at 0, b at 4, offset at 8, steps per millimetre at
// 20 (little-endian floats); the other bytes are carried unchanged.
struct HeightCalibration {
    uint8_t bytes[32] = {};

    float k() const { return floatAt(0); }
    float b() const { return floatAt(4); }
    float offset() const { return floatAt(8); }
    float stepsPerMm() const { return floatAt(20); }
    void setK(float v) { setFloatAt(0, v); }
    void setB(float v) { setFloatAt(4, v); }
    void setOffset(float v) { setFloatAt(8, v); }
    void setStepsPerMm(float v) { setFloatAt(20, v); }

    float floatAt(int at) const;
    void setFloatAt(int at, float v);
};

// The controller's pass-through: sends txLen bytes (none: only reads) and receives up to rxLen
// bytes, then waits pauseMs. 0 with rxLen = the count received; otherwise rxLen = 0 and the
// executor's value (0 when nothing came, negative on error); 9 without an executor. The sixth
// argument is not used.
int fbgaWriteAndReadBlock(ZurDev* device, const uint8_t* tx, uint16_t txLen, uint8_t* rx, int& rxLen, int unused,
                          int pauseMs);

// How a request reaches the module (fbgaWriteAndReadBlock; tests may pass another).
using HeightTransport = int (*)(ZurDev*, const uint8_t*, uint16_t, uint8_t*, int&, int, int);

// Sends the request (when len > 0) and reads the reply once; a request longer than 40 bytes is
// refused with 2 before anything is sent. A transport result r becomes r + 1000 (r > 0) or
// r - 1001 (r < 0). On success replyLen is the count received (at most its value on entry, the
// caller's capacity).
int heightModuleRequest(HeightTransport transport, ZurDev* device, const uint8_t* request, int len, uint8_t* reply,
                        int& replyLen);
// Checks a reply frame against the expected payload length (0: any) and the request's sequence.
int checkHeightReply(const uint8_t* reply, int length, int expectedPayload, uint8_t sequence);

// The commands of the module.
int heightModuleReadXyz(ZurDev* device, float& x, float& y, float& z); // 16
int heightModuleReadValue(ZurDev* device, int32_t& value); // 17
// 19 with the count for count >= 0, 18 with the count negated otherwise; |count| above 32767 is
// refused with 3.
int heightModuleMoveSteps(ZurDev* device, int count);
int heightModuleCommand20(ZurDev* device); // 20
int heightModuleReadCalibration(ZurDev* device, HeightCalibration& record); // 32
int heightModuleWriteCalibration(ZurDev* device, const HeightCalibration& record); // 33
int heightModuleSetValue34(ZurDev* device, uint16_t value); // 34

// h = k x d + b + offset with the module's calibration and the sensor's distance d.
int heightModuleCalibratedHeight(ZurDev* device, float& h);
// Moves by trunc((k x d + b + offset - target) / k x steps per millimetre) steps, so that the
// calibrated height lands on the target; a count that does not fit 16 bits, or values that are
// not finite (also k = 0), give 3 and no move is sent.
int heightModuleMoveToHeight(ZurDev* device, float target);

// The sensor's height in millimetres; on any error mm stays as it was. The reply's CRC is checked,
// its unit, function and count bytes are not.
int getModuleValueHeigh(ZurDev* device, float& mm);
int getModuleValueHeigh(ZurDev* device, float* mm);
// Of the current device.
int getModuleValueHeigh(float& mm);
// The same request, its reply checked strictly (11 shape, 12 unit, 2 odd count, 4 CRC).
int modbusReadInputRegisters(ZurDev* device, float& mm);
