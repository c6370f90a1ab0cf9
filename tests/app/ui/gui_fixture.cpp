#include "tests/app/ui/gui_fixture.h"

#include <fstream>
#include <sstream>

namespace tolvan::app::ui::test {

GuiFixture::GuiFixture(const std::string& settings) {
    std::ifstream texts(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles/MainText.DEF",
                        std::ios::binary);
    std::stringstream all;
    all << texts.rdbuf();
    dir.write("Textfiles/MainText.DEF", all.str());
    if (!settings.empty()) {
        dir.write("Textfiles/Booter.DEF", settings);
    }
    context.bus.link.clock = &clock;
    context.bus.link.debugFlags = 0x8000;
    context.version = "1.10.17.26";
    context.state.BaseDirectory = dir.path();
    SetMessageBoxHook([this](QWidget*, const QString& text, const QString&, QMessageBox::Icon) {
        messages.push_back(text);
    });
    load();
}

GuiFixture::~GuiFixture() {
    SetMessageBoxHook({});
}

void GuiFixture::load() {
    context.state.Settings.Monitor = 1;
    LoadSettings(context.state);
    LoadMainTexts(context.state);
}

std::string SettingsWith(const std::string& key, const std::string& line) {
    std::string s = kSettings;
    const auto at = s.find(key + "=");
    const auto end = s.find("\r\n", at) + 2;
    s.replace(at, end - at, line.empty() ? "" : line + "\r\n");
    return s;
}

} // namespace tolvan::app::ui::test
