// The pure part of the Win32 serial device, and the device itself where no port is needed.
// Built with MinGW and run under Wine by the Windows tests.
#include "platform/win32_comm_settings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/port_probe.h"
#include "platform/win32_serial_device.h"

namespace orvo::platform::win32 {
namespace {

// What the link asks of every port: 9600 8N1, no flow control, DTR and RTS off.
LineSettings linkSettings() {
    // parity 0 and stopBits 0 are the comm API's NOPARITY and ONESTOPBIT codes, as the first test
    // checks after toDcb; fields not set here keep LineSettings' defaults.
    LineSettings s;
    s.baudRate = 9600;
    s.byteSize = 8;
    s.parity = 0;
    s.stopBits = 0;
    s.binary = true;
    s.dtrControl = LineControl::Disabled;
    s.rtsControl = LineControl::Disabled;
    return s;
}

// A DCB as a driver might report it: flow control on, DTR and RTS raised, odd values all over.
DCB busyDriverDcb() {
    // d{} zeroes every field first; fDummy2 and wReserved1 are made nonzero so a test can see
    // whether toDcb keeps fields of the base DCB it does not set.
    DCB d{};
    d.DCBlength = sizeof(DCB);
    d.BaudRate = 115200;
    d.fBinary = 1;
    d.fParity = 1;
    d.fOutxCtsFlow = 1;
    d.fOutxDsrFlow = 1;
    d.fDtrControl = DTR_CONTROL_HANDSHAKE;
    d.fDsrSensitivity = 1;
    d.fTXContinueOnXoff = 1;
    d.fOutX = 1;
    d.fInX = 1;
    d.fErrorChar = 1;
    d.fNull = 1;
    d.fRtsControl = RTS_CONTROL_TOGGLE;
    d.fAbortOnError = 1;
    d.fDummy2 = 5;
    d.wReserved = 0;
    d.XonLim = 2048;
    d.XoffLim = 512;
    d.ByteSize = 7;
    d.Parity = EVENPARITY;
    d.StopBits = TWOSTOPBITS;
    d.XonChar = 0x11;
    d.XoffChar = 0x13;
    d.ErrorChar = '?';
    d.EofChar = 0x1A;
    d.EvtChar = '\n';
    d.wReserved1 = 7;
    return d;
}

TEST(Win32CommSettings, TheLinksSettingsClearEveryFlowControlAndDropDtrAndRts) {
    // toDcb writes the settings over a base DCB and returns an empty optional when a value has no
    // comm API code.
    const auto dcb = toDcb(linkSettings(), busyDriverDcb());
    ASSERT_TRUE(dcb.has_value());
    // The length field must still equal sizeof(DCB) after the conversion.
    EXPECT_EQ(dcb->DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb->BaudRate, 9600u);
    EXPECT_EQ(dcb->ByteSize, 8);
    EXPECT_EQ(dcb->Parity, NOPARITY);
    EXPECT_EQ(dcb->StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb->fBinary, 1u);
    EXPECT_EQ(dcb->fParity, 0u);
    EXPECT_EQ(dcb->fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb->fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb->fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb->fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_EQ(dcb->fDsrSensitivity, 0u);
    EXPECT_EQ(dcb->fOutX, 0u);
    EXPECT_EQ(dcb->fInX, 0u);
    EXPECT_EQ(dcb->fErrorChar, 0u);
    EXPECT_EQ(dcb->fNull, 0u);
    EXPECT_EQ(dcb->fAbortOnError, 0u);
    // What the record does not carry keeps the driver's values.
    EXPECT_EQ(dcb->fDummy2, 5u);
    EXPECT_EQ(dcb->wReserved1, 7);
}

TEST(Win32CommSettings, EveryFieldSurvivesTheWayThereAndBack) {
    const DCB driver = busyDriverDcb();
    const LineSettings read = fromDcb(driver);
    EXPECT_EQ(read.baudRate, 115200u);
    EXPECT_EQ(read.byteSize, 7);
    // The comm API codes are kept as they are: EVENPARITY reads back as 2 and TWOSTOPBITS as 2.
    EXPECT_EQ(read.parity, 2);
    EXPECT_EQ(read.stopBits, 2);
    EXPECT_EQ(read.dtrControl, LineControl::Handshake);
    EXPECT_EQ(read.rtsControl, LineControl::Toggle);
    EXPECT_EQ(read.xonLimit, 2048);
    EXPECT_EQ(read.xoffLimit, 512);
    EXPECT_EQ(read.errorCharValue, '?');
    EXPECT_EQ(read.eofChar, 0x1A);
    EXPECT_EQ(read.evtChar, '\n');

    // An all-zero base DCB means everything in back comes from read, so equality after fromDcb
    // shows that no field is lost either way.
    const auto back = toDcb(read, DCB{});
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(fromDcb(*back), read);
}

TEST(Win32CommSettings, ValuesTheCommApiHasNoCodeForAreRefused) {
    struct Case {
        const char* what;
        void (*change)(LineSettings&);
    };
    const std::vector<Case> cases{
        {"4 data bits", [](LineSettings& s) { s.byteSize = 4; }},
        {"9 data bits", [](LineSettings& s) { s.byteSize = 9; }},
        {"parity 5", [](LineSettings& s) { s.parity = 5; }},
        {"stop bits 3", [](LineSettings& s) { s.stopBits = 3; }},
        {"DTR toggle", [](LineSettings& s) { s.dtrControl = LineControl::Toggle; }},
    };
    // Each case starts from fresh link settings, so only the one changed field can make toDcb
    // refuse.
    for (const auto& c : cases) {
        LineSettings s = linkSettings();
        c.change(s);
        EXPECT_FALSE(toDcb(s, DCB{}).has_value()) << c.what;
    }
    // The lowest byte size and the highest parity and stop-bit codes are accepted; RTS toggle is
    // allowed, while DTR toggle was refused above.
    LineSettings edge = linkSettings();
    edge.byteSize = 5;
    edge.parity = SPACEPARITY;
    edge.stopBits = ONE5STOPBITS;
    edge.rtsControl = LineControl::Toggle;
    EXPECT_TRUE(toDcb(edge, DCB{}).has_value()) << "the limits themselves are codes";
}

TEST(Win32CommSettings, AReadWaitsInSlicesOfAtMostTenMilliseconds) {
    struct Case {
        std::optional<std::uint64_t> leftMs;
        std::uint32_t slice;
    };
    const std::vector<Case> cases{
        {std::nullopt, 10}, {251, 10}, {11, 10}, {10, 10}, {7, 7}, {1, 1}, {0, 0},
    };
    // The cases show the rule: with no limit the slice is 10 ms; otherwise it is the smaller of
    // the time left and 10, so 251 gives 10, 7 gives 7 and 0 gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(nextSliceMs(c.leftMs), c.slice)
            << (c.leftMs ? std::to_string(*c.leftMs) : std::string("no limit"));
    }
}

TEST(Win32CommSettings, ASliceWaitsItsLengthForOneByteAndKeepsTheWriteTimeouts) {
    Timeouts link;
    link.readInterval = 15;
    link.readTotalMultiplier = 1;
    link.readTotalConstant = 250;
    link.writeTotalMultiplier = 1;
    link.writeTotalConstant = 250;

    // Only the read fields are shaped to the slice; the write timeouts are copied from link
    // unchanged.
    const COMMTIMEOUTS slice = sliceTimeouts(10, link);
    // The one-byte wait these give, by the comm API's own rules, is the slice.
    EXPECT_EQ(oneByteReadWaitMs(fromCommTimeouts(slice)), 10u);
    EXPECT_EQ(slice.WriteTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(slice.WriteTotalTimeoutConstant, 250u);

    // A zero slice sets the read interval to MAXDWORD, and the wait computed from the result is 0
    // ms.
    const COMMTIMEOUTS atOnce = sliceTimeouts(0, link);
    EXPECT_EQ(atOnce.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(oneByteReadWaitMs(fromCommTimeouts(atOnce)), 0u)
        << "an empty slice returns at once, never waits for ever";
    EXPECT_EQ(atOnce.WriteTotalTimeoutConstant, 250u);
}

TEST(Win32CommSettings, TimeoutsSurviveTheWayThereAndBack) {
    Timeouts t;
    t.readInterval = MAXDWORD;
    t.readTotalMultiplier = 3;
    t.readTotalConstant = 4;
    t.writeTotalMultiplier = 5;
    t.writeTotalConstant = 6;
    // MAXDWORD is used as the read interval so the round trip keeps this limit value as well.
    EXPECT_EQ(fromCommTimeouts(toCommTimeouts(t)), t);
}

TEST(Win32CommSettings, OpenErrorsSayWhyAPortCannotBeUsed) {
    struct Case {
        DWORD error;
        PortAccess access;
    };
    const std::vector<Case> cases{
        {ERROR_ACCESS_DENIED, PortAccess::Held},   {ERROR_SHARING_VIOLATION, PortAccess::Held},
        {ERROR_FILE_NOT_FOUND, PortAccess::Gone},  {ERROR_PATH_NOT_FOUND, PortAccess::Gone},
        {ERROR_GEN_FAILURE, PortAccess::Unusable}, {ERROR_INVALID_NAME, PortAccess::Unusable},
    };
    for (const auto& c : cases) {
        // The cases map access denied and sharing violation to Held, file or path not found to
        // Gone, and the other errors shown to Unusable.
        EXPECT_EQ(accessForOpenError(c.error), c.access) << "error " << c.error;
    }
}

TEST(Win32SerialDevice, APortThatIsNotThereFailsToOpenAndIsProbedAsGone) {
    Win32SerialDevice device;
    // The test expects no COM219 on the machine, so the open must fail.
    EXPECT_FALSE(device.open("\\\\.\\COM219"));
    EXPECT_FALSE(device.isOpen());
    std::uint8_t byte = 0;
    std::uint32_t count = 7;
    // A read on a device that never opened fails and resets count from 7 to 0.
    EXPECT_FALSE(device.readByteWithin(byte, count, 10));
    EXPECT_EQ(count, 0u);
    // Closing a device that is not open returns false.
    EXPECT_FALSE(device.close());

    // probePort tries the port on its own and reports Gone with a reason that is not empty.
    const PortProbe probe = probePort("\\\\.\\COM219");
    EXPECT_EQ(probe.access, PortAccess::Gone);
    EXPECT_FALSE(probe.reason.empty());
}

}  // namespace
}  // namespace orvo::platform::win32
