#include "service/r2_settings_file.h"

#include "platform/text_lines.h"
#include "service/settings_file.h"

#include <charconv>

namespace tolvan::service {
namespace {

constexpr std::string_view kHeader = "[R2]";

void writeTable(std::string& out, int table, const R2Record& r, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out += "t" + std::to_string(table) + "." + std::to_string(i) + "=" + std::to_string(r[i]) + "\n";
    }
}

bool readTable(std::string_view& text, int table, R2Record& r, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::string_view line = platform::TakeLine(text);
        const std::string key = "t" + std::to_string(table) + "." + std::to_string(i) + "=";
        int v = 0;
        const char* last = line.data() + line.size();
        if (!line.starts_with(key) || line.size() == key.size() ||
            std::from_chars(line.data() + key.size(), last, v).ptr != last || v < 0 || v > 255) {
            return false;
        }
        r[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}

} // namespace

std::string WriteR2SettingsFile(const R2Record& a, const R2Record& b) {
    std::string out = std::string(kHeader) + "\n";
    writeTable(out, 50, a, kR2RecordAWritten);
    writeTable(out, 51, b, kR2RecordBWritten);
    return out;
}

int ReadR2SettingsFile(std::string_view text, R2Record& a, R2Record& b) {
    if (platform::TakeLine(text) != kHeader) {
        return kSettingsFileForeign;
    }
    R2Record newA = a;
    R2Record newB = b;
    if (!readTable(text, 50, newA, kR2RecordAWritten) || !readTable(text, 51, newB, kR2RecordBWritten)) {
        return kSettingsFileIncomplete;
    }
    a = newA;
    b = newB;
    return 0;
}

} // namespace tolvan::service
