/*
 * Picks the working folder on Windows. It is the executable's own folder when that folder's
 * File_data/ accepts a new file or LOCALAPPDATA is unset or empty, and otherwise a per-user folder
 * seeded from it.
 */
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/working_folder.h"

namespace orvo::platform {

namespace {

// A result equal to the buffer size means the path was cut, so the buffer doubles (260 to 520) and
// the call is repeated. A failed call falls back to the current folder.
std::filesystem::path programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::filesystem::current_path();
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::filesystem::path defaultWorkingFolder() {
    const std::filesystem::path program = programFolder();
    const wchar_t* localAppData = ::_wgetenv(L"LOCALAPPDATA");
    if (takesNewFile(program / L"File_data") || localAppData == nullptr || *localAppData == L'\0') {
        return program;
    }
    return preparePerUserFolder(program,
                                std::filesystem::path(localAppData) / L"ORVO" / L"orvo-config");
}

}  // namespace orvo::platform
