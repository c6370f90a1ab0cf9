#pragma once

#include "monitor/analysis/findings.h"
#include "monitor/capture_record.h"
#include "monitor/monitor_rows.h"
#include "monitor/row_builder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor::analysis {

// One ccTalk message: destination, data length, source, header, data, checksum.
struct CcTalkMessage {
    std::uint32_t row = 0; // the display row the message's first byte is shown in
    std::uint32_t firstByte = 0;
    std::uint16_t length = 0; // bytes held, the whole message when complete
    bool complete = false;    // all bytes the length byte announced
    bool checksumOk = false;
    MicroSeconds start = 0;
    std::int32_t idleBeforeUs = 0;   // the quiet bus before its first byte
    std::int16_t requestHeader = -1; // for a reply: the header of the request it answers
    std::int16_t eventCounter = -1;  // for a reply to 229: the counter remembered before it

    [[nodiscard]] bool reply() const { return requestHeader >= 0; }
};

// A ccTalk recording read for its meaning: the display rows and the messages in them, each
// reply tied to its request, and the timing and protocol findings (a finding's exchange is the
// index of its message). Records go in oldest first; texts are made only when asked for. A
// recording read as a stream forgets what was settled after each part (forgetSettled); messages
// keep their numbers, the vectors hold the part still held, from firstMessage() on.
class CcTalkAnalysis {
public:
    CcTalkAnalysis();
    CcTalkAnalysis(const CcTalkAnalysis&) = delete;
    CcTalkAnalysis& operator=(const CcTalkAnalysis&) = delete;

    void add(const CaptureRecord& record);
    // Closes a message cut off by the end of the recording.
    void finish();

    [[nodiscard]] const MonitorRows& rows() const { return rows_; }
    [[nodiscard]] const std::vector<CcTalkMessage>& messages() const { return messages_; }
    [[nodiscard]] const std::vector<Finding>& findings() const { return findings_; }
    [[nodiscard]] std::span<const std::uint8_t> bytes(std::size_t message) const;
    // "to 2: Header 229 Read Buffered Credit or Error Codes", "from 2: 2 new events: coin 3 to sorter path 1,
    // ..."
    [[nodiscard]] std::string meaning(std::size_t message) const;

    // Forgets the findings so far and the rows, messages and bytes no later message refers to:
    // all but the message still open and the command still waiting for its answer.
    void forgetSettled();
    [[nodiscard]] std::size_t firstMessage() const { return messageBase_; }

private:
    // pauseUs: the quiet bus that cut the message short, -1 when it ended or the recording did.
    void close(std::int32_t pauseUs = -1);
    void check(std::size_t message, std::int32_t pauseUs);
    void note(FindingKind kind, std::size_t message, std::int64_t measured = 0, std::int64_t limit = 0);

    MonitorRows rows_;
    RowBuilder builder_;
    std::vector<CcTalkMessage> messages_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Finding> findings_;
    bool open_ = false;
    // The last intact command still waiting for its answer.
    std::optional<std::size_t> waiting_;
    // The last request's header by the address it went to, and each address' event counter.
    std::array<std::int16_t, 256> pending_{};
    std::array<std::int16_t, 256> counters_{};
    std::size_t rowBase_ = 0;
    std::size_t messageBase_ = 0;
    std::size_t byteBase_ = 0;
};

[[nodiscard]] std::unique_ptr<CcTalkAnalysis> AnalyseCcTalkRecords(std::span<const CaptureRecord> records);

} // namespace tolvan::monitor::analysis
