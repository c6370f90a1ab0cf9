#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::app {

inline constexpr int kProgramModeCustomer = 0;
inline constexpr int kProgramModeDevelopment = 1;
inline constexpr int kProgramModeProduction = 2;
inline constexpr int kProgramModeTest = 3;

inline constexpr int kConfigValid = 0;
inline constexpr int kConfigIncomplete = 500;
inline constexpr int kConfigFileMissing = 1000;

enum class Interface { None, Com1, Com2, Com3, Comx, Usb };

// What the last load found wrong with the settings file, so the user can be told once.
enum class SettingsProblem { None, Missing, Unreadable, TooLarge, Incomplete };

struct SettingsCheck {
    SettingsProblem problem = SettingsProblem::None;
    std::filesystem::path path;          // the file read, or where it was looked for
    std::vector<std::string> absentKeys; // keys the file lacks
    std::string unknownPort;             // a Comport value that names no port
};

// One field per key of the settings file; texts exactly as read, after cutting to their width.
struct SettingsRecord {
    std::string Comport; // the 4-character port name
    std::string Price1;
    std::string Price2;
    std::string Price3;
    std::string Cointype;
    int Language = 0; // key Sprache: 0 English, 1 German
    int Simulator = 0;
    int Monitor = 1;
    int BattMode = 0;
    int Monrestart = 0;
    int SimplexV = 0;
    std::string TokenA;
    std::string TokenB;
    std::string TokenC;
    double TokenAValue = 0.0;
    double TokenBValue = 0.0;
    double TokenCValue = 0.0;
};

inline constexpr int kMainTextCount = 550;
inline constexpr std::size_t kMainTextChars = 100;
inline constexpr std::size_t kDialogTextChars = 50;

// The application shell's process-wide state: the program owns one for its whole run.
struct AppState {
    std::filesystem::path BaseDirectory;
    SettingsRecord Settings;
    int ProgramMode = kProgramModeCustomer;
    int ConfigState = kConfigValid;
    Interface InterfaceSelection = Interface::None;
    int ComxNumber = 0;
    int PendingDialog = 0;
    // The language of --language: for this run only, so the settings file keeps its own until
    // the user switches in the menu.
    std::optional<int> LanguageOverride;
    std::uint32_t DebugFlags = 0;
    SettingsCheck SettingsFileCheck;
    // MainText entries 1..550 at their own index; index 0 stays empty.
    std::vector<std::string> MainTexts = std::vector<std::string>(kMainTextCount + 1);
};

// "COM1", "COM2", "COM3", "COMx", "USB" or "".
[[nodiscard]] const char* InterfaceName(Interface selection);

} // namespace tolvan::app
