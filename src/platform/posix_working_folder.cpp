/*
 * On POSIX the default working folder is the process's current directory.
 */
#include "platform/working_folder.h"

namespace orvo::platform {

std::filesystem::path defaultWorkingFolder() {
    return std::filesystem::current_path();
}

}  // namespace orvo::platform
