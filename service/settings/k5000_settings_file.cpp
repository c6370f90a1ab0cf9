#include "service/settings/k5000_settings_file.h"

#include "platform/text_lines.h"
#include "service/settings/settings_file.h"

#include <functional>
#include <vector>

namespace tolvan::service {
namespace {

constexpr std::string_view kHeader = "[K5000]";
constexpr std::size_t kLines = 37;

// The store bytes behind the file's lines, in file order.
template <class Store, class Int>
std::vector<std::reference_wrapper<Int>> fileBytes(Store& s) {
    std::vector<std::reference_wrapper<Int>> out;
    const auto add = [&out](auto& area, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i) {
            out.emplace_back(area[i]);
        }
    };
    add(s.TableAreaI, 0, 4);
    add(s.TableAreaG, 0, 3);
    add(s.TableAreaF, 0, 2);
    add(s.TableAreaH, 0, 8);
    for (std::size_t tube = 0; tube < 4; ++tube) {
        add(s.TableAreaC, 5 * tube, 5 * tube + 3);
    }
    return out;
}

} // namespace

std::string WriteK5000SettingsFile(const mdb::ChangerDataStore& store) {
    std::string out = std::string(kHeader) + "\n";
    const auto bytes = fileBytes<const mdb::ChangerDataStore, const int>(store);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += "tabelle" + std::to_string(i + 1) + "=" + std::to_string(bytes[i].get() & 0xFF) + "\n";
    }
    return out;
}

int ReadK5000SettingsFile(std::string_view text, mdb::ChangerDataStore& store, int* wrongLine) {
    if (platform::TakeLine(text) != kHeader) {
        return kSettingsFileForeign;
    }
    std::vector<int> values;
    for (std::size_t i = 0; i < kLines; ++i) {
        const std::string_view line = platform::TakeLine(text);
        const std::string key = "tabelle" + std::to_string(i + 1) + "=";
        const auto v = line.starts_with(key) ? ParseFieldByte(line.substr(key.size())) : std::nullopt;
        if (!v) {
            if (wrongLine != nullptr) {
                *wrongLine = static_cast<int>(i) + 2;
            }
            return kSettingsFileIncomplete;
        }
        values.push_back(*v);
    }
    const auto bytes = fileBytes<mdb::ChangerDataStore, int>(store);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i].get() = values[i];
    }
    return 0;
}

} // namespace tolvan::service
