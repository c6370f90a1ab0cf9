#pragma once

#include "app/settings_file.h"
#include "app/text_tables.h"
#include "app/ui/program_context.h"
#include "kit/ui/message_box.h"
#include "platform/real_clock.h"
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

#include <QString>

namespace tolvan::app::ui::test {

inline constexpr const char* kSettings =
    "[Boot]\r\nComport=COM1\r\nPrice1=1.00\r\nPrice2=1.50\r\nPrice3=2.00\r\n"
    "Cointype=1515151500000000\r\nSprache=0\r\nVersion=customer\r\n"
    "Simulator=0\r\nMonitor=1\r\nBattMode=0\r\nMonrestart=0\r\nSimplexV=0\r\n"
    "TokenA=0.50\r\nTokenB=1.00\r\nTokenC=2.00\r\n";

// A base folder with the shipped texts and the given settings, the program's context on it, and
// the message boxes recorded instead of shown.
struct GuiFixture {
    tolvan::test::TempDir dir;
    platform::RealClock clock;
    ProgramContext context;
    std::vector<QString> messages;

    explicit GuiFixture(const std::string& settings = kSettings);
    ~GuiFixture();
    GuiFixture(const GuiFixture&) = delete;
    GuiFixture& operator=(const GuiFixture&) = delete;

    void load();
    [[nodiscard]] std::string settingsFile() const { return dir.read("Textfiles/Booter.DEF"); }
    [[nodiscard]] QString mainText(int n) const { return QString::fromStdString(MainText(context.state, n)); }
};

// Replaces key's line of the settings text (removes it when line is empty).
std::string SettingsWith(const std::string& key, const std::string& line);

} // namespace tolvan::app::ui::test
