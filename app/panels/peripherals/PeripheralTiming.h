#pragma once

// The waits of the accessory protocols, in milliseconds. The defaults are what the devices need;
// a test sets them to 0 (or short) so that it does not wait for hardware that is simulated.
struct PeripheralTiming {
    int requestPauseMs = 200; // after a request to the height module or the distance sensor
    int focusSettleMs = 2000; // after a focus move, before its progress window closes
    int idleWaitMs = 10000; // at most, for the controller to end what it runs before a focus move
    int serialReadWaitMs = 100; // for bytes of the screen's serial port
};

PeripheralTiming peripheralTiming();
void setPeripheralTiming(const PeripheralTiming& timing);
