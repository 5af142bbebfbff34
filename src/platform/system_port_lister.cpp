/*
 * Builds the port list from the ports Qt reports plus the symbolic links in a ports folder under
 * the working folder. Both sources are merged and ordered by orderPortList. Links whose target no
 * longer exists are listed separately for listGonePorts. Names that never came from the list map
 * to a device path under /dev.
 */
#include "platform/system_port_lister.h"

#include <QSerialPortInfo>
#include <system_error>
#include <utility>

namespace orvo::platform {

namespace {

// Each entry pairs Qt's short port name with its system location, which serves as the path to
// open.
std::vector<PortEntry> kernelPorts() {
    std::vector<PortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const auto& info : infos) {
        ports.push_back({info.portName().toStdString(), info.systemLocation().toStdString()});
    }
    return ports;
}

}  // namespace

namespace {

// The links of the folder whose target exists (`present`) or is gone.
std::vector<PortEntry> links(const std::filesystem::path& portsFolder, bool present) {
    namespace fs = std::filesystem;
    std::vector<PortEntry> ports;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; it gives an
    // empty list.
    fs::directory_iterator it(portsFolder, error);
    if (error) {
        return ports;
    }
    // An error while advancing stops the scan but keeps the entries already found.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const auto& entry = *it;
        std::error_code statusError;
        // Entries that are not symbolic links are skipped; exists follows the link, so it is false
        // when the target is gone.
        if (!entry.is_symlink(statusError) || fs::exists(entry.path(), statusError) != present) {
            continue;
        }
        ports.push_back({entry.path().filename().string(), entry.path().string()});
    }
    return ports;
}

}  // namespace

// The result is unordered here; listPorts orders it only after merging it with the kernel ports.
std::vector<PortEntry> linkedPorts(const std::filesystem::path& portsFolder) {
    return links(portsFolder, true);
}

std::vector<PortEntry> goneLinkedPorts(const std::filesystem::path& portsFolder) {
    return orderPortList(links(portsFolder, false));
}

// "ttyUSB0" becomes "/dev/ttyUSB0"; "/dev/ttyS1" is returned unchanged; an empty name becomes
// "/dev/".
std::string defaultDevicePath(const std::string& name) {
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    return "/dev/" + name;
}

SystemPortLister::SystemPortLister(std::filesystem::path workingFolder)
    : portsFolder_(std::move(workingFolder) / "File_data" / "ports") {}

std::vector<PortEntry> SystemPortLister::listPorts() {
    // Kernel ports come first, so when a link shares a kernel port's name, orderPortList keeps the
    // kernel entry.
    auto ports = kernelPorts();
    auto links = linkedPorts(portsFolder_);
    ports.insert(ports.end(), std::make_move_iterator(links.begin()),
                 std::make_move_iterator(links.end()));
    return orderPortList(std::move(ports));
}

std::vector<PortEntry> SystemPortLister::listGonePorts() {
    return goneLinkedPorts(portsFolder_);
}

}  // namespace orvo::platform
