/*
 * Holds the portable parts of choosing a working folder: a write test for a folder, and the copy
 * that seeds a per-user File_data/ from the program's. The per-file steps use error_code
 * overloads, so a missing source folder or a file that cannot be copied is skipped. Only
 * create_directories throws.
 */
#include "platform/working_folder.h"

#include <fstream>
#include <system_error>

namespace orvo::platform {

bool takesNewFile(const std::filesystem::path& folder) {
    std::error_code error;
    // A path that is missing, not a folder, or not readable gives false.
    if (!std::filesystem::is_directory(folder, error)) {
        return false;
    }
    const auto probe = folder / ".orvo-write-test";
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        if (!file) {
            return false;
        }
    }
    // A failed remove is ignored; the result stays true because the file was made.
    std::filesystem::remove(probe, error);
    return true;
}

std::filesystem::path preparePerUserFolder(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& perUserFolder) {
    namespace fs = std::filesystem;
    const fs::path data = perUserFolder / "File_data";
    fs::create_directories(data);
    std::error_code error;
    // The loop stops at the first iteration error. A missing program File_data/ therefore copies
    // nothing but still returns perUserFolder.
    for (fs::directory_iterator it(programFolder / "File_data", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code fileError;
        const fs::path target = data / it->path().filename();
        // An existing target is never overwritten, so the user's own files survive each start.
        if (it->is_regular_file(fileError) && !fs::exists(target, fileError)) {
            fs::copy_file(it->path(), target, fileError);
        }
    }
    return perUserFolder;
}

}  // namespace orvo::platform
