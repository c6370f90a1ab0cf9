#include "service/settings/r2_settings_file.h"

#include "platform/text_lines.h"
#include "service/settings/settings_file.h"

namespace tolvan::service {
namespace {

constexpr std::string_view kHeader = "[R2]";

void writeTable(std::string& out, int table, const R2Record& r, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out += "t" + std::to_string(table) + "." + std::to_string(i) + "=" + std::to_string(r[i]) + "\n";
    }
}

// The lines read so far count in line, the wrong one included.
bool readTable(std::string_view& text, int table, R2Record& r, std::size_t bytes, int& line) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::string_view l = platform::TakeLine(text);
        ++line;
        const std::string key = "t" + std::to_string(table) + "." + std::to_string(i) + "=";
        const auto v = l.starts_with(key) ? ParseFieldByte(l.substr(key.size())) : std::nullopt;
        if (!v) {
            return false;
        }
        r[i] = static_cast<std::uint8_t>(*v);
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

int ReadR2SettingsFile(std::string_view text, R2Record& a, R2Record& b, int* wrongLine) {
    if (platform::TakeLine(text) != kHeader) {
        return kSettingsFileForeign;
    }
    R2Record newA = a;
    R2Record newB = b;
    int line = 1;
    if (!readTable(text, 50, newA, kR2RecordAWritten, line) ||
        !readTable(text, 51, newB, kR2RecordBWritten, line)) {
        if (wrongLine != nullptr) {
            *wrongLine = line;
        }
        return kSettingsFileIncomplete;
    }
    a = newA;
    b = newB;
    return 0;
}

} // namespace tolvan::service
