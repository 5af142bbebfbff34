/*
 * Refills a name list and a name-to-path table from the system port lister, in the order
 * orderPortList gives. pathFor reads the table under a mutex and falls back to the default device
 * path.
 */
#include "link/port_list.h"

#include "platform/system_port_lister.h"

namespace orvo::link {

const std::vector<std::string>& PortList::listSerialPorts() {
    std::vector<platform::PortEntry> entries = platform::orderPortList(lister_.listPorts());
    names_.clear();
    for (const auto& entry : entries) {
        names_.push_back(entry.name);
    }
    std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
    return names_;
}

std::string PortList::pathFor(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
        if (entry.name == name) {
            return entry.path;
        }
    }
    return platform::defaultDevicePath(name);
}

PathResolver PortList::resolver() const {
    // The resolver captures this, so the PortList must outlive it.
    return [this](const std::string& name) { return pathFor(name); };
}

}  // namespace orvo::link
