// The adapter search over link backends: the virtual Tester in-process on some port names, a
// silent port, and names that do not open.
#include "app/com_search.h"
#include "app/text_tables.h"
#include "link/scripted_link.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/app/settings_fixture.h"

#include <gtest/gtest.h>
#include <set>

namespace tolvan::app::test {
namespace {

struct SearchBench {
    platform::FakeClock clock;
    sim::VirtualTester tester{clock, sim::SimConfig::Default()};
    link::LinkContext context;
    std::set<std::string> answering; // port names where the virtual Tester sits
    std::set<std::string> silent;    // ports that open but where nothing answers
    std::vector<std::string> opened;

    SearchBench() {
        context.clock = &clock;
        context.debugFlags = 0x8000;
        context.hid.searchFolders = {"/nonexistent"}; // no real USB adapter takes part
        for (std::size_t n = 0; n < context.ports.size(); ++n) {
            context.ports[n] = "/nonexistent/ttyTest" + std::to_string(n);
        }
        context.backendFactory = [this](const std::string& port, int) -> std::unique_ptr<platform::ByteLink> {
            opened.push_back(port);
            if (answering.count(port) != 0) {
                return std::make_unique<sim::InProcessLink>(tester);
            }
            if (silent.count(port) != 0) {
                return std::make_unique<link::ScriptedLink>(clock);
            }
            return nullptr;
        };
    }
};

// The complete settings and a text table whose entry 4 is the OK button's caption.
struct TextsFolder : SettingsFolder {
    TextsFolder() : SettingsFolder(kCompleteSettings) {
        dir.write("Textfiles/MainText.DEF", "[English]\r\ntext1=a\r\ntext2=b\r\ntext3=c\r\ntext4=OK\r\n");
    }
};

TEST(ComSearch, UsbWinsOverAComPortFoundBefore) {
    SearchBench bench;
    bench.answering = {"COM3", "USB1"};
    TextsFolder folder;
    AppState state = folder.state();
    LoadSettings(state);
    LoadMainTexts(state);
    ComSearch search(state);
    EXPECT_EQ(search.view().okText, "OK");
    search.search(bench.context);
    EXPECT_EQ(search.view().status, "Tester found at USB Port ");
    EXPECT_EQ(search.view().okText, "Save + E&xit");
    // The search stopped at the port that answered, then tried USB.
    EXPECT_EQ(bench.opened, (std::vector<std::string>{"COM1", "COM2", "COM3", "USB1"}));
    EXPECT_FALSE(bench.context.link.connection);

    const SearchTakeOver chosen = search.takeOver();
    EXPECT_EQ(chosen.searchResult, 100);
    EXPECT_EQ(ApplySearchTakeOver(state, chosen), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Comport=USB1"), std::string::npos);
    EXPECT_EQ(state.InterfaceSelection, Interface::Usb);
    EXPECT_EQ(search.closingResult(), 100);
}

TEST(ComSearch, PortsWithoutTesterLeaveTheSettingsAlone) {
    SearchBench bench;
    bench.silent = {"COM1"};
    TextsFolder folder;
    AppState state = folder.state();
    LoadSettings(state);
    const std::string before = folder.file();
    ComSearch search(state);
    search.search(bench.context);
    EXPECT_EQ(search.view().status, "Tester not found");
    EXPECT_EQ(search.takeOver().searchResult, 0);
    EXPECT_EQ(ApplySearchTakeOver(state, SearchTakeOver{}), SaveResult::Saved);
    EXPECT_EQ(search.closingResult(), 0);
    EXPECT_EQ(folder.file(), before);
}

TEST(ComSearch, TesterOnComFiveInGermanBecomesComx) {
    SearchBench bench;
    bench.answering = {"COM5"};
    TextsFolder folder;
    AppState state = folder.state();
    LoadSettings(state);
    state.Settings.Language = 1;
    ComSearch search(state);
    search.search(bench.context);
    EXPECT_EQ(search.view().status, "Tester an Com Port 5 gefunden");
    EXPECT_EQ(search.view().okText, "&Übernehmen");
    EXPECT_EQ(ApplySearchTakeOver(state, search.takeOver()), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Comport=COM5"), std::string::npos);
    EXPECT_EQ(state.InterfaceSelection, Interface::Comx);
    EXPECT_EQ(state.ComxNumber, 5);

    ComSearch nothing(state);
    SearchBench empty;
    nothing.search(empty.context);
    EXPECT_EQ(nothing.view().status, "Kein Com Port gefunden");
}

TEST(ComSearch, ClosingTheWindowStopsBetweenPorts) {
    SearchBench bench;
    bench.silent = {"COM1", "COM2", "COM3"};
    TextsFolder folder;
    AppState state = folder.state();
    ComSearch search(state);
    int asked = 0;
    search.search(bench.context, [&] { return ++asked > 2; });
    EXPECT_EQ(bench.opened, (std::vector<std::string>{"COM1", "COM2"}));
}

// One port a step: the progress names the port tried next, and a cancel says how far it got.
TEST(ComSearch, CancelBetweenTwoPortsSaysHowFarItGot) {
    struct Case {
        std::set<std::string> silent;
        int steps;
        int language;
        std::string status;
    };
    const Case cases[] = {
        {{"COM1", "COM2"}, 3, 0, "Cancelled after COM3: no Tester"},
        {{}, 2, 0, "Cancelled after COM2: no Com Port"},
        {{"COM2"}, 2, 1, "Nach COM2 abgebrochen: kein Prüfgerät"},
        {{}, 0, 1, "Suche abgebrochen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SearchBench bench;
        bench.silent = c.silent;
        TextsFolder folder;
        AppState state = folder.state();
        state.Settings.Language = c.language;
        ComSearch search(state);
        search.start();
        EXPECT_EQ(search.view().progressText, "COM1");
        for (int i = 0; i < c.steps; ++i) {
            EXPECT_TRUE(search.step(bench.context));
        }
        EXPECT_EQ(search.view().progress, c.steps);
        search.cancel();
        EXPECT_FALSE(search.step(bench.context));
        EXPECT_FALSE(search.view().searching);
        EXPECT_EQ(search.view().status, c.status);
        EXPECT_EQ(bench.opened.size(), static_cast<std::size_t>(c.steps)) << "no port after the cancel";
        EXPECT_EQ(search.takeOver().searchResult, 0);
    }

    SearchBench bench; // a Tester found on a COM port stays found when USB is not tried
    bench.answering = {"COM2"};
    TextsFolder folder;
    ComSearch search(folder.state());
    search.start();
    EXPECT_TRUE(search.step(bench.context));
    EXPECT_TRUE(search.step(bench.context));
    EXPECT_EQ(search.view().progressText, "USB");
    search.cancel();
    EXPECT_EQ(search.view().status, "Tester found at Com Port 2");
    EXPECT_EQ(search.takeOver().searchResult, 2);
}

} // namespace
} // namespace tolvan::app::test
