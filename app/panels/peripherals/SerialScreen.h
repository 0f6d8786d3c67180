#pragma once

// The serial touch screen (HMI) of the machine (its frames: ScreenProtocol.h). The program sends
// numbered events with fpga_comm_set and the axis settings with sendAxisSettingFrame; the screen's
// bytes come back through the device message relay (or the local serial port), are parsed here
// and raise the relay's key signal. The bytes travel through a local serial port at 115200 8N1
// once one has been opened, otherwise through the marking controller's pass-through to the screen
// attached to it. One lock guards the receive buffer and the port, which the device threads and
// the GUI thread share.

#include "ScreenProtocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// Opens and closes every available serial port once (start-up); a port that cannot be opened
// (busy, or not the user's to open) is skipped.
void probeSerialPorts();

// Sends the frame of screen event `type` (1 to 24; `value` is the event's number, its integer
// part taken). Types without a frame of their own send nothing. Nothing is sent while the
// process runs inside a development environment (MainWindow::isDevEnvRun).
void fpga_comm_set(int type, float value);

// Mode 1 sends the axis-setting frame with the block (the main window's 20 bytes); any other
// mode sends nothing.
void sendAxisSettingFrame(int mode, const char* block, int size);
// A text into screen variable 0x0260 or 0x0280 (its bytes as given); -1 for another address.
int screenSendText(uint16_t address, const QByteArray& text);
// A frame the screen sent, sent back to it as it came.
int screenSendEcho(const uint8_t* frame, int n);

// Sends one frame; frames longer than 99 bytes are refused. Returns what screenWrite returns, -1
// for a refused frame.
int screenSendFrame(const uint8_t* bytes, int n);
// The port's write result when a port object exists (-1 when it is not open); otherwise 0 when
// the bytes went to the controller's pass-through (whatever the screen sent meanwhile is
// discarded), -1 without a current device or executor. Off the port's thread a write to the port
// is queued to that thread and counts as written.
int screenWrite(const uint8_t* bytes, int n);
// Bytes from the screen into dest: from the port when a port object exists (waiting up to the
// serial read wait, and only on the port's thread), otherwise from the pass-through of a linked
// current device. Returns the count, 0 when none.
int screenRead(uint8_t* dest, int capacity);

// Opens `name` (a port name such as "ttyUSB0" or a device path) read-write at 115200 baud, 8 data
// bits, no parity, one stop bit, no flow control. The port object is made on first use on the
// calling thread and stays even when opening fails (the pass-through is then not used). 1 when
// open, 0 after logging the step that failed.
int screenOpenSerialPort(const QString& name);
// Closes the port and releases its object: the screen is reached through the controller again.
void screenCloseSerialPort();
// The port named by the installation setting [Screen] SerialPort of app.ini, when one is named.
void screenOpenConfiguredPort();

// Appends bytes from the screen to the 256-byte receive buffer (emptied first when they would
// not fit; at most 256 bytes of one delivery are kept) and handles the complete frames in it.
// Lengths of 0 or less are ignored.
void screenFeedReceivedData(const char* data, int length);
// Reads what screenRead gives into the free part of the receive buffer and handles it likewise.
void screenPollReceive();

// Parses buffer[0, n) and dispatches its complete frames; the result is parseScreenFrames's.
int ParseDataPacket(const uint8_t* buffer, int n);

// Bytes waiting in the receive buffer (tests and diagnostics).
int screenPendingBytes();
void screenClearReceiveBuffer();

// Where sent frames go instead of the port or the pass-through (tests); an empty function
// restores them.
void setScreenFrameSinkForTests(std::function<void(const QByteArray&)> sink);
