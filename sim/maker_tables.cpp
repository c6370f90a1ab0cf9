#include "sim/maker_tables.h"

#include <algorithm>
#include <array>

namespace tolvan::sim {
namespace {

constexpr std::uint8_t kVmc = 0x00;
constexpr std::uint8_t kChanger = 0x08;
constexpr std::uint8_t kFile = 0x10;
constexpr std::uint8_t kControl = 0x02;
constexpr std::uint8_t kRetryDeny = 0x1C;
constexpr std::uint8_t kSendBlock = 0x1D;
constexpr std::uint8_t kOkToSend = 0x1E;
constexpr std::uint8_t kRequestToSend = 0x1F;
constexpr std::size_t kBlockData = 30;
constexpr std::uint8_t kLayoutMarker = 7;

std::vector<std::uint8_t> text(std::string_view s, std::size_t width) {
    std::vector<std::uint8_t> out(width, ' ');
    std::copy_n(s.begin(), std::min(s.size(), width), out.begin());
    return out;
}

// A table of n bytes counting up from first by step: plausible limits and thresholds.
std::vector<std::uint8_t> ramp(std::size_t n, unsigned first, unsigned step) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>((first + step * i) & 0xFFU);
    }
    return out;
}

// The identification block: software version (D5..D7), made 05.11.07 (D15..D17), serial number
// D19..D23, SAP number D24..D27; the model letters around them.
std::vector<std::uint8_t> identification(std::string_view letters, std::array<std::uint8_t, 3> version) {
    std::vector<std::uint8_t> d = text(letters, 30);
    const std::array<std::pair<std::size_t, std::uint8_t>, 15> fields{{{4, version[0]},
                                                                       {5, version[1]},
                                                                       {6, version[2]},
                                                                       {13, 0x20},
                                                                       {14, 5},
                                                                       {15, 11},
                                                                       {16, 7},
                                                                       {18, 0x00},
                                                                       {19, 0x47},
                                                                       {20, 0x11},
                                                                       {21, 0x08},
                                                                       {22, 0x15},
                                                                       {23, 0x12},
                                                                       {24, 0x34},
                                                                       {25, 0x56}}};
    for (const auto& [at, value] : fields) {
        d[at] = value;
    }
    d[26] = 0x78;
    return d;
}

std::vector<std::uint8_t> tubeValues() {
    std::vector<std::uint8_t> d = ramp(30, 0x50, 4);
    const std::array<std::uint8_t, 12> values{0x05, 0x0A, 0x14, 0x32, 0x00, 0x05,
                                              0x00, 0x10, 0x00, 0x20, 0x00, 0x50};
    std::copy(values.begin(), values.end(), d.begin() + 1);
    return d;
}

// A table's leading bytes, 00 to the end of its block.
std::vector<std::uint8_t> padded(std::initializer_list<std::uint8_t> bytes) {
    std::vector<std::uint8_t> d(bytes);
    d.resize(kBlockData, 0);
    return d;
}

void putWord(std::vector<std::uint8_t>& d, std::size_t at, unsigned value) {
    d[at] = static_cast<std::uint8_t>(value >> 8U);
    d[at + 1] = static_cast<std::uint8_t>(value & 0xFFU);
}

namespace k5000 {

// Table 25: the coin combination, the inhibits of channels 9..16 and 1..8, the change slider and
// the display picture.
std::vector<std::uint8_t> CoinSetup() {
    return padded({0x02, 0x80, 0x00, 0x05, 0x01});
}

// Table 34: fifteen selling prices in cents, high byte first.
std::vector<std::uint8_t> SellingPrices() {
    std::vector<std::uint8_t> d(kBlockData, 0);
    const std::array<unsigned, 15> cents{50,  60,  70,  80,  90,  100, 120, 150,
                                         180, 200, 220, 250, 300, 350, 400};
    for (std::size_t i = 0; i < cents.size(); ++i) {
        putWord(d, 2 * i, cents[i]);
    }
    return d;
}

// Table 40: per tube L, ML, MR, R its coin type, maximum number, security stock, float level and
// a spare byte.
std::vector<std::uint8_t> TubeData() {
    return padded({0x01, 90, 5, 40, 0, 0x02, 85, 5, 40, 0, 0x03, 75, 5, 30, 0, 0x04, 60, 3, 20, 0});
}

} // namespace k5000

namespace r2 {

// Table 50 (record A): byte 2 holds the tube options and the currency code's first two digits at
// once (09: "transmit security stock" and the 0 9 of 0978), base value 0005, security stocks,
// maximum numbers and float levels of tubes A, C, D, F, B, E, the wake-up time 30 s.
std::vector<std::uint8_t> RecordA() {
    std::vector<std::uint8_t> d = ramp(90, 0x01, 1);
    const std::array<std::uint8_t, 4> head{0x09, 0x78, 0x00, 0x05};
    std::copy(head.begin(), head.end(), d.begin() + 2);
    const std::array<std::uint8_t, 18> tubes{4,  4,  3,  2,  4,  3,  90, 80, 70,
                                             60, 85, 75, 30, 30, 25, 20, 30, 25};
    std::copy(tubes.begin(), tubes.end(), d.begin() + 13);
    d[42] = 30;
    return d;
}

// Table 51 (record B): options (inventory keys enabled by the machine), single inhibits of
// channels 9..16 and 1..8 (channel 16 inhibited), security levels two channels a byte.
std::vector<std::uint8_t> RecordB() {
    std::vector<std::uint8_t> d = ramp(60, 0xA0, 1);
    d[0] = 0x04;
    d[8] = 0x80;
    d[9] = 0x00;
    const std::array<std::uint8_t, 8> levels{0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x21, 0x00};
    std::copy(levels.begin(), levels.end(), d.begin() + 12);
    return d;
}

} // namespace r2

std::map<std::uint8_t, std::vector<std::uint8_t>> factoryTables(ChangerFamily family) {
    switch (family) {
    case ChangerFamily::V20V30:
        return {
            {0xA0, identification("KAP-   TO V30", {0x31, 0x20, 0x07})},
            {0x2F, {0x0F, 0x3C, 0x14, 0x05, 0x01, 0x00, 0x64, 0, 0, 0, 0, 0, 0, 0, 0,
                    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0}},
            // Table 25: D5's low half the decimal point position, 3 ("##.##").
            {0x30, {0x01, 0x02, 0x04, 0x08, 0x13, 0x20, 0x40, 0x80, 0x03, 0x00, 0, 0, 0, 0, 0,
                    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0}},
            {0x31, ramp(60, 0x20, 3)},
            {0x32, ramp(30, 0x40, 2)},
            // Table 30: basis value, tube values (hex), tube values as digits two bytes a tube.
            {0x35, tubeValues()},
            {0x39, ramp(30, 0x02, 1)},
            // Settings record: D1 flags (bit 3 empties by the level sensors), D2..D5 tube fill values.
            // D7..D10 telephone and currency code as digits, D11..D14 maximum numbers, D15..D18
            // security stocks, D19 string sensitivity, D23 wake-up, D24..D27 float levels (a
            // changer's own: security stock and float level below the maximum number).
            {0x3A, {0x00, 3,  4,  2,  5,    0x85, 0x86, 0x00, 0x49, 0x09, 0x78, 0x8B, 0x8C, 0x8D, 0x8E,
                    10,   12, 14, 16, 0x93, 0x94, 0x95, 0x96, 0x97, 60,   70,   80,   90,   0x9C, 0x9D}},
        };
    case ChangerFamily::K5000:
        return {
            {0xA0, identification("H-71   K5000", {0x52, 0x10, 0x03})},
            {0x30, k5000::CoinSetup()},
            {0x31, padded({0x05})}, // smallest coin 0.05
            {0x35, padded({0x02})}, // two decimal places
            {0x39, k5000::SellingPrices()},
            {0x3B, padded({0x00, 0x14, 0x01})},       // subsidy 0.20 on every vend
            {0x3C, padded({0x00, 0x64, 0x00, 0x32})}, // tokens worth 1.00 and 0.50
            {0x3E, ramp(30, 0x19, 1)},
            {0x3F, k5000::TubeData()},
            {0x42, padded({0x03, 0xE8, 0x01, 0xF4, 14, 0, 16, 0, 0x0A, 0})}, // limits, happy hour
            {0x43, ramp(60, 0x00, 1)},
        };
    case ChangerFamily::R2:
        return {
            {0x32, r2::RecordA()},
            {0x33, r2::RecordB()},
            {0x60, ramp(90, 0x01, 1)},
            {0x61, ramp(60, 0xA0, 1)},
        };
    case ChangerFamily::None:
        break;
    }
    return {};
}

} // namespace

ChangerFamily FamilyOfModel(std::string_view model) {
    if (model.starts_with("KAP-TO")) {
        return ChangerFamily::V20V30;
    }
    if (model.starts_with("H-71") && model.find("K5000") != std::string_view::npos) {
        return ChangerFamily::K5000;
    }
    if (model.starts_with("R2")) {
        return ChangerFamily::R2;
    }
    return ChangerFamily::None;
}

std::string DefaultUnlockKey(ChangerFamily family, std::string_view model) {
    switch (family) {
    case ChangerFamily::V20V30:
        return "TLVN-V2030-K";
    case ChangerFamily::K5000:
        return "TLVN-K5000";
    case ChangerFamily::R2: {
        // As the identification carries it: blanks behind a short model text.
        std::string key(model.substr(0, 8));
        key.resize(8, ' ');
        return key;
    }
    case ChangerFamily::None:
        break;
    }
    return {};
}

MakerTables::MakerTables(ChangerFamily family, std::string unlockKey, Ledger& ledger)
    : family_(family), unlockKey_(unlockKey.empty() ? DefaultUnlockKey(family) : std::move(unlockKey)),
      ledger_(ledger), tables_(factoryTables(family)) {}

void MakerTables::resetTransfer() {
    expectedBlocks_ = 0;
    received_.clear();
    outgoing_.clear();
    nextOut_ = 0;
    announcement_.reset();
    unlocked_ = false;
}

std::vector<std::uint8_t> MakerTables::table(std::uint8_t code) const {
    const auto it = tables_.find(code);
    return it == tables_.end() ? std::vector<std::uint8_t>{} : it->second;
}

void MakerTables::blockTaken() {
    if (nextOut_ < outgoing_.size()) {
        ++nextOut_;
    }
}

std::optional<std::vector<std::uint8_t>> MakerTables::takeAnnouncement() {
    auto a = std::move(announcement_);
    announcement_.reset();
    return a;
}

MakerTables::Answer MakerTables::message(std::span<const std::uint8_t> data) {
    if (!active() || data.empty()) {
        return {};
    }
    switch (data[0]) {
    case 0xFE:
        return requestToSend(data);
    case 0xFC:
        return sendBlock(data);
    case 0xFD:
        return okToSend();
    default:
        return {};
    }
}

MakerTables::Answer MakerTables::requestToSend(std::span<const std::uint8_t> data) {
    // FE dest source file blocks control
    if (data.size() != 6 || data[1] != kChanger || data[4] == 0) {
        return {};
    }
    if (requestFault_.after > 0) {
        --requestFault_.after;
    } else if (requestFault_.count > 0) {
        --requestFault_.count;
        resetTransfer();
        if (requestFault_.silent) {
            return {};
        }
        return {Answer::Kind::Data, {kRetryDeny, kVmc, kChanger}};
    }
    expectedBlocks_ = data[4];
    received_.clear();
    return {Answer::Kind::Data, {kOkToSend, kVmc, kChanger}};
}

MakerTables::Answer MakerTables::sendBlock(std::span<const std::uint8_t> data) {
    // FC dest block d0..d30
    if (data.size() < 4 || data[1] != kChanger || expectedBlocks_ == 0) {
        return {};
    }
    std::vector<std::uint8_t> block(data.begin() + 3, data.end());
    block.resize(kBlockData + 1, 0);
    received_.push_back(std::move(block));
    if (static_cast<int>(received_.size()) < expectedBlocks_) {
        return {Answer::Kind::Ack, {}};
    }
    Answer a = complete();
    expectedBlocks_ = 0;
    received_.clear();
    return a;
}

MakerTables::Answer MakerTables::complete() {
    const auto& first = received_.front();
    const std::uint8_t d0 = first[0];
    const std::uint8_t d1 = first[1];
    if (d0 == 0xFF) {
        const auto it = tables_.find(d1);
        if (it == tables_.end()) {
            return {Answer::Kind::Nak, {}};
        }
        queueBlocks(d1, it->second);
        return {Answer::Kind::Ack, {}};
    }
    if (d0 == 0xFE && d1 == 0x50) {
        std::string key;
        for (std::size_t i = 2; i < first.size() && first[i] != 0; ++i) {
            key += static_cast<char>(first[i]);
        }
        unlocked_ = key == unlockKey_;
        return {unlocked_ ? Answer::Kind::Ack : Answer::Kind::Nak, {}};
    }
    if (d0 == 0xFE && (d1 == 0x04 || d1 == 0x07)) {
        queueBlocks(0xFE, record(d1 == 0x04 ? Record::Status : Record::Measurement));
        if (d1 == 0x07) {
            ++measurementsSent_;
        }
        return {Answer::Kind::Ack, {}};
    }
    if (protectedTable(d0) && !unlocked_) {
        return {Answer::Kind::Nak, {}};
    }
    // The r2 stays open for both its tables; the others want the key again for each write.
    unlocked_ = unlocked_ && family_ == ChangerFamily::R2;
    // The blocks written replace the table's first blocks; a longer table keeps the rest.
    std::vector<std::uint8_t> bytes;
    for (const auto& block : received_) {
        bytes.insert(bytes.end(), block.begin() + 1, block.end());
    }
    ledger_.tableWritten(d0, static_cast<int>(received_.size()), bytes);
    auto& table = tables_[d0];
    if (table.size() > bytes.size()) {
        std::copy(bytes.begin(), bytes.end(), table.begin());
    } else {
        table = std::move(bytes);
    }
    return {Answer::Kind::Ack, {}};
}

void MakerTables::queueBlocks(std::uint8_t code, const std::vector<std::uint8_t>& bytes) {
    outgoing_.clear();
    nextOut_ = 0;
    for (std::size_t at = 0; at < bytes.size() || outgoing_.empty(); at += kBlockData) {
        std::vector<std::uint8_t> block{code};
        for (std::size_t i = at; i < at + kBlockData; ++i) {
            block.push_back(i < bytes.size() ? bytes[i] : 0);
        }
        outgoing_.push_back(std::move(block));
    }
    announcement_ = std::vector<std::uint8_t>{
        kRequestToSend, kVmc, kChanger, kFile, static_cast<std::uint8_t>(outgoing_.size()), kControl};
}

MakerTables::Answer MakerTables::okToSend() {
    std::vector<std::uint8_t> block;
    if (nextOut_ < outgoing_.size()) {
        block = outgoing_[nextOut_];
    } else {
        // Unasked, the changer sends its present status.
        block = {0xFE};
        const auto status = record(Record::Status);
        block.insert(block.end(), status.begin(), status.end());
        block.resize(kBlockData + 1, 0);
    }
    const auto number = static_cast<std::uint8_t>(nextOut_ < outgoing_.size() ? nextOut_ : 0);
    std::vector<std::uint8_t> answer{kSendBlock, kVmc, number};
    answer.insert(answer.end(), block.begin(), block.end());
    return {Answer::Kind::Data, answer};
}

void MakerTables::setRecordByte(Record which, int n, std::uint8_t value) {
    if (n >= 1 && n <= static_cast<int>(kBlockData)) {
        fixed_[{which, n}] = value;
    }
}

std::vector<std::uint8_t> MakerTables::record(Record which) const {
    std::vector<std::uint8_t> d = which == Record::Status ? statusRecord() : measurementRecord();
    for (const auto& [at, value] : fixed_) {
        if (at.first == which) {
            d[static_cast<std::size_t>(at.second - 1)] = value;
        }
    }
    return d;
}

bool MakerTables::protectedTable(std::uint8_t code) const {
    static constexpr std::array<std::uint8_t, 6> kV20{0x2F, 0x39, 0x30, 0x35, 0x3A, 0x31};
    static constexpr std::array<std::uint8_t, 7> kK5000{0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B, 0x3E};
    static constexpr std::array<std::uint8_t, 2> kR2{0x32, 0x33};
    if (family_ == ChangerFamily::V20V30) {
        return std::find(kV20.begin(), kV20.end(), code) != kV20.end();
    }
    if (family_ == ChangerFamily::K5000) {
        return std::find(kK5000.begin(), kK5000.end(), code) != kK5000.end();
    }
    if (family_ == ChangerFamily::R2) {
        return std::find(kR2.begin(), kR2.end(), code) != kR2.end();
    }
    return false;
}

// D1..D30 of the status record; the layout check byte sits where each family's readers test it.
std::vector<std::uint8_t> MakerTables::statusRecord() const {
    std::vector<std::uint8_t> d(kBlockData, 0);
    const auto at = [&d](int n) -> std::uint8_t& { return d[static_cast<std::size_t>(n - 1)]; };
    switch (family_) {
    case ChangerFamily::V20V30:
        at(1) = 0x03; // level
        // Level sensors of tubes L, ML, MR, R: full and 75 % at bits 7..4, empty and 50 % at 3..0.
        for (unsigned t = 0; t < 4 && t < tubeFill_.size(); ++t) {
            const double f = tubeFill_[t];
            const auto high = static_cast<std::uint8_t>(0x80U >> t);
            const auto low = static_cast<std::uint8_t>(0x08U >> t);
            at(5) = static_cast<std::uint8_t>(at(5) | (f >= 1.0 ? high : 0U) | (f > 0.0 ? low : 0U));
            at(6) = static_cast<std::uint8_t>(at(6) | (f >= 0.75 ? high : 0U) | (f >= 0.5 ? low : 0U));
        }
        at(10) = 0x0F; // frame flags "empty" learnt
        at(12) = kLayoutMarker;
        at(14) = 0x00; // no channel blocked
        break;
    case ChangerFamily::R2:
        at(1) = 0x03;
        // Tubes A..F at bits 0, 4, 1, 2, 5, 3 of D6 full, D7 75 %, D8 50 %, D9 empty.
        for (std::size_t t = 0; t < 6 && t < tubeFill_.size(); ++t) {
            constexpr std::array<unsigned, 6> kBit{0, 4, 1, 2, 5, 3};
            const double f = tubeFill_[t];
            const auto bit = static_cast<std::uint8_t>(1U << kBit[t]);
            const std::array<bool, 4> lit{f >= 1.0, f >= 0.75, f >= 0.5, f > 0.0};
            for (int row = 0; row < 4; ++row) {
                if (lit[static_cast<std::size_t>(row)]) {
                    at(6 + row) = static_cast<std::uint8_t>(at(6 + row) | bit);
                }
            }
        }
        at(14) = kLayoutMarker;
        at(27) = 2; // entries in the error memory
        break;
    case ChangerFamily::K5000:
        at(1) = 0x03;
        // Tubes L, ML, MR, R: "full" at bits 4..7, "empty" at bits 0..3, active low (set while
        // the tube holds coins; all dark before the changer reported its tubes).
        at(5) = 0x0F;
        for (unsigned t = 0; t < 4 && t < tubeFill_.size(); ++t) {
            const double f = tubeFill_[t];
            const auto empty = static_cast<std::uint8_t>(1U << t);
            at(5) = static_cast<std::uint8_t>((at(5) & ~empty) | (f > 0.0 ? empty : 0U) |
                                              (f >= 1.0 ? (0x10U << t) : 0U));
        }
        at(6) = 0x32; // BDV bus present, interface module 2
        break;
    case ChangerFamily::None:
        break;
    }
    return d;
}

// D1..D30 of the measurement record.
std::vector<std::uint8_t> MakerTables::measurementRecord() const {
    std::vector<std::uint8_t> d(kBlockData, 0);
    const auto set = [&d](int n, std::initializer_list<int> values) {
        std::size_t i = static_cast<std::size_t>(n - 1);
        for (const int v : values) {
            d[i++] = static_cast<std::uint8_t>(v);
        }
    };
    // Sensor noise: each reading steps 0, +1, 0, -1 from one record to the next, out of phase.
    const auto noisy = [&d, this](int from, int count) {
        static constexpr std::array<int, 4> kStep{0, 1, 0, -1};
        for (int i = 0; i < count; ++i) {
            auto& v = d[static_cast<std::size_t>(from - 1) + static_cast<std::size_t>(i)];
            v = static_cast<std::uint8_t>(v + kStep[(measurementsSent_ + static_cast<unsigned>(i)) % 4]);
        }
    };
    switch (family_) {
    case ChangerFamily::V20V30:
        // sensors 1..5, CP3 half/full, string, reference, system voltage, string sensitivity
        set(2, {200, 198, 201, 199, 180, 90, 180, 120, 121, 240, 8});
        noisy(2, 5);
        break;
    case ChangerFamily::R2:
        // system voltage, motor sensors L1..R2, tube receivers HL..VR
        set(2, {240, 100, 101, 102, 103, 104, 105, 150, 151, 152, 153, 154, 155});
        noisy(3, 12);
        break;
    case ChangerFamily::K5000:
        set(2, {200, 198, 201, 199, 180, 85, 90, 30, 31, 32, 33, 40, 41, 42, 43, 170, 180});
        set(23, {60, 61, 62, 63});
        set(27, {120, 238, 0, 121});
        noisy(2, 5);
        break;
    case ChangerFamily::None:
        break;
    }
    return d;
}

} // namespace tolvan::sim
