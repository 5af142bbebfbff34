/*
 * Implements the Win32 serial device on one synchronous handle guarded by one mutex. Configuration
 * calls run entirely under the mutex. readCapped and write instead register through InFlight, copy
 * the handle and time-outs, and make the system call unlocked, so close() sets closing_, waits on
 * inFlightLeft_ until the count is zero, and only then closes the handle. A read loops over
 * slices: nextSliceMs picks each length from the deadline, applySlice sets the read time-outs only
 * when that length changes, and ReadFile asks for one byte. appliedSliceMs_ caches what the driver
 * holds and is reset whenever open or setTimeouts changes the time-outs.
 */
#include "platform/win32_serial_device.h"

#include <chrono>

#include "platform/system_serial_device.h"
#include "platform/win32_comm_settings.h"

namespace orvo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so 4.3 ms left counts as 5 rather than 4. A deadline already passed gives 0, not a
// negative count.
std::optional<std::uint64_t> msLeft(std::optional<Clock::time_point> deadline) {
    if (!deadline) {
        return std::nullopt;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 0;
}

}  // namespace

std::unique_ptr<SerialDevice> makeSystemSerialDevice() {
    return std::make_unique<Win32SerialDevice>();
}

// Registers a read or write under the mutex and takes what it needs, so the call itself runs
// unlocked while close() can still see it and wait for it.
class Win32SerialDevice::InFlight {
public:
    // When the device is closed or closing, entered_ stays false, handle stays invalid, and the
    // destructor does nothing.
    explicit InFlight(Win32SerialDevice& device) : device_(device) {
        std::lock_guard lock(device_.mutex_);
        if (device_.handle_ == INVALID_HANDLE_VALUE || device_.closing_) {
            return;
        }
        ++device_.inFlight_;
        entered_ = true;
        handle = device_.handle_;
        timeouts = device_.timeouts_;
    }
    // Notifies after the lock is released; close() is the waiter that checks for a count of zero.
    ~InFlight() {
        if (!entered_) {
            return;
        }
        {
            std::lock_guard lock(device_.mutex_);
            --device_.inFlight_;
        }
        device_.inFlightLeft_.notify_all();
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    bool entered() const { return entered_; }
    // Read under the lock once per slice by readCapped, so a close started during a read is seen
    // within one slice.
    bool closing() const {
        std::lock_guard lock(device_.mutex_);
        return device_.closing_;
    }

    // Copies taken under the lock. The handle stays valid while entered_ holds, because close()
    // waits for this call to leave.
    HANDLE handle = INVALID_HANDLE_VALUE;
    Timeouts timeouts{};

private:
    Win32SerialDevice& device_;
    bool entered_ = false;
};

Win32SerialDevice::~Win32SerialDevice() {
    // Waits for any read or write in progress before the handle goes.
    close();
}

bool Win32SerialDevice::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A second open on an open device is refused and leaves the first handle alone.
    if (handle_ != INVALID_HANDLE_VALUE) {
        return false;
    }
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    // The driver's current time-outs become the caller's until setTimeouts, so getTimeouts reports
    // them right after open.
    COMMTIMEOUTS current{};
    if (!::GetCommTimeouts(handle, &current)) {
        ::CloseHandle(handle);
        return false;
    }
    handle_ = handle;
    timeouts_ = win32::fromCommTimeouts(current);
    // The new handle's read time-outs are not the last slice's, so the next read must set them.
    appliedSliceMs_.reset();
    return true;
}

bool Win32SerialDevice::close() {
    std::unique_lock lock(mutex_);
    // Returns false when nothing is open or when another close is already waiting.
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    closing_ = true;
    // The wait releases the mutex, so InFlight destructors can decrement the count, while any new
    // InFlight is refused because closing_ is set.
    inFlightLeft_.wait(lock, [this] { return inFlight_ == 0; });
    const bool closed = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    // Cleared only after the handle is invalid, so the device can be opened again.
    closing_ = false;
    return closed;
}

bool Win32SerialDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return handle_ != INVALID_HANDLE_VALUE && !closing_;
}

bool Win32SerialDevice::getLineSettings(LineSettings& settings) {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (!::GetCommState(handle_, &dcb)) {
        return false;
    }
    settings = win32::fromDcb(dcb);
    return true;
}

bool Win32SerialDevice::setLineSettings(const LineSettings& settings) {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    DCB base{};
    base.DCBlength = sizeof(DCB);
    // The current DCB is the base, so fields LineSettings does not carry keep the driver's values.
    if (!::GetCommState(handle_, &base)) {
        return false;
    }
    const auto dcb = win32::toDcb(settings, base);
    if (!dcb) {
        return false;
    }
    DCB wanted = *dcb;
    return ::SetCommState(handle_, &wanted) != 0;
}

bool Win32SerialDevice::getTimeouts(Timeouts& timeouts) {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    timeouts = timeouts_;
    return true;
}

bool Win32SerialDevice::setTimeouts(const Timeouts& timeouts) {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    // Set as given, so the driver refuses what it cannot hold; the reads then set their slices.
    COMMTIMEOUTS t = win32::toCommTimeouts(timeouts);
    if (!::SetCommTimeouts(handle_, &t)) {
        return false;
    }
    timeouts_ = timeouts;
    // The next read sets its slice again on top of the new values.
    appliedSliceMs_.reset();
    return true;
}

bool Win32SerialDevice::setQueueSizes(std::uint32_t inputBytes, std::uint32_t outputBytes) {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    return ::SetupComm(handle_, inputBytes, outputBytes) != 0;
}

bool Win32SerialDevice::purge() {
    std::lock_guard lock(mutex_);
    if (handle_ == INVALID_HANDLE_VALUE || closing_) {
        return false;
    }
    // Aborts pending transfers and empties both the input and output queues.
    return ::PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) != 0;
}

bool Win32SerialDevice::readByte(std::uint8_t& byte, std::uint32_t& count) {
    return readCapped(byte, count, std::nullopt);
}

bool Win32SerialDevice::readByteWithin(std::uint8_t& byte, std::uint32_t& count,
                                       std::uint32_t maxWaitMs) {
    return readCapped(byte, count, maxWaitMs);
}

// The lock guards only the cache; the handle passed in is the one the caller's InFlight holds. For
// example, slices of 10, 10, 10 and then 3 call SetCommTimeouts twice, for the first 10 and for
// the 3.
bool Win32SerialDevice::applySlice(HANDLE handle, std::uint32_t sliceMs) {
    std::lock_guard lock(mutex_);
    if (appliedSliceMs_ == sliceMs) {
        return true;
    }
    COMMTIMEOUTS t = win32::sliceTimeouts(sliceMs, timeouts_);
    if (!::SetCommTimeouts(handle, &t)) {
        // Cleared on failure so the next slice tries again instead of trusting a stale value.
        appliedSliceMs_.reset();
        return false;
    }
    appliedSliceMs_ = sliceMs;
    return true;
}

bool Win32SerialDevice::readCapped(std::uint8_t& byte, std::uint32_t& count,
                                   std::optional<std::uint32_t> capMs) {
    count = 0;
    InFlight call(*this);
    if (!call.entered()) {
        return false;
    }
    std::optional<std::uint64_t> waitMs = oneByteReadWaitMs(call.timeouts);
    // The cap wins when there is no wait or a longer one. For example, a wait of 500 with a cap of
    // 50 gives 50, no wait with a cap of 50 gives 50, and a wait of 20 with a cap of 50 stays 20.
    if (capMs && (!waitMs || *waitMs > *capMs)) {
        waitMs = *capMs;
    }
    std::optional<Clock::time_point> deadline;
    if (waitMs) {
        deadline = Clock::now() + std::chrono::milliseconds(*waitMs);
    }
    for (;;) {
        if (call.closing()) {
            return false;
        }
        const auto left = msLeft(deadline);
        const std::uint32_t slice = win32::nextSliceMs(left);
        if (!applySlice(call.handle, slice)) {
            return false;
        }
        std::uint8_t received = 0;
        DWORD got = 0;
        // A failed ReadFile ends the read with false and no byte.
        if (!::ReadFile(call.handle, &received, 1, &got, nullptr)) {
            return false;
        }
        if (got == 1) {
            byte = received;
            count = 1;
            return true;
        }
        // A time-out is true with count 0. For example, with 3 ms left the slice is 3 and an empty
        // read returns. With 25 ms left the slice is 10 and the loop goes on. With no deadline the
        // loop goes on until a byte arrives, a close begins or a call fails.
        if (left && *left <= slice) {
            return true;
        }
    }
}

bool Win32SerialDevice::write(const std::uint8_t* data, std::size_t n, std::uint32_t& written) {
    written = 0;
    InFlight call(*this);
    if (!call.entered()) {
        return false;
    }
    DWORD put = 0;
    const BOOL ok = ::WriteFile(call.handle, data, static_cast<DWORD>(n), &put, nullptr);
    // Set even when WriteFile fails, so the caller sees how much went out.
    written = put;
    return ok != 0;
}

}  // namespace orvo::platform
