// Input reports from a device, through the HID library's receive logic: whatever an adapter claims
// in its status byte, the caller's buffer is never overrun and every read ends.
#include "hidlib/report_channel.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace tolvan::hidlib;

class FuzzedAdapter final : public HidDevice {
public:
    FuzzedAdapter(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    long writeReport(ConstReport) override { return next() == 0xEE ? 8 : 9; }
    long readReport(Report report, std::uint32_t) override {
        const std::uint8_t kind = next();
        if (kind == 0xFF) {
            return -1;
        }
        if (kind == 0xFE) {
            return 0;
        }
        for (auto& b : report) {
            b = next();
        }
        return kind == 0xFD ? 5 : 9;
    }
    void sleepMs(std::uint32_t ms) override { slept_ += ms; }
    [[nodiscard]] bool exhausted() const { return pos_ >= size_; }
    [[nodiscard]] std::uint64_t slept() const { return slept_; }

private:
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::uint64_t slept_ = 0;
};

void quiet(const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    FuzzedAdapter adapter(data + 3, size - 3);
    ReportChannel channel(quiet);
    std::vector<std::uint8_t> buffer(data[0] % 64);
    const std::uint32_t timeout = data[1];
    const std::int32_t stopWhenIdle = data[2] & 1;
    // Several reads, so bytes kept from one report meet the next call.
    for (int call = 0; call < 4 && !adapter.exhausted(); ++call) {
        std::uint32_t count = 0;
        const std::int32_t ok = channel.read(
            adapter, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &count, timeout, stopWhenIdle);
        if (count > buffer.size() || (ok == 0 && count != 0)) {
            std::abort();
        }
    }
    if (adapter.slept() > 4ULL * (timeout + 40ULL) * 64ULL) {
        std::abort(); // a read that never ends
    }
    std::uint32_t written = 0;
    channel.write(adapter, data, static_cast<std::uint32_t>(size), &written);
    return 0;
}
