#pragma once

#include "mdb/changer_data_store.h"
#include "mdb/sessions.h"
#include "platform/byte_link.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::test {

// How a changer goes wrong while its tables are read: at the n-th REQ TO SEND of every reading
// (one reading asks `requests` times), or from the n-th of the session on when it falls silent.
struct ReadFault {
    enum class Kind { Silent, ShortAnswer, CoinEvent };
    const char* name;
    Kind kind;
    int atRequest;
    int requests;
};

// The read faults every settings window and command is tried with, for a family whose reading
// asks `requests` times: the changer falls silent at a table, answers one block short, or reports
// a coin in the middle of the reading.
inline std::vector<ReadFault> ReadFaults(int requests) {
    return {
        {"silent from the first request", ReadFault::Kind::Silent, 1, requests},
        {"silent from the third request", ReadFault::Kind::Silent, std::min(3, requests), requests},
        {"silent at the last table", ReadFault::Kind::Silent, requests, requests},
        {"the first answer short", ReadFault::Kind::ShortAnswer, 1, requests},
        {"the last table short", ReadFault::Kind::ShortAnswer, requests, requests},
        {"a coin while the first table is asked for", ReadFault::Kind::CoinEvent, 1, requests},
        {"a coin while the last table is asked for", ReadFault::Kind::CoinEvent, requests, requests},
    };
}

// The store as another family's reading or a fresh run leaves it: no byte of it is the changer's.
inline void FillStore(mdb::ChangerDataStore& s, int value) {
    s.IdentStore.fill(value);
    s.TableAreaA.fill(value);
    s.TableAreaB.fill(value);
    s.TableAreaC.fill(value);
    s.TableAreaD.fill(value);
    s.TableAreaE.fill(value);
    s.TableAreaF.fill(value);
    s.TableAreaG.fill(value);
    s.TableAreaH.fill(value);
    s.TableAreaI.fill(value);
    s.TableAreaJ.fill(value);
    s.TableAreaK.fill(value);
}

// The in-process virtual Tester behind a link that plays the faults the device file cannot: a coin
// inserted right after the n-th REQ TO SEND of a reading, or the SEND BLOCK answers after it cut
// to four data bytes with a good checksum, as a changer that ends its blocks early sends them.
// Written from the Tester's answer form ((flag, byte) pairs, flag 1 on the last), not from the
// program's code.
class FaultyChangerLink final : public platform::ByteLink {
public:
    FaultyChangerLink(sim::VirtualTester& tester, ReadFault fault)
        : tester_(tester), inner_(tester), fault_(fault) {}

    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        const bool mdb = bytes.size() >= 4 && bytes[1] == 0x88 && bytes[2] == 0x0F;
        if (mdb && bytes[3] == 0xFE) {
            hit_ = (requests_++ % fault_.requests) + 1 == fault_.atRequest;
            if (hit_ && fault_.kind == ReadFault::Kind::CoinEvent) {
                (void)tester_.execute("coin 2");
            }
        }
        const long n = inner_.write(bytes, timeout);
        if (mdb && bytes[3] == 0xFD && hit_ && fault_.kind == ReadFault::Kind::ShortAnswer) {
            cutAnswer();
        }
        return n;
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
        if (pending_.empty()) {
            return inner_.read(buffer, total, interval);
        }
        std::size_t n = 0;
        for (; n < buffer.size() && !pending_.empty(); ++n) {
            buffer[n] = pending_.front();
            pending_.pop_front();
        }
        return static_cast<long>(n);
    }
    void purgeInput() override {
        pending_.clear();
        inner_.purgeInput();
    }

private:
    void cutAnswer() {
        std::vector<std::uint8_t> pairs(80);
        std::vector<std::uint8_t> answer;
        for (bool last = false; !last;) {
            const long n = inner_.read(pairs, platform::Milliseconds{100}, platform::Milliseconds{20});
            if (n <= 0) {
                return;
            }
            for (long i = 0; i + 1 < n; i += 2) {
                answer.push_back(pairs[static_cast<std::size_t>(i) + 1]);
                last = last || pairs[static_cast<std::size_t>(i)] != 0;
            }
        }
        answer.resize(std::min<std::size_t>(answer.size(), 3 + 1 + 3)); // 1D dest block D0..D3
        unsigned sum = 0;
        for (const std::uint8_t b : answer) {
            pending_.push_back(0);
            pending_.push_back(b);
            sum += b;
        }
        pending_.push_back(1);
        pending_.push_back(static_cast<std::uint8_t>(sum));
    }

    sim::VirtualTester& tester_;
    sim::InProcessLink inner_;
    ReadFault fault_;
    int requests_ = 0;
    bool hit_ = false; // the REQ TO SEND written last is the fault's
    std::deque<std::uint8_t> pending_;
};

// Arms fault on the virtual Tester: links made from now on go through FaultyChangerLink, and a
// silent changer stops answering REQ TO SEND from the fault's request on.
inline void ArmReadFault(sim::VirtualTester& tester, mdb::Bus& bus, const ReadFault& fault) {
    bus.link.backendFactory = [&tester, fault](const std::string&, int) {
        return std::make_unique<FaultyChangerLink>(tester, fault);
    };
    if (fault.kind == ReadFault::Kind::Silent) {
        (void)tester.execute("ftl silence 1000 after " + std::to_string(fault.atRequest - 1));
    }
}

// The changer well again, in a new settings session on a plain link and an empty store.
inline void DisarmReadFault(sim::VirtualTester& tester, mdb::Bus& bus) {
    (void)tester.execute("ftl silence 0");
    bus.link.backendFactory = [&tester](const std::string&, int) {
        return std::make_unique<sim::InProcessLink>(tester);
    };
    bus.store = {};
    (void)mdb::OpenSettingsSession(bus, 1);
}

} // namespace tolvan::test
