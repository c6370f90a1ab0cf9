#include "app/main_menu.h"

#include "app/command_ids.h"

namespace tolvan::app {
namespace {

MenuNode Item(int id, std::string_view english, std::string_view german) {
    return MenuNode{id, english, german, {}};
}
MenuNode Same(int id, std::string_view text) {
    return MenuNode{id, text, text, {}};
}
MenuNode Popup(std::string_view english, std::string_view german, std::vector<MenuNode> children) {
    return MenuNode{0, english, german, std::move(children)};
}
MenuNode Separator() {
    return MenuNode{};
}

std::vector<MenuNode> Build() {
    using namespace cmd;
    constexpr std::string_view kMonitorEn = "&Monitor program";
    constexpr std::string_view kMonitorDe = "&Monitor Programm";
    return {
        Popup("&File", "Date&i", {Item(kExit, "E&xit", "&Beenden")}),
        Popup("&MDB", "&MDB",
              {Item(kChangerSimulator, "Simulator &changer", "Simulator für &Geldwechsler"),
               Item(kBillValidatorSimulator, "Simulator &bill validator", "Simulator für &Banknotenprüfer"),
               Item(kCashlessSimulator, "Simulator cash&less system", "Simulator für bar&geldlose Systeme"),
               Item(kVendingSimulator, "Simulator &vending machine", "&Verkaufsautomaten-Simulator"),
               Separator(), Item(kMdbMonitor, kMonitorEn, kMonitorDe), Separator(),
               Item(kDiagnostics, "&Diagnostics V20 / V30 / K5000 / r²", "&Diagnose V20 / V30 / K5000 / r²"),
               Item(kChangerSettings, "&Settings V20 / V30 / K5000 / r²",
                    "&Einstellungen V20 / V30 / K5000 / r²")}),
        Popup("&BDV/SimplexV", "&BDV/SimplexV",
              {Item(kBdvSimulator, "Simulator &changer", "Simulator für &Geldwechsler"),
               Item(kBdvMonitor, kMonitorEn, kMonitorDe)}),
        Popup("&CCTalk", "&CCTalk",
              {Item(kCcTalkSimulator, "&Simulator for CCTalk validators", "&Simulator für CCTalk Münzprüfer"),
               Item(kCcTalkMonitor, kMonitorEn, kMonitorDe)}),
        Popup("&K7", "&K7",
              {Item(kK7Simulator, "&Simulator for K7 validators", "&Simulator für K7 Münzprüfer"),
               Item(kK7Monitor, kMonitorEn, kMonitorDe)}),
        Popup("&JVI/VCCS", "&JVI/VCCS", {Item(kJviMonitor, kMonitorEn, kMonitorDe)}),
        Popup("&DEX/UCS", "&DEX/UCS", {Item(kDexMonitor, kMonitorEn, kMonitorDe)}),
        Popup("S&ettings", "&Einstellungen",
              {Item(kPrices, "&Prices", "&Preise"), Same(kTokens, "&Token"), Separator(),
               Popup("Settings &Simulator", "Einstellungen &Simulator",
                     {Popup("&Display Vending", "Automaten-&Display",
                            {Item(kDisplayLight, "&light", "&hell"), Item(kDisplayDark, "&dark", "&dunkel")}),
                      Popup("Pay&out", "&Auszahlen",
                            {Same(kPayoutDispense, "&Dispense"),
                             Item(kPayoutAlternative, "&Alternative", "&Alternativ")}),
                      Popup("&Battery mode", "&Batterie Modus",
                            {Item(kBatteryOn, "O&n", "A&n"), Item(kBatteryOff, "Of&f", "Au&s")})}),
               Popup("Settings &Monitor", "Einstellungen &Monitor",
                     {Item(kMonitorContinuous, "&continuous display", "&kontinuierliche Anzeige"),
                      Item(kMonitorIntermediate, "&intermediate storage", "&Zwischenspeicherung"),
                      Item(kMonitorLongTerm, "&long term record", "&Langzeitaufnahme")})}),
        Popup("&Interface", "Schni&ttstelle",
              {Same(kCom1, "COM&1"), Same(kCom2, "COM&2"), Same(kCom3, "COM&3"), Same(kComx, "COMx"),
               Same(kUsb, "&USB"), Separator(),
               Item(kSearchDevice, "Search for &device", "&Prüfgerät suchen")}),
        Popup("&Language", "Sp&rache", {Same(kEnglish, "&English"), Same(kGerman, "&Deutsch")}),
        Popup("&View", "&Ansicht", {Item(kStatusBar, "&Status Bar", "&Statusleiste")}),
        Popup("&Help", "&Hilfe", {Item(kAbout, "&About Tolvan...", "&Info über Tolvan...")}),
    };
}

const MenuNode* Find(const std::vector<MenuNode>& nodes, int id) {
    for (const MenuNode& node : nodes) {
        if (node.id == id) {
            return &node;
        }
        if (const MenuNode* found = Find(node.children, id)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

const std::vector<MenuNode>& MainMenu() {
    static const std::vector<MenuNode> menu = Build();
    return menu;
}

std::string_view MenuText(const MenuNode& node, int language) {
    return language > 0 ? node.german : node.english;
}

const MenuNode* FindMenuCommand(int id) {
    return id > 0 ? Find(MainMenu(), id) : nullptr;
}

std::string ComxMenuText(int comxNumber) {
    return "COM&" + std::to_string(comxNumber);
}

} // namespace tolvan::app
