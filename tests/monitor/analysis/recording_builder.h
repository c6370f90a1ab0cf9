#pragma once

#include "monitor/analysis/recording_analysis.h"
#include "tests/monitor/rows_fixture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tolvan::monitor::analysis::test {

using monitor::test::M;
using monitor::test::Rec;
using monitor::test::S;
using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Sum(const Bytes& bytes) {
    unsigned sum = 0;
    for (const auto b : bytes) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum);
}

// Added to a tick count: the count is in coarse units of 8.192 ms.
inline constexpr int kCoarse = 0x10000;

inline CaptureRecord MakeRecord(const Rec& r) {
    CaptureRecord c = monitor::test::Make({r.slave, r.ninth, r.data, r.ticks & 0xFFFF});
    if ((r.ticks & kCoarse) != 0) {
        c.status |= 0x20;
    }
    return c;
}

// A ccTalk message as the bus carries it: destination, length, source, header, data, and the
// checksum that makes the sum 0.
inline Bytes CcTalkMessage(std::uint8_t to, std::uint8_t from, std::uint8_t header, const Bytes& data = {}) {
    Bytes m{to, static_cast<std::uint8_t>(data.size()), from, header};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(static_cast<std::uint8_t>(0x100 - Sum(m)));
    return m;
}

// A message's bytes as the monitor records them: firstTicks before the first (0x300 starts a row of
// its own), one byte time at 9600 baud between the others.
inline void AppendBytes(std::vector<CaptureRecord>& out, const Bytes& bytes, int firstTicks = 0x300) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(MakeRecord({S, false, bytes[i], i == 0 ? firstTicks : 130}));
    }
}

// The Tester's monitor stream, three bytes a record.
inline std::vector<CaptureRecord> RecordsOfStream(const Bytes& stream) {
    std::vector<CaptureRecord> records;
    for (std::size_t i = 0; i + 2 < stream.size(); i += 3) {
        records.push_back({stream[i], stream[i + 1], stream[i + 2]});
    }
    return records;
}

// An MDB recording written exchange by exchange; times in 8 us ticks as the Tester counts them.
struct RecordingBuilder {
    std::vector<Rec> recs;
    int gapTicks = 10; // between the bytes of a block

    // The controller's command: the address byte with its ninth bit, the data, the checksum.
    RecordingBuilder& command(const Bytes& bytes, int firstTicks = 10) {
        recs.push_back({M, true, bytes.at(0), firstTicks});
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            recs.push_back({M, false, bytes[i], gapTicks});
        }
        recs.push_back({M, false, Sum(bytes), gapTicks});
        return *this;
    }
    // The peripheral's lone byte (ACK 00, NAK FF).
    RecordingBuilder& lone(std::uint8_t byte, int firstTicks = 10) {
        recs.push_back({S, true, byte, firstTicks});
        return *this;
    }
    // The peripheral's data and checksum, the ninth bit on the checksum.
    RecordingBuilder& answer(const Bytes& bytes, int firstTicks = 10, int lastGapTicks = -1) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            recs.push_back({S, false, bytes[i], i == 0 ? firstTicks : gapTicks});
        }
        recs.push_back({S, true, Sum(bytes), lastGapTicks < 0 ? gapTicks : lastGapTicks});
        return *this;
    }
    // The controller's reply to a data answer: ACK 00, RET AA, NAK FF.
    RecordingBuilder& reply(std::uint8_t byte = 0x00) {
        recs.push_back({M, false, byte, gapTicks});
        return *this;
    }
    // A data answer acknowledged by the controller.
    RecordingBuilder& exchange(const Bytes& command, const Bytes& data) {
        this->command(command);
        if (data.empty()) {
            return lone(0x00);
        }
        answer(data);
        return reply();
    }

    // Analysed; a last address byte closes the final exchange's rows.
    [[nodiscard]] std::unique_ptr<RecordingAnalysis> analyse() const {
        auto a = std::make_unique<RecordingAnalysis>();
        for (const Rec& r : recs) {
            a->add(MakeRecord(r));
        }
        a->add(monitor::test::Make({M, true, 0x0B}));
        a->finish();
        return a;
    }
};

} // namespace tolvan::monitor::analysis::test
