// The port list on Windows: the registry's SERIALCOMM key, where every serial driver enters
// its ports (value name: the driver's device, value data: the port's name, as "COM3").

#include <windows.h>

#include <array>
#include <utility>

#include "platform/system_port_lister.h"

namespace orvo::platform {

namespace {

std::vector<PortEntry> registryPorts() {
    std::vector<PortEntry> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return ports;  // no key: no ports
    }
    for (DWORD index = 0;; ++index) {
        std::array<char, 256> name{};
        std::array<char, 256> data{};
        DWORD nameLength = name.size();
        DWORD dataLength = data.size() - 1;
        DWORD type = 0;
        const LSTATUS status = ::RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type,
                                               reinterpret_cast<BYTE*>(data.data()), &dataLength);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;  // a value too long for a port name, or not a name at all
        }
        std::string port(data.data());
        if (!port.empty()) {
            ports.push_back({port, defaultDevicePath(port)});
        }
    }
    ::RegCloseKey(key);
    return ports;
}

}  // namespace

std::string defaultDevicePath(const std::string& name) {
    return "\\\\.\\" + name;
}

SystemPortLister::SystemPortLister(std::filesystem::path workingFolder)
    : portsFolder_(std::move(workingFolder) / "File_data" / "ports") {}

std::vector<PortEntry> SystemPortLister::listPorts() {
    return orderPortList(registryPorts());
}

// The registry lists only the ports that are there.
std::vector<PortEntry> SystemPortLister::listGonePorts() {
    return {};
}

}  // namespace orvo::platform
