// What orvo-cli tells a user about a port it cannot use: who holds it, and advice that can work
// for one the user may not open.

#include "cli/cli_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvo::cli {
namespace {

using platform::PortAccess;
using platform::PortProbe;

PortProbe denied(std::string group, bool groupMayOpen, std::optional<unsigned> mode) {
    PortProbe probe;
    probe.access = PortAccess::PermissionDenied;
    probe.group = std::move(group);
    probe.groupMayOpen = groupMayOpen;
    probe.mode = mode;
    return probe;
}

TEST(CliReport, APortsTroubleSaysWhyAndAdvisesOnlyWhatCanWork) {
    PortProbe held;
    held.access = PortAccess::Held;
    held.holderPid = 4242;
    held.holderName = "minicom";
    PortProbe heldUnknown;
    heldUnknown.access = PortAccess::Held;
    PortProbe gone;
    gone.access = PortAccess::Gone;
    PortProbe free;
    free.access = PortAccess::Free;

    struct Case {
        const char* name;
        PortProbe probe;
        std::string trouble;
    };
    const Case cases[] = {
        {"free", free, ""},
        {"held, holder known", held, "held by minicom (pid 4242)"},
        {"held, holder unknown", heldUnknown, "held by another program"},
        {"gone", gone, "gone"},
        {"group may open", denied("dialout", true, 0660),
         "permission denied: add your user to the group 'dialout' (sudo usermod -aG dialout "
         "$USER), then log out and in again"},
        // Joining 'root' would not help a device of mode 0600.
        {"no group access", denied("root", false, 0600),
         "permission denied: the device allows no group access (mode 0600); its owner or the "
         "administrator must give you access"},
        {"mode unknown", denied("", false, std::nullopt),
         "permission denied: this user may not open the device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(portTrouble(c.probe), c.trouble);
    }

    // The port list gives the same advice.
    Options options;
    options.command = Command::Ports;
    const text::Catalogue catalogue(text::Language::English);
    std::ostringstream out;
    printPorts(out, ReportFormat{options, catalogue},
               {PortLine{"ttyS0", "/dev/ttyS0", denied("root", false, 0600)}});
    EXPECT_NE(out.str().find("no group access (mode 0600)"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("usermod"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace orvo::cli
