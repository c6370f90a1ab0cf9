#include "monitor/analysis/row_meanings.h"

#include <algorithm>

namespace tolvan::monitor::analysis {

RowMeanings::RowMeanings(MonitorVariant variant, std::span<const CodedRecord> coded) : RowMeanings(variant) {
    add(coded);
    finish();
}

RowMeanings::RowMeanings(MonitorVariant variant) {
    if (variant == MonitorVariant::Mdb) {
        mdb_ = std::make_unique<RecordingAnalysis>();
    } else if (variant == MonitorVariant::CcTalk) {
        ccTalk_ = std::make_unique<CcTalkAnalysis>();
    }
}

void RowMeanings::add(std::span<const CodedRecord> coded) {
    if (!mdb_ && !ccTalk_) {
        return;
    }
    for (const CodedRecord& c : coded) {
        if (!c.complete()) {
            continue; // the display skips a damaged line as well
        }
        if (mdb_) {
            mdb_->add(c.record);
        } else {
            ccTalk_->add(c.record);
        }
    }
}

void RowMeanings::finish() {
    if (mdb_) {
        mdb_->finish();
        folded_ = FoldPollRuns(*mdb_);
        statistics_ = BusStatistics(*mdb_);
    } else if (ccTalk_) {
        ccTalk_->finish();
    }
}

std::size_t RowMeanings::rowCount() const {
    if (mdb_) {
        return mdb_->rows().size();
    }
    return ccTalk_ ? ccTalk_->rows().size() : 0;
}

std::string RowMeanings::meaning(std::size_t row) const {
    if (mdb_) {
        const auto exchange = mdb_->exchangeOfRow(row);
        return exchange && mdb_->exchanges()[*exchange].commandRow == row ? mdb_->meaning(*exchange)
                                                                          : std::string();
    }
    if (ccTalk_) {
        const auto& messages = ccTalk_->messages();
        // The last message that starts in the row: a request and its reply may share none.
        const auto it = std::upper_bound(messages.begin(), messages.end(), row,
                                         [](std::size_t r, const CcTalkMessage& m) { return r < m.row; });
        if (it != messages.begin() && std::prev(it)->row == row) {
            return ccTalk_->meaning(static_cast<std::size_t>(std::prev(it) - messages.begin()));
        }
    }
    return {};
}

std::span<const Finding> RowMeanings::findings() const {
    if (mdb_) {
        return mdb_->findings();
    }
    return ccTalk_ ? std::span<const Finding>(ccTalk_->findings()) : std::span<const Finding>();
}

} // namespace tolvan::monitor::analysis
