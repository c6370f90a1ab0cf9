#include "app/settings_file.h"
#include "app/settings_values.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/text_encoding.h"

#include <string>

namespace tolvan::app {
namespace {

constexpr std::size_t kRecordSize = 192;

// The field's bytes up to the first NUL; bytes past the end of a short file read as NUL.
std::string field(const std::string& record, std::size_t offset, std::size_t width) {
    const std::string raw = record.substr(offset, width);
    return platform::DecodeText(raw.substr(0, raw.find('\0')));
}

} // namespace

void LoadLegacySettings(AppState& state) {
    state.ConfigState = kConfigValid;
    const auto path = platform::FindNoCase(state.BaseDirectory, "Boot.def");
    const auto bytes = path ? platform::ReadFilePrefix(*path, kRecordSize) : std::nullopt;
    if (!bytes) {
        state.ConfigState = kConfigFileMissing;
        return;
    }
    std::string record = *bytes;
    record.resize(kRecordSize, '\0');
    SettingsRecord& s = state.Settings;
    const SettingsRecord builtIn;

    s.Comport = field(record, 10, 4);
    if (s.Comport == "COM1") {
        state.InterfaceSelection = Interface::Com1;
    } else if (s.Comport == "COM2") {
        state.InterfaceSelection = Interface::Com2;
    } else if (s.Comport == "COM3") {
        state.InterfaceSelection = Interface::Com3;
    } else if (s.Comport.substr(0, 3) == "COM" && DigitValue(field(record, 13, 1)).value_or(0) > 0) {
        state.InterfaceSelection = Interface::Comx;
        state.ComxNumber = *DigitValue(field(record, 13, 1));
    } else {
        state.ComxNumber = 0;
        state.ConfigState = kConfigIncomplete;
    }

    if (state.ConfigState == kConfigValid) {
        // Only the four known modes; any other digit must not unlock the production tools.
        const int mode = DigitValue(field(record, 113, 1)).value_or(kProgramModeCustomer);
        state.ProgramMode = mode <= kProgramModeTest ? mode : kProgramModeCustomer;
    }
    s.Simulator = DigitValue(field(record, 128, 1)).value_or(builtIn.Simulator);
    s.Monitor = DigitValue(field(record, 141, 1)).value_or(builtIn.Monitor);

    s.Price1 = field(record, 25, 4);
    s.Price2 = field(record, 40, 4);
    s.Price3 = field(record, 55, 4);
    s.Cointype = field(record, 72, 16);

    state.PendingDialog = 0;
    s.Language = record[100] == '0' ? 0 : 1;
}

} // namespace tolvan::app
