// The main window's logic without a window: launcher keys, check marks, settings toggles, the
// adapter command's steps, the timer's first tick, the model dispatch and the About box.
#include "app/about_box.h"
#include "app/adapter_command.h"
#include "app/changer_model_dispatch.h"
#include "app/command_ids.h"
#include "app/main_menu.h"
#include "app/main_tick.h"
#include "app/menu_state.h"
#include "app/settings_commands.h"
#include "app/settings_file.h"
#include "app/tool_commands.h"
#include "app/tool_opening.h"
#include "link/scripted_link.h"
#include "platform/fake_clock.h"
#include "tests/app/settings_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::app::test {
namespace {

// Lends a scripted link to the port for a while; the test keeps it to look at the writes.
class BorrowedLink final : public platform::ByteLink {
public:
    explicit BorrowedLink(link::ScriptedLink& wire) : wire_(wire) {}
    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        return wire_.write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
        return wire_.read(buffer, total, interval);
    }
    void purgeInput() override { wire_.purgeInput(); }

private:
    link::ScriptedLink& wire_;
};

TEST(KeyboardLauncher, KeysGiveTheirCodesAndLockedToolsNeedTheirMode) {
    struct Case {
        char key;
        int mode;
        int code;
    };
    const Case cases[] = {
        {'c', 0, 1},  {'p', 0, 4}, {'1', 0, 9},  {'y', 0, 21}, {'i', 1, 0},  {'i', 2, 10},
        {'i', 3, 10}, {'l', 0, 0}, {'l', 1, 12}, {'u', 0, 0},  {'u', 1, 19}, {'2', 0, 0},
        {'2', 1, 20}, {'z', 3, 0}, {'C', 0, 0},  {' ', 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PendingCodeForKey(c.key, c.mode), c.code) << "key " << c.key << " mode " << c.mode;
    }
    // The "1" key opens the K7 simulator directly; the menu command runs the session first.
    EXPECT_FALSE(ToolForPendingCode(9)->adapterCommand);
    EXPECT_TRUE(ToolForCommand(cmd::kK7Simulator)->adapterCommand);
    EXPECT_EQ(ToolForPendingCode(21)->monitorVariant, 5);
    EXPECT_FALSE(ToolForPendingCode(22));
}

TEST(MainMenu, EveryCommandHasBothTextsAndTheTopLevelOrderIsFixed) {
    const auto& menu = MainMenu();
    ASSERT_EQ(menu.size(), 12U);
    EXPECT_EQ(MenuText(menu[0], 1), "Date&i");
    EXPECT_EQ(MenuText(menu[7], 1), "&Einstellungen");
    EXPECT_EQ(MenuText(menu[8], 1), "Schni&ttstelle");
    EXPECT_EQ(MenuText(menu[11], 0), "&Help");
    EXPECT_EQ(MenuText(*FindMenuCommand(cmd::kPayoutDispense), 1), "&Dispense");
    EXPECT_EQ(MenuText(*FindMenuCommand(cmd::kAbout), 1), "&Info über Tolvan...");
    EXPECT_EQ(ComxMenuText(7), "COM&7");
}

TEST(MenuState, CheckMarksFollowTheSettings) {
    AppState state;
    state.Settings.Simulator = 3;
    state.Settings.BattMode = 0;
    state.Settings.Monitor = -1;
    state.Settings.Language = 2;
    state.InterfaceSelection = Interface::Comx;
    state.ComxNumber = 0;
    const auto none = [](int) { return false; };
    const auto check = [&](int id) { return EvaluateMenuItem(state, id, none).checked; };
    EXPECT_TRUE(check(cmd::kDisplayDark));
    EXPECT_FALSE(check(cmd::kDisplayLight));
    EXPECT_TRUE(check(cmd::kPayoutAlternative));
    EXPECT_TRUE(check(cmd::kBatteryOff));
    EXPECT_TRUE(check(cmd::kMonitorContinuous)); // 0 or less
    EXPECT_TRUE(check(cmd::kGerman));
    // COMx without a number is disabled and unchecked even while selected.
    EXPECT_FALSE(EvaluateMenuItem(state, cmd::kComx, none).enabled);
    EXPECT_FALSE(check(cmd::kComx));
    state.ComxNumber = 5;
    EXPECT_TRUE(EvaluateMenuItem(state, cmd::kComx, none).enabled);
    EXPECT_TRUE(check(cmd::kComx));
    // A tool without its dialog stays disabled; with it, enabled.
    EXPECT_FALSE(EvaluateMenuItem(state, cmd::kChangerSimulator, none).enabled);
    EXPECT_TRUE(EvaluateMenuItem(state, cmd::kChangerSimulator, [](int) { return true; }).enabled);
    EXPECT_EQ(HintTextForCommand(cmd::kCom1), 114);
    EXPECT_EQ(HintTextForCommand(cmd::kBdvMonitor), 512);
}

TEST(SettingsCommands, TogglesAndInterfacesAreSaved) {
    SettingsFolder folder(kCompleteSettings);
    AppState state = folder.state();
    LoadSettings(state);
    ASSERT_EQ(state.Settings.Monitor, 0);
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kDisplayDark), SaveResult::Saved);
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kBatteryOff), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Simulator=3"), std::string::npos);
    EXPECT_NE(folder.file().find("BattMode=0"), std::string::npos);

    // USB while the monitor shows continuously: the mode becomes intermediate storage in memory.
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kUsb), SaveResult::Saved);
    EXPECT_EQ(state.InterfaceSelection, Interface::Usb);
    EXPECT_EQ(state.Settings.Monitor, 1);
    EXPECT_NE(folder.file().find("Comport=USB1"), std::string::npos);

    // Continuous display clears the restart flag; long term record keeps it.
    state.Settings.Monrestart = 1;
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kMonitorLongTerm), SaveResult::Saved);
    EXPECT_EQ(state.Settings.Monrestart, 1);
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kMonitorContinuous), SaveResult::Saved);
    EXPECT_EQ(state.Settings.Monrestart, 0);

    EXPECT_FALSE(ApplySettingsCommand(state, cmd::kComx)); // no number yet
    state.ComxNumber = 7;
    EXPECT_EQ(ApplySettingsCommand(state, cmd::kComx), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Comport=COM7"), std::string::npos);
    EXPECT_FALSE(ApplySettingsCommand(state, cmd::kAbout));

    AppState nowhere;
    nowhere.BaseDirectory = folder.dir.path() / "missing";
    EXPECT_EQ(ApplySettingsCommand(nowhere, cmd::kCom2), SaveResult::FileMissing);
}

TEST(SettingsCommands, SearchResultSelectsTheInterface) {
    AppState state;
    EXPECT_FALSE(TakeOverSearchResult(state, 2));
    EXPECT_EQ(state.InterfaceSelection, Interface::Com2);
    EXPECT_TRUE(TakeOverSearchResult(state, 5));
    EXPECT_EQ(state.InterfaceSelection, Interface::Comx);
    EXPECT_EQ(state.ComxNumber, 5);
    EXPECT_FALSE(TakeOverSearchResult(state, 100));
    EXPECT_EQ(state.InterfaceSelection, Interface::Usb);
    EXPECT_FALSE(TakeOverSearchResult(state, 0));
    EXPECT_EQ(state.InterfaceSelection, Interface::Usb);
}

TEST(AdapterCommand, IncompleteSettingsAreReloadedAndTheSecondClickRuns) {
    SettingsFolder folder(WithLine("Price2", ""));
    AppState state = folder.state();
    LoadSettings(state);
    ASSERT_EQ(state.ConfigState, kConfigIncomplete);
    folder.dir.write("Textfiles/Booter.DEF", kCompleteSettings); // the user mends the file

    const ConfigurationCheck first = CheckConfiguration(state, false);
    EXPECT_FALSE(first.proceed);
    EXPECT_EQ(first.messageText, 0);
    EXPECT_EQ(state.ConfigState, kConfigValid);
    EXPECT_TRUE(CheckConfiguration(state, false).proceed);

    AppState missing;
    missing.BaseDirectory = folder.dir.path() / "nowhere";
    missing.ConfigState = kConfigIncomplete;
    EXPECT_EQ(CheckConfiguration(missing, false).messageText, 107);
    AppState incomplete = folder.state();
    folder.dir.write("Textfiles/Booter.DEF", WithLine("Comport", "Comport=LPT1"));
    incomplete.ConfigState = kConfigIncomplete;
    EXPECT_EQ(CheckConfiguration(incomplete, false).messageText, 108);
}

TEST(AdapterCommand, SessionResultsBecomeMessagesAndAMissingAdapterClosesThePort) {
    struct Case {
        int result;
        int text;
        bool open;
    };
    const Case cases[] = {{1001, 109, false}, {1002, 110, false}, {1003, 111, false}, {1004, 112, false},
                          {2001, 113, false}, {1500, 0, false},   {2100, 0, false},   {999, 0, true},
                          {0, 0, true},       {3001, 0, true},    {5000, 0, true},    {2101, 0, true}};
    for (const Case& c : cases) {
        const SessionOutcome outcome = InterpretSessionResult(c.result);
        EXPECT_EQ(outcome.messageText, c.text) << c.result;
        EXPECT_EQ(outcome.openDialog, c.open) << c.result;
    }

    platform::FakeClock clock;
    mdb::Bus bus;
    bus.link.clock = &clock;
    bus.link.tester.TesterReadMode = 1;
    bool portWasClosed = false;
    const SessionOutcome missing = RunAdapterSession(bus, [&](mdb::Bus& b, int argument) {
        portWasClosed = !b.link.link.connection;
        EXPECT_EQ(b.link.tester.TesterReadMode, 0);
        EXPECT_EQ(argument, 1);
        b.link.link.connection = std::make_unique<link::ScriptedLink>(clock); // the session opened a port
        return 2001;
    });
    EXPECT_TRUE(portWasClosed);
    EXPECT_EQ(missing.messageText, 113);
    EXPECT_FALSE(bus.link.link.connection); // closed again: no dialog will use it
}

TEST(MainTick, FirstTickReportsAnUnusableConfigurationOnce) {
    AppState state;
    state.ConfigState = kConfigFileMissing;
    MainTick ticker;
    const TickActions first = ticker.tick(state);
    EXPECT_EQ(first.messageText, 107);
    EXPECT_TRUE(first.stopTimer);
    EXPECT_EQ(ticker.tick(state).messageText, 0);

    AppState restart;
    restart.InterfaceSelection = Interface::Comx;
    restart.Settings.Monrestart = 3;
    restart.PendingDialog = 6;
    MainTick second;
    const TickActions actions = second.tick(restart);
    EXPECT_EQ(actions.pendingCode, 6);
    EXPECT_EQ(restart.PendingDialog, 0);
    EXPECT_TRUE(actions.stopTimer);
    EXPECT_TRUE(actions.renameComx);
    EXPECT_TRUE(actions.openMdbMonitor);
    const TickActions later = second.tick(restart);
    EXPECT_FALSE(later.openMdbMonitor || later.renameComx || later.stopTimer);
}

TEST(ModelDispatch, ModelTextsChooseTheDialog) {
    struct Case {
        int result;
        const char* model;
        ModelChoice diagnostics;
        ModelChoice settings;
    };
    const Case cases[] = {
        {0, "KAP-TO V30", ModelChoice::KapTo, ModelChoice::KapTo},
        {0, "H-71 K5000", ModelChoice::K5000, ModelChoice::K5000},
        {0, "H-71", ModelChoice::NoK5000Message, ModelChoice::NoK5000Message},
        {0, "xH-71 K5000", ModelChoice::UnknownModel, ModelChoice::UnknownModel},
        {0, "R2 changer", ModelChoice::R2, ModelChoice::R2},
        {0, "XR2", ModelChoice::R2,
         ModelChoice::UnknownModel}, // diagnostics: anywhere; settings: at the start
        {0, "", ModelChoice::UnknownModel, ModelChoice::UnknownModel},
        {3001, "KAP-TO", ModelChoice::TimeoutMessage, ModelChoice::TimeoutMessage},
        {3005, "KAP-TO", ModelChoice::None, ModelChoice::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDiagnostics(c.result, c.model), c.diagnostics) << c.model;
        EXPECT_EQ(ChooseSettings(c.result, c.model), c.settings) << c.model;
    }
    EXPECT_EQ(CoinLegend(1978), "A = 0.05  /  B = 0.10  /  C = 0.20  /  D = 0.50  /  E = 1.00  /  F = 2.00");
    EXPECT_EQ(CoinLegend(1124), "A = 0.05  /  B = 0.10  /  C = 0.25  /  D = 0.50  /  E = 1.00");
    EXPECT_EQ(CoinLegend(1756), "");
}

TEST(AboutBox, VersionLineAndTheTesterGreetings) {
    EXPECT_EQ(VersionLine("1.10.17.26"), "Beta 1.10.17");
    EXPECT_EQ(VersionLine("0.1.0"), "Beta 0.1.0");
    EXPECT_EQ(VersionLine("2.3"), "Beta 2.3");

    platform::FakeClock clock;
    link::LinkContext context;
    context.clock = &clock;
    context.debugFlags = 0x8000;
    link::ScriptedLink wire(clock);
    wire.expect({0x01, 0x90}, {link::ScriptedLink::Data({'.'})});
    wire.expect({0x01, 0x90}, {link::ScriptedLink::Silence()});
    context.backendFactory = [&](const std::string&, int) { return std::make_unique<BorrowedLink>(wire); };
    const auto start = clock.now();
    AboutBoxOpened(context, "COM1");
    EXPECT_EQ(wire.writes().size(), 1U);
    EXPECT_GE(clock.now() - start, platform::Milliseconds(100)); // the pause before the greeting
    AboutBoxClosed(context);
    EXPECT_TRUE(wire.scriptDone());
    EXPECT_TRUE(wire.mismatches().empty());
    EXPECT_FALSE(context.link.connection);

    // A port that does not open is no concern of the About box.
    link::LinkContext closed;
    closed.clock = &clock;
    AboutBoxOpened(closed, "LPT1");
    AboutBoxClosed(closed);
    EXPECT_FALSE(closed.link.connection);
}

TEST(ToolOpening, TheRulesBeforeAToolOpens) {
    SettingsFolder folder(kCompleteSettings);
    const ToolRequest monitor{Tool::Monitor, 0, false, false, false};
    const ToolBuilt onlyMonitor = [](Tool tool) { return tool == Tool::Monitor; };

    // Continuous display is not offered over USB: a notice, intermediate storage, saved.
    AppState usb = folder.state();
    usb.InterfaceSelection = Interface::Usb;
    usb.Settings.Monitor = 0;
    const ToolOpening first = PrepareToolOpening(usb, monitor);
    EXPECT_TRUE(first.open);
    EXPECT_EQ(first.messageText, 528);
    EXPECT_FALSE(first.error);
    EXPECT_TRUE(first.saveSettings);
    EXPECT_EQ(usb.Settings.Monitor, 1);
    EXPECT_EQ(PrepareToolOpening(usb, monitor).messageText, 0); // told once

    // Unusable legacy settings that stay unusable: the error, and no dialog.
    AppState legacy;
    legacy.BaseDirectory = folder.dir.path() / "nowhere";
    legacy.ConfigState = kConfigIncomplete;
    const ToolOpening refused = PrepareToolOpening(legacy, {Tool::ChangerSimulator, 0, false, true, false});
    EXPECT_FALSE(refused.open);
    EXPECT_TRUE(refused.error);
    EXPECT_NE(refused.messageText, 0);
    const auto prices = ToolForCommand(cmd::kPrices);
    ASSERT_TRUE(prices);
    EXPECT_FALSE(PrepareToolOpening(legacy, *prices).open) << "the Prices command checks the settings too";
    legacy.ConfigState = kConfigValid;
    EXPECT_TRUE(PrepareToolOpening(legacy, *prices).open);

    // Keys and menu entries of tools without a dialog do nothing.
    EXPECT_EQ(LauncherCode('c', 0, onlyMonitor), 0);
    EXPECT_NE(LauncherCode('m', 0, onlyMonitor), 0);
    EXPECT_FALSE(CommandOpensBuiltTool(cmd::kChangerSimulator, onlyMonitor));
}

} // namespace
} // namespace tolvan::app::test
