#pragma once

// The pure part of the Win32 serial device: the line-settings record to and from the comm
// API's DCB, the COMMTIMEOUTS each read slice and each write runs under, and what an error of
// CreateFileA says about a port. No call into the system here, so all of it is unit-tested.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/port_probe.h"
#include "platform/serial_device.h"

namespace orvo::platform::win32 {

// A read waits in slices no longer than this, as the link's receive pass does, so that a
// reader being stopped, or a writer waiting on the same synchronous handle, waits at most
// one slice.
inline constexpr std::uint32_t kReadSliceMs = 10;

// The DCB for these settings, starting from what the device reported (`base`), so the fields
// the record does not carry keep the driver's values. nullopt for a value the comm API has no
// code for: a byte size outside 5..8, parity above 4, stop bits above 2, DTR "toggle".
std::optional<DCB> toDcb(const LineSettings& settings, const DCB& base);
LineSettings fromDcb(const DCB& dcb);

// The length of the next read slice with `leftMs` of the read's wait to go (nullopt: no
// limit): never more than kReadSliceMs.
std::uint32_t nextSliceMs(std::optional<std::uint64_t> leftMs);

// The time-outs of one read slice of sliceMs (0: take what is there and return at once) and
// of the writes, which keep the caller's write time-outs.
COMMTIMEOUTS sliceTimeouts(std::uint32_t sliceMs, const Timeouts& timeouts);

// The caller's time-outs as the comm API holds them, and back.
COMMTIMEOUTS toCommTimeouts(const Timeouts& timeouts);
Timeouts fromCommTimeouts(const COMMTIMEOUTS& timeouts);

// What a failed CreateFileA on a port says about it: another program has it (the port is
// opened without sharing, so a second open is refused), it is gone, or something else.
PortAccess accessForOpenError(DWORD error);

}  // namespace orvo::platform::win32
