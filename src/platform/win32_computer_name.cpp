/*
 * Returns the computer's name from GetComputerNameA, sized by the length it reports, or an empty
 * string when the call fails.
 */
#include <windows.h>

#include <array>

#include "platform/computer_name.h"

namespace orvo::platform {

std::string computerName() {
    std::array<char, MAX_COMPUTERNAME_LENGTH + 1> name{};
    DWORD length = name.size();
    if (!::GetComputerNameA(name.data(), &length)) {
        return {};
    }
    return std::string(name.data(), length);
}

}  // namespace orvo::platform
