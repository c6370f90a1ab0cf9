#include "platform/file_names.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tolvan::platform {
namespace {

std::vector<std::string> components(std::string_view relative) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : relative) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return fold(x) == fold(y);
           });
}

} // namespace

std::filesystem::path JoinBackslashPath(const std::filesystem::path& base, std::string_view relative) {
    std::filesystem::path out = base;
    for (const std::string& part : components(relative)) {
        out /= part;
    }
    return out;
}

std::optional<std::filesystem::path> FindEntryNoCase(const std::filesystem::path& folder,
                                                     std::string_view name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalNoCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& base,
                                                std::string_view relative) {
    std::filesystem::path current = base;
    std::error_code ec;
    for (const std::string& part : components(relative)) {
        if (part == "." || part == "..") {
            current /= part;
            continue;
        }
        const std::filesystem::path exact = current / part;
        if (std::filesystem::exists(exact, ec)) {
            current = exact;
            continue;
        }
        const std::optional<std::filesystem::path> found = FindEntryNoCase(current, part);
        if (!found) {
            return std::nullopt;
        }
        current = *found;
    }
    if (!std::filesystem::exists(current, ec)) {
        return std::nullopt;
    }
    return current;
}

} // namespace tolvan::platform
