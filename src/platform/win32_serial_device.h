#pragma once

// The serial device on Windows: \\.\COMn opened with CreateFileA for exclusive, synchronous
// use; the line through GetCommState/SetCommState, queues through SetupComm, PurgeComm, and
// one-byte ReadFile and n-byte WriteFile under SetCommTimeouts. No overlapped I/O and no
// WaitCommEvent: plain synchronous calls are what every driver, and Wine over a
// pseudo-terminal, carries.
//
// A read waits in slices of at most 10 ms, each one ReadFile under its own read time-out,
// until a byte comes or the read's whole wait (the caller's time-outs, capped by
// readByteWithin) is over. The slices are how a waiting read ends: close() marks the device
// closing and the read leaves at the end of its slice, before the handle is released. The
// link reads in 10 ms slices itself, so a receive pass stops just as promptly. They also keep
// a write short of waiting: Windows runs the calls on one synchronous handle one after the
// other, so a write from the UI thread waits for the receive thread's read in progress, which
// is one slice at most.

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/serial_device.h"

namespace orvo::platform {

class Win32SerialDevice final : public SerialDevice {
public:
    Win32SerialDevice() = default;
    ~Win32SerialDevice() override;
    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

    // Opens without sharing: a port another program has open is refused. Time-outs start as
    // the driver holds them.
    bool open(const std::string& path) override;
    // Lets a read or write in progress end (one slice at most), then closes the handle.
    bool close() override;
    bool isOpen() const override;

    bool getLineSettings(LineSettings& settings) override;
    bool setLineSettings(const LineSettings& settings) override;
    // The caller's time-outs, as last set; reads run under slices of them.
    bool getTimeouts(Timeouts& timeouts) override;
    bool setTimeouts(const Timeouts& timeouts) override;
    bool setQueueSizes(std::uint32_t inputBytes, std::uint32_t outputBytes) override;
    bool purge() override;
    bool readByte(std::uint8_t& byte, std::uint32_t& count) override;
    bool readByteWithin(std::uint8_t& byte, std::uint32_t& count, std::uint32_t maxWaitMs) override;
    // A write time-out is not a failure: true with written < n.
    bool write(const std::uint8_t* data, std::size_t n, std::uint32_t& written) override;

private:
    class InFlight;

    bool readCapped(std::uint8_t& byte, std::uint32_t& count, std::optional<std::uint32_t> capMs);
    // Sets the slice's time-outs unless they are already the device's.
    bool applySlice(HANDLE handle, std::uint32_t sliceMs);

    mutable std::mutex mutex_;
    std::condition_variable inFlightLeft_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool closing_ = false;
    int inFlight_ = 0;
    Timeouts timeouts_{};
    // The read time-outs the device holds now, as the last slice set them.
    std::optional<std::uint32_t> appliedSliceMs_;
};

}  // namespace orvo::platform
