#pragma once

#include "platform/file_io.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan::platform {

struct ProfileRead {
    std::string value;
    std::size_t count = 0; // characters copied, as the private-profile read reports them
};

// A private-profile (INI) file with the Windows semantics the program relies on: section and key
// names compare without regard to case, the first duplicate wins, blanks and one pair of enclosing
// quotes are stripped from values, and an absent key yields the caller's default. Writing changes
// only the line of the key (or adds one) and keeps every other byte, line end and the encoding.
class IniFile {
public:
    // Files larger than this are refused rather than read.
    static constexpr std::size_t kMaxFileBytes = 16U * 1024U * 1024U;

    IniFile() = default;
    [[nodiscard]] static IniFile FromBytes(std::string_view bytes);

    struct Loaded;
    [[nodiscard]] static Loaded Load(const std::filesystem::path& path);

    // Like GetPrivateProfileString: value (or defaultValue when the key is absent) cut to
    // bufferSize - 1 characters. A present key with an empty value gives count 0.
    [[nodiscard]] ProfileRead read(std::string_view section, std::string_view key,
                                   std::string_view defaultValue, std::size_t bufferSize) const;
    [[nodiscard]] bool hasKey(std::string_view section, std::string_view key) const;
    [[nodiscard]] bool hasSection(std::string_view section) const;

    // Sets key=value in place, or adds the key at the end of its section, or adds the section
    // at the end of the file. Line breaks in value are dropped so a value cannot add keys.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Drops every section of that name (duplicates too) with its lines; false when there is none.
    bool removeSection(std::string_view section);
    // The section names as written, in file order, duplicates once.
    [[nodiscard]] std::vector<std::string> sectionNames() const;

    // The file's bytes, in the encoding and with the byte-order mark it was read with.
    [[nodiscard]] std::string bytes() const;
    [[nodiscard]] WriteStatus save(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string text; // UTF-8, without the line end
        std::string eol;  // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct Entry {
        std::size_t line;
        std::string value; // trimmed, quotes not yet stripped
    };

    void reindex();
    [[nodiscard]] std::string defaultEol() const;

    std::vector<Line> lines_;
    bool bom_ = false;
    bool cp1252_ = false;
    // Lower-cased section name -> lower-cased key -> first entry; sections -> line of the header.
    std::map<std::string, std::map<std::string, Entry>, std::less<>> index_;
    std::map<std::string, std::size_t, std::less<>> sectionLines_;
};

struct IniFile::Loaded {
    ReadStatus status = ReadStatus::Failed;
    IniFile file;
};

} // namespace tolvan::platform
