#pragma once

#include "platform/registry_store.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan::setup {

// "HT:key\name=data": hive M or U, type S (string) or D (decimal 32-bit number).
struct RegistryEntry {
    char hiveLetter = 'U';
    char typeLetter = 'S';
    platform::Hive hive = platform::Hive::CurrentUser;
    std::string key;
    std::string name;
    std::string data;
};

// nullopt for anything that does not match the pattern: such entries are skipped silently.
[[nodiscard]] std::optional<RegistryEntry> ParseRegistryEntry(std::string_view text);

// Shell folder numbers the messages name; any other is "somewhere".
inline constexpr int kFolderDesktop = 0x00;
inline constexpr int kFolderPrograms = 0x02;
inline constexpr int kFolderStartMenu = 0x0B;

// "[XX:]name+target" (ICON) or "[XX:]name" (DELICON); the folder defaults to the programs menu.
struct ShortcutEntry {
    int folder = kFolderPrograms;
    std::string name;
    std::string target; // empty for a deletion
};

[[nodiscard]] std::optional<ShortcutEntry> ParseShortcutEntry(std::string_view text, bool withTarget);

// "DESKTOP", "PROGRAMS", "STARTMENU" or "SOMEWHERE".
[[nodiscard]] std::string_view FolderWord(int folder);

// A script path relative to the destination ("bin\tool", "Data/sub"), made lexically normal.
// nullopt when it is absolute, names a drive or climbs out of the destination with "..". An empty
// path or "." is the destination itself.
[[nodiscard]] std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& destination,
                                                                std::string_view relative);

} // namespace tolvan::setup
