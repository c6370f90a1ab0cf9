#include "setup/setup_script.h"

#include "platform/file_io.h"

#include <array>
#include <charconv>
#include <utility>

namespace tolvan::setup {
namespace {

constexpr std::size_t kValueBuffer = 301;
constexpr std::size_t kTextBuffer = 1001;

std::optional<Rgb> parseColour(std::string_view hex) {
    if (hex.size() != 6) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc{} || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return Rgb{static_cast<std::uint8_t>(value >> 16U), static_cast<std::uint8_t>(value >> 8U),
               static_cast<std::uint8_t>(value)};
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

SetupScript SetupScript::Load(const std::filesystem::path& file) {
    return SetupScript(platform::IniFile::Load(file).file);
}

std::string SetupScript::value(std::string_view section, std::string_view key) const {
    return ini_.read(section, key, "", kValueBuffer).value;
}

std::string SetupScript::text(std::string_view section, std::string_view key) const {
    return ini_.read(section, key, "", kTextBuffer).value;
}

bool SetupScript::has(std::string_view section, std::string_view key) const {
    return ini_.hasKey(section, key);
}

std::vector<std::string> SetupScript::numbered(std::string_view section, std::string_view prefix,
                                               std::string_view suffix) const {
    std::vector<std::string> out;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string key = std::string(prefix) + digit + std::string(suffix);
        std::string v = value(section, key);
        if (!v.empty()) {
            out.push_back(std::move(v));
        }
    }
    return out;
}

Rgb SetupScript::textColour() const {
    return parseColour(value("COLORS", "TEXT")).value_or(Rgb{0, 0, 128});
}

Rgb SetupScript::backgroundColour() const {
    return parseColour(value("COLORS", "BACKGROUND")).value_or(Rgb{128, 192, 255});
}

std::vector<ScriptLanguage> SetupScript::languages() const {
    std::vector<ScriptLanguage> out;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string item = std::string("ITEM") + digit;
        if (!has("LANGUAGE", item)) {
            break;
        }
        ScriptLanguage lang{value("LANGUAGE", item), -1};
        const std::string cp = value("LANGUAGE", item + "CP");
        int code = 0;
        const auto [end, ec] = std::from_chars(cp.data(), cp.data() + cp.size(), code, 16);
        if (!cp.empty() && ec == std::errc{} && end == cp.data() + cp.size()) {
            lang.code = code;
        }
        out.push_back(std::move(lang));
    }
    return out;
}

std::optional<std::size_t> SetupScript::ChooseLanguage(const std::vector<ScriptLanguage>& items,
                                                       int systemLanguage) {
    std::optional<std::size_t> match;
    std::optional<std::size_t> english;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (systemLanguage >= 0 && items[i].code == systemLanguage) {
            match = i;
        }
        if (!english && items[i].code == 0x09) {
            english = i;
        }
    }
    return match ? match : english;
}

std::string SetupScript::textSection(const std::optional<std::string>& languageName) const {
    if (languageName && !text(*languageName, "TITLE").empty()) {
        return *languageName;
    }
    return "DEFAULT";
}

std::string SetupScript::closeSection(const std::optional<std::string>& languageName) const {
    if (languageName && !text(*languageName, "CLOSE").empty()) {
        return *languageName;
    }
    return "DEFAULT";
}

LanguageTexts SetupScript::texts(const std::optional<std::string>& languageName,
                                 std::string_view versionLine) const {
    LanguageTexts t;
    t.section = textSection(languageName);
    const auto get = [&](std::string_view key) -> std::optional<std::string> {
        std::string v = text(t.section, key);
        return v.empty() ? std::nullopt : std::optional<std::string>(std::move(v));
    };
    t.title = get("TITLE");
    t.info = get("INFO");
    if (t.info) {
        replaceAll(*t.info, "\\r", "\n");
        replaceAll(*t.info, "<VERSION>", versionLine);
    }
    t.languageLabel = get("LNG");
    t.directoryLabel = get("DIR");
    t.start = get("START");
    t.cancel = get("CANCEL");
    if (std::string close = text(closeSection(languageName), "CLOSE"); !close.empty()) {
        t.close = std::move(close);
    }
    return t;
}

std::string ReadVersionLine(const std::filesystem::path& file) {
    const auto prefix = platform::ReadFilePrefix(file, 4096);
    if (!prefix) {
        return {};
    }
    return prefix->substr(0, prefix->find_first_of("\r\n"));
}

int LanguageCodeOfLocale(std::string_view locale) {
    static constexpr std::array<std::pair<std::string_view, int>, 7> kCodes{{
        {"de", 0x07},
        {"en", 0x09},
        {"es", 0x0A},
        {"fr", 0x0C},
        {"it", 0x10},
        {"nl", 0x13},
        {"pl", 0x15},
    }};
    const std::string_view primary = locale.substr(0, locale.find_first_of("_.@"));
    for (const auto& [name, code] : kCodes) {
        if (primary == name) {
            return code;
        }
    }
    return -1;
}

} // namespace tolvan::setup
