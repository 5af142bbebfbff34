// Whether a port can be opened now, on Windows: the port is opened as the serial device opens
// it (no sharing), its line settings are read, and it is closed again. Windows does not say
// which program holds a port.

#include <windows.h>

#include "platform/port_probe.h"
#include "platform/win32_comm_settings.h"

namespace orvo::platform {

namespace {

std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length)
                                                        : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

PortProbe probePort(const std::string& path) {
    PortProbe probe;
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        probe.access = win32::accessForOpenError(error);
        probe.reason = systemMessage(error);
        return probe;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (::GetCommState(handle, &dcb)) {
        probe.access = PortAccess::Free;
    } else {
        probe.access = PortAccess::Unusable;
        probe.reason = systemMessage(::GetLastError());
    }
    ::CloseHandle(handle);
    return probe;
}

}  // namespace orvo::platform
