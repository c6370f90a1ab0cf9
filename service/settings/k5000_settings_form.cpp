#include "service/settings/k5000_settings_form.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

namespace tolvan::service {
namespace {

constexpr int kMaxAmount = 0xFFFF; // cents, two bytes
constexpr int kMaxCombination = 13;

int places(const mdb::ChangerDataStore& s) {
    return std::clamp(s.TableAreaJ[0], 0, 3);
}

int smallestCoin(const mdb::ChangerDataStore& s) {
    return std::max(s.TableAreaB[0], 1);
}

int word(std::span<const int> area, std::size_t at) {
    return ((area[at] & 0xFF) << 8) | (area[at + 1] & 0xFF);
}

void putWord(std::span<int> area, std::size_t at, int value) {
    area[at] = (value >> 8) & 0xFF;
    area[at + 1] = value & 0xFF;
}

std::string amountText(int cents, int decimals) {
    std::string s = std::to_string(cents);
    if (decimals == 0) {
        return s;
    }
    const auto d = static_cast<std::size_t>(decimals);
    if (s.size() <= d) {
        s.insert(0, d + 1 - s.size(), '0');
    }
    s.insert(s.size() - d, ".");
    return s;
}

// "1.50" or "1,5" in cents; nothing for text that is not an amount.
std::optional<int> cents(const std::string& text, int decimals) {
    const std::size_t point = text.find_first_of(".,");
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || fraction.size() > static_cast<std::size_t>(decimals)) {
        return std::nullopt;
    }
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    const std::string digits = whole + fraction;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits.size() > 7) {
        return std::nullopt;
    }
    int v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

std::optional<std::pair<int, int>> time(const std::string& text) {
    int h = 0;
    int m = 0;
    if (text.size() != 5 || text[2] != ':' ||
        std::from_chars(text.data(), text.data() + 2, h).ptr != text.data() + 2 ||
        std::from_chars(text.data() + 3, text.data() + 5, m).ptr != text.data() + 5 || h > 23 || m > 59 ||
        h < 0 || m < 0) {
        return std::nullopt;
    }
    return std::pair{h, m};
}

std::string twoDigits(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

int small(const std::string& text) {
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return std::clamp(v, 0, 255);
}

} // namespace

K5000SettingsForm K5000FormFromStore(const mdb::ChangerDataStore& s) {
    K5000SettingsForm f;
    const int d = places(s);
    for (std::size_t i = 0; i < f.prices.size(); ++i) {
        f.prices[i] = amountText(word(s.TableAreaA, 2 * i), d);
    }
    for (std::size_t i = 0; i < f.tokens.size(); ++i) {
        f.tokens[i] = amountText(word(s.TableAreaG, 2 * i), d);
    }
    f.subsidy = amountText(word(s.TableAreaF, 0), d);
    f.subsidyOn = s.TableAreaF[2] != 0;
    const auto& h = s.TableAreaH;
    f.acceptanceLimit = amountText(word(h, 0), d);
    f.highestChange = amountText(word(h, 2), d);
    f.happyHourFrom = twoDigits(h[4]) + ":" + twoDigits(h[5]);
    f.happyHourTo = twoDigits(h[6]) + ":" + twoDigits(h[7]);
    f.happyHourDiscount = amountText(h[8], d);
    const auto& c = s.TableAreaI;
    f.coinCombination = std::clamp(c[0], 0, kMaxCombination);
    for (std::size_t ch = 0; ch < 16; ++ch) {
        f.inhibited[ch] = ((c[ch < 8 ? 2 : 1] >> (ch % 8)) & 1) != 0;
    }
    f.changeSlider = std::clamp(c[3], 0, 10);
    f.picture = c[4];
    for (std::size_t t = 0; t < 4; ++t) {
        const auto at = [&s, t](std::size_t i) { return std::to_string(s.TableAreaC[5 * t + i]); };
        f.tubes[t] = {at(0), at(1), at(2), at(3)};
    }
    return f;
}

std::string CheckK5000Form(const K5000SettingsForm& f, const mdb::ChangerDataStore& s) {
    const int d = places(s);
    const int coin = smallestCoin(s);
    for (const std::string& p : f.prices) {
        const auto v = cents(p, d);
        if (!v) {
            return "Fehler, Preise richtig eingeben !";
        }
        if (*v % coin != 0) {
            return "Fehler, Preis muss Vielfaches der kleinsten Münze sein !";
        }
        if (*v > kMaxAmount) {
            return "Fehler, Verkaufspreis zu hoch !";
        }
    }
    const auto limit = cents(f.acceptanceLimit, d);
    const auto change = cents(f.highestChange, d);
    if (!limit || !change) {
        return "Fehler, Annahmebegrenzung falsch eingegeben !";
    }
    if (*limit > kMaxAmount || *change > kMaxAmount) {
        return "Fehler, maximale Annahmebegrenzung überschritten !";
    }
    for (const std::string& t : f.tokens) {
        const auto v = cents(t, d);
        if (!v || *v % coin != 0) {
            return "Fehler, Tokenwert muss Vielfaches der kleinsten Münze sein !";
        }
        if (*v > kMaxAmount) {
            return "Fehler, Tokenwert zu hoch !";
        }
    }
    const auto discount = cents(f.happyHourDiscount, d);
    if (!time(f.happyHourFrom) || !time(f.happyHourTo) || !discount || *discount > 0xFF) {
        return "Fehler, Happy Hour Zeit falsch eingegeben";
    }
    const auto subsidy = cents(f.subsidy, d);
    if (!subsidy) {
        return "Fehler, Subventionsbetrag falsch eingegeben !";
    }
    if (*subsidy > kMaxAmount) {
        return "Fehler, maximaler Subventionsbetrag überschritten !";
    }
    return {};
}

void StoreK5000Form(const K5000SettingsForm& f, mdb::ChangerDataStore& s) {
    const int d = places(s);
    for (std::size_t i = 0; i < f.prices.size(); ++i) {
        putWord(s.TableAreaA, 2 * i, cents(f.prices[i], d).value_or(0));
    }
    for (std::size_t i = 0; i < f.tokens.size(); ++i) {
        putWord(s.TableAreaG, 2 * i, cents(f.tokens[i], d).value_or(0));
    }
    putWord(s.TableAreaF, 0, cents(f.subsidy, d).value_or(0));
    s.TableAreaF[2] = f.subsidyOn ? 1 : 0;
    auto& h = s.TableAreaH;
    putWord(h, 0, cents(f.acceptanceLimit, d).value_or(0));
    putWord(h, 2, cents(f.highestChange, d).value_or(0));
    const auto from = time(f.happyHourFrom).value_or(std::pair{0, 0});
    const auto to = time(f.happyHourTo).value_or(std::pair{0, 0});
    h[4] = from.first;
    h[5] = from.second;
    h[6] = to.first;
    h[7] = to.second;
    h[8] = cents(f.happyHourDiscount, d).value_or(0) & 0xFF;
    auto& c = s.TableAreaI;
    c[0] = std::clamp(f.coinCombination, 0, kMaxCombination);
    c[1] = 0;
    c[2] = 0;
    for (std::size_t ch = 0; ch < 16; ++ch) {
        if (f.inhibited[ch]) {
            c[ch < 8 ? 2 : 1] |= 1 << (ch % 8);
        }
    }
    c[3] = std::clamp(f.changeSlider, 0, 10);
    c[4] = f.picture & 0xFF;
    for (std::size_t t = 0; t < 4; ++t) {
        const auto& tube = f.tubes[t];
        s.TableAreaC[5 * t] = small(tube.coinType);
        s.TableAreaC[5 * t + 1] = small(tube.maxNumber);
        s.TableAreaC[5 * t + 2] = small(tube.securityStock);
        s.TableAreaC[5 * t + 3] = small(tube.floatLevel);
    }
}

} // namespace tolvan::service
