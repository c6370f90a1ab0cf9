#pragma once

#include <string_view>

namespace tolvan::platform {

// Takes the first line off text, without its LF or CR LF; text keeps the rest.
inline std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace tolvan::platform
