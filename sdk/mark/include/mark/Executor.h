#pragma once

#include <cstdint>

// The controller's executor: the exchanges beyond marking runs. Every call blocks the caller.
class Executor {
public:
    virtual ~Executor() = default;

    // The stored parameter blob, kept byte for byte.
    virtual bool getParamBlobLength(uint32_t& length) = 0;
    virtual bool writeParamBlob(const void* data, uint32_t length) = 0;
    // Fails when more bytes are asked for than are stored.
    virtual bool readParamBlob(void* buffer, uint32_t length) = 0;

protected:
    Executor() = default;
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
};

// The executor of a controller with a flash store, a packet channel and peripheral links.
class Executor7 : public Executor {
public:
    // Sends txLen bytes (0: only reads) and receives into rx: bytes received, 0 none, < 0 error.
    virtual int writeReadBlock(const uint8_t* tx, uint16_t txLen, int reserved, uint8_t* rx, uint16_t rxCapacity) = 0;
    // txLen > 0: 0 when sent; txLen 0: bytes received (< 0 error).
    virtual int exchangePacket(const uint8_t* tx, uint16_t txLen, int reserved, uint8_t* rx, uint16_t rxCapacity) = 0;
    // First and last byte address of the flash area.
    virtual bool getFlashRange(uint32_t& first, uint32_t& last) = 0;
    // Offsets are relative to the flash area.
    virtual bool readFlash(uint32_t offset, void* dest, uint32_t length) = 0;
    virtual bool writeFlash(uint32_t offset, const void* src, uint32_t length) = 0;
    // A command on channel 1, 2 or 3; rxLen carries the capacity in and the reply length out.
    virtual bool command(uint8_t channel, int reserved, const uint8_t* tx, uint64_t txLen, uint8_t* rx, uint16_t& rxLen)
        = 0;
    virtual void setAxisDriver(int axisId, float cycle, float startPulse, float runPulse, float standbyPulse) = 0;
    // Camera light level.
    virtual void setLightLevel(float level) = 0;
    virtual void setCameraLight(float value, int max) = 0;
};
