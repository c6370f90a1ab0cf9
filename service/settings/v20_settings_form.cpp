// The V20/V30 settings pages to and from the changer's tables.
#include "service/settings/v20_settings_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace tolvan::service {
namespace {

constexpr double kWakeUpStep = 0.264;

std::string twoDigits(int v) {
    const std::string s = std::to_string(v % 100);
    return s.size() < 2 ? "0" + s : s;
}

// The half-bytes of bytes as their decimal values, high half first.
std::string halves(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) {
        // 0x49 and 0x30 give "4930", but 0x1F gives "115", so a byte can take more than two
        // characters.
        out += std::to_string((b >> 4) & 0x0F) + std::to_string(b & 0x0F);
    }
    return out;
}

// Four characters back into two bytes: the text padded to four with leading "0", the low four
// bits of each character a half-byte.
std::pair<int, int> fromHalves(const std::string& text) {
    // "49" becomes "0049" and gives 0x00 and 0x49. An empty text gives two zero bytes; characters
    // after the fourth are ignored.
    std::string t = text;
    while (t.size() < 4) {
        t.insert(t.begin(), '0');
    }
    const auto h = [&t](std::size_t i) { return static_cast<unsigned char>(t[i]) & 0x0F; };
    return {(h(0) << 4) | h(1), (h(2) << 4) | h(3)};
}

// A half-byte field back into its two bytes. A text still showing the bytes keeps them: a half
// above 9 shows as two digits ("15") that four characters cannot carry back.
void halvesField(const std::string& text, int& high, int& low) {
    // Stored 0x0F and 0x12 show as "01512"; converted back, the first four characters would give
    // 0x01 and 0x51.
    if (text != halves({high, low})) {
        std::tie(high, low) = fromHalves(text);
    }
}

// An edited half-byte field holds at most four digits.
bool halvesFieldGood(const std::string& text, int high, int low) {
    // The comparison lets an unedited text such as "01512" pass in spite of its five characters.
    // An empty text passes too.
    return text == halves({high, low}) ||
           (text.size() <= 4 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

std::string hex2(int v) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {kDigits[static_cast<std::size_t>((v >> 4) & 0x0F)], kDigits[static_cast<std::size_t>(v & 0x0F)]};
}

bool bit(int byte, int n) {
    return ((byte >> n) & 1) != 0;
}

// Touches bit n alone, so the bits of a byte that the form does not show survive.
void setBit(int& byte, int n, bool on) {
    byte = on ? (byte | (1 << n)) : (byte & ~(1 << n));
}

// A number field back into its byte; an unchanged text keeps the byte as it is.
void number(const std::string& text, int& byte) {
    // Only the low eight bits are kept: 300 would become 44 and -1 would become 255. CheckForm()
    // refuses such numbers before a transfer.
    if (text != std::to_string(byte)) {
        byte = static_cast<int>(FieldNumber(text) & 0xFF);
    }
}

} // namespace

// strtol stops at the first character that does not fit, so "12a" counts as 12; a number too large
// for long comes back as the largest long and fails the limits in CheckForm().
long FieldNumber(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

int WakeUpSeconds(int byte) {
    // Byte 9 is 2.376 s and shows 2; byte 10 is 2.64 s and shows 3.
    const double s = byte * kWakeUpStep;
    const double whole = std::floor(s);
    return static_cast<int>(s - whole > 0.49 ? whole + 1 : whole);
}

V20SettingsForm FormFromStore(const mdb::ChangerDataStore& s) {
    V20SettingsForm f;
    const auto& id = s.IdentStore;
    // Bytes 0x12, 0x34 and 0x56 give "92 00 123-456": the dash falls between the halves of the
    // middle byte.
    f.softwareVersion = "92 00 " + halves({id[4]}) + std::to_string((id[5] >> 4) & 0x0F) + "-" +
                        std::to_string(id[5] & 0x0F) + halves({id[6]});
    f.manufacturingDate = twoDigits(id[14]) + "." + twoDigits(id[15]) + "." + twoDigits(id[16]);
    f.serialNumber =
        halves({id[18], id[19], id[20]}) + " " + std::to_string(id[21] & 0x0F) + halves({id[22]});
    f.sapNumber = halves({id[23], id[24], id[25], id[26]});
    f.adjustmentDate = "--.--.--"; // beyond the 31 bytes the identification brings

    const auto& e = s.TableAreaE;
    f.telephoneCode = halves({e[7], e[8]});
    f.currencyCode = halves({e[9], e[10]});
    const auto& d = s.TableAreaD;
    f.basisValue = std::to_string(d[0]);
    const int point = s.TableAreaB[4] & 0x0F;
    // 0 selects nothing; 1 to 5 become list index 0 to 4, and anything higher also shows as index
    // 4.
    f.decimalPoint = point == 0 ? -1 : std::min(point, 5) - 1;

    f.tubeCassette = std::to_string(s.TableAreaC[0]);
    for (std::size_t t = 0; t < 4; ++t) {
        // Table 30 holds the basis value in byte 0, one byte a tube in 1 to 4, then two bytes a
        // tube in 5 to 12.
        f.tubeValueHex[t] = hex2(d[1 + t]);
        f.tubeValue[t] = halves({d[5 + 2 * t], d[6 + 2 * t]});
    }
    for (std::size_t i = 0; i < 16; ++i) {
        f.counters[i] = std::to_string(s.TableAreaG[8 + i]);
    }
    for (std::size_t k = 0; k < 16; ++k) {
        // Two bytes hold one combination, a half-byte for each tube: 0x01 and 0x2F show as A, B, C
        // and P.
        const int a = s.TableAreaF[2 * k];
        const int b = s.TableAreaF[2 * k + 1];
        const std::array<int, 4> halvesOf{(a >> 4) & 0x0F, a & 0x0F, (b >> 4) & 0x0F, b & 0x0F};
        for (std::size_t t = 0; t < 4; ++t) {
            f.sorting[k][t] = std::string(1, static_cast<char>('A' + halvesOf[t]));
        }
    }
    for (std::size_t t = 0; t < 4; ++t) {
        f.maxNumber[t] = std::to_string(e[11 + t]);
        f.securityStock[t] = std::to_string(e[15 + t]);
        f.floatLevel[t] = std::to_string(e[24 + t]);
    }
    f.paySecurityStock = bit(e[0], 3);
    f.blockCashboxWhenFilling = bit(e[1], 0);
    f.permanentReturn = bit(e[1], 1);
    f.fillToFloatLevel = bit(e[1], 2);
    f.rerouteOnString = bit(e[1], 4);
    f.transmitSecurityStock = bit(e[1], 6);
    f.noTubeCounterCorrection = bit(e[2], 7);
    f.hiddenOption = bit(s.TableAreaB[0], 2);
    f.stringSensitivity = std::to_string(e[19]);
    f.wakeUpTime = std::to_string(WakeUpSeconds(e[23]));
    // Bit 7 of byte 1 wins when both bits are set.
    f.keyboard = bit(e[1], 7) ? 1 : bit(e[0], 2) ? 2 : 0;
    for (std::size_t c = 0; c < 20; ++c) {
        // The twenty bits run over bytes 4 to 6, lowest first: coin 10 has c = 9 and lies in bit 1
        // of byte 5.
        f.inhibit[c] = bit(e[4 + c / 8], static_cast<int>(c % 8));
    }
    f.hopperActivated = bit(e[22], 2);
    for (std::size_t i = 0; i < 5; ++i) {
        f.hopper[i] = std::to_string(s.TableAreaA[i]);
    }
    return f;
}

// Checks in a fixed order and stops at the first failure, so a refusal carries one message. Text
// that is no number counts as 0 and passes the limits.
int CheckForm(const V20SettingsForm& f, const mdb::ChangerDataStore& s) {
    // Outside 0..limit: a negative number would go out as its low eight bits.
    const auto above = [](const auto& fields, long limit) {
        for (const std::string& t : fields) {
            const long v = FieldNumber(t);
            if (v > limit || v < 0) {
                return true;
            }
        }
        return false;
    };
    const auto one = [](const std::string& t) { return std::array<std::string, 1>{t}; };
    if (above(f.hopper, 255)) {
        return 238;
    }
    if (above(one(f.tubeCassette), 15)) {
        return 239;
    }
    if (above(f.maxNumber, 255)) {
        return 240;
    }
    if (above(f.securityStock, 255)) {
        return 241;
    }
    if (above(f.floatLevel, 255)) {
        return 242;
    }
    // 62 s converts to 235 (62 / 0.264 = 234.8), which still fits the byte.
    if (above(one(f.wakeUpTime), 62)) {
        return 243;
    }
    if (above(one(f.stringSensitivity), 255)) {
        return 244;
    }
    // -1, nothing selected, passes: FormToStore() then leaves the stored position alone.
    if (f.decimalPoint > 4) {
        return 245;
    }
    if (above(one(f.basisValue), 255)) {
        return 246;
    }
    return HalfByteFieldsGood(f, s) ? 0 : kTextHalvesRefused;
}

// Used by CheckForm() and by V20Settings::save(). Both need it before FormToStore(), which
// replaces the bytes the texts are compared with.
bool HalfByteFieldsGood(const V20SettingsForm& f, const mdb::ChangerDataStore& s) {
    const auto& e = s.TableAreaE;
    const auto& d = s.TableAreaD;
    bool good = halvesFieldGood(f.telephoneCode, e[7], e[8]) && halvesFieldGood(f.currencyCode, e[9], e[10]);
    for (std::size_t t = 0; t < 4; ++t) {
        good = good && halvesFieldGood(f.tubeValue[t], d[5 + 2 * t], d[6 + 2 * t]);
    }
    return good;
}

// Basis data and counters are not written back. Number and half-byte texts are compared with the
// bytes they would replace; flags and sorting letters are written outright.
void FormToStore(const V20SettingsForm& f, mdb::ChangerDataStore& s) {
    auto& e = s.TableAreaE;
    halvesField(f.telephoneCode, e[7], e[8]);
    halvesField(f.currencyCode, e[9], e[10]);
    auto& d = s.TableAreaD;
    number(f.basisValue, d[0]);
    if (f.decimalPoint >= 0) {
        // A stored 7 shows as 5, index 4, and stays 7 if left alone. Choosing index 2 writes 3
        // into the low half and keeps the high half.
        const int shown = std::min(s.TableAreaB[4] & 0x0F, 5);
        if (shown != f.decimalPoint + 1) { // a stored position above 5 stays while 5 is shown
            s.TableAreaB[4] = (s.TableAreaB[4] & 0xF0) | (f.decimalPoint + 1);
        }
    }
    number(f.tubeCassette, s.TableAreaC[0]);
    for (std::size_t t = 0; t < 4; ++t) {
        if (f.tubeValueHex[t] != hex2(d[1 + t])) {
            d[1 + t] = static_cast<int>(std::strtol(f.tubeValueHex[t].c_str(), nullptr, 16) & 0xFF);
        }
        halvesField(f.tubeValue[t], d[5 + 2 * t], d[6 + 2 * t]);
    }
    for (std::size_t k = 0; k < 16; ++k) {
        std::array<int, 4> h{};
        for (std::size_t t = 0; t < 4; ++t) {
            const std::string& cell = f.sorting[k][t];
            // Reverses the letters of FormFromStore(): A to O give 0 to 14; P, an empty cell and
            // anything else give 15.
            h[t] = !cell.empty() && cell[0] >= 'A' && cell[0] <= 'O' ? cell[0] - 'A' : 15;
        }
        s.TableAreaF[2 * k] = (h[0] << 4) | h[1];
        s.TableAreaF[2 * k + 1] = (h[2] << 4) | h[3];
    }
    for (std::size_t t = 0; t < 4; ++t) {
        number(f.maxNumber[t], e[11 + t]);
        number(f.securityStock[t], e[15 + t]);
        number(f.floatLevel[t], e[24 + t]);
    }
    setBit(e[0], 3, f.paySecurityStock);
    setBit(e[1], 0, f.blockCashboxWhenFilling);
    setBit(e[1], 1, f.permanentReturn);
    setBit(e[1], 2, f.fillToFloatLevel);
    setBit(e[1], 4, f.rerouteOnString);
    setBit(e[1], 6, f.transmitSecurityStock);
    setBit(e[2], 7, f.noTubeCounterCorrection);
    setBit(s.TableAreaB[0], 2, f.hiddenOption);
    number(f.stringSensitivity, e[19]);
    // Byte 10 shows 3 s, yet 3 / 0.264 = 11.36 rounds to 11, so an untouched field must not be
    // converted.
    if (f.wakeUpTime != std::to_string(WakeUpSeconds(e[23]))) {
        e[23] = static_cast<int>(std::lround(static_cast<double>(FieldNumber(f.wakeUpTime)) / kWakeUpStep) &
                                 0xFF);
    }
    setBit(e[1], 7, f.keyboard == 1);
    setBit(e[0], 2, f.keyboard == 2);
    for (std::size_t c = 0; c < 20; ++c) {
        setBit(e[4 + c / 8], static_cast<int>(c % 8), f.inhibit[c]);
    }
    setBit(e[22], 2, f.hopperActivated);
    for (std::size_t i = 0; i < 5; ++i) {
        number(f.hopper[i], s.TableAreaA[i]);
    }
}

} // namespace tolvan::service
