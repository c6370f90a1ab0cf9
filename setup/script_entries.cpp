#include "setup/script_entries.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace tolvan::setup {
namespace {

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::optional<std::uint32_t> decimalDword(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 10);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() ||
        n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

} // namespace

std::optional<RegistryEntry> ParseRegistryEntry(std::string_view text) {
    if (text.size() < 4 || text[2] != ':') {
        return std::nullopt;
    }
    RegistryEntry e;
    e.hiveLetter = text[0];
    e.typeLetter = text[1];
    if (e.hiveLetter == 'M') {
        e.hive = platform::Hive::LocalMachine;
    } else if (e.hiveLetter != 'U') {
        return std::nullopt;
    }
    if (e.typeLetter != 'S' && e.typeLetter != 'D') {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(3);
    const auto eq = rest.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view path = rest.substr(0, eq);
    const auto slash = path.rfind('\\');
    if (slash == std::string_view::npos || slash == 0) {
        return std::nullopt;
    }
    e.key = std::string(path.substr(0, slash));
    e.name = std::string(path.substr(slash + 1));
    e.data = std::string(rest.substr(eq + 1));
    if (e.typeLetter == 'D' && !decimalDword(e.data)) {
        return std::nullopt;
    }
    return e;
}

std::optional<ShortcutEntry> ParseShortcutEntry(std::string_view text, bool withTarget) {
    ShortcutEntry e;
    if (text.size() >= 3 && text[2] == ':' && isHexDigit(text[0]) && isHexDigit(text[1])) {
        std::from_chars(text.data(), text.data() + 2, e.folder, 16);
        text.remove_prefix(3);
    }
    if (withTarget) {
        const auto plus = text.find('+');
        if (plus == std::string_view::npos) {
            return std::nullopt;
        }
        e.target = std::string(text.substr(plus + 1));
        text = text.substr(0, plus);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    e.name = std::string(text);
    return e;
}

std::string_view FolderWord(int folder) {
    switch (folder) {
    case kFolderDesktop:
        return "DESKTOP";
    case kFolderPrograms:
        return "PROGRAMS";
    case kFolderStartMenu:
        return "STARTMENU";
    default:
        return "SOMEWHERE";
    }
}

std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& destination,
                                                  std::string_view relative) {
    std::string slashed(relative);
    for (char& c : slashed) {
        if (c == '\\') {
            c = '/';
        }
    }
    const bool driveQualified = slashed.size() >= 2 && slashed[1] == ':';
    const std::filesystem::path rel(slashed);
    if (driveQualified || rel.is_absolute() || rel.has_root_name()) {
        return std::nullopt;
    }
    std::filesystem::path normal;
    for (const auto& part : rel.lexically_normal()) {
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            normal /= part;
        }
    }
    return normal.empty() ? destination : destination / normal;
}

} // namespace tolvan::setup
