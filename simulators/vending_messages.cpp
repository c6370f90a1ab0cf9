// The vending machine's display texts, English and German.
#include "simulators/vending_messages.h"

#include "kit/credit_text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvan::simulators {
namespace {

struct MessageText {
    int code;
    std::string_view english;
    std::string_view german;
};

constexpr std::array kTexts{
    MessageText{1, "       Changer            connected     ", "    Geldwechsler        angeschlossen   "},
    MessageText{2, "       Changer          not connected   ", "    Geldwechsler    nicht angeschlossen "},
    MessageText{3, "       Changer              ERROR       ", "    Geldwechsler           Fehler       "},
    MessageText{4, "   Bill Validator        connected      ", "  Banknotenprüfer       angeschlossen   "},
    MessageText{5, "   Bill Validator       not connected   ", "  Banknotenprüfer   nicht angeschlossen "},
    MessageText{6, "    Bill Validator          ERROR       ", "  Banknotenprüfer          Fehler       "},
    MessageText{7, "       Changer          Manual Payout   ", "    Geldwechsler    Manuelles Auszahlen "},
    MessageText{8, "      credit :                          ", "      Kredit :                          "},
    MessageText{9, "      Tester              ERROR         ", "     Prüfgerät            Fehler        "},
    MessageText{10, "     Product 1           selected       ", "     Produkt 1            gewählt       "},
    MessageText{11, "     Product 2           selected       ", "     Produkt 2            gewählt       "},
    MessageText{12, "     Product 3           selected       ", "     Produkt 3            gewählt       "},
    MessageText{13, "       Ready                            ", "   Betriebsbereit                       "},
    MessageText{14, "       Out of              Order        ", "       Nicht           Betriebsbereit   "},
    MessageText{15, "        VMC               was Reset     ", "     Reset  beim       Verkaufsautomat  "},
    MessageText{16, "      Changer         No Communication  ", "    Geldwechsler    Keine Kommunikation "},
    MessageText{17, "   Bill Validator     No Communication  ", "  Banknotenprüfer   Keine Kommunikation "},
    MessageText{18, "      Changer            No Credit      ", "    Geldwechsler        Kein Kredit     "},
    MessageText{19, "      Changer       Defected Tube Sensor", "    Geldwechsler     Tubensensor defekt "},
    MessageText{20, "      Changer        Acceptor Unplugged ", "    Geldwechsler        EMP nicht da    "},
    MessageText{21, "      Changer            Tube Jam       ", "    Geldwechsler      Tubenverklemmung  "},
    MessageText{22, "      Changer        Coin Routing Error ", "    Geldwechsler        Sortierfehler   "},
    MessageText{23, "      Changer             Coin Jam      ", "    Geldwechsler       Münzverklemmung  "},
    MessageText{24, "      Changer        ROM Checksum Error ", "    Geldwechsler    ROM Checksumm.fehler"},
    MessageText{25, "   Bill Validator      Defective Motor  ", "   Banknotenprüfer     Defekter Motor   "},
    MessageText{26, "   Bill Validator      Sensor Problem   ", "  Banknotenprüfer     Sensorenprobleme  "},
    MessageText{27, "   Bill Validator    ROM Checksum Error ", "  Banknotenprüfer   ROM Checksumm.fehler"},
    MessageText{28, "   Bill Validator     Validator Jammed  ", "  Banknotenprüfer     Prüfer verklemmt  "},
    MessageText{29, "   Bill Validator   Box out of Position ", "  Banknotenprüfer      Kasse entfernt   "},
    MessageText{30, "      Changer            was Reset      ", "     Reset beim         Geldwechsler    "},
    MessageText{31, "   Bill Validator         was Reset     ", "     Reset beim       Banknotenprüfer   "},
    MessageText{32, "   Bill Validator      Unit Disabled    ", "  Banknotenprüfer      außer Betrieb  "},
    MessageText{34, "      Cashless            connected     ", "      Cashless          angeschlossen   "},
    MessageText{35, "      Cashless          not connected   ", "      Cashless      nicht angeschlossen "},
    MessageText{36, "      Cashless              Error       ", "      Cashless             Fehler       "},
    MessageText{37, "      Cashless           Vend denied    ", "      Cashless           Kein Verkauf   "},
};

// Exactly 40 characters: cut or filled with blanks.
std::string Fit(std::string cp1252) {
    cp1252.resize(static_cast<std::size_t>(kDisplayChars), ' ');
    return cp1252;
}

} // namespace

std::string VendingMessageText(int code, bool german, double credit) {
    for (const MessageText& m : kTexts) {
        if (m.code != code) {
            continue;
        }
        std::string text = Fit(platform::Utf8ToCp1252(german ? m.german : m.english));
        if (code == kMsgCredit) {
            const std::string amount = FormatCredit(credit);
            constexpr auto kLine = static_cast<std::size_t>(kDisplayColumns);
            std::size_t column = 0;
            if (amount.size() == 4 || amount.size() == 6) {
                column = 7;
            } else if (amount.size() == 5 || amount.size() == 7) {
                column = 6;
            }
            const std::size_t n = std::min(amount.size(), kLine - column);
            text.replace(kLine + column, n, amount, 0, n);
        }
        return text;
    }
    return std::string(static_cast<std::size_t>(kDisplayChars), ' ');
}

std::string VendingWelcomeText(bool german) {
    return Fit(platform::Utf8ToCp1252(german ? "    PC Simulator      Verkaufsautomat   "
                                             : "    PC Simulator          Vending       "));
}

std::string DisplayLine(const std::string& display, int row) {
    const auto width = static_cast<std::size_t>(kDisplayColumns);
    const auto from = static_cast<std::size_t>(row) * width;
    return from < display.size() ? platform::Cp1252ToUtf8(display.substr(from, width)) : "";
}

} // namespace tolvan::simulators
