// The working folder's choice when the program's own folder may not be written to. Built for
// Linux and, with the Windows tests, for Windows under Wine.
#include "platform/working_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace orvo::platform {
namespace {

namespace fs = std::filesystem;

// Reads the file's bytes unchanged; binary mode keeps line endings as written.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A clock tick count names each test's root, so tests running one after another get
        // separate folders.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root_ = fs::temp_directory_path() / ("orvo-working-folder-" + std::to_string(stamp));
        program_ = root_ / "program";
        // Neither this folder nor its parents exist after SetUp, so preparePerUserFolder has to
        // create the whole path.
        perUser_ = root_ / "user" / "ORVO" / "orvo-config";
        fs::create_directories(program_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path program_;
    fs::path perUser_;
};

TEST_F(WorkingFolderTest, AFolderTakesANewFileOnlyWhenItIsAFolderAndLeavesNoTrace) {
    fs::create_directories(program_ / "File_data");
    // A writable folder passes, and the file written to probe it is deleted again.
    EXPECT_TRUE(takesNewFile(program_ / "File_data"));
    EXPECT_TRUE(fs::is_empty(program_ / "File_data")) << "the probe file is removed again";

    // A missing path and a plain file both fail the probe.
    EXPECT_FALSE(takesNewFile(program_ / "missing"));
    writeFile(program_ / "plain", "a file, not a folder");
    EXPECT_FALSE(takesNewFile(program_ / "plain"));
}

TEST_F(WorkingFolderTest, ThePerUserFolderIsMadeWithACopyOfTheProgramsFiles) {
    fs::create_directories(program_ / "File_data");
    writeFile(program_ / "File_data" / "reading.gif", "GIF89a");

    // The returned path is the per-user folder, and the program's files are copied into it.
    EXPECT_EQ(preparePerUserFolder(program_, perUser_), perUser_);
    EXPECT_EQ(contentOf(perUser_ / "File_data" / "reading.gif"), "GIF89a");
    EXPECT_EQ(contentOf(program_ / "File_data" / "reading.gif"), "GIF89a") << "copied, not moved";
}

TEST_F(WorkingFolderTest, ThePerUserFolderKeepsTheUsersFilesAndGetsOnlyTheMissingOnes) {
    fs::create_directories(program_ / "File_data");
    writeFile(program_ / "File_data" / "reading.gif", "GIF89a");
    writeFile(program_ / "File_data" / "Orvo_temp.dat", "IT");
    fs::create_directories(perUser_ / "File_data");
    writeFile(perUser_ / "File_data" / "Orvo_temp.dat", "EN");

    preparePerUserFolder(program_, perUser_);
    // A file the user already has keeps the user's content. Only the missing "reading.gif" is
    // copied in.
    EXPECT_EQ(contentOf(perUser_ / "File_data" / "Orvo_temp.dat"), "EN");
    EXPECT_EQ(contentOf(perUser_ / "File_data" / "reading.gif"), "GIF89a");
}

TEST_F(WorkingFolderTest, AProgramWithoutFileDataStillGetsAnEmptyPerUserFolder) {
    preparePerUserFolder(program_, perUser_);
    // Even with no File_data in the program folder, the per-user folder gets an empty File_data.
    EXPECT_TRUE(fs::is_directory(perUser_ / "File_data"));
    EXPECT_TRUE(fs::is_empty(perUser_ / "File_data"));
}

}  // namespace
}  // namespace orvo::platform
