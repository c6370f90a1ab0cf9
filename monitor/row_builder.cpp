#include "monitor/row_builder.h"

namespace tolvan::monitor {
namespace {

constexpr int kBytesPerRow = 8;
constexpr int kCcTalkBytesPerRow = 11;

bool plausibleCcTalkDestination(int value) {
    return (value >= 2 && value <= 10) || value == 40;
}

} // namespace

int LongestLineChars(MonitorVariant variant) {
    // Three characters a byte; an MDB line holds at most an address byte and a last answer byte
    // with their stars. A ccTalk line is written when it reaches eleven bytes, the others at nine.
    switch (variant) {
    case MonitorVariant::Mdb:
        return (kBytesPerRow + 1) * 3 + 2;
    case MonitorVariant::CcTalk:
        return kCcTalkBytesPerRow * 3;
    case MonitorVariant::Jvi:
    case MonitorVariant::BdvSv:
    case MonitorVariant::Dex:
    case MonitorVariant::Bdp:
        break;
    }
    return (kBytesPerRow + 1) * 3;
}

RowBuilder::RowBuilder(MonitorVariant variant, MonitorRows& rows) : variant_(variant), rows_(rows) {}

void RowBuilder::reset() {
    line_.clear();
    bytesInLine_ = 0;
    deferred_ = false;
    previousMaster_ = false;
    absolute_ = 0;
    cc_ = {};
}

void RowBuilder::add(const CaptureRecord& record) {
    absolute_ = AdvanceAbsoluteTime(absolute_, record);
    switch (variant_) {
    case MonitorVariant::Mdb:
        decodeMdb(record);
        break;
    case MonitorVariant::CcTalk:
        decodeCcTalk(record);
        break;
    case MonitorVariant::Jvi:
        decodeDirection(record, false);
        break;
    case MonitorVariant::BdvSv:
    case MonitorVariant::Dex:
    case MonitorVariant::Bdp:
        decodeDirection(record, true);
        break;
    }
}

void RowBuilder::defer(const CaptureRecord& r) {
    deferred_ = true;
    deferredRecord_ = r;
}

void RowBuilder::clearLine() {
    line_.clear();
    bytesInLine_ = 0;
}

void RowBuilder::writeRow(Column column, bool continuation, const CaptureRecord* current) {
    RowTimes times;
    if (deferred_) {
        times = {ResponseKind::Record, deferredRecord_, absolute_};
        deferred_ = false;
    } else if (current != nullptr) {
        times = {ResponseKind::Record, *current, absolute_};
    } else if (continuation) {
        times.response = ResponseKind::Blank;
    }
    rows_.append(column, line_, times);
}

void RowBuilder::writeRow(Column column, ResponseKind response) {
    rows_.append(column, line_, RowTimes{response, {}, absolute_});
}

void RowBuilder::writeMessageRow(Column column) {
    RowTimes times{ResponseKind::Empty, {}, absolute_};
    if (deferred_) {
        times.response = ResponseKind::Record;
        times.record = deferredRecord_;
        deferred_ = false;
    }
    rows_.append(column, line_, times);
}

void RowBuilder::decodeMdb(const CaptureRecord& r) {
    const LineByte x = r.data;
    if (!r.fromSlave() && r.ninthBit()) {
        // An address byte: the previous command (or the empty line after an answer) is complete.
        writeRow(previousMaster_ ? Column::Master : Column::Slave, false);
        line_.assign(1, static_cast<LineByte>(x | kStar));
        bytesInLine_ = 1;
        previousMaster_ = true;
        defer(r);
    } else if (!r.fromSlave()) {
        if (!previousMaster_) {
            // The controller's ACK after an answer gets its own row with its own time.
            bytesInLine_ = 0;
            defer(r);
        }
        line_.push_back(x);
        ++bytesInLine_;
        previousMaster_ = true;
        if (bytesInLine_ > kBytesPerRow) {
            writeRow(Column::Master, true);
            clearLine();
        }
    } else if (!r.ninthBit()) {
        if (previousMaster_) {
            writeRow(Column::Master, false);
            clearLine();
        }
        line_.push_back(x);
        ++bytesInLine_;
        previousMaster_ = false;
        if (bytesInLine_ > kBytesPerRow) {
            writeRow(Column::Slave, true);
            clearLine();
        }
    } else {
        if (previousMaster_) {
            writeRow(Column::Master, false);
            clearLine();
        }
        line_.push_back(static_cast<LineByte>(x | kStar));
        previousMaster_ = false;
        writeRow(Column::Slave, false, &r);
        clearLine();
    }
}

void RowBuilder::decodeDirection(const CaptureRecord& r, bool slaveWhenBit6) {
    const Column column = r.fromSlave() == slaveWhenBit6 ? Column::Slave : Column::Master;
    // A recording begins as if after a slave byte: its first slave bytes have no deferred time.
    const Column previous = previousMaster_ ? Column::Master : Column::Slave;
    if (column != previous) {
        if (!line_.empty()) {
            writeRow(previous, false);
        }
        clearLine();
        defer(r);
    }
    previousMaster_ = column == Column::Master;
    line_.push_back(r.data);
    ++bytesInLine_;
    if (bytesInLine_ > kBytesPerRow) {
        writeRow(column, true);
        clearLine();
    }
}

void RowBuilder::decodeCcTalk(const CaptureRecord& r) {
    if (cc_.synchronised && cc_.state > 2 && (r.coarseTime() || (r.status & 0x0F) > 1)) {
        // A gap inside a message: it was cut short.
        writeRow(cc_.column, ResponseKind::TimeError);
        clearLine();
        deferred_ = false;
        cc_.state = 0;
    }
    if (cc_.synchronised) {
        decodeCcTalkMessage(r);
    } else {
        synchroniseCcTalk(r);
    }
}

// Until a first message adds up, each byte that could address a device starts a candidate.
void RowBuilder::synchroniseCcTalk(const CaptureRecord& r) {
    const int x = r.data;
    switch (cc_.state) {
    case 0:
        if (r.fromSlave() && plausibleCcTalkDestination(x)) {
            clearLine();
            cc_.sum = x;
            cc_.column = Column::Master;
            defer(r);
            cc_.state = 1;
        }
        break;
    case 1:
        cc_.sum += x;
        cc_.remaining = x + 1; // header and data
        cc_.state = 2;
        break;
    case 2:
        cc_.sum += x;
        cc_.state = x == 1 ? 3 : 0;
        break;
    case 3:
        cc_.sum += x;
        if (--cc_.remaining == 0) {
            cc_.state = 4;
        }
        break;
    default:
        cc_.sum += x;
        cc_.state = 0;
        if (cc_.sum == 256 || cc_.sum == 512 || cc_.sum == 768 || cc_.sum == 1024) {
            cc_.synchronised = true;
            line_.push_back(static_cast<LineByte>(x));
            writeMessageRow(cc_.column);
            clearLine();
            return;
        }
        break;
    }
    if (cc_.state == 0) {
        clearLine();
        deferred_ = false;
        // The byte that broke the candidate may itself start the next message.
        if (r.fromSlave() && plausibleCcTalkDestination(x)) {
            cc_.sum = x;
            cc_.column = Column::Master;
            defer(r);
            cc_.state = 1;
            line_.push_back(static_cast<LineByte>(x));
        }
    } else {
        line_.push_back(static_cast<LineByte>(x));
    }
}

// A message once in step: destination, length, source, header, data and checksum.
void RowBuilder::decodeCcTalkMessage(const CaptureRecord& r) {
    const int x = r.data;
    if (cc_.state == 0) {
        cc_.sum = x;
        defer(r);
        if (x == 1) {
            cc_.column = Column::Slave;
        } else if (plausibleCcTalkDestination(x)) {
            cc_.column = Column::Master;
        } else {
            line_.assign(1, static_cast<LineByte>(x));
            writeRow(Column::Master, ResponseKind::CheckError);
            clearLine();
            deferred_ = false;
            return;
        }
        clearLine();
        line_.push_back(static_cast<LineByte>(x));
        cc_.state = 1;
        return;
    }
    cc_.sum += x;
    line_.push_back(static_cast<LineByte>(x));
    if (cc_.state == 1) {
        cc_.remaining = x + 1; // header and data
        cc_.state = 2;
    } else if (cc_.state == 2) {
        cc_.state = 3;
    } else if (cc_.state == 3) {
        if (--cc_.remaining == 0) {
            cc_.state = 4;
        }
    } else {
        // The checksum closes the message; a wrong sum is shown rather than passed silently.
        if (cc_.sum % 256 != 0) {
            writeRow(cc_.column, ResponseKind::CheckError);
            deferred_ = false;
        } else {
            writeMessageRow(cc_.column);
        }
        clearLine();
        cc_.state = 0;
        return;
    }
    if (static_cast<int>(line_.size()) >= kCcTalkBytesPerRow) {
        writeRow(cc_.column, true);
        clearLine();
    }
}

} // namespace tolvan::monitor
