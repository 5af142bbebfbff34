#pragma once

// The serial device of the system the program is built for: termios on Linux, the comm API
// on Windows. main() of the window and of orvo-cli make their ports through this.

#include <memory>

#include "platform/serial_device.h"

namespace orvo::platform {

std::unique_ptr<SerialDevice> makeSystemSerialDevice();

}  // namespace orvo::platform
