#pragma once
// The serial port module: a small table of port slots over terminal devices. Only the serial
// writer's thread calls it; it has no lock of its own. The line is 8 data bits at the baud rate
// given, raw: bytes leave as they are (a CR LF stays CR LF). Nothing is ever read.
#include <string>
#include <string_view>

#include "platform/strings.h"

inline constexpr int kComPortSlots = 8;
// A write waits this long for the device beyond the time its bytes take at the baud rate; then the
// rest of the line is lost, so a stalled device never stops the writer.
inline constexpr int kComWriteGraceMs = 1000;

// The device a port name names: "COMn" (any letter case, n from 1) the n-th serial device
// "/dev/ttyS<n-1>"; a name that starts with "/" as it stands; empty for any other name.
std::string ComDevicePath(std::string_view portName);

// Opens the named port into the slot (closing nothing: the caller closes first) with the settings
// texts: baud rate (a whole number of bits per second the system knows), parity ("N", "E" or "O"),
// stop bits ("1" or "2"). Only a terminal device is taken. False, and the slot stays closed, when
// the port cannot be opened or a setting is not understood.
bool OpenComPort(const AnsiString& portName, const AnsiString& baudRate, const AnsiString& parity,
                 const AnsiString& stopBits, int slot);
// Writes the bytes and waits until they have left; the number written, or -1 when the slot is
// closed or the write fails or the device does not take every byte in time.
int WriteComPort(const char* bytes, int count, int slot, int graceMs = kComWriteGraceMs);
// Closes the slot's port if it is open.
void CloseComPort(int slot);
bool ComPortIsOpen(int slot);
