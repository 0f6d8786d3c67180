#pragma once

// The serial touch screen (HMI) of the machine. Frames start with A5 5A, a length byte (the
// bytes that follow it) and a command byte: 0x80 register write, 0x82 variable write, 0x83 a
// variable read reply. The program sends numbered events with fpga_comm_set; the screen's bytes
// come back through the device message relay, are parsed here and raise the relay's key
// callback. The bytes travel through the marking controller's pass-through to the screen
// attached to it. The receive buffer is shared by the device threads and the GUI thread and is
// guarded.

#include <QByteArray>

#include <cstdint>
#include <functional>

// Opens and closes every available serial port once (start-up); a port that cannot be opened
// (busy, or not the user's to open) is skipped.
void probeSerialPorts();

// Sends the frame of screen event `type` (1 to 24; `value` is the event's number, its integer
// part taken). Types without a frame of their own send nothing. Nothing is sent while the
// process runs inside a development environment (MainWindow::isDevEnvRun).
void fpga_comm_set(int type, float value);

// The frame of an event as fpga_comm_set sends it; empty for a type without a frame.
QByteArray screenEventFrame(int type, float value);

// Sends one frame; frames longer than 99 bytes are refused. Returns 0 when it was handed to a
// link, -1 otherwise.
int screenSendFrame(const uint8_t* bytes, int n);

// Appends bytes from the screen to the 256-byte receive buffer (emptied first when they would
// not fit; at most 256 bytes of one delivery are kept) and handles the complete frames in it.
// Lengths of 0 or less are ignored.
void screenFeedReceivedData(const char* data, int length);

// The number of leading bytes the complete frames in buffer[0, n) use up, dispatching each one;
// -2 for a frame that claims more than 64 bytes (the buffer is then emptied); otherwise the
// position after the last unrecognised byte (0 when none).
int ParseDataPacket(const uint8_t* buffer, int n);

// Bytes waiting in the receive buffer (tests and diagnostics).
int screenPendingBytes();
void screenClearReceiveBuffer();

// Where sent frames go instead of the controller's pass-through (tests); an empty function
// restores the pass-through.
void setScreenFrameSinkForTests(std::function<void(const QByteArray&)> sink);
