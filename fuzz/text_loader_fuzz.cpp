// Any bytes as MainText.DEF and Booter.DEF: loading never crashes and respects the limits.
#include "app/settings_file.h"
#include "app/text_tables.h"
#include "platform/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace {

std::filesystem::path folder() {
    static const std::filesystem::path dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("tolvan-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "Textfiles");
        return p;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: fuzzer input
    for (const char* name : {"Textfiles/MainText.DEF", "Textfiles/Booter.DEF"}) {
        std::ofstream(folder() / name, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    tolvan::app::AppState state;
    state.BaseDirectory = folder();
    tolvan::app::LoadSettings(state);
    tolvan::app::LoadMainTexts(state);
    for (int n = 1; n <= tolvan::app::kMainTextCount; ++n) {
        if (tolvan::platform::CountChars(tolvan::app::MainText(state, n)) > tolvan::app::kMainTextChars) {
            std::abort();
        }
    }
    if (state.Settings.Comport.size() > 16 || state.Settings.Price1.size() > 24) {
        std::abort();
    }
    return 0;
}
