// The read requests of the table exchange: one request block, the changer's poll, its blocks.
#include "mdb/changer_commands.h"
#include "service/tables/changer_table_exchange.h"
#include "service/tables/ftl_messages.h"

#include <algorithm>
#include <optional>

namespace tolvan::service {
namespace {

using mdb::MdbAnswer;

constexpr std::uint8_t kReadTable = 0xFF;
constexpr std::uint8_t kRecord = 0xFE;
constexpr std::uint8_t kStatusRecord = 0x04;
constexpr std::uint8_t kMeasureRecord = 0x07;
constexpr std::size_t kMaxBlocks = 255;

enum class Copy { Fixed, LengthMinus4 };

struct ReadEntry {
    int request;
    std::uint8_t code;
    Copy copy;
    std::size_t count; // Fixed: D1..Dcount
};

constexpr std::array<ReadEntry, 15> kCatalogue{{
    {4, 0xA0, Copy::LengthMinus4, 0},
    {5, 0x3A, Copy::LengthMinus4, 0},
    {7, 0x39, Copy::Fixed, 1},
    {8, 0x35, Copy::Fixed, 30},
    {9, 0x32, Copy::Fixed, 30},
    {10, 0x30, Copy::Fixed, 10},
    {11, 0x2F, Copy::Fixed, 10},
    {14, 0x31, Copy::Fixed, 1},
    {15, 0x39, Copy::Fixed, 30},
    {16, 0x35, Copy::Fixed, 1},
    {17, 0x30, Copy::Fixed, 10},
    {18, 0x3C, Copy::Fixed, 4},
    {19, 0x3F, Copy::Fixed, 20},
    {20, 0x42, Copy::Fixed, 10},
    {21, 0x3B, Copy::Fixed, 3},
}};

std::span<int> areaOf(mdb::ChangerDataStore& s, int request) {
    switch (request) {
    case 4:
        return s.IdentStore;
    case 5:
        return s.TableAreaE;
    case 7:
    case 19:
        return s.TableAreaC;
    case 8:
        return s.TableAreaD;
    case 9:
    case 18:
        return s.TableAreaG;
    case 10:
    case 14:
        return s.TableAreaB;
    case 11:
    case 15:
        return s.TableAreaA;
    case 16:
        return s.TableAreaJ;
    case 17:
        return s.TableAreaI;
    case 20:
        return s.TableAreaH;
    case 21:
        return s.TableAreaF;
    case 23:
        return s.TableAreaE;
    default:
        return {};
    }
}

// REQ TO SEND, the request block, the changer's poll. 0 when the changer has its answer ready;
// with coinEvents a coin event of that poll (1..4) ends the read with its code.
int request(mdb::Bus& bus, std::uint8_t d0, std::uint8_t code, bool coinEvents = false) {
    const MdbAnswer rts = RequestToSend(bus, 1);
    if (rts.none()) {
        return kTableNoAnswer;
    }
    if (rts.first() == kRetryDeny && !rts.single()) {
        return kTableRefused;
    }
    if (rts.single() || rts.first() != kOkToSend) {
        return kTableUnexpected;
    }
    const std::array<std::uint8_t, 1> what{code};
    const MdbAnswer sent = SendBlock(bus, 0, MakeBlock(d0, what));
    if (sent.none()) {
        return kTableNoAnswer;
    }
    if (!sent.ack()) {
        return kTableUnexpected;
    }
    bus.changer.PollEvents[0] = 0; // the block count comes only with this poll's request
    const int polled = mdb::ChangerPoll(bus);
    if (polled == mdb::kChangerPollNoAnswer) {
        return kTableNoAnswer;
    }
    if (coinEvents && polled >= mdb::kPollDispensedManually && polled <= mdb::kPollCoinRejected) {
        return polled;
    }
    return polled >= mdb::kFailureResults ? polled : 0;
}

// OK TO SEND and the changer's block; 0 with answer filled.
int fetch(mdb::Bus& bus, MdbAnswer& answer) {
    answer = OkToSend(bus);
    if (answer.none()) {
        return kTableNoAnswer;
    }
    return answer.single() || answer.first() != kSendBlock ? kTableUnexpected : 0;
}

// A block of a table: SEND BLOCK with all of D0..D30. A shorter one is no table, since the bytes
// it lacks would be taken as zeros and written back as settings.
int fetchTable(mdb::Bus& bus, MdbAnswer& answer) {
    const int r = fetch(bus, answer);
    return r == 0 && answer.size() < 3 + 1 + kBlockData ? kTableUnexpected : r;
}

void copyFixed(const MdbAnswer& a, std::span<int> area, std::size_t count, std::size_t fromD = 1) {
    for (std::size_t i = 0; i < count && i < area.size(); ++i) {
        area[i] = D(a, fromD + i);
    }
}

// "Answer length minus 4" bytes from D1: D1..D30 and the check byte of a complete answer.
int copyLengthMinus4(const MdbAnswer& a, std::span<int> area) {
    const auto length = static_cast<std::size_t>(a.result);
    if (length < 5) {
        return kTableUnexpected;
    }
    const std::size_t n = std::min(length - 4, area.size());
    for (std::size_t i = 0; i < n; ++i) {
        area[i] = a.bytes[4 + i]; // the check byte is the last answer byte, not a data byte
    }
    return 0;
}

void clearStatus(mdb::ChangerDataStore& s, bool endTest) {
    const int summary = s.Status.endTestSummary;
    s.Status = {};
    if (!endTest) {
        s.Status.endTestSummary = summary;
    }
}

int keepStatus(mdb::Bus& bus, const MdbAnswer& a, int variant, bool checkLayout) {
    mdb::StatusStore& st = bus.store.Status;
    if (checkLayout) {
        const std::size_t marker = variant == kVariantR2 ? 14 : 12;
        if (D(a, marker) != 7) {
            return kTableWrongLayout;
        }
    }
    copyFixed(a, st.record, st.record.size());
    st.valid = 1;
    st.level = D(a, 1);
    if (variant == kVariantR2) {
        st.errorSummary = D(a, 2);
        st.frameFlags = D(a, 10);
    } else {
        st.errorSummary = D(a, 2) | D(a, 3);
        st.frameFlags = D(a, 10) * 256 + D(a, 11);
        // End-test summary: a tube sensor error, status byte C above 15.
        st.endTestSummary = (D(a, 7) != 0 || D(a, 8) != 0 ? 1 : 0) | (D(a, 9) > 15 ? 2 : 0);
    }
    return 0;
}

int readStatus(mdb::Bus& bus, int req, int variant) {
    clearStatus(bus.store, req == 0);
    // The tube sensors are read while coins go in: a coin reported meanwhile must reach the caller.
    if (const int r = request(bus, kRecord, kStatusRecord, req == 0); r != 0) {
        return r;
    }
    MdbAnswer a;
    if (const int r = fetch(bus, a); r != 0) {
        return r;
    }
    return keepStatus(bus, a, req == 12 ? kVariantV20V30 : variant, req != 12);
}

int readMeasurement(mdb::Bus& bus, int req, int variant) {
    if (const int r = request(bus, kRecord, kMeasureRecord); r != 0) {
        return r;
    }
    MdbAnswer a;
    if (const int r = fetch(bus, a); r != 0) {
        return r;
    }
    auto& m = bus.store.MeasureStore;
    m.fill(0);
    if (req == 13) {
        // K5000: D2..D28, then the reference string D30; D29 is unused.
        copyFixed(a, m, m.size() - 1, 2);
        m.back() = D(a, 30);
        return 0;
    }
    copyFixed(a, m, variant == kVariantR2 ? 20 : 11, 2);
    return 0;
}

int readNextStatus(mdb::Bus& bus) {
    if (mdb::ChangerPoll(bus) == mdb::kChangerPollNoAnswer) {
        return kTableNoAnswer;
    }
    MdbAnswer a;
    if (const int r = fetch(bus, a); r != 0) {
        return r;
    }
    if (a.result < 10) {
        return kTableUnexpected;
    }
    clearStatus(bus.store, false);
    return keepStatus(bus, a, kVariantV20V30, false);
}

int readTwoBlocks(mdb::Bus& bus) {
    if (const int r = request(bus, kReadTable, 0x43); r != 0) {
        return r;
    }
    MdbAnswer first;
    const int outcome = fetchTable(bus, first);
    if (outcome == kTableNoAnswer) {
        return outcome;
    }
    auto& k = bus.store.TableAreaK;
    if (outcome == 0) {
        copyLengthMinus4(first, std::span{k}.first(31));
    }
    MdbAnswer second;
    if (const int r = fetchTable(bus, second); r != 0) {
        return r;
    }
    copyFixed(second, std::span{k}.subspan(31), 29);
    return outcome;
}

// Table 26 is 32 bytes, more than one block holds: D1..D30 of the first block, then D1 and D2 of
// the second when the changer announced it. The first block's check byte is not table data.
int readSortingTable(mdb::Bus& bus) {
    if (const int r = request(bus, kReadTable, 0x31); r != 0) {
        return r;
    }
    const auto blocks = bus.changer.PollEvents[0];
    MdbAnswer first;
    if (const int r = fetchTable(bus, first); r != 0) {
        return r;
    }
    auto& f = bus.store.TableAreaF;
    copyFixed(first, f, kBlockData);
    f[30] = 0;
    f[31] = 0;
    if (blocks < 2) {
        return 0;
    }
    MdbAnswer second;
    if (const int r = fetchTable(bus, second); r != 0) {
        return r;
    }
    copyFixed(second, std::span{f}.subspan(kBlockData), f.size() - kBlockData);
    return 0;
}

int readMultiBlock(mdb::Bus& bus, int req, std::vector<std::uint8_t>* buffer) {
    if (buffer == nullptr) {
        return kTableNoBuffer;
    }
    if (const int r = request(bus, kReadTable, static_cast<std::uint8_t>(req)); r != 0) {
        return r;
    }
    const auto blocks = static_cast<std::size_t>(bus.changer.PollEvents[0]);
    if (blocks == 0 || blocks > kMaxBlocks) {
        return kTableUnexpected; // the changer announced nothing to send
    }
    for (std::size_t n = 0; n < blocks; ++n) {
        MdbAnswer a;
        if (const int r = fetchTable(bus, a); r != 0) {
            return r;
        }
        for (std::size_t i = 1; i <= kBlockData; ++i) {
            buffer->push_back(D(a, i));
        }
    }
    return 0;
}

} // namespace

int ReadChangerTable(mdb::Bus& bus, int req, int variant, std::vector<std::uint8_t>* buffer) {
    switch (req) {
    case 0:
    case 2:
    case 12:
        return readStatus(bus, req, variant);
    case 1:
        return readNextStatus(bus);
    case 3:
    case 13:
        return readMeasurement(bus, req, variant);
    case 6:
        return readSortingTable(bus);
    case 22:
        return readTwoBlocks(bus);
    case 23: {
        if (const int r = request(bus, kReadTable, 0x3E); r != 0) {
            return r;
        }
        MdbAnswer a;
        if (const int r = fetchTable(bus, a); r != 0) {
            return r;
        }
        copyFixed(a, bus.store.TableAreaE, 6);
        return 0;
    }
    default:
        break;
    }
    if (req >= kFirstMultiBlockRequest) {
        return readMultiBlock(bus, req, buffer);
    }
    const auto* entry = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                     [req](const ReadEntry& e) { return e.request == req; });
    if (entry == kCatalogue.end()) {
        return kTableUnexpected;
    }
    if (const int r = request(bus, kReadTable, entry->code); r != 0) {
        return r;
    }
    MdbAnswer a;
    if (const int r = fetchTable(bus, a); r != 0) {
        return r;
    }
    const std::span<int> area = areaOf(bus.store, req);
    if (entry->copy == Copy::LengthMinus4) {
        return copyLengthMinus4(a, area);
    }
    copyFixed(a, area, entry->count);
    return 0;
}

} // namespace tolvan::service
