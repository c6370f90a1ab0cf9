#include "simulators/vending_reader.h"

#include "mdb/cashless_poll_items.h"
#include "mdb/sessions.h"

#include <algorithm>
#include <cmath>

namespace tolvan::simulators {
namespace {

constexpr int kReaderTries = 5;
constexpr int kReaderProbes = 2;
constexpr int kReaderPollData = 50; // poll results below carry items
constexpr double kCashSlack = 0.005;
constexpr int kReaderSessionIdle = 4;
constexpr int kReaderVend = 5;
constexpr int kReaderEnabled = 3;
constexpr int kRevalueLevel = 2;
constexpr double kMostScaledUnits = 0xFFFF;

} // namespace

bool VendingReader::sessionIdle() const {
    return reader_ && reader_->readerState == kReaderSessionIdle;
}

void VendingReader::start(mdb::Bus& bus, int mode) {
    dropped_ = dropped_ || active_ == kDeviceRunning;
    active_ = kDeviceAbsent;
    if (reader_->CashlessTesterCheck() == 0) {
        mdb::SetTesterReadMode(bus, 1);
        // Later its events may carry a session's funds: they are handled, not dropped.
        if ((mode == 0 ? reader_->CashlessProbe() == 0 : readerAnswers(bus))) {
            active_ = kDeviceRunning;
            dropped_ = false;
            if (startReader(bus) != 0 && mode == 0) {
                panel_.enqueue(kMsgCashlessError);
            }
        } else if (mode == 0) {
            panel_.enqueue(kMsgCashlessNotConnected);
        }
    }
}

bool VendingReader::revalueCash(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    // A REVALUE carries 16 bits of scaled units; more cash stays cash.
    const double most = kMostScaledUnits * reader.scaleFactor / std::pow(10.0, reader.decimalPlaces);
    const double cash = std::min(bus.changer.VmcCredit - reader.sessionFunds, most);
    // A denied REVALUE is not asked again until the credit changes.
    const bool denied =
        deniedRevalueCredit_ >= 0 && std::abs(bus.changer.VmcCredit - deniedRevalueCredit_) < 1e-9;
    if (cash < kCashSlack || revaluePending_ || reader.readerState != kReaderSessionIdle || denied ||
        reader.readerLevel < kRevalueLevel) {
        return false;
    }
    revaluePending_ = true;
    const double before = reader.revalueTotal;
    const int r = reader.CashlessRevalue(cash);
    if (r != 0 && r != 2) {
        // Refused or unanswered: the reader is polled now and asked again at its next phase.
        revaluePending_ = false;
        return false;
    }
    if (r == 2) {
        revaluePending_ = false;
        if (reader.revalueTotal > before) {
            reader.sessionFunds += reader.revalueAmount; // approved in the answer itself
            reader.revalueAmount = 0;
            deniedRevalueCredit_ = -1;
        } else {
            deniedRevalueCredit_ = bus.changer.VmcCredit;
        }
    }
    return true;
}

void VendingReader::poll(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    if (vendSuccessPending_) {
        vendSuccessPending_ = !tellReader([&reader] { return reader.CashlessVendSuccess() == 0; });
    }
    if (sessionEnding_) {
        endSession(bus);
    }
    if (revalueCash(bus)) {
        return;
    }
    const int r = reader.CashlessPoll();
    if (r < 1 || r >= kReaderPollData) {
        return;
    }
    for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(reader)) {
        readerItem(bus, item.code, item.data);
    }
    // A reader that reset itself takes no card until it is started again.
    if (restartReader_) {
        restartReader_ = false;
        static_cast<void>(startReader(bus));
    }
}

void VendingReader::probe(mdb::Bus& bus) {
    if (!readerAnswers(bus)) {
        return;
    }
    active_ = kDeviceRunning;
    dropped_ = false;
    panel_.showDevice(kVendReaderPicture, true);
    panel_.enqueue(kMsgCashlessConnected);
    static_cast<void>(startReader(bus));
}

// A POLL that looks for the reader, two tries; what it reports is handled.
bool VendingReader::readerAnswers(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    for (int i = 0; i < kReaderProbes; ++i) {
        const int r = reader.CashlessPoll();
        if (r > 0 && r < kReaderPollData) {
            for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(reader)) {
                readerItem(bus, item.code, item.data);
            }
        }
        if (r != mdb::kCashlessPollNoAnswer) {
            return true;
        }
    }
    return false;
}

int VendingReader::startReader(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    restartReader_ = false;
    reader.readerState = 0;
    const int r = reader.CashlessStartup();
    if (reader.readerState > 0) {
        endCardSession(bus); // the reader took its RESET: a session it had is over
    }
    return r;
}

// A few tries at once for what the reader must hear (the card is charged at VEND SUCCESS, the
// session ends at SESSION COMPLETE); true once it did.
bool VendingReader::tellReader(const std::function<bool()>& send) {
    for (int i = 0; i < kReaderTries; ++i) {
        if (send()) {
            return true;
        }
    }
    return false;
}

// The card keeps its funds in the credit until the reader confirmed the session's end; it is asked
// again at its next phase.
void VendingReader::endSession(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    if (tellReader([&reader] {
            const int r = reader.CashlessSessionComplete();
            return r == 0 || r == 2;
        })) {
        endCardSession(bus);
    }
}

// The card part of the credit leaves with the card; a card vend or a revalue under way ends with
// the session.
void VendingReader::endCardSession(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    double& credit = bus.changer.VmcCredit;
    if (reader.sessionFunds != 0) {
        credit -= reader.sessionFunds;
        if (credit < kCashSlack) {
            credit = 0;
        }
        panel_.queueCredit();
    }
    reader.sessionFunds = 0;
    reader.revalueAmount = 0;
    revaluePending_ = false;
    vendBusy_ = false;
    sessionEnding_ = false;
    vendSuccessPending_ = false;
    panel_.showDevice(kVendCardPicture, false);
}

void VendingReader::readerItem(mdb::Bus& bus, int code, const std::vector<std::uint8_t>& data) {
    mdb::CashlessReader& reader = *reader_;
    double& credit = bus.changer.VmcCredit;
    switch (code) {
    case mdb::kCashlessJustReset:
        endCardSession(bus);
        reader.readerState = 1;
        restartReader_ = true;
        break;
    case mdb::kCashlessConfigData:
        mdb::ApplyReaderConfig(reader, {code, data});
        break;
    case mdb::kCashlessBeginSession: {
        reader.readerState = kReaderSessionIdle;
        reader.sessionFunds = mdb::CashlessItemAmount(reader, {code, data});
        credit += reader.sessionFunds;
        panel_.announceCredit();
        panel_.showDevice(kVendCardPicture, true);
        // Cash inserted before the card goes onto it with the session, not a poll later.
        static_cast<void>(revalueCash(bus));
        vendBusy_ = false;
        break;
    }
    case mdb::kCashlessSessionCancelRequest:
        reader.readerState = kReaderEnabled;
        vendBusy_ = false;
        sessionEnding_ = true;
        endSession(bus);
        panel_.announceCredit();
        break;
    case mdb::kCashlessVendApproved: {
        if (reader.readerState != kReaderVend) {
            // No vend waits for it (the session ended first): the reader keeps the funds.
            static_cast<void>(reader.CashlessVendFailure());
            break;
        }
        const double amount = mdb::CashlessItemAmount(reader, {code, data});
        credit -= amount;
        reader.sessionFunds -= amount;
        vendSuccessPending_ = !tellReader([&reader] { return reader.CashlessVendSuccess() == 0; });
        reader.readerState = kReaderSessionIdle;
        productVended(selectedProduct_);
        panel_.announceCredit();
        vendBusy_ = false;
        break;
    }
    case mdb::kCashlessVendDenied:
        panel_.enqueue(kMsgCashlessVendDenied);
        if (reader.readerState == kReaderVend) {
            reader.readerState = kReaderSessionIdle;
        }
        vendBusy_ = false;
        break;
    case mdb::kCashlessRevalueApproved:
        reader.sessionFunds += reader.revalueAmount;
        reader.revalueAmount = 0;
        revaluePending_ = false;
        break;
    case mdb::kCashlessRevalueDenied:
        revaluePending_ = false;
        deniedRevalueCredit_ = credit;
        break;
    case mdb::kCashlessTimeDateRequest:
        static_cast<void>(reader.CashlessWriteTimeDate());
        break;
    default:
        break;
    }
}

void VendingReader::vend(double price, int product) {
    // A reader without a scale factor gets no request: the vend is dropped, the credit kept.
    if (reader_->CashlessVendRequest(price, product) == 0) {
        reader_->readerState = kReaderVend;
    } else {
        vendBusy_ = false;
    }
}
} // namespace tolvan::simulators
