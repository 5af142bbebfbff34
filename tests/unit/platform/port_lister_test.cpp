/*
 * Checks how serial ports are listed. orderPortList sorts entries by name as text, ignoring case.
 * Names that differ only in case keep their given order, and an exact repeat of a name keeps only
 * its first entry. FixedPortLister returns whatever it was last given. The fixture tests build a
 * temporary root with a File_data/ports folder inside it. There they check that linkedPorts,
 * goneLinkedPorts and SystemPortLister take only the symbolic links in that folder, split by
 * whether each link's target exists. The system list also holds the machine's real ports, so those
 * tests keep only entries whose path lies under the test folder.
 */
#include "platform/port_lister.h"
#include "platform/system_port_lister.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvo::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Reduces entries to their names in list order, so expectations pin the order and the names but
// not the paths.
std::vector<std::string> namesOf(const std::vector<PortEntry>& ports) {
    std::vector<std::string> names;
    for (const auto& p : ports) {
        names.push_back(p.name);
    }
    return names;
}

// Each name gets the path "/dev/" plus the name, for example "COM1" becomes {"COM1", "/dev/COM1"},
// so no two entries in a case are equal.
std::vector<PortEntry> entriesNamed(const std::vector<std::string>& names) {
    std::vector<PortEntry> ports;
    for (const auto& n : names) {
        ports.push_back({n, "/dev/" + n});
    }
    return ports;
}

struct OrderCase {
    const char* name;
    std::vector<std::string> given;
    std::vector<std::string> expected;
};

// In the first case, "COM10" sorts before "COM2" because the fourth characters compare as '1' <
// '2'. The third case shows that names equal but for case are all kept, in their given order,
// rather than dropped as repeats.
TEST(PortListOrder, SortsByNameIgnoringCaseAsText) {
    const OrderCase cases[] = {
        {"text order, not numeric",
         {"COM3", "COM10", "COM2", "COM1"},
         {"COM1", "COM10", "COM2", "COM3"}},
        {"case ignored",
         {"ttyusb1", "TTYS0", "ttyACM0", "ttyUSB0"},
         {"ttyACM0", "TTYS0", "ttyUSB0", "ttyusb1"}},
        {"names equal but for case keep their order",
         {"ttyb", "TTYA", "ttyA", "Ttya"},
         {"TTYA", "ttyA", "Ttya", "ttyb"}},
        {"long names are kept whole",
         {"ttySIMULATOR1", "ttyS0", "COM1"},
         {"COM1", "ttyS0", "ttySIMULATOR1"}},
        {"a prefix comes first", {"ttyS10", "ttyS1", "ttyS"}, {"ttyS", "ttyS1", "ttyS10"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        // Tags any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(orderPortList(entriesNamed(c.given))), c.expected);
    }
}

TEST(PortListOrder, ExactRepeatsKeepTheFirstEntry) {
    // The second "ttyS0" repeats the first exactly and is dropped. "TTYS0" differs in case, so it
    // stays and sorts after "ttyS0" because it was given later.
    const std::vector<PortEntry> given = {
        {"ttyS0", "/dev/ttyS0"},
        {"ttySIM0", "/work/File_data/ports/ttySIM0"},
        {"ttyS0", "/work/File_data/ports/ttyS0"},
        {"TTYS0", "/dev/TTYS0"},
    };
    EXPECT_THAT(orderPortList(given),
                ElementsAre(PortEntry{"ttyS0", "/dev/ttyS0"}, PortEntry{"TTYS0", "/dev/TTYS0"},
                            PortEntry{"ttySIM0", "/work/File_data/ports/ttySIM0"}));
}

TEST(FixedPortLister, ReturnsWhatWasSet) {
    FixedPortLister lister({{"COM2", "/dev/a"}, {"COM1", "/dev/b"}});
    // The names come back as given ("COM2" before "COM1"), so this lister does not sort.
    EXPECT_THAT(namesOf(lister.listPorts()), ElementsAre("COM2", "COM1"));
    lister.setPorts({});
    EXPECT_THAT(lister.listPorts(), IsEmpty());
}

// A scratch working folder, removed with everything in it.
class WorkingFolder : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, so the buffer must be writable. Afterwards it holds
    // the created folder's name. If creation fails, the assertion stops the test before root_ is
    // set.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvo-ports-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path makePortsFolder() {
        const fs::path ports = root_ / "File_data" / "ports";
        fs::create_directories(ports);
        return ports;
    }

    // Gives a link something real to point at, so the link counts as a present port and not a gone
    // one.
    fs::path makeTarget(const std::string& name) {
        const fs::path target = root_ / name;
        std::ofstream(target) << "device";
        return target;
    }

    fs::path root_;
};

TEST_F(WorkingFolder, LinksInThePortsFolderBecomePorts) {
    const fs::path ports = makePortsFolder();
    fs::create_symlink(makeTarget("pts-a"), ports / "ttySIM0");
    fs::create_symlink(makeTarget("pts-b"), ports / "ttySIMULATOR1");
    // Nothing named "gone" is ever created under the root, so this link dangles.
    fs::create_symlink(root_ / "gone", ports / "ttyDANGLING");
    std::ofstream(ports / "notALink") << "plain file";
    fs::create_directory(ports / "aFolder");

    // Only the two resolving links appear. The plain file, the folder and the dangling link do
    // not. Each path is the link's own path, not its target's.
    EXPECT_THAT(
        linkedPorts(ports),
        UnorderedElementsAre(PortEntry{"ttySIM0", (ports / "ttySIM0").string()},
                             PortEntry{"ttySIMULATOR1", (ports / "ttySIMULATOR1").string()}));

    // The system list has them too, in order, whatever the kernel adds around them.
    const auto all = SystemPortLister(root_).listPorts();
    std::vector<PortEntry> ours;
    // Keeps only entries under the test's ports folder, since the real machine's ports surround
    // them.
    std::copy_if(all.begin(), all.end(), std::back_inserter(ours),
                 [&ports](const PortEntry& p) { return p.path.starts_with(ports.string()); });
    EXPECT_THAT(namesOf(ours), ElementsAre("ttySIM0", "ttySIMULATOR1"));
    EXPECT_EQ(ours.front().path, (ports / "ttySIM0").string());

    // The dangling link is no port to choose, but a list that says why may show it as gone.
    EXPECT_THAT(goneLinkedPorts(ports),
                ElementsAre(PortEntry{"ttyDANGLING", (ports / "ttyDANGLING").string()}));
    EXPECT_THAT(SystemPortLister(root_).listGonePorts(),
                ElementsAre(PortEntry{"ttyDANGLING", (ports / "ttyDANGLING").string()}));
}

TEST_F(WorkingFolder, SystemListIsOrderedWithoutRepeats) {
    const fs::path ports = makePortsFolder();
    for (const char* name : {"COM10", "com2", "COM1", "ttySIMULATOR1"}) {
        fs::create_symlink(makeTarget(std::string("t-") + name), ports / name);
    }
    const auto all = SystemPortLister(root_).listPorts();
    // orderPortList would reorder an unsorted list or drop an exact repeat, so equality proves the
    // system list is already in that form.
    EXPECT_EQ(all, orderPortList(all)) << "not ordered, or a name repeats";
    std::vector<std::string> ours;
    for (const auto& p : all) {
        if (p.path.starts_with(ports.string())) {
            ours.push_back(p.name);
        }
    }
    // With case ignored, "COM1" < "COM10" < "com2" as text, and "ttySIMULATOR1" comes last.
    EXPECT_THAT(ours, ElementsAre("COM1", "COM10", "com2", "ttySIMULATOR1"));
}

TEST_F(WorkingFolder, MissingPortsFolderAddsNothing) {
    EXPECT_THAT(linkedPorts(root_ / "File_data" / "ports"), IsEmpty());
    for (const auto& p : SystemPortLister(root_).listPorts()) {
        // With no ports folder under the root, no entry may point anywhere inside it.
        EXPECT_FALSE(p.path.starts_with(root_.string())) << p.path;
    }
}

}  // namespace
}  // namespace orvo::platform
