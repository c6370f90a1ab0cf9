#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::setup {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ScriptLanguage {
    std::string name; // also the name of its text section
    int code = -1;    // primary language number (0x07 German, 0x09 English, ...), -1 when unreadable
};

// The texts of one language; an absent key stays nullopt so the window keeps its own text.
struct LanguageTexts {
    std::optional<std::string> title;
    std::optional<std::string> info;
    std::optional<std::string> languageLabel;
    std::optional<std::string> directoryLabel;
    std::optional<std::string> start;
    std::optional<std::string> cancel;
    std::string close = "&Close"; // from the language's section, or DEFAULT when it has no CLOSE
    std::string section;          // the section the other texts came from
};

// setup.ini: values are read as the profile functions read them, 300 characters for values and
// 1000 for texts.
class SetupScript {
public:
    SetupScript() = default;
    explicit SetupScript(platform::IniFile ini) : ini_(std::move(ini)) {}
    [[nodiscard]] static SetupScript Load(const std::filesystem::path& file);

    // The value or "" when the key is missing.
    [[nodiscard]] std::string value(std::string_view section, std::string_view key) const;
    [[nodiscard]] std::string text(std::string_view section, std::string_view key) const;
    [[nodiscard]] bool has(std::string_view section, std::string_view key) const;
    // Key%u (prefix + digit + suffix) for 0..9, missing and empty ones skipped.
    [[nodiscard]] std::vector<std::string> numbered(std::string_view section, std::string_view prefix,
                                                    std::string_view suffix = "") const;

    [[nodiscard]] Rgb textColour() const;
    [[nodiscard]] Rgb backgroundColour() const;
    [[nodiscard]] std::vector<ScriptLanguage> languages() const;
    // The item whose code matches the system's language (the last one), else the first English
    // one, else none.
    [[nodiscard]] static std::optional<std::size_t> ChooseLanguage(const std::vector<ScriptLanguage>& items,
                                                                   int systemLanguage);
    // The language's section, or DEFAULT when it has no TITLE.
    [[nodiscard]] std::string textSection(const std::optional<std::string>& languageName) const;
    // Where the closing text and the closing registry values come from: the language's section,
    // or DEFAULT when it has no CLOSE.
    [[nodiscard]] std::string closeSection(const std::optional<std::string>& languageName) const;
    // versionLine replaces <VERSION> in the information text.
    [[nodiscard]] LanguageTexts texts(const std::optional<std::string>& languageName,
                                      std::string_view versionLine) const;

private:
    platform::IniFile ini_;
};

// The first line of version.txt, "" when there is none.
[[nodiscard]] std::string ReadVersionLine(const std::filesystem::path& file);

// The primary language number of a POSIX locale name ("de_DE.UTF-8" -> 0x07), -1 when unknown.
[[nodiscard]] int LanguageCodeOfLocale(std::string_view locale);

} // namespace tolvan::setup
