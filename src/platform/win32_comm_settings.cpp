/*
 * Converts between the program's line-settings and time-out records and the comm API's DCB and
 * COMMTIMEOUTS, builds the read time-outs for one read slice, and sorts CreateFileA errors into
 * port access states. Each function takes values and returns values and touches no handle. toDcb
 * rejects codes before it copies anything, while fromDcb copies back without checks. nextSliceMs
 * and sliceTimeouts work as a pair: the first picks a slice length from the time left, and the
 * second turns that length into the read time-outs set before each one-byte read.
 */
#include "platform/win32_comm_settings.h"

#include <algorithm>

namespace orvo::platform::win32 {

namespace {

// Used as ReadIntervalTimeout only for a slice of 0; the other two read fields are then zero.
constexpr DWORD kReturnAtOnce = MAXDWORD;

}  // namespace

std::optional<DCB> toDcb(const LineSettings& s, const DCB& base) {
    // All checks run before any field is written. RTS control is not checked, because the comm API
    // has a toggle code for RTS but none for DTR.
    if (s.byteSize < 5 || s.byteSize > 8 || s.parity > SPACEPARITY || s.stopBits > TWOSTOPBITS ||
        s.dtrControl == LineControl::Toggle) {
        return std::nullopt;
    }
    DCB dcb = base;
    // Set again whatever `base` held, so SetCommState sees the size of the DCB this build uses.
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = s.baudRate;
    // The DCB flags are bit-fields, so each bool goes in as exactly 0 or 1.
    dcb.fBinary = s.binary ? 1 : 0;
    dcb.fParity = s.parityCheck ? 1 : 0;
    dcb.fOutxCtsFlow = s.outxCtsFlow ? 1 : 0;
    dcb.fOutxDsrFlow = s.outxDsrFlow ? 1 : 0;
    // LineControl's values are the comm API's DTR_CONTROL_* and RTS_CONTROL_* codes.
    dcb.fDtrControl = static_cast<DWORD>(s.dtrControl);
    dcb.fDsrSensitivity = s.dsrSensitivity ? 1 : 0;
    dcb.fTXContinueOnXoff = s.txContinueOnXoff ? 1 : 0;
    dcb.fOutX = s.outX ? 1 : 0;
    dcb.fInX = s.inX ? 1 : 0;
    dcb.fErrorChar = s.errorChar ? 1 : 0;
    dcb.fNull = s.nullStrip ? 1 : 0;
    dcb.fRtsControl = static_cast<DWORD>(s.rtsControl);
    dcb.fAbortOnError = s.abortOnError ? 1 : 0;
    dcb.XonLim = s.xonLimit;
    dcb.XoffLim = s.xoffLimit;
    dcb.ByteSize = s.byteSize;
    dcb.Parity = s.parity;
    dcb.StopBits = s.stopBits;
    dcb.XonChar = s.xonChar;
    dcb.XoffChar = s.xoffChar;
    dcb.ErrorChar = s.errorCharValue;
    dcb.EofChar = s.eofChar;
    dcb.EvtChar = s.evtChar;
    return dcb;
}

// The inverse of toDcb with no range checks. The raw two-bit DTR and RTS codes are cast straight
// into LineControl, and DCBlength is kept as the driver wrote it.
LineSettings fromDcb(const DCB& dcb) {
    LineSettings s;
    s.length = dcb.DCBlength;
    s.baudRate = dcb.BaudRate;
    s.binary = dcb.fBinary != 0;
    s.parityCheck = dcb.fParity != 0;
    s.outxCtsFlow = dcb.fOutxCtsFlow != 0;
    s.outxDsrFlow = dcb.fOutxDsrFlow != 0;
    s.dtrControl = static_cast<LineControl>(dcb.fDtrControl);
    s.dsrSensitivity = dcb.fDsrSensitivity != 0;
    s.txContinueOnXoff = dcb.fTXContinueOnXoff != 0;
    s.outX = dcb.fOutX != 0;
    s.inX = dcb.fInX != 0;
    s.errorChar = dcb.fErrorChar != 0;
    s.nullStrip = dcb.fNull != 0;
    s.rtsControl = static_cast<LineControl>(dcb.fRtsControl);
    s.abortOnError = dcb.fAbortOnError != 0;
    s.xonLimit = dcb.XonLim;
    s.xoffLimit = dcb.XoffLim;
    s.byteSize = dcb.ByteSize;
    s.parity = dcb.Parity;
    s.stopBits = dcb.StopBits;
    s.xonChar = dcb.XonChar;
    s.xoffChar = dcb.XoffChar;
    s.errorCharValue = dcb.ErrorChar;
    s.eofChar = dcb.EofChar;
    s.evtChar = dcb.EvtChar;
    return s;
}

// For example, 25 ms left gives 10, 3 left gives 3, 0 left gives 0 (a slice that returns at once),
// and nullopt gives 10.
std::uint32_t nextSliceMs(std::optional<std::uint64_t> leftMs) {
    if (!leftMs) {
        return kReadSliceMs;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(*leftMs, kReadSliceMs));
}

// Starts from the caller's time-outs, so the two write fields stay as the caller set them and only
// the three read fields change.
COMMTIMEOUTS sliceTimeouts(std::uint32_t sliceMs, const Timeouts& timeouts) {
    COMMTIMEOUTS t = toCommTimeouts(timeouts);
    if (sliceMs == 0) {
        // The one combination that returns at once with whatever has arrived.
        t.ReadIntervalTimeout = kReturnAtOnce;
        t.ReadTotalTimeoutMultiplier = 0;
        t.ReadTotalTimeoutConstant = 0;
    } else {
        // One byte is read at a time, so the total is the slice and the interval never counts.
        t.ReadIntervalTimeout = 0;
        t.ReadTotalTimeoutMultiplier = 0;
        // For example, sliceMs 7 gives interval 0, multiplier 0 and constant 7, so a one-byte
        // ReadFile waits up to 7 ms.
        t.ReadTotalTimeoutConstant = sliceMs;
    }
    return t;
}

COMMTIMEOUTS toCommTimeouts(const Timeouts& timeouts) {
    // Zero-initialised, then filled field by field. fromCommTimeouts copies the same five fields
    // back, so a round trip is exact.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = timeouts.readInterval;
    t.ReadTotalTimeoutMultiplier = timeouts.readTotalMultiplier;
    t.ReadTotalTimeoutConstant = timeouts.readTotalConstant;
    t.WriteTotalTimeoutMultiplier = timeouts.writeTotalMultiplier;
    t.WriteTotalTimeoutConstant = timeouts.writeTotalConstant;
    return t;
}

Timeouts fromCommTimeouts(const COMMTIMEOUTS& t) {
    Timeouts timeouts;
    timeouts.readInterval = t.ReadIntervalTimeout;
    timeouts.readTotalMultiplier = t.ReadTotalTimeoutMultiplier;
    timeouts.readTotalConstant = t.ReadTotalTimeoutConstant;
    timeouts.writeTotalMultiplier = t.WriteTotalTimeoutMultiplier;
    timeouts.writeTotalConstant = t.WriteTotalTimeoutConstant;
    return timeouts;
}

// For example, ERROR_SHARING_VIOLATION gives Held, ERROR_BAD_UNIT gives Gone, and any code not
// listed gives Unusable.
PortAccess accessForOpenError(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return PortAccess::Held;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
            return PortAccess::Gone;
        default:
            return PortAccess::Unusable;
    }
}

}  // namespace orvo::platform::win32
