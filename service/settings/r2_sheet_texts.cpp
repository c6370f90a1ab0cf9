#include "service/settings/r2_sheet_texts.h"

#include <array>
#include <utility>

namespace tolvan::service {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 33> kGerman{{
    {"Device", "Gerät"},
    {"Tube data", "Tubendaten"},
    {"Coins", "Münzen"},
    {"Misc settings", "Sonstiges"},
    {"Device number", "Gerätenummer"},
    {"Model", "Modell"},
    {"Software version:", "Softwareversion:"},
    {"Max. number", "Max. Anzahl"},
    {"Security stock", "Sicherheitsbestand"},
    {"Float Level", "Float-Level"},
    {"Tube %1:", "Tube %1:"},
    {"Transmit security stock with filling level", "Sicherheitsbestand mit dem Füllstand senden"},
    {"Payout security stock", "Sicherheitsbestand auszahlen"},
    {"Fill tubes up to float levels (float up)", "Tuben bis zum Float-Level füllen (float up)"},
    {"No correction of tube counters", "Keine Korrektur der Tubenzähler"},
    {"Single inhibit", "Einzelsperre"},
    {"Security level", "Sicherheitsstufe"},
    {"normal", "normal"},
    {"narrow", "eng"},
    {"super narrow", "sehr eng"},
    {"Channel %1", "Kanal %1"},
    {"Basic settings", "Grundeinstellungen"},
    {"Currency Code:", "Währungscode:"},
    {"Base value:", "Basiswert:"},
    {"Special settings", "Sondereinstellungen"},
    {"Wake-up-time (sec.)", "Weckzeit (Sek.)"},
    {"Block cash box coins when filling", "Kassenmünzen beim Befüllen sperren"},
    {"Keyboard", "Tastatur"},
    {"Inventory keys enabled", "Inventurtasten freigegeben"},
    {"Inventory keys disabled", "Inventurtasten gesperrt"},
    {"Inventory keys can be enabled by machine", "Inventurtasten vom Automaten freigebbar"},
    {"Reading table %1 ...", "Lese Tabelle %1 ..."},
    {"Apply", "Übernehmen"},
}};

} // namespace

std::string_view R2SheetText(std::string_view english, bool german) {
    if (german) {
        for (const auto& [en, de] : kGerman) {
            if (en == english) {
                return de;
            }
        }
    }
    return english;
}

} // namespace tolvan::service
