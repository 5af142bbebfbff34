// The Win32 serial device on a real port: Wine's COM6, mapped to a pseudo-terminal whose other
// end echoes every byte back (serial_device_test.sh sets it up and names the port in
// ORVO_TEST_PORT).
#include "platform/win32_serial_device.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/port_probe.h"

namespace orvo::platform {
namespace {

using namespace std::chrono_literals;

std::string testPort() {
    const char* port = std::getenv("ORVO_TEST_PORT");
    return port != nullptr ? port : "";
}

class Win32SerialDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testPort().empty()) {
            GTEST_SKIP() << "ORVO_TEST_PORT names no port";
        }
        ASSERT_TRUE(device_.open(testPort()));
        LineSettings line;
        ASSERT_TRUE(device_.getLineSettings(line));
        line.baudRate = 9600;
        line.byteSize = 8;
        line.parity = 0;
        line.stopBits = 0;
        line.dtrControl = LineControl::Disabled;
        line.rtsControl = LineControl::Disabled;
        line.outxCtsFlow = false;
        line.outX = false;
        line.inX = false;
        ASSERT_TRUE(device_.setLineSettings(line));
        Timeouts timeouts{15, 1, 250, 1, 250};
        ASSERT_TRUE(device_.setTimeouts(timeouts));
        ASSERT_TRUE(device_.setQueueSizes(8192, 8192));
        ASSERT_TRUE(device_.purge());
    }

    Win32SerialDevice device_;
};

TEST_F(Win32SerialDeviceTest, TheLineKeepsWhatWasSet) {
    LineSettings line;
    ASSERT_TRUE(device_.getLineSettings(line));
    EXPECT_EQ(line.baudRate, 9600u);
    EXPECT_EQ(line.byteSize, 8);
    EXPECT_EQ(line.parity, 0);
    EXPECT_EQ(line.stopBits, 0);
    Timeouts timeouts;
    ASSERT_TRUE(device_.getTimeouts(timeouts));
    EXPECT_EQ(timeouts, (Timeouts{15, 1, 250, 1, 250}));
}

TEST_F(Win32SerialDeviceTest, AFrameWrittenComesBackByteByByte) {
    const std::array<std::uint8_t, 9> frame{0x7C, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x11, 0x04};
    std::uint32_t written = 0;
    ASSERT_TRUE(device_.write(frame.data(), frame.size(), written));
    EXPECT_EQ(written, frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        std::uint8_t byte = 0;
        std::uint32_t count = 0;
        // Slices of 10 ms, as the link reads, until the byte is there.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (count == 0 && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(device_.readByteWithin(byte, count, 10));
        }
        ASSERT_EQ(count, 1u) << "byte " << i;
        EXPECT_EQ(byte, frame[i]) << "byte " << i;
    }
}

TEST_F(Win32SerialDeviceTest, AReadWithNothingToReadIsATimeoutNotAFailure) {
    std::uint8_t byte = 0;
    std::uint32_t count = 7;
    EXPECT_TRUE(device_.readByteWithin(byte, count, 10));
    EXPECT_EQ(count, 0u);
}

TEST_F(Win32SerialDeviceTest, CloseEndsAReadThatWouldWaitForEver) {
    // No read time-out at all: only the slices let the read see the device closing.
    ASSERT_TRUE(device_.setTimeouts(Timeouts{}));
    std::atomic<bool> reading{false};
    auto reader = std::async(std::launch::async, [&] {
        std::uint8_t byte = 0;
        std::uint32_t count = 0;
        reading = true;
        return device_.readByte(byte, count);
    });
    while (!reading) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(device_.close());
    ASSERT_EQ(reader.wait_for(10s), std::future_status::ready) << "the read never ended";
    EXPECT_FALSE(reader.get());
    EXPECT_FALSE(device_.isOpen());
}

// A second program's open of a port in use is refused by Windows' serial driver, and the probe
// then says "held"; Wine does not refuse it, so that part is left to a real Windows PC.
TEST_F(Win32SerialDeviceTest, AnOpenDeviceRefusesAnotherOpenAndIsFreeAgainOnceClosed) {
    EXPECT_FALSE(device_.open(testPort())) << "already open";
    EXPECT_TRUE(device_.isOpen());

    ASSERT_TRUE(device_.close());
    EXPECT_FALSE(device_.close()) << "closed twice";
    EXPECT_EQ(probePort(testPort()).access, PortAccess::Free);
    Win32SerialDevice next;
    EXPECT_TRUE(next.open(testPort()));
}

}  // namespace
}  // namespace orvo::platform
