#include "app/settings_notice.h"

#include "platform/ini_file.h"

namespace tolvan::app {

std::string SettingsNotice(const SettingsCheck& check) {
    const std::string path = check.path.string();
    switch (check.problem) {
    case SettingsProblem::None:
        return {};
    case SettingsProblem::Missing:
        return "The settings file " + path + " is missing: the built-in settings are used.";
    case SettingsProblem::Unreadable:
        return "The settings file " + path + " cannot be read: the built-in settings are used.";
    case SettingsProblem::TooLarge:
        return "The settings file " + path + " is larger than " +
               std::to_string(platform::IniFile::kMaxFileBytes / (1024U * 1024U)) +
               " MB and was not read: the built-in settings are used.";
    case SettingsProblem::Incomplete:
        break;
    }
    std::string text = "The settings file " + path + " is incomplete:";
    if (!check.absentKeys.empty()) {
        text += " it lacks";
        for (std::size_t i = 0; i < check.absentKeys.size(); ++i) {
            text += (i == 0 ? " " : ", ") + check.absentKeys[i];
        }
        text += " (those keep their built-in values)";
    }
    if (!check.unknownPort.empty() || check.absentKeys.empty()) {
        text += std::string(check.absentKeys.empty() ? "" : ";") + " its Comport value \"" +
                check.unknownPort + "\" names no port";
    }
    return text + ".";
}

} // namespace tolvan::app
