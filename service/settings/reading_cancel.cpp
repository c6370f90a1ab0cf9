#include "service/settings/reading_cancel.h"

namespace tolvan::service {
namespace {

// "table 35", "tables 35 and 26", "tables 35, 26 and 34".
std::string Tables(const std::vector<int>& numbers, bool german) {
    std::string s =
        numbers.size() == 1 ? (german ? "Tabelle " : "table ") : (german ? "Tabellen " : "tables ");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            s += i + 1 == numbers.size() ? (german ? " und " : " and ") : ", ";
        }
        s += std::to_string(numbers[i]);
    }
    return s;
}

} // namespace

std::string CancelledReadingText(const ReadingSoFar& soFar, bool german) {
    std::string read;
    if (soFar.identification) {
        read = german ? "Kennung" : "identification";
    }
    if (!soFar.read.empty()) {
        read += (read.empty() ? "" : ", ") + Tables(soFar.read, german);
    }
    if (read.empty()) {
        read = german ? "nichts" : "nothing";
    }
    std::string text = (german ? "Lesen abgebrochen. Gelesen: " : "Reading cancelled. Read: ") + read + ".";
    if (!soFar.notRead.empty()) {
        text += (german ? " Nicht gelesen: " : " Not read: ") + Tables(soFar.notRead, german) + ".";
    }
    text += german ? " Gesendet wird erst nach einem vollständigen Lesen."
                   : " Nothing is sent before a whole reading.";
    return text;
}

std::string CancelButtonText(bool german) {
    return german ? "&Abbrechen" : "&Cancel";
}

} // namespace tolvan::service
