#pragma once

#include <optional>

namespace tolvan::app {

// The tool dialogs the main window opens. Each is wired when its dialog exists; until then its
// menu entry stays disabled and its key does nothing.
enum class Tool {
    ChangerSimulator,
    BillValidatorSimulator,
    CashlessSimulator,
    VendingSimulator,
    Monitor,
    Diagnostics,
    ChangerSettings,
    BdvSimulator,
    CcTalkSimulator,
    K7Simulator,
    Prices,
    Tokens,
    IrdaTest,
    TalkMonitor,
    PaymentDllTest,
    EndTest,
};

// What opening a tool needs: the monitor's bus, and whether the adapter command's session
// start (configuration check, port, Tester checks) comes first.
struct ToolRequest {
    Tool tool = Tool::ChangerSimulator;
    int monitorVariant = 0;           // for Tool::Monitor: 0 MDB, 1 ccTalk, 2 JVI, 3 BDV-SV, 4 DEX, 5 BDP
    bool adapterCommand = false;      // runs RunAdapterCommand before the dialog
    bool legacySettings = false;      // the configuration check reloads Boot.def instead
    bool reloadSettingsFirst = false; // the "p" key: LoadSettings when unusable, then open anyway
};

// The tool of a menu command, or nullopt for the commands the main window handles itself.
[[nodiscard]] std::optional<ToolRequest> ToolForCommand(int commandId);

// The keyboard launcher: the PendingDialog code of a key typed in the view, 0 when the key is
// ignored or locked in this ProgramMode.
[[nodiscard]] int PendingCodeForKey(char key, int programMode);

// The tool a PendingDialog code opens, nullopt for 0 and unknown codes.
[[nodiscard]] std::optional<ToolRequest> ToolForPendingCode(int code);

} // namespace tolvan::app
