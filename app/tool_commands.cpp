#include "app/tool_commands.h"

#include "app/command_ids.h"

#include <array>

namespace tolvan::app {
namespace {

ToolRequest Adapter(Tool tool) {
    return ToolRequest{tool, 0, true, false, false};
}
ToolRequest Plain(Tool tool) {
    return ToolRequest{tool, 0, false, false, false};
}
ToolRequest MonitorOn(int variant) {
    return ToolRequest{Tool::Monitor, variant, false, false, false};
}

struct KeyCode {
    char key;
    int code;
    int minimumMode; // the lowest ProgramMode that may use the key
};

constexpr std::array kKeys{
    KeyCode{'c', 1, 0},  KeyCode{'b', 2, 0},  KeyCode{'v', 3, 0},  KeyCode{'p', 4, 0},  KeyCode{'d', 5, 0},
    KeyCode{'m', 6, 0},  KeyCode{'s', 7, 0},  KeyCode{'t', 8, 0},  KeyCode{'1', 9, 0},  KeyCode{'i', 10, 2},
    KeyCode{'k', 11, 0}, KeyCode{'l', 12, 1}, KeyCode{'j', 13, 0}, KeyCode{'g', 14, 0}, KeyCode{'a', 15, 0},
    KeyCode{'e', 16, 0}, KeyCode{'o', 17, 0}, KeyCode{'x', 18, 0}, KeyCode{'u', 19, 1}, KeyCode{'2', 20, 1},
    KeyCode{'y', 21, 0},
};

} // namespace

std::optional<ToolRequest> ToolForCommand(int commandId) {
    using namespace cmd;
    switch (commandId) {
    case kChangerSimulator:
        return Adapter(Tool::ChangerSimulator);
    case kBillValidatorSimulator:
        return Adapter(Tool::BillValidatorSimulator);
    case kCashlessSimulator:
        return Plain(Tool::CashlessSimulator);
    case kVendingSimulator:
        return Adapter(Tool::VendingSimulator);
    case kDiagnostics:
        return Adapter(Tool::Diagnostics);
    case kChangerSettings:
        return Adapter(Tool::ChangerSettings);
    case kK7Simulator: {
        ToolRequest request = Adapter(Tool::K7Simulator);
        request.legacySettings = true;
        return request;
    }
    case kMdbMonitor:
    case kK7Monitor:
        return MonitorOn(0);
    case kCcTalkMonitor:
        return MonitorOn(1);
    case kJviMonitor:
        return MonitorOn(2);
    case kBdvMonitor:
        return MonitorOn(3);
    case kDexMonitor:
        return MonitorOn(4);
    case kBdvSimulator:
        return Plain(Tool::BdvSimulator);
    case kCcTalkSimulator:
        return Plain(Tool::CcTalkSimulator);
    case kPrices: { // unusable settings: the legacy record first, and no dialog when that fails too
        ToolRequest request = Plain(Tool::Prices);
        request.legacySettings = true;
        return request;
    }
    case kTokens:
        return Plain(Tool::Tokens);
    default:
        return std::nullopt;
    }
}

int PendingCodeForKey(char key, int programMode) {
    for (const KeyCode& entry : kKeys) {
        if (entry.key == key) {
            return programMode >= entry.minimumMode ? entry.code : 0;
        }
    }
    return 0;
}

std::optional<ToolRequest> ToolForPendingCode(int code) {
    using namespace cmd;
    switch (code) {
    case 1:
        return ToolForCommand(kChangerSimulator);
    case 2:
        return ToolForCommand(kBillValidatorSimulator);
    case 3:
        return ToolForCommand(kVendingSimulator);
    case 4: {
        ToolRequest request = Plain(Tool::Prices);
        request.reloadSettingsFirst = true;
        return request;
    }
    case 5:
        return ToolForCommand(kDiagnostics);
    case 6:
        return MonitorOn(0);
    case 7:
        return ToolForCommand(kChangerSettings);
    case 8:
        return Plain(Tool::CcTalkSimulator);
    case 9:
        return Plain(Tool::K7Simulator); // opened directly, without a session
    case 10:
        return Plain(Tool::IrdaTest);
    case 11:
        return MonitorOn(1);
    case 12:
        return Plain(Tool::TalkMonitor);
    case 13:
        return MonitorOn(2);
    case 14:
        return Plain(Tool::CashlessSimulator);
    case 15:
        return MonitorOn(3);
    case 16:
        return Plain(Tool::BdvSimulator);
    case 17:
        return Plain(Tool::Tokens);
    case 18:
        return MonitorOn(4);
    case 19:
        return Plain(Tool::PaymentDllTest);
    case 20:
        return Plain(Tool::EndTest);
    case 21:
        return MonitorOn(5);
    default:
        return std::nullopt;
    }
}

} // namespace tolvan::app
