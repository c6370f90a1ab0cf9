// The three exports of libZekHidAPI.so; everything else stays hidden.
#include "hidlib/zek_hid_api.h"

#include "hidlib/hidapi_device.h"
#include "hidlib/report_channel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define ZEK_EXPORT __attribute__((visibility("default")))

namespace {

using namespace tolvan::hidlib;

// Debug texts go where the program's own go: TOLVAN_DEBUG_OUTPUT = "stderr" or a file name.
void debugText(const char* text) {
    const char* target = std::getenv("TOLVAN_DEBUG_OUTPUT"); // NOLINT(concurrency-mt-unsafe)
    if (target == nullptr || *target == '\0') {
        return;
    }
    if (std::strcmp(target, "stderr") == 0) {
        std::fputs(text, stderr);
        return;
    }
    if (std::FILE* f = std::fopen(target, "a")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// One adapter at a time: a new open replaces the device held.
struct Library {
    std::unique_ptr<HidDevice> device;
    std::int32_t handle = kInvalidHandle;
    std::int32_t lastHandle = 0;
    ReportChannel channel{debugText};

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // Runs when the program unloads the library or ends.
    ~Library() {
        device.reset();
        HidSubsystemRelease();
    }
};

Library& library() {
    static Library lib;
    return lib;
}

HidDevice* deviceFor(std::int32_t handle) {
    Library& lib = library();
    return handle != kInvalidHandle && handle == lib.handle ? lib.device.get() : nullptr;
}

} // namespace

extern "C" {

ZEK_EXPORT std::int32_t OpenFileHID(const char* product) {
    if (!HidSubsystemReady()) {
        debugText("Could not attach to PnP node\n");
        return kInvalidHandle;
    }
    Library& lib = library();
    lib.device.reset();
    lib.handle = kInvalidHandle;
    lib.device = OpenTester(product);
    if (!lib.device) {
        return kInvalidHandle;
    }
    lib.lastHandle = lib.lastHandle == 0x7FFFFFFF ? 1 : lib.lastHandle + 1;
    lib.handle = lib.lastHandle;
    return lib.handle;
}

ZEK_EXPORT std::int32_t ReadFileHID(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length,
                                    std::uint32_t* count, std::uint32_t timeout, std::int32_t stopWhenIdle) {
    if (count != nullptr) {
        *count = 0;
    }
    HidDevice* device = deviceFor(handle);
    if (device == nullptr || (buffer == nullptr && length != 0)) {
        return 0;
    }
    return library().channel.read(*device, buffer, length, count, timeout, stopWhenIdle);
}

ZEK_EXPORT std::int32_t WriteFileHID(std::int32_t handle, const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t* written) {
    if (written != nullptr) {
        *written = 0;
    }
    HidDevice* device = deviceFor(handle);
    if (device == nullptr || (data == nullptr && length != 0)) {
        return 0;
    }
    return library().channel.write(*device, data, length, written);
}
}
