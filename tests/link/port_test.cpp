// The byte pipe: port names, open results, read/write results and the adapter trace.
#include "link/adapter_events.h"
#include "link/hid_binding.h"
#include "link/port.h"
#include "link/port_names.h"
#include "link/usb_drain.h"
#include "tests/link/link_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tolvan::link {
namespace {

using test::DebugCapture;
using test::LinkFixture;

TEST(PortNames, OnlyComOneToNineAndUsbOneNameAPort) {
    for (const char* good : {"COM1", "COM9", "USB1"}) {
        EXPECT_TRUE(ParsePortName(good)) << good;
    }
    for (const char* bad : {"COM0", "COM10", "COMx", "com1", "LPT1", "USB2", "/dev/ttyS0", "", "COM1 "}) {
        EXPECT_FALSE(ParsePortName(bad)) << bad;
    }
}

TEST(PortNames, ComMapsToTtySUnlessTheSettingsOrTheCommandLineNameAnother) {
    PortMap ports;
    EXPECT_EQ(ComDevicePath(ports, 1), "/dev/ttyS0");
    EXPECT_EQ(ComDevicePath(ports, 9), "/dev/ttyS8");

    const auto ini =
        platform::IniFile::FromBytes("[Ports]\r\nCOM1=/dev/pts/5\r\nCOM2=relative/tty\r\nLPT1=/dev/lp0\r\n");
    LoadPortMap(ini, ports);
    EXPECT_EQ(ComDevicePath(ports, 1), "/dev/pts/5");
    EXPECT_EQ(ComDevicePath(ports, 2), "/dev/ttyS1");

    EXPECT_TRUE(ApplyPortMapOption("COM1=/dev/ttyUSB0", ports));
    EXPECT_EQ(ComDevicePath(ports, 1), "/dev/ttyUSB0");
    for (const char* bad : {"COM1", "COM1=tty", "USB1=/dev/hidraw0", "LPT1=/dev/lp0", "COM12=/dev/x"}) {
        EXPECT_FALSE(ApplyPortMapOption(bad, ports)) << bad;
    }
}

TEST(PortOpen, RefusesUnknownNamesWithoutOpeningAnything) {
    LinkFixture f;
    int asked = 0;
    f.context.backendFactory = [&](const std::string&, int) {
        ++asked;
        return std::unique_ptr<platform::ByteLink>{};
    };
    for (const char* name : {"LPT1", "COM10", "/dev/ttyS0", "USB"}) {
        EXPECT_EQ(PortOpen(f.context, name, kDefaultBaudRate), kPortOpenFailed) << name;
    }
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(f.context.link.connection) << "an open first closes the old connection";
}

TEST(PortOpen, MissingSerialDeviceIs1001AndClosingNothingIsMinusOne) {
    LinkFixture f;
    f.context.ports[0] = "/nonexistent/tty";
    EXPECT_EQ(PortOpen(f.context, "COM1", kDefaultBaudRate), kPortOpenFailed);
    EXPECT_EQ(PortClose(f.context), -1);
}

TEST(PortOpen, UsbAt2400BaudNeverTriesTheHidLibrary) {
    LinkFixture f;
    f.context.hid.searchFolders = {TOLVAN_TEST_BIN_DIR};
    EXPECT_EQ(PortOpen(f.context, "USB1", 2400), kPortOpenFailed);
    EXPECT_FALSE(f.context.hid.library);
    // At 38400 it binds the library; without an adapter plugged in the open still fails.
    EXPECT_EQ(PortOpen(f.context, "USB1", kDefaultBaudRate), kPortOpenFailed);
    EXPECT_TRUE(f.context.hid.library);
    EXPECT_EQ(f.context.link.UsbFlag, 0);
}

TEST(HidLibraryLoad, ALibraryWithoutWriteFileHidIsReleased) {
    LinkFixture f;
    f.context.hid.searchFolders = {std::filesystem::path{TOLVAN_TEST_BIN_DIR} / "partial_hid"};
    EXPECT_FALSE(HidLibraryLoad(f.context));
    EXPECT_FALSE(f.context.hid.library);
    EXPECT_EQ(f.context.hid.OpenFileHID, nullptr);
    EXPECT_EQ(HidOpen(f.context, "ZEK-USB-HID-DEV-01"), hidlib::kInvalidHandle);

    f.context.hid.searchFolders = {"relative/bin", TOLVAN_TEST_BIN_DIR};
    EXPECT_TRUE(HidLibraryLoad(f.context));
    EXPECT_EQ(f.context.hid.library->path(), std::filesystem::path{TOLVAN_TEST_BIN_DIR} / "libZekHidAPI.so");
}

TEST(PortReadWrite, WithoutConnection) {
    LinkFixture f;
    f.context.link.connection.reset();
    f.context.debugFlags = 0x8002;
    const DebugCapture debug;
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(PortRead(f.context, buffer), -2);
    const std::array<std::uint8_t, 3> frame{0x02, 0x85, 0x0A};
    EXPECT_EQ(PortWrite(f.context, frame), 0);
    EXPECT_EQ(debug.lines(),
              (std::vector<std::string>{"read (ERROR) no com handle\n", "write(03): 02 85 0A\n"}));
}

TEST(PortReadWrite, ReadErrorsAndTimeOutsOfSerialAndUsb) {
    LinkFixture f;
    const DebugCapture debug;
    std::array<std::uint8_t, 2> pair{};
    f.wire->queue({ScriptedLink::Fail()});
    EXPECT_EQ(PortRead(f.context, pair), -1);
    EXPECT_EQ(PortRead(f.context, pair), 0);
    EXPECT_EQ(f.clock.now().count(), 120) << "10 ms per byte plus 100 ms";
    f.context.link.UsbFlag = 1;
    f.wire->queue({ScriptedLink::Fail()});
    EXPECT_EQ(PortRead(f.context, pair), -1);
    EXPECT_EQ(PortRead(f.context, pair), 0);
    EXPECT_EQ(f.clock.now().count(), 150) << "the USB read time-out";
    f.wire->failWrites(true);
    EXPECT_EQ(PortWrite(f.context, pair), -1);
    EXPECT_EQ(debug.lines(),
              (std::vector<std::string>{"read COM(ERROR)\n", "read USB(ERROR)\n", "write USB(ERROR)\n"}));
}

TEST(UsbDrain, DropsWhatWaitsUntilAQuietReadOnUsbOnly) {
    LinkFixture f;
    f.wire->queue({ScriptedLink::Data(Bytes(25, 0x5A)), ScriptedLink::Silence(), ScriptedLink::Silence(),
                   ScriptedLink::Data({0x01, 0x02})});
    EXPECT_EQ(DrainUsbInput(f.context, platform::Milliseconds{10}), 0U) << "a serial link keeps its bytes";
    f.context.link.UsbFlag = 1;
    EXPECT_EQ(DrainUsbInput(f.context, platform::Milliseconds{10}), 25U);
    EXPECT_EQ(f.clock.now().count(), 10) << "the quiet read waited the time-out it was given";
    std::array<std::uint8_t, 4> next{};
    EXPECT_EQ(PortRead(f.context, next), 2) << "what comes after the quiet read is kept";
}

TEST(PortTrace, EachDebugBitTracesItsOwnLinkOnly) {
    struct Case {
        std::uint32_t flags;
        int usb;
        bool traced;
    };
    for (const Case c : {Case{0x8001, 1, true}, Case{0x8001, 0, false}, Case{0x8002, 0, true},
                         Case{0x8002, 1, false}, Case{0x8003, 1, true}, Case{0x8000, 0, false}}) {
        LinkFixture f;
        f.context.debugFlags = c.flags;
        f.context.link.UsbFlag = c.usb;
        const DebugCapture debug;
        const std::array<std::uint8_t, 1> b{0x0B};
        PortWrite(f.context, b);
        EXPECT_EQ(debug.lines().size(), c.traced ? 1U : 0U) << c.flags << " usb " << c.usb;
    }
}

TEST(PortTrace, ReadsListFortyBytesAndWritesThirty) {
    LinkFixture f;
    f.context.debugFlags = 0x8002;
    std::vector<std::uint8_t> bytes(50);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    f.wire->queue({ScriptedLink::Data(bytes)});
    const DebugCapture debug;
    std::array<std::uint8_t, 60> buffer{};
    EXPECT_EQ(PortRead(f.context, buffer), 50);
    EXPECT_EQ(PortWrite(f.context, std::span{bytes}.first(35)), 35);
    std::string read = "read(60/50):    ";
    std::string write = "write(35):";
    for (int i = 0; i < 40; ++i) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), " %02X", i);
        read += hex.data();
        if (i < 30) {
            write += hex.data();
        }
    }
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{read + "\n", write + "\n"}));
}

TEST(PortTrace, TheSwitchIsReadOnceWhenStillZero) {
    LinkFixture f;
    f.context.debugFlags = 0;
    int reads = 0;
    f.context.readDebugFlags = [&] {
        ++reads;
        return 0x8002U;
    };
    const DebugCapture debug;
    const std::array<std::uint8_t, 1> b{0x0B};
    PortWrite(f.context, b);
    PortWrite(f.context, b);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(debug.lines().size(), 2U);
}

TEST(AdapterEvents, RemovalEndsOnlyAUsbSession) {
    LinkFixture f;
    const DebugCapture debug;
    OnAdapterRemoval(f.context);
    EXPECT_TRUE(f.context.link.connection) << "a serial session is not the unplugged adapter's";
    OnAdapterArrival(f.context);
    EXPECT_TRUE(f.context.link.connection);
    f.context.link.UsbFlag = 1;
    OnAdapterRemoval(f.context);
    EXPECT_FALSE(f.context.link.connection);
    EXPECT_EQ(PortClose(f.context), -1);
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{"DBT_DEVICEREMOVECOMPLETE\n", "DBT_DEVICEARRIVAL\n",
                                                       "OnNewDevice\n", "DBT_DEVICEREMOVECOMPLETE\n"}));
}

} // namespace
} // namespace tolvan::link
