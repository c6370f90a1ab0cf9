#pragma once

#include "hidlib/hid_device.h"

#include <memory>

namespace tolvan::hidlib {

// The Tester among the hidraw devices: vendor TesterVendorId, product 0002, and a product string
// starting with product. Null when none is present.
[[nodiscard]] std::unique_ptr<HidDevice> OpenTester(const char* product);

// False when the HID subsystem cannot be used at all.
[[nodiscard]] bool HidSubsystemReady();
// Gives back what the HID subsystem holds; the library calls it when it is unloaded.
void HidSubsystemRelease();

} // namespace tolvan::hidlib
