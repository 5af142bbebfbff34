#pragma once

// The working folder: the folder whose File_data/ holds the settings file and the reading
// animation (and, on Linux, the port links).

#include <filesystem>

namespace orvo::platform {

// Linux: the folder the program is started in (the desktop start changes into the user's
// folder first). Windows: the program's own folder when its File_data/ takes a new file (an
// install for one user, an unpacked zip), otherwise the per-user folder
// %LOCALAPPDATA%\ORVO\orvo-config made ready by preparePerUserFolder.
std::filesystem::path defaultWorkingFolder();

// Whether a new file can be made in `folder` (made and removed again): the only sure test on
// Windows, where a folder's read-only attribute means nothing and its ACL decides.
bool takesNewFile(const std::filesystem::path& folder);

// Makes perUserFolder/File_data/ when missing and copies into it each file of
// programFolder/File_data/ it lacks (the reading animation), keeping the files it has (the
// user's settings). Returns perUserFolder. Throws std::filesystem::filesystem_error when the
// folder cannot be made.
std::filesystem::path preparePerUserFolder(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& perUserFolder);

}  // namespace orvo::platform
