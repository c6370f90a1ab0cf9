#include "hidlib/hidapi_device.h"

#include "hidlib/report_channel.h"
#include "hidlib/zek_hid_api.h"

#include <chrono>
#include <hidapi/hidapi.h>
#include <thread>

namespace tolvan::hidlib {
namespace {

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    long writeReport(ConstReport report) override { return hid_write(device_, report.data(), report.size()); }

    long readReport(Report report, std::uint32_t timeoutMs) override {
        // hidraw hands over an unnumbered report without its report number 0.
        const int n =
            hid_read_timeout(device_, report.data() + 1, report.size() - 1, static_cast<int>(timeoutMs));
        if (n <= 0) {
            return n;
        }
        report[0] = 0;
        return n + 1;
    }

    void sleepMs(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds{ms}); }

private:
    hid_device* device_;
};

} // namespace

bool HidSubsystemReady() {
    return hid_init() == 0;
}

void HidSubsystemRelease() {
    hid_exit();
}

std::unique_ptr<HidDevice> OpenTester(const char* product) {
    if (product == nullptr) {
        return nullptr;
    }
    hid_device_info* list = hid_enumerate(TesterVendorId, TesterProductId);
    std::unique_ptr<HidDevice> found;
    for (const hid_device_info* d = list; d != nullptr && !found; d = d->next) {
        if (!ProductMatches(product, d->product_string)) {
            continue;
        }
        if (hid_device* device = hid_open_path(d->path)) {
            found = std::make_unique<HidapiDevice>(device);
        }
    }
    hid_free_enumeration(list);
    return found;
}

} // namespace tolvan::hidlib
