#include "sim/sim_config_file.h"

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "sim/cctalk_validator.h"

#include <charconv>

namespace tolvan::sim {

namespace {

// Reads typed values from one section; a bad value is reported and leaves the default.
class SectionReader {
public:
    SectionReader(const platform::IniFile& ini, std::string_view section, std::vector<std::string>& problems)
        : ini_(ini), section_(section), problems_(problems) {}

    [[nodiscard]] bool has(std::string_view key) const { return ini_.hasKey(section_, key); }
    [[nodiscard]] std::string text(std::string_view key) const {
        return ini_.read(section_, key, "", 4096).value;
    }

    // Parses into a long long and checks the range there, before the cast to T could cut off high
    // bits. The whole text must be consumed, so "12x" is reported, and so is a "0x" prefix in base
    // 16: hex values are written bare.
    template <typename T>
    void number(std::string_view key, T& out, long long low, long long high, int base = 10) {
        if (!has(key)) {
            return;
        }
        const std::string t = text(key);
        long long v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
        if (ec != std::errc{} || end != t.data() + t.size() || v < low || v > high) {
            bad(key, t);
            return;
        }
        out = static_cast<T>(v);
    }
    void flag(std::string_view key, bool& out) {
        if (!has(key)) {
            return;
        }
        const std::string t = text(key);
        if (t == "yes" || t == "1" || t == "on" || t == "true") {
            out = true;
        } else if (t == "no" || t == "0" || t == "off" || t == "false") {
            out = false;
        } else {
            bad(key, t);
        }
    }
    // Takes the text as it stands, with no check, so this read never reports a problem.
    void word(std::string_view key, std::string& out) {
        if (has(key)) {
            out = text(key);
        }
    }
    // Whitespace- or comma-separated numbers; "token" or "FF" stands for the token credit 255.
    bool list(std::string_view key, std::vector<int>& out, int base = 10) {
        if (!has(key)) {
            return false;
        }
        const std::string t = text(key);
        // Collected apart from out, so that a bad item late in the list leaves the caller's values
        // untouched. "5, 10,token" gives 5, 10, 255.
        std::vector<int> values;
        std::size_t i = 0;
        while (i < t.size()) {
            while (i < t.size() && (t[i] == ' ' || t[i] == ',' || t[i] == '\t')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < t.size() && t[i] != ' ' && t[i] != ',' && t[i] != '\t') {
                ++i;
            }
            // Reached when only separators were left after the last item.
            if (i == start) {
                break;
            }
            const std::string_view item(t.data() + start, i - start);
            int v = 0;
            // In base 10 "FF" would fail to parse, so it is matched as a word before the number is
            // tried.
            if (item == "token" || item == "FF" || item == "ff") {
                v = 255;
            } else {
                const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v, base);
                if (ec != std::errc{} || end != item.data() + item.size() || v < 0 || v > 255) {
                    bad(key, t);
                    return false;
                }
            }
            values.push_back(v);
        }
        if (values.size() > 16) {
            bad(key, t);
            return false;
        }
        // A key with no items also gets here: it empties out and returns true. False means absent
        // or rejected, and out is then unchanged.
        out = values;
        return true;
    }
    void bad(std::string_view key, std::string_view value) {
        problems_.push_back("[" + std::string(section_) + "] " + std::string(key) + " = '" +
                            std::string(value) + "' is not valid; default kept");
    }

private:
    // The reader owns none of these: the file, the section name and the problem list must outlive
    // it. Copies of a reader report into the same list.
    const platform::IniFile& ini_;
    std::string_view section_;
    std::vector<std::string>& problems_;
};

// A template because the settings types are unrelated; each needs only members with these names,
// and number() casts to the type of each field.
template <typename Settings>
void Identity(SectionReader& r, Settings& s) {
    r.word("manufacturer", s.manufacturer);
    r.word("serial", s.serial);
    r.word("model", s.model);
    r.number("software", s.software, 0, 0xFFFF, 16);
    r.number("features", s.features, 0, 0xFFFFFFFFLL, 16);
}

template <typename Settings>
void Money(SectionReader& r, Settings& s) {
    r.number("level", s.level, 1, 3);
    r.number("country", s.country, 0, 0xFFFF, 16); // BCD: 1978 is written as it is sent
    r.number("decimals", s.decimals, 0, 9);
}

bool Enabled(const platform::IniFile& ini, std::string_view section, bool byDefault,
             std::vector<std::string>& p) {
    // Without the section the caller's default decides. With it, the peripheral is on unless
    // "enabled" says otherwise, so a [k7] section needs no "enabled" key to add the K7; an invalid
    // value is reported and also leaves it on.
    if (!ini.hasSection(section)) {
        return byDefault;
    }
    bool on = true;
    SectionReader r(ini, section, p);
    r.flag("enabled", on);
    return on;
}

void ReadTester(SectionReader r, TesterSettings& t) {
    if (r.has("firmware")) {
        const std::string v = r.text("firmware");
        const auto dot = v.find('.');
        int major = 0;
        int minor = 0;
        const bool ok = dot != std::string::npos &&
                        std::from_chars(v.data(), v.data() + dot, major).ec == std::errc{} &&
                        std::from_chars(v.data() + dot + 1, v.data() + v.size(), minor).ec == std::errc{} &&
                        major >= 0 && major < 256 && minor >= 0 && minor < 256;
        if (ok) {
            t.firmwareMajor = static_cast<std::uint8_t>(major);
            t.firmwareMinor = static_cast<std::uint8_t>(minor);
        } else {
            r.bad("firmware", v);
        }
    }
    r.number("display", t.displayType, 0, 255);
    if (r.has("check_reply")) {
        const std::string v = r.text("check_reply");
        if (v == "." || v == "X") {
            t.checkReply = static_cast<std::uint8_t>(v[0]);
        } else {
            r.bad("check_reply", v);
        }
    }
    if (r.has("timing")) {
        const std::string v = r.text("timing");
        if (v == "fast" || v == "real") {
            t.timing = v == "real" ? Timing::Real : Timing::Fast;
        } else {
            r.bad("timing", v);
        }
    }
    r.number("seed", t.seed, 0, 0xFFFFFFFFLL);
    if (r.has("faults")) {
        const std::string v = r.text("faults");
        if (v == "single" || v == "independent") {
            t.faultMode = v == "independent" ? FaultMode::Independent : FaultMode::Single;
        } else {
            r.bad("faults", v);
        }
    }
    r.number("monitor_rate", t.monitorRate, 1, 10000);
    if (r.has("monitor_serial_bus")) {
        const std::string v = r.text("monitor_serial_bus");
        if (v == "cctalk" || v == "jvi") {
            t.monitorSerialIsJvi = v == "jvi";
        } else {
            r.bad("monitor_serial_bus", v);
        }
    }
    long long split = t.splitPause.count();
    long long late = t.latePause.count();
    r.number("split_pause_ms", split, 0, 60000);
    r.number("late_pause_ms", late, 0, 60000);
    t.splitPause = platform::Milliseconds{split};
    t.latePause = platform::Milliseconds{late};
}

void ReadChanger(SectionReader r, ChangerSettings& c) {
    Money(r, c);
    r.word("unlock_key", c.unlockKey);
    r.number("scaling", c.scaling, 1, 255);
    Identity(r, c);
    std::vector<int> credits;
    if (r.list("coins", credits)) {
        c.coins.assign(credits.size(), ChangerCoin{});
        for (std::size_t t = 0; t < credits.size(); ++t) {
            c.coins[t].credit = static_cast<std::uint8_t>(credits[t]);
        }
    }
    std::vector<int> tubes;
    if (r.list("tubes", tubes)) {
        for (auto& coin : c.coins) {
            coin.tube = false;
        }
        for (const int t : tubes) {
            if (static_cast<std::size_t>(t) < c.coins.size()) {
                c.coins[static_cast<std::size_t>(t)].tube = true;
            } else {
                r.bad("tubes", r.text("tubes"));
            }
        }
    }
    std::vector<int> counts;
    if (r.list("tube_counts", counts)) {
        for (std::size_t t = 0; t < counts.size() && t < c.coins.size(); ++t) {
            c.coins[t].count = counts[t];
        }
    }
    std::vector<int> capacity;
    if (r.list("tube_capacity", capacity)) {
        for (std::size_t t = 0; t < c.coins.size(); ++t) {
            c.coins[t].capacity =
                capacity.size() == 1 ? capacity[0] : (t < capacity.size() ? capacity[t] : 0);
        }
    }
    std::vector<int> diagnostic;
    if (r.list("diagnostic", diagnostic, 16) && diagnostic.size() == 2) {
        c.diagnostic1 = static_cast<std::uint8_t>(diagnostic[0]);
        c.diagnostic2 = static_cast<std::uint8_t>(diagnostic[1]);
    }
    long long perCoin = c.payoutPerCoin.count();
    r.number("payout_ms_per_coin", perCoin, 0, 10000);
    c.payoutPerCoin = platform::Milliseconds{perCoin};
    r.flag("fault_tube_sensor", c.faultTubeSensor);
    r.flag("fault_coin_to_cashbox", c.faultCoinToCashbox);
    r.flag("fault_short_payout", c.faultShortPayout);
    r.flag("fault_short_payout_truthful", c.faultShortPayoutTruthful);
}

// The result of list() can be dropped here: it changes h.coins only when the whole list is valid
// and reports a bad one itself.
void ReadHopper(SectionReader r, HopperSettings& h) {
    (void)r.list("coins", h.coins);
}

void ReadBill(SectionReader r, BillValidatorSettings& b) {
    Money(r, b);
    r.number("scaling", b.scaling, 1, 0xFFFF);
    r.number("stacker_capacity", b.stackerCapacity, 0, 0x7FFF);
    r.number("stacked", b.stacked, 0, 0x7FFF);
    r.flag("escrow", b.escrow);
    Identity(r, b);
    std::vector<int> credits;
    if (r.list("bills", credits)) {
        // list() has already held each value to 0 through 255 and the list to 16 entries.
        b.credits.assign(credits.begin(), credits.end());
    }
}

void ReadCashless(SectionReader r, CashlessSettings& c) {
    Money(r, c);
    r.number("scaling", c.scaling, 0, 255); // 0: a faulty reader the VMC must not divide by
    r.number("max_response", c.maxResponseSeconds, 0, 255);
    r.number("options", c.options, 0, 255, 16);
    r.number("revalue_limit", c.revalueLimit, 0, 0xFFFF);
    r.flag("approve", c.approveVends);
    Identity(r, c);
    if (r.has("config")) {
        const std::string v = r.text("config");
        // The cast to void gives both branches the type of bad(), which the conditional operator
        // needs. An unknown word is reported and leaves the flag as it was.
        v == "setup" || v == "poll" ? void(c.configWithSetup = v == "setup") : r.bad("config", v);
    }
    if (r.has("id")) {
        const std::string v = r.text("id");
        v == "request" || v == "poll" ? void(c.idWithRequest = v == "request") : r.bad("id", v);
    }
}

void ReadK7(SectionReader r, K7Settings& k) {
    Money(r, k);
    r.number("scaling", k.scaling, 1, 255);
    r.number("setup_byte", k.setupByte, 0, 255, 16);
    Identity(r, k);
    std::vector<int> credits;
    if (r.list("coins", credits)) {
        k.credits.assign(credits.begin(), credits.end());
    }
    std::vector<int> credits1;
    if (r.list("coins_block1", credits1)) {
        k.credits1.assign(credits1.begin(), credits1.end());
    }
    r.number("active_block", k.activeBlock, 0, 1);
    r.number("changeover_ms", k.changeoverMs, 0, 60000);
    std::vector<int> optional;
    if (r.list("optional_features", optional, 16)) {
        // The count must match exactly, since std::copy writes over existing elements and cannot
        // add any.
        if (optional.size() == k.optionalFeatures.size()) {
            std::copy(optional.begin(), optional.end(), k.optionalFeatures.begin());
        } else {
            r.bad("optional_features", r.text("optional_features"));
        }
    }
    std::vector<int> block;
    if (r.list("block", block, 16)) {
        // Cleared first, so a short list is padded with zeros: "0A 1B" sets the first two bytes
        // and leaves the rest 0. Entries beyond the block are dropped.
        k.block.fill(0);
        for (std::size_t i = 0; i < block.size() && i < k.block.size(); ++i) {
            k.block[i] = static_cast<std::uint8_t>(block[i]);
        }
    }
}

void ReadCcTalk(SectionReader r, CcTalkSettings& c) {
    if (r.has("echo")) {
        const std::string word = r.text("echo");
        if (const auto echo = ParseCcTalkEcho(word)) {
            c.echo = *echo;
        } else {
            r.bad("echo", word);
        }
    }
    r.number("paths", c.pathsPerCoin, 1, 4);
    // The range check above still lets 2 and 3 through, and number() has stored them by now, so
    // the field has to be set back to 1 here.
    if (c.pathsPerCoin != 1 && c.pathsPerCoin != 4) {
        r.bad("paths", r.text("paths"));
        c.pathsPerCoin = 1;
    }
}

} // namespace

SimConfigLoad ParseSimConfig(std::string_view text) {
    SimConfigLoad load;
    const platform::IniFile ini = platform::IniFile::FromBytes(text);
    SimConfig config = SimConfig::Default();
    // One list for all the readers, so problems appear in the order the sections are read below,
    // not in file order.
    auto& p = load.problems;
    ReadTester(SectionReader(ini, "tester", p), config.tester);
    if (!Enabled(ini, "changer", true, p)) {
        config.changer.reset();
    } else {
        // Default() has filled this optional, so it can be dereferenced; the section then
        // overwrites those defaults.
        ReadChanger(SectionReader(ini, "changer", p), *config.changer);
    }
    if (!Enabled(ini, "bill", true, p)) {
        config.billValidator.reset();
    } else {
        ReadBill(SectionReader(ini, "bill", p), *config.billValidator);
    }
    if (!Enabled(ini, "cashless", true, p)) {
        config.cashless.reset();
    } else {
        ReadCashless(SectionReader(ini, "cashless", p), *config.cashless);
    }
    if (Enabled(ini, "k7", false, p)) {
        // Default() leaves the K7 out, so it has to be created before its section can be read into
        // it. The hopper below works the same way.
        config.k7 = K7Settings{};
        ReadK7(SectionReader(ini, "k7", p), *config.k7);
    }
    if (!Enabled(ini, "cctalk", true, p)) {
        config.cctalk.reset();
    } else {
        ReadCcTalk(SectionReader(ini, "cctalk", p), *config.cctalk);
    }
    if (Enabled(ini, "hopper", false, p)) {
        config.hopper = HopperSettings{};
        ReadHopper(SectionReader(ini, "hopper", p), *config.hopper);
    }
    load.config = std::move(config);
    return load;
}

SimConfigLoad LoadSimConfig(const std::filesystem::path& path) {
    const platform::FileBytes file = platform::ReadFileBytes(path, 1024 * 1024);
    // A failed read returns before any parsing, so the defaults from SimConfig::Default() are not
    // applied to load.config; callers can tell by the problem entry.
    if (file.status != platform::ReadStatus::Ok) {
        SimConfigLoad load;
        load.problems.push_back("cannot read the device file " + path.string());
        return load;
    }
    return ParseSimConfig(file.bytes);
}

} // namespace tolvan::sim
