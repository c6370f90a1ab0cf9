#pragma once

#include "app/app_state.h"
#include "tests/support/temp_dir.h"

#include <string>

namespace tolvan::app::test {

inline constexpr const char* kCompleteSettings = "[Boot]\r\n"
                                                 "Comport=COM2\r\n"
                                                 "Price1=1.00\r\n"
                                                 "Price2=1.50\r\n"
                                                 "Price3=2.00\r\n"
                                                 "Cointype=1515151500000000\r\n"
                                                 "Sprache=0\r\n"
                                                 "Version=production\r\n"
                                                 "Simulator=2\r\n"
                                                 "Monitor=0\r\n"
                                                 "BattMode=1\r\n"
                                                 "Monrestart=1\r\n"
                                                 "SimplexV=0\r\n"
                                                 "TokenA=0.50\r\n"
                                                 "TokenB=1.2.3\r\n"
                                                 "TokenC=abc\r\n";

// A base folder with Textfiles/Booter.DEF holding contents.
struct SettingsFolder {
    tolvan::test::TempDir dir;
    explicit SettingsFolder(const std::string& contents) { dir.write("Textfiles/Booter.DEF", contents); }
    [[nodiscard]] AppState state() const {
        AppState s;
        s.BaseDirectory = dir.path();
        return s;
    }
    [[nodiscard]] std::string file() const { return dir.read("Textfiles/Booter.DEF"); }
};

// kCompleteSettings with the line of key replaced (or removed when line is empty).
inline std::string WithLine(const std::string& key, const std::string& line) {
    std::string s = kCompleteSettings;
    const auto at = s.find(key + "=");
    const auto end = s.find("\r\n", at) + 2;
    s.replace(at, end - at, line.empty() ? "" : line + "\r\n");
    return s;
}

} // namespace tolvan::app::test
