#include "monitor/analysis/german_texts.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tolvan::monitor::analysis {
namespace {

struct Phrase {
    std::string_view english;
    std::string_view german;
};

// Every English phrase of the meanings, findings and folded lines that reads differently in German.
constexpr Phrase kPhrases[] = {
    {"changer", "Münzwechsler"},
    {"bill validator", "Banknotenleser"},
    {"cashless", "Bargeldlos"},
    {"device", "Gerät"},
    {"coin", "Münze"},
    {"bill", "Banknote"},
    {"to tube", "in Röhre"},
    {"in tube", "in Röhre"},
    {"to cash box", "in die Kasse"},
    {"moved to cash box", "in die Kasse gebracht"},
    {"paid out by hand from tube", "von Hand ausgezahlt aus Röhre"},
    {"paid by hand", "von Hand ausgezahlt"},
    {"to recycler", "in den Recycler"},
    {"to recycler by hand", "von Hand in den Recycler"},
    {"stacked", "gestapelt"},
    {"returned", "zurückgegeben"},
    {"rejected", "abgewiesen"},
    {"rejected (disabled)", "abgewiesen (gesperrt)"},
    {"removed", "entnommen"},
    {"in escrow", "im Zwischenspeicher"},
    {"escrow request", "Zwischenspeicher-Anforderung"},
    {"invalid escrow request", "ungültige Zwischenspeicher-Anforderung"},
    {"return", "zurückgeben"},
    {"stack", "stapeln"},
    {"begin session funds", "Sitzungsbeginn Guthaben"},
    {"begin session", "Sitzungsbeginn"},
    {"end session", "Sitzungsende"},
    {"session cancel request", "Sitzungsabbruch angefordert"},
    {"vend approved", "Verkauf genehmigt"},
    {"vend denied", "Verkauf abgelehnt"},
    {"revalue approved", "Aufwertung genehmigt"},
    {"revalue denied", "Aufwertung abgelehnt"},
    {"revalue limit", "Aufwertungsgrenze"},
    {"display request", "Anzeigewunsch"},
    {"time/date request", "Zeit-/Datumswunsch"},
    {"reader config", "Leserkonfiguration"},
    {"peripheral ID", "Geräte-ID"},
    {"changer busy", "Münzwechsler beschäftigt"},
    {"changer was reset", "Münzwechsler wurde zurückgesetzt"},
    {"validator busy", "Leser beschäftigt"},
    {"validator disabled", "Leser gesperrt"},
    {"validator jammed", "Leser verklemmt"},
    {"validator was reset", "Leser wurde zurückgesetzt"},
    {"payout busy", "Auszahlung beschäftigt"},
    {"just reset", "gerade zurückgesetzt"},
    {"coin jam", "Münzstau"},
    {"tube jam", "Röhrenstau"},
    {"tube full", "Röhre voll"},
    {"double arrival", "Doppeleinwurf"},
    {"defective motor", "Motor defekt"},
    {"defective tube sensor", "Röhrensensor defekt"},
    {"sensor problem", "Sensorproblem"},
    {"coin routing error", "Münzweichenfehler"},
    {"command out of sequence", "Befehl außer der Reihe"},
    {"acceptor unplugged", "Prüfer abgesteckt"},
    {"cash box out of position", "Kasse nicht in Position"},
    {"possible credited coin removal", "mögliche Entnahme einer gutgeschriebenen Münze"},
    {"possible credited bill removal", "mögliche Entnahme einer gutgeschriebenen Banknote"},
    {"no credit", "kein Guthaben"},
    {"malfunction", "Störung"},
    {"attempts while disabled", "Versuche während gesperrt"},
    {"slugs", "Falschmünzen"},
    {"cancelled", "abgebrochen"},
    {"units", "Einheiten"},
    {"decimals", "Dezimalstellen"},
    {"scaling", "Skalierung"},
    {"counts", "Zähler"},
    {"level", "Stufe"},
    {"item", "Artikel"},
    {"of type", "vom Typ"},
    {"type", "Typ"},
    {"unknown command", "unbekannter Befehl"},
    {"unknown event", "unbekanntes Ereignis"},
    {"unknown routing", "unbekannter Weg"},
    {"ROM checksum error", "ROM-Prüfsummenfehler"},
    {"checksum error", "Prüfsummenfehler"},
    {"answer checksum error", "Prüfsummenfehler der Antwort"},
    {"command checksum error", "Prüfsummenfehler des Befehls"},
    {"answer incomplete", "Antwort unvollständig"},
    {"command incomplete", "Befehl unvollständig"},
    {"incomplete answer", "unvollständige Antwort"},
    {"no answer", "keine Antwort"},
    {"late answer", "späte Antwort"},
    {"answer from the wrong address", "Antwort von der falschen Adresse"},
    {"inter-byte gap", "Lücke zwischen Bytes"},
    {"silent too long", "zu lange stumm"},
    {"missing ACK", "fehlendes ACK"},
    {"retransmitted answer", "wiederholte Antwort"},
    {"limit", "Grenze"},
    {"over", "über"},
    {"error", "Fehler"},
    {"warning", "Warnung"},
};

// Longest first, so "bill validator" wins over "bill".
const std::vector<Phrase>& ByLength() {
    static const std::vector<Phrase> phrases = [] {
        std::vector<Phrase> all(std::begin(kPhrases), std::end(kPhrases));
        std::stable_sort(all.begin(), all.end(), [](const Phrase& a, const Phrase& b) {
            return a.english.size() > b.english.size();
        });
        return all;
    }();
    return phrases;
}

bool WordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string GermanText(std::string_view english) {
    std::string out;
    out.reserve(english.size() + english.size() / 2);
    std::size_t at = 0;
    while (at < english.size()) {
        const bool wordStart = at == 0 || !WordChar(english[at - 1]);
        const Phrase* found = nullptr;
        if (wordStart) {
            for (const Phrase& p : ByLength()) {
                const std::size_t end = at + p.english.size();
                if (english.substr(at).starts_with(p.english) &&
                    (end == english.size() || !WordChar(english[end]))) {
                    found = &p;
                    break;
                }
            }
        }
        if (found != nullptr) {
            out += found->german;
            at += found->english.size();
        } else {
            out += english[at];
            ++at;
        }
    }
    return out;
}

const std::array<std::string_view, kStatisticsColumns>& StatisticsHeadings(bool german) {
    static constexpr std::array<std::string_view, kStatisticsColumns> kEnglish{
        "device", "exchanges", "polls", "events", "errors", "min us", "median us", "p99 us", "max us"};
    static constexpr std::array<std::string_view, kStatisticsColumns> kGerman{
        "Gerät", "Austausche", "POLLs", "Ereignisse", "Fehler", "min us", "Median us", "p99 us", "max us"};
    return german ? kGerman : kEnglish;
}

} // namespace tolvan::monitor::analysis
