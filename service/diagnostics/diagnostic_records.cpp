// The maker's status and measurement records, byte by byte, into the diagnostics' view.
#include "service/diagnostics/diagnostic_records.h"

#include <array>
#include <cstdio>

namespace tolvan::service {
namespace {

constexpr int kLongGreen = 397;
constexpr int kShortGreen = 395;
constexpr int kShortRed = 398;
constexpr int kLongRed = 396;

// The r2's tubes A..F sit at these bits of every per-tube byte.
constexpr std::array<int, 6> kR2TubeBit{0, 4, 1, 2, 5, 3};

// Gives the decoders the record by the maker's byte numbers, counted from 1, without copying: the
// bytes must outlive it.
class Record {
public:
    explicit Record(std::span<const int> bytes) : bytes_(bytes) {}
    // Dn; 0 for a byte the changer did not send.
    [[nodiscard]] int operator()(int n) const {
        // n - 1 wraps to a huge index for n = 0, so n is checked as well. The mask drops
        // everything above the low eight bits.
        const auto i = static_cast<std::size_t>(n - 1);
        return n >= 1 && i < bytes_.size() ? bytes_[i] & 0xFF : 0;
    }
    [[nodiscard]] bool bit(int n, int b) const { return ((*this)(n) >> b & 1) != 0; }

private:
    std::span<const int> bytes_;
};

// Four tubes L, ML, MR, R at bits 7..4 (high) or 3..0 (low) of a byte.
std::vector<bool> quad(const Record& r, int n, bool high) {
    std::vector<bool> out;
    out.reserve(4);
    for (int t = 0; t < 4; ++t) {
        // Counts down from the half's top bit, so L comes first: 0x90 read high gives L and R on,
        // ML and MR off.
        out.push_back(r.bit(n, (high ? 7 : 3) - t));
    }
    return out;
}

std::vector<bool> six(const Record& r, int n) {
    std::vector<bool> out;
    out.reserve(kR2TubeBit.size());
    // The table gives the order A..F, not the bit order: a byte of 0x10 lights only B, whose bit
    // is 4.
    for (const int b : kR2TubeBit) {
        out.push_back(r.bit(n, b));
    }
    return out;
}

// Channels 1.. from bit 0 of each byte in turn, count lamps in all.
std::vector<bool> channels(const Record& r, std::initializer_list<int> bytes, std::size_t count) {
    std::vector<bool> out;
    for (const int n : bytes) {
        // The count cuts the last byte short: 20 channels from three bytes take bits 0..3 of the
        // third and leave its upper half unread.
        for (int b = 0; b < 8 && out.size() < count; ++b) {
            out.push_back(r.bit(n, b));
        }
    }
    out.resize(count, false);
    return out;
}

// The blocking switch: channels 1..8 in byte n, 9 and 10 in bits 0 and 1 of byte n+1; the row
// has the 20 places of the single blocking.
std::vector<bool> switches(const Record& r, int n) {
    // Ten channels need all of byte n and two bits of the next; places 11..20 stay dark.
    std::vector<bool> out = channels(r, {n, n + 1}, 10);
    out.resize(20, false);
    return out;
}

std::string ok(bool error, const std::string& errorText) {
    return error ? errorText : "OK";
}

// Turns status bytes a, b and c and the size byte into text fields, for the V20/V30 and the K5000
// alike. Where several bits are set, the order of the tests decides the text. With c = 0, as the
// K5000 passes it, text 78 is out of reach and Coin values and Validator data read OK.
void showSignals(DiagnosticView& v, int a, int b, int c, int size, const TextLookup& text) {
    const auto bit = [](int byte, int n) { return (byte >> n & 1) != 0; };
    std::string cp4;
    // The first match wins: a = 0x88 has bits 3 and 7 set and gives text 76, whatever b and c
    // hold.
    if (bit(a, 3)) {
        cp4 = text(76);
    } else if (bit(b, 7)) {
        cp4 = text(77);
    } else if (bit(a, 7)) {
        cp4 = text(bit(c, 1) ? 78 : 79);
    } else {
        cp4 = text(80);
    }
    std::string cp3;
    if (bit(b, 6)) {
        cp3 = text(77);
    } else if (!bit(a, 6)) {
        cp3 = text(80);
    } else {
        cp3 = text(bit(c, 0) ? 78 : 79);
    }
    const std::string ret = text(bit(a, 4) ? 79 : 80);
    const std::string str = bit(b, 5) ? text(77) : text(bit(a, 5) ? 79 : 80);
    v.states.push_back({"CP4 cash signal", cp4});
    v.states.push_back({"CP3 signal", cp3});
    v.states.push_back({"Return signal", ret});
    v.states.push_back({"String signal", str});
    // Size measurement: error bit, warning bit; bottom start shares bit 2 with upper end.
    constexpr std::array<std::pair<int, int>, 4> kSize{{{7, 3}, {6, 2}, {5, 2}, {4, 0}}};
    constexpr std::array<const char*, 4> kSizeName{"Upper start", "Upper end", "Bottom start", "Bottom end"};
    for (std::size_t i = 0; i < kSize.size(); ++i) {
        std::string t = "OK";
        // The error bit outranks the warning bit. A size byte of 0x84 gives text 76 for Upper
        // start, text 77 for Upper end and Bottom start through their common bit 2, and OK for
        // Bottom end.
        if (bit(size, kSize[i].first)) {
            t = text(76);
        } else if (bit(size, kSize[i].second)) {
            t = text(77);
        }
        v.states.push_back({kSizeName[i], t});
    }
    v.states.push_back({"Limit 1..7", ok(bit(a, 0), text(81))});
    v.states.push_back({"Limit 8..14", ok(bit(a, 1), text(81))});
    v.states.push_back({"Limit 15..20", ok(bit(a, 2), text(81))});
    v.states.push_back({"Coin values", ok(bit(c, 3), text(81))});
    v.states.push_back({"Validator data", ok(bit(c, 2), text(81))});
}

void showV20(DiagnosticView& v, const Record& r, bool frames, const TextLookup& text) {
    v.tubes = {"L", "ML", "MR", "R"};
    const auto framed = [&](int n, bool high) {
        // Without frames the rows still get four dark places, so framed is as long as on; rows
        // that have no frames at all carry an empty vector.
        return frames ? quad(r, n, high) : std::vector<bool>(4, false);
    };
    v.lamps.push_back({"Full", quad(r, 5, true), framed(10, true)});
    v.lamps.push_back({"75%", quad(r, 6, true), framed(11, true)});
    v.lamps.push_back({"50%", quad(r, 6, false), framed(11, false)});
    v.lamps.push_back({"Empty", quad(r, 5, false), framed(10, false)});
    v.lamps.push_back({"Sensor 100%", quad(r, 7, true), {}});
    v.lamps.push_back({"Sensor 75%", quad(r, 8, true), {}});
    v.lamps.push_back({"Sensor 50%", quad(r, 8, false), {}});
    v.lamps.push_back({"Sensor 0%", quad(r, 7, false), {}});
    v.lamps.push_back({"Ambient light", quad(r, 9, true), {}});
    // Runs upward from bit 4 for L to bit 7 for R, against the direction of quad, so quad cannot
    // be used here.
    v.lamps.push_back({"Motor defect", {r.bit(4, 4), r.bit(4, 5), r.bit(4, 6), r.bit(4, 7)}, {}});
    v.lamps.push_back({"Sensor defect", {r.bit(4, 3), r.bit(4, 3), r.bit(4, 2), r.bit(4, 2)}, {}});
    v.lamps.push_back({"Single blocking", channels(r, {14, 15, 16}, 20), {}});
    v.lamps.push_back({"Blocking switch", switches(r, 20), {}});
    // D9 is split: its upper half lights the ambient light lamps above, its lower half is status
    // byte c.
    showSignals(v, r(2), r(3), r(9), r(13), text);
}

void showK5000(DiagnosticView& v, const Record& r, const TextLookup& text) {
    v.tubes = {"L", "ML", "MR", "R"};
    std::vector<bool> full;
    std::vector<bool> empty;
    for (int t = 0; t < 4; ++t) {
        // D5 = 0x2E lights Full for ML (bit 5) and Empty for L (bit 0 clear). A D5 that was not
        // sent reads as 0 and lights all four Empty lamps.
        full.push_back(r.bit(5, 4 + t));
        empty.push_back(!r.bit(5, t)); // active low
    }
    v.lamps.push_back({"Full", full, {}});
    v.lamps.push_back({"Empty", empty, {}});
    v.lamps.push_back({"Motor defect", {r.bit(4, 4), r.bit(4, 5), r.bit(4, 6), r.bit(4, 7)}, {}});
    v.lamps.push_back({"Single blocking", channels(r, {8, 9, 10}, 20), {}});
    v.lamps.push_back({"Blocking switch", switches(r, 14), {}});
    showSignals(v, r(2), r(3), 0, r(7), text); // no status byte C
    // Only the low four bits name the module; bits 4 and 5 are shown on their own below. 0 and 1
    // stay MDB, 4 to 15 share text 84.
    const int module = r(6) & 0x0F;
    std::string moduleText = "MDB";
    if (module == 2) {
        moduleText = text(82);
    } else if (module == 3) {
        moduleText = text(83);
    } else if (module >= 4) {
        moduleText = text(84);
    }
    v.states.push_back({"Internal BDV bus", r.bit(6, 5) ? "1" : "0"});
    v.states.push_back({"Audit modul", r.bit(6, 4) ? "1" : "0"});
    v.states.push_back({"Interface module", moduleText});
}

void showR2(DiagnosticView& v, const Record& r, bool frames) {
    v.tubes = {"A", "B", "C", "D", "E", "F"};
    constexpr std::array<const char*, 4> kRows{"Full", "75%", "50%", "Empty"};
    for (int row = 0; row < 4; ++row) {
        v.lamps.push_back({kRows[static_cast<std::size_t>(row)], six(r, 6 + row),
                           frames ? six(r, 10 + row) : std::vector<bool>(6, false)});
    }
    constexpr std::array<const char*, 4> kSensor{"Sensor 100%", "Sensor 75%", "Sensor 50%", "Sensor 0%"};
    for (int row = 0; row < 4; ++row) {
        v.lamps.push_back({kSensor[static_cast<std::size_t>(row)], six(r, 16 + row), {}});
    }
    v.lamps.push_back({"Motor defect", six(r, 5), {}});
    // The byte order is reversed: channels 1..8 come from D24, 9..16 from D23.
    v.lamps.push_back({"Single blocking", channels(r, {24, 23}, 16), {}});
    v.lamps.push_back({"Blocking HWM", channels(r, {26, 25}, 16), {}});
    v.states.push_back({"Checksum 0", r.bit(2, 0) ? "defect" : "OK"});
    v.states.push_back({"Checksum 1", r.bit(2, 1) ? "defect" : "OK"});
    v.states.push_back({"Fehlerspeicher", std::to_string(r(27))});
}

} // namespace

// Points into the view: the next ShowStatusRecord clears the rows and leaves the pointer dangling.
// nullptr when no row has exactly this name.
const LampRow* FindLamps(const DiagnosticView& view, const std::string& name) {
    for (const LampRow& row : view.lamps) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

const Reading* FindReading(const std::vector<Reading>& readings, const std::string& name) {
    for (const Reading& r : readings) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

int SensorBar(int value, bool sensor3) {
    if (sensor3) {
        // Sensor 3 is judged on one side only, the lower the better: 18 long green, 20 short
        // green, 22 short red, 23 long red.
        if (value < 19) {
            return kLongGreen;
        }
        return value <= 20 ? kShortGreen : value <= 22 ? kShortRed : kLongRed;
    }
    // The other sensors are best around 25 and lose quality on both sides alike, so 21 and 29 both
    // give short red.
    if (value >= 23 && value <= 27) {
        return kLongGreen;
    }
    if (value == 22 || value == 28) {
        return kShortGreen;
    }
    return value == 21 || value == 29 ? kShortRed : kLongRed;
}

std::string SystemVoltageText(int value, DiagnosticFamily family) {
    if (family == DiagnosticFamily::R2) {
        std::array<char, 16> buf{};
        std::snprintf(buf.data(), buf.size(), "%.1f V", value * 0.2);
        return buf.data();
    }
    // The product is in hundredths of a volt, and the last digit, always 0, is cut off: 123 gives
    // 2460 and "24.6 V", 45 gives 900 and "9.0 V". Values 0 to 4 give at most two digits and are
    // returned without point or unit.
    std::string s = std::to_string(value * 20);
    if (s.size() == 3) {
        return s.substr(0, 1) + "." + s.substr(1, 1) + " V";
    }
    if (s.size() == 4) {
        return s.substr(0, 2) + "." + s.substr(2, 1) + " V";
    }
    return s;
}

void ShowStatusRecord(DiagnosticView& view, std::span<const int> record, bool frames,
                      const TextLookup& text) {
    // Each poll pushes the rows anew, so without clearing they would pile up. The family must be
    // set before, as it alone picks the layout.
    view.lamps.clear();
    view.states.clear();
    const Record r{record};
    switch (view.family) {
    case DiagnosticFamily::V20V30:
        showV20(view, r, frames, text);
        break;
    case DiagnosticFamily::K5000:
        showK5000(view, r, text);
        break;
    case DiagnosticFamily::R2:
        showR2(view, r, frames);
        break;
    }
    view.statusShown = true;
}

void ShowMeasurementRecord(DiagnosticView& view, std::span<const int> measured) {
    // measured holds D2 onward (the K5000's last entry is D30).
    const auto d = [measured](int n) {
        // D2 sits at index 0 and D28 at 26; D30 follows directly at 27, where the plain n - 2
        // would give 28.
        const auto i = static_cast<std::size_t>(n == 30 ? 27 : n - 2);
        return i < measured.size() ? measured[i] & 0xFF : 0;
    };
    auto& m = view.measurements;
    m.clear();
    const auto number = [&m, &d](const std::string& name, int n) {
        m.push_back({name, std::to_string(d(n))});
    };
    const auto sensors = [&m, &d, &number]() {
        for (int s = 1; s <= 4; ++s) {
            m.push_back(
                {"Sensor " + std::to_string(s), std::to_string(d(1 + s)), SensorBar(d(1 + s), s == 3)});
        }
        number("Sensor 5", 6);
    };
    switch (view.family) {
    case DiagnosticFamily::V20V30:
        sensors();
        number("CP3 half", 7);
        number("CP3 full", 8);
        number("String", 9);
        number("Reference string", 10);
        m.push_back({"System voltage", SystemVoltageText(d(11), view.family)});
        number("Sensitivity of string", 12);
        break;
    case DiagnosticFamily::K5000: {
        sensors();
        number("CP3 half", 8);
        number("CP3 full", 18);
        number("CP4 half", 7);
        number("CP4 full", 17);
        number("String", 27);
        number("Reference string", 30);
        m.push_back({"System voltage", SystemVoltageText(d(28), view.family)});
        constexpr std::array<const char*, 4> kTube{"L", "ML", "MR", "R"};
        for (int t = 0; t < 4; ++t) {
            const std::string tube = kTube[static_cast<std::size_t>(t)];
            // The second reading of each pair lies ten bytes above the first: for L, D13 and D23
            // full, D9 and D19 empty.
            number("Tube full half " + tube, 13 + t);
            number("Tube full full " + tube, 23 + t);
            number("Tube empty LED off " + tube, 9 + t);
            number("Tube empty LED on " + tube, 19 + t);
        }
        break;
    }
    case DiagnosticFamily::R2: {
        m.push_back({"System voltage", SystemVoltageText(d(2), view.family)});
        constexpr std::array<const char*, 6> kMotor{"L1", "L2", "M1", "M2", "R1", "R2"};
        constexpr std::array<const char*, 6> kReceiver{"HL", "ML", "MR", "HR", "VL", "VR"};
        for (int i = 0; i < 6; ++i) {
            number(std::string("Motor sensor ") + kMotor[static_cast<std::size_t>(i)], 3 + i);
        }
        for (int i = 0; i < 6; ++i) {
            number(std::string("Tube receiver ") + kReceiver[static_cast<std::size_t>(i)], 9 + i);
        }
        break;
    }
    }
    view.measurementShown = true;
}

} // namespace tolvan::service
