#pragma once

// The ports of this machine. On Linux: the serial devices the kernel registers, plus every
// symbolic link in <working folder>/File_data/ports/, which is how a simulated or socat-made
// port joins the list (the simulator puts its link there). On Windows: the ports the registry
// lists under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, opened as \\.\COMn.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/port_lister.h"

namespace orvo::platform {

// Linux: the links in `portsFolder`, named by the link's file name and opened through the link
// itself. A link whose target is gone is left out; a missing folder gives none.
std::vector<PortEntry> linkedPorts(const std::filesystem::path& portsFolder);
// The links in `portsFolder` whose target is gone, ordered by orderPortList.
std::vector<PortEntry> goneLinkedPorts(const std::filesystem::path& portsFolder);

// The device path of a port name the list never gave (typed by the user, or one of the
// stand-in names shown when the list is empty): /dev/NAME on Linux (a name that is already a
// path as it is), \\.\NAME on Windows.
std::string defaultDevicePath(const std::string& name);

class SystemPortLister final : public PortLister {
public:
    explicit SystemPortLister(std::filesystem::path workingFolder);
    // Linux: kernel ports first, so a link named like a kernel port is the one dropped. Ordered
    // by orderPortList.
    std::vector<PortEntry> listPorts() override;
    // Linux: the links of File_data/ports/ whose device is gone.
    std::vector<PortEntry> listGonePorts() override;

private:
    std::filesystem::path portsFolder_;
};

}  // namespace orvo::platform
