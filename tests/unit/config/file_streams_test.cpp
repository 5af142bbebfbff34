// Writing a file without risking the one already there: the new file is written beside it and
// takes its name only when complete.

#include "config/file_streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/sim_process.h"

namespace orvo::config {
namespace {

using testing::contentsOf;
using testing::TempFolder;
using testing::writeFile;

// Collects the bare file names in the folder, so a temporary file left beside the target would
// show up as an extra entry.
std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(ReplaceFile, ACompleteWriteTakesTheNameAndSaysSoBeforeWriting) {
    TempFolder folder;
    const auto path = folder.path() / "out.txt";
    writeFile(path, "old");
    std::vector<std::string> events;
    // The writer returns whether it succeeded, and the optional second callback is told once the
    // target can be written.
    const ReplaceResult result = replaceFile(
        path.string(),
        [&events](std::ostream& out) {
            events.push_back("write");
            // More than the stream's buffer, so that part of it reaches the file on the way.
            out << std::string(10000, 'x') << "end";
            return true;
        },
        [&events] { events.push_back("opened"); });
    EXPECT_TRUE(result.opened);
    EXPECT_TRUE(result.written);
    // The order proves the callback runs before the writer, not after the write has finished.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "write"}));
    EXPECT_EQ(contentsOf(path), std::string(10000, 'x') + "end");
    // Only the target remains, so whatever was written beside it has either taken its name or been
    // removed.
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"out.txt"});
}

TEST(ReplaceFile, AWriterThatFailsLeavesTheEarlierFileAndNoPartOfTheNewOne) {
    TempFolder folder;
    const auto path = folder.path() / "out.txt";
    writeFile(path, "old");
    // Returning false marks the write as failed even though the stream accepted the bytes.
    const ReplaceResult result = replaceFile(path.string(), [](std::ostream& out) {
        out << std::string(10000, 'x');
        return false;
    });
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.written);
    // The 10000 characters the failing writer sent never reach the target, which still holds the
    // old text.
    EXPECT_EQ(contentsOf(path), "old");
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"out.txt"});
}

TEST(ReplaceFile, AFolderThatDoesNotExistOpensNothingAndCallsNothing) {
    TempFolder folder;
    bool called = false;
    // The parent folder "missing" does not exist, so nothing can be opened at this path.
    const ReplaceResult result = replaceFile((folder.path() / "missing" / "out.txt").string(),
                                             [&called](std::ostream&) {
                                                 called = true;
                                                 return true;
                                             },
                                             [&called] { called = true; });
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(called);
    // The folder is not created on the way, so a failed open leaves the disk as it was.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace orvo::config
