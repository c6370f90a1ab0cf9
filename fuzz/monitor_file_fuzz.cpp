// Any bytes as a monitor or long-term file: the loader stays inside the file, and every decoder
// takes whatever records it yields.
#include "monitor/monitor_file.h"
#include "monitor/replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvan::monitor;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: fuzzer input
    const auto variant = VariantOfHeader(bytes).value_or(MonitorVariant::Mdb);
    const LoadedRecording loaded = ParseMonitorFile(variant, bytes);
    if (loaded.result != LoadResult::Ok) {
        return 0;
    }
    if (loaded.recording.coded.size() * 8 > size) {
        std::abort(); // more records than the file can hold
    }
    (void)MonitorFileBytes(variant, loaded.recording);
    for (int v = 0; v <= 5; ++v) {
        MonitorRows rows;
        ReplayRecording(VariantFromValue(v), loaded.recording.coded, rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            (void)rows.masterText(i);
            (void)rows.slaveText(i);
            (void)rows.responseText(i);
            (void)rows.absoluteText(i);
        }
    }
    return 0;
}
