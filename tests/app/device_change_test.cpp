#include "app/device_change.h"
#include "hidlib/zek_hid_api.h"
#include "link/adapter_device_name.h"
#include "link/scripted_link.h"
#include "platform/device_watcher.h"
#include "platform/fake_clock.h"
#include "tests/link/link_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::app::test {
namespace {

using Kind = platform::DeviceEvent::Kind;

TEST(DeviceChange, TheTesterIsKnownByVendorAndProductInAnyCase) {
    const std::string tester = platform::HidInterfaceName(
        "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:16D0:0002.0007/hidraw/hidraw3",
        "/dev/hidraw3");
    EXPECT_EQ(tester, "\\\\?\\hid#vid_16D0&pid_0002#/dev/hidraw3");
    EXPECT_TRUE(link::IsTesterInterfaceName(tester));
    EXPECT_FALSE(link::IsTesterInterfaceName(platform::HidInterfaceName(
        "/devices/usb1/1-2/1-2:1.0/0003:16D0:0003.0007/hidraw/hidraw3", "/dev/hidraw3")));
    EXPECT_FALSE(link::IsTesterInterfaceName(platform::HidInterfaceName(
        "/devices/usb1/1-2/1-2:1.0/0003:046D:0002.0007/hidraw/hidraw3", "/dev/hidraw3")));
    EXPECT_EQ(platform::HidInterfaceName("/devices/virtual/misc/uhid", ""), "");
    EXPECT_TRUE(link::IsTesterInterfaceName("\\\\?\\HID#VID_16D0&PID_0002#7&abc"));
}

TEST(DeviceChange, RemovalDropsAUsbSessionAndLeavesTheNotes) {
    tolvan::test::LinkFixture fixture;
    fixture.context.link.UsbFlag = 1;
    tolvan::test::DebugCapture debug;
    const std::string name = "\\\\?\\hid#vid_16d0&pid_0002#/dev/hidraw3";

    HandleDeviceChange(fixture.context, {Kind::InterfaceRemoval, "\\\\?\\hid#vid_046d&pid_0002#x"});
    EXPECT_TRUE(fixture.context.link.connection); // another device
    HandleDeviceChange(fixture.context, {Kind::NoData, ""});
    HandleDeviceChange(fixture.context, {Kind::OtherDeviceType, ""});
    HandleDeviceChange(fixture.context, {Kind::InterfaceRemoval, name});
    EXPECT_FALSE(fixture.context.link.connection);
    const std::vector<std::string> expected{
        "OnDeviceChange\n",          "OnDeviceChange - DBT_DEVTYP_DEVICEINTERFACE\n",
        "OnDeviceChange\n",          "OnDeviceChange - !dwData\n",
        "OnDeviceChange\n",          "OnDeviceChange - else\n",
        "OnDeviceChange\n",          "OnDeviceChange - DBT_DEVTYP_DEVICEINTERFACE\n",
        "DBT_DEVICEREMOVECOMPLETE\n"};
    EXPECT_EQ(debug.lines(), expected);
}

} // namespace
} // namespace tolvan::app::test
