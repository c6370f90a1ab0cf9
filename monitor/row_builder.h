#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_rows.h"
#include "monitor/monitor_variant.h"

#include <vector>

namespace tolvan::monitor {

// The characters of the longest line a row of the variant holds ("0b* 0b " is seven).
[[nodiscard]] int LongestLineChars(MonitorVariant variant);

// Groups the records of a recording into display rows with the variant's decoder. The absolute
// time runs across all records; reset() starts a new recording or replay.
class RowBuilder {
public:
    RowBuilder(MonitorVariant variant, MonitorRows& rows);

    void reset();
    // Advances the absolute time by the record, then decodes it.
    void add(const CaptureRecord& record);

    [[nodiscard]] MicroSeconds absoluteTime() const { return absolute_; }

private:
    void decodeMdb(const CaptureRecord& r);
    void decodeDirection(const CaptureRecord& r, bool slaveWhenBit6);
    void decodeCcTalk(const CaptureRecord& r);
    void synchroniseCcTalk(const CaptureRecord& r);
    void decodeCcTalkMessage(const CaptureRecord& r);

    // Writes the line: with the deferred response if any, else with the current record's when
    // current is set, else without times (a blank response on continuation rows).
    void writeRow(Column column, bool continuation, const CaptureRecord* current = nullptr);
    void writeRow(Column column, ResponseKind response);
    // The last row of a ccTalk message: the deferred response if not yet shown, and the time.
    void writeMessageRow(Column column);
    void defer(const CaptureRecord& r);
    void clearLine();

    MonitorVariant variant_;
    MonitorRows& rows_;
    std::vector<LineByte> line_;
    int bytesInLine_ = 0;
    bool deferred_ = false;
    CaptureRecord deferredRecord_;
    bool previousMaster_ = false;
    MicroSeconds absolute_ = 0;

    struct CcTalk {
        bool synchronised = false;
        int state = 0; // search state, or position in the message once synchronised
        int remaining = 0;
        int sum = 0;
        Column column = Column::Master;
        bool firstRowWritten = false;
    } cc_;
};

} // namespace tolvan::monitor
