// Any bytes as a settings or text file: reading, writing and re-reading stay consistent.
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: fuzzer input
    auto file = tolvan::platform::IniFile::FromBytes(bytes);
    if (file.bytes() != bytes) {
        std::abort(); // an untouched file must round-trip byte for byte
    }
    const auto before = file.read("Boot", "Comport", "Frei", 512);
    file.write("Boot", "Price1", "1.50");
    const auto reread = tolvan::platform::IniFile::FromBytes(file.bytes());
    if (reread.read("Boot", "Price1", "Frei", 512).value != "1.50" ||
        reread.read("Boot", "Comport", "Frei", 512).value != before.value) {
        std::abort();
    }
    return 0;
}
