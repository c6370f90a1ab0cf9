#pragma once

namespace tolvan::app::cmd {

// The main menu's command ids; the keyboard launcher, the hints and the tests name commands by them.
inline constexpr int kExit = 57665;
inline constexpr int kChangerSimulator = 32771;
inline constexpr int kBillValidatorSimulator = 32772;
inline constexpr int kCashlessSimulator = 32773;
inline constexpr int kVendingSimulator = 32780;
inline constexpr int kMdbMonitor = 32774;
inline constexpr int kDiagnostics = 32781;
inline constexpr int kChangerSettings = 32775;
inline constexpr int kBdvSimulator = 32809;
inline constexpr int kBdvMonitor = 32810;
inline constexpr int kCcTalkSimulator = 32800;
inline constexpr int kCcTalkMonitor = 32801;
inline constexpr int kK7Simulator = 32799;
inline constexpr int kK7Monitor = 32808;
inline constexpr int kJviMonitor = 32806;
inline constexpr int kDexMonitor = 32812;
inline constexpr int kPrices = 32787;
inline constexpr int kTokens = 32811;
inline constexpr int kDisplayLight = 32792;
inline constexpr int kDisplayDark = 32793;
inline constexpr int kPayoutDispense = 32790;
inline constexpr int kPayoutAlternative = 32791;
inline constexpr int kBatteryOn = 32803;
inline constexpr int kBatteryOff = 32804;
inline constexpr int kMonitorContinuous = 32795;
inline constexpr int kMonitorIntermediate = 32796;
inline constexpr int kMonitorLongTerm = 32805;
inline constexpr int kCom1 = 32777;
inline constexpr int kCom2 = 32778;
inline constexpr int kCom3 = 32779;
inline constexpr int kComx = 32798;
inline constexpr int kUsb = 32807;
inline constexpr int kSearchDevice = 32797;
inline constexpr int kEnglish = 32782;
inline constexpr int kGerman = 32783;
inline constexpr int kStatusBar = 59393;
inline constexpr int kAbout = 57664;

} // namespace tolvan::app::cmd
