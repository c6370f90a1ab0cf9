// The cashless simulator's life: start, restart, the 200 ms tick and the POLL answers it decodes.
#include "simulators/cashless_simulator.h"

#include "kit/credit_text.h"
#include "kit/simulator_ticks.h"
#include "mdb/mdb_exchange.h"
#include "mdb/poll_events.h"
#include "mdb/sessions.h"

#include <algorithm>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kTextStartUp = 273;
constexpr int kTextRestart = 281;
constexpr int kLongestPollAnswer = 49;
constexpr std::size_t kDisplayLine = 16;
constexpr std::size_t kHexLineBytes = 10;
// The data entry items of level 3 readers and the code kept for the future: logged, not used.
constexpr int kDataEntryResponse = 0x12;
constexpr int kDataEntryCancel = 0x13;
constexpr int kFuture = 0x14;
// Opening results: 1001..1004 the port, from 2001 the Tester.
constexpr int kFirstTesterResult = 2000;

PictureSet CashlessPictures() {
    return {kCashlessAnimationPictures, kCashlessNoConnection, {kCashlessVendPicture}};
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    return mdb::HexText(bytes);
}

// The code byte and the data of an item, as the answer carried them.
std::vector<std::uint8_t> ItemBytes(const mdb::CashlessPollItem& item) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(item.code)};
    for (const std::uint8_t b : item.data) {
        bytes.push_back(b);
    }
    return bytes;
}

char Nibble(int n) {
    return n > 9 ? 'X' : static_cast<char>('0' + n);
}

} // namespace

const char* CashlessStateText(int state) {
    switch (state) {
    case kStateInactive:
        return "Inactive";
    case kStateDisabled:
        return "Disabled";
    case kStateEnabled:
        return "Enabled";
    case kStateSessionIdle:
        return "Session Idle";
    case kStateVend:
        return "Vend";
    case kStateRevalue:
        return "Revalue";
    case kStateNegativeVend:
        return "Negative Vend";
    default:
        return "Unknown";
    }
}

CashlessSimulator::CashlessSimulator(CashlessSimulatorSettings settings)
    : settings_(std::move(settings)), texts_(settings_.texts), pictures_(view_, CashlessPictures()) {}

void CashlessSimulator::start(mdb::Bus& bus) {
    reader_.emplace(bus);
    view_.testButtonsVisible = settings_.ProgramMode > 0;
    // The port, the Tester and its MDB mode; the reader is started here, not by the session.
    if (const int opened = mdb::ReopenSession(bus, mdb::OpenMdbSession); opened != 0) {
        AddMessage(view_, opened < kFirstTesterResult ? "Open Com error !" : "Initialisation error !",
                   "Error", MessageIcon::Error);
        view_.closeRequested = true;
        return;
    }
    int result = reader_->CashlessProbe();
    if (result == 0) {
        result = reader_->CashlessStartup();
        if (result == 0) {
            showConfiguration();
            showIdentification();
        }
    }
    log_.startWith(texts_(kTextStartUp));
    if (result == 0) {
        log_.answer("OK ");
        pictures_.showConnected();
    } else {
        log_.answer("ERROR");
    }
    clearCredit();
    for (int p = 1; p <= 3; ++p) {
        view_.prices[static_cast<std::size_t>(p - 1)] = priceText(bus, p);
    }
    view_.running = true;
    view_.readerState = CashlessStateText(reader_->readerState);
    lostSeen_ = mdb::LostAnswerCount(bus);
    TickEvery200Ms(view_);
}

void CashlessSimulator::restart(mdb::Bus& bus) {
    int result = reader_->CashlessStartup();
    if (result == 0) {
        showConfiguration();
        showIdentification();
    }
    if (age_.boxChecked()) {
        result = age_.sendQuery(bus);
        if (result != 0) {
            return;
        }
    }
    log_.command(texts_(kTextRestart));
    if (result == 0) {
        log_.answer("OK ");
        pictures_.showConnected();
    } else {
        log_.answer("ERROR");
        // A reader left unstarted takes no card: tried again on the next tick.
        restartRequested_ = true;
    }
    log_.endEntry();
    lostSeen_ = mdb::LostAnswerCount(bus); // what the start-up lost, its result tells
}

void CashlessSimulator::tick(mdb::Bus& bus, bool /*batteryPaused*/) {
    log_.trimIfFull();
    if (age_.switchedOn()) {
        restart(bus);
        return;
    }
    if (restartRequested_) {
        restartRequested_ = false;
        restart(bus);
    }
    const int r = reader_->CashlessPoll();
    if (mdb::LostAnswerCount(bus) != lostSeen_) {
        // What the lost answer said is unknown, whether it went in this POLL or in a button's
        // exchange since the last one (a POLL answer of before, settled there); it may have been a
        // JUST RESET, after which the reader waits to be set up again: it is started again on the
        // next tick.
        restartRequested_ = true;
        lostSeen_ = mdb::LostAnswerCount(bus);
    }
    if (r == 0) {
        if (showNextAck_) {
            log_.pair("Poll", "ACK");
            showNextAck_ = false;
        }
        lostPollCheck(bus);
        age_.plainAck();
    } else if (r == mdb::kCashlessPollNoAnswer) {
        misses_.missed();
        if (misses_.lost()) {
            reader_->readerState = kStateUnknown;
        }
        view_.readerState = CashlessStateText(reader_->readerState);
        return;
    } else if (r >= 2 && r <= kLongestPollAnswer) {
        if (decodePoll(bus) == 1) {
            restartRequested_ = true;
        }
        lostPollCheck(bus);
    } else {
        log_.pair("Poll", "ERROR");
        lostPollCheck(bus);
    }
    pictures_.hideNoConnection();
    pictures_.step();
    view_.readerState = CashlessStateText(reader_->readerState);
}

// Misses add up until an answered poll finds more than three of them: the reader is started again.
void CashlessSimulator::lostPollCheck(mdb::Bus& bus) {
    if (misses_.answered()) {
        restart(bus);
    }
}

int CashlessSimulator::decodePoll(mdb::Bus& bus) {
    int result = 0;
    for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(*reader_)) {
        pollItem(bus, item, result);
    }
    return result;
}

void CashlessSimulator::pollItem(mdb::Bus& bus, const mdb::CashlessPollItem& item, int& result) {
    mdb::CashlessReader& reader = *reader_;
    const auto word = [&item] { return item.data.size() >= 2 ? item.data[0] * 256L + item.data[1] : 0L; };
    switch (item.code) {
    case mdb::kCashlessJustReset:
        log_.pair("Poll", "Just reset");
        clearCredit();
        reader.readerState = kStateInactive;
        result = 1;
        break;
    case mdb::kCashlessConfigData:
        configItem(item);
        break;
    case mdb::kCashlessDisplayRequest:
        displayRequest(item);
        break;
    case mdb::kCashlessBeginSession:
        log_.pair("Poll", "Begin Session");
        reader.readerState = kStateSessionIdle;
        reader.sessionFunds = mdb::CashlessItemAmount(reader, item);
        showFunds();
        break;
    case mdb::kCashlessSessionCancelRequest:
        log_.pair("Poll", "Session Cancel Request");
        sessionComplete(bus);
        break;
    case mdb::kCashlessVendApproved:
        vendApproved(word());
        break;
    case mdb::kCashlessVendDenied:
        log_.pair("Poll", "Vend Denied");
        autoVendSuccess_ = false;
        if (reader.readerState == kStateVend) {
            reader.readerState = kStateSessionIdle;
        }
        break;
    case mdb::kCashlessEndSession:
        log_.pair("Poll", "End Session");
        clearCredit();
        reader.readerState = kStateEnabled;
        break;
    case mdb::kCashlessCancelled:
        log_.pair("Poll", "Cancelled");
        break;
    case mdb::kCashlessPeripheralId:
        peripheralId(item);
        break;
    case mdb::kCashlessMalfunction:
    case mdb::kCashlessOutOfSequence:
        break; // passed over without a line
    case mdb::kCashlessRevalueApproved:
        log_.pair("Poll", "Revalue Approved");
        reader.sessionFunds += currency(requestAmount_);
        showFunds();
        break;
    case mdb::kCashlessRevalueDenied:
        log_.pair("Poll", "Revalue Denied");
        break;
    case mdb::kCashlessRevalueLimit:
        log_.pair(" ", "Revalue Limit: " + FormatCredit(currency(word())));
        log_.pair("Poll", "Revalue Limit Amount");
        break;
    case mdb::kCashlessUserFileData:
        log_.pair("Poll", "UserFileData");
        break;
    case mdb::kCashlessTimeDateRequest:
        log_.pair("Poll", "Time/Date Request");
        static_cast<void>(reader.CashlessWriteTimeDate());
        break;
    case kDataEntryResponse:
        log_.pair("Poll", "Data Entry Request Response");
        break;
    case kDataEntryCancel:
        log_.pair("Poll", "Data Entry Cancel");
        break;
    case kFuture:
        log_.pair("Poll", "Future");
        break;
    case mdb::kCashlessDiagnosticsResponse:
        diagnosticsResponse(item);
        break;
    default:
        log_.pair("Poll", "unknown");
        break;
    }
}

void CashlessSimulator::configItem(const mdb::CashlessPollItem& item) {
    const auto bytes = ItemBytes(item);
    log_.pair("", Hex(std::span{bytes}.first(std::min<std::size_t>(bytes.size(), 8))) + " h");
    log_.pair("Poll", "Reader Config Info");
    mdb::ApplyReaderConfig(*reader_, item);
    showConfiguration();
}

// The text after the display time, on the reader's two lines.
void CashlessSimulator::displayRequest(const mdb::CashlessPollItem& item) {
    log_.pair("Poll", "Display Request");
    const std::string text(item.data.begin() + std::min<std::ptrdiff_t>(1, std::ssize(item.data)),
                           item.data.end());
    view_.display = text.substr(0, kDisplayLine);
    if (text.size() > kDisplayLine) {
        view_.display += "\n" + text.substr(kDisplayLine, kDisplayLine);
    }
}

void CashlessSimulator::vendApproved(long amount) {
    mdb::CashlessReader& reader = *reader_;
    log_.pair("Poll", "Vend Approved");
    requestAmount_ = amount;
    if (reader.readerState != kStateVend) {
        // No vend waits for this approval any more (cancelled, or the session ended): nothing
        // is vended and nothing charged.
        autoVendSuccess_ = false;
        return;
    }
    if (autoVendSuccess_) {
        autoVendSuccess_ = false;
        log_.command("Vend Sucess");
        if (reader.CashlessVendSuccess() == 0) {
            pictures_.showEvent(kCashlessVendPicture);
            reader.sessionFunds -= currency(requestAmount_);
            reader.readerState = kStateSessionIdle;
            showFunds();
            log_.answer("ACK");
        } else {
            log_.answer("Time Out");
        }
        log_.endEntry();
    } else {
        pictures_.showEvent(kCashlessVendPicture);
        reader.sessionFunds -= currency(requestAmount_);
        showFunds();
    }
}

// The identification in hex lines, then its fields.
void CashlessSimulator::peripheralId(const mdb::CashlessPollItem& item) {
    const auto bytes = ItemBytes(item);
    const std::span all{bytes};
    const auto part = [&all](std::size_t from, std::size_t width) {
        return from < all.size() ? Hex(all.subspan(from, std::min(width, all.size() - from))) : std::string();
    };
    log_.pair("", part(0, kHexLineBytes));
    log_.pair("", part(kHexLineBytes, kHexLineBytes));
    log_.pair("", part(2 * kHexLineBytes, kHexLineBytes));
    log_.pair("", (reader_->readerLevel >= 3 ? part(3 * kHexLineBytes, 4) : std::string()) + " h");
    log_.pair("Poll", "Peripheral ID");
    showIdentification();
}

// The age check's answer when it asked, else a line.
void CashlessSimulator::diagnosticsResponse(const mdb::CashlessPollItem& item) {
    const auto bytes = ItemBytes(item);
    if (settings_.ProgramMode > 0) {
        log_.pair("Poll", Hex(bytes));
    }
    if (age_.boxChecked()) {
        age_.response(bytes);
    } else {
        log_.pair("Poll", "Diagnostic Response");
    }
}

double CashlessSimulator::currency(long units) const {
    return mdb::ScaledValue(static_cast<int>(units), reader_->scaleFactor, reader_->decimalPlaces);
}

void CashlessSimulator::showFunds() {
    view_.credit = FormatCredit(reader_->sessionFunds);
}

void CashlessSimulator::clearCredit() {
    reader_->sessionFunds = 0.0;
    showFunds();
}

void CashlessSimulator::showConfiguration() {
    const mdb::CashlessReader& r = *reader_;
    view_.readerLevel = r.readerLevel;
    std::string options;
    for (int bit = 3; bit >= 0; --bit) {
        options += (r.miscOptions >> bit & 1) != 0 ? '1' : '0';
    }
    view_.configuration = {std::to_string(r.readerLevel),
                           std::string{Nibble(r.countryHigh >> 4 & 0xF), Nibble(r.countryHigh & 0xF),
                                       Nibble(r.countryLow >> 4 & 0xF), Nibble(r.countryLow & 0xF)},
                           std::to_string(r.scaleFactor),
                           std::to_string(r.decimalPlaces),
                           std::to_string(r.maxResponseTime),
                           options};
}

void CashlessSimulator::showIdentification() {
    const std::vector<std::uint8_t>& id = reader_->peripheralId;
    const auto text = [&id](std::size_t from, std::size_t width) {
        std::string s;
        for (std::size_t i = from; i < from + width && i < id.size(); ++i) {
            s += static_cast<char>(id[i]);
        }
        return s;
    };
    constexpr std::size_t kSoftware = 27;
    view_.identification = {text(0, 3), text(3, 12), text(15, 12),
                            id.size() > kSoftware + 1
                                ? std::to_string(mdb::BcdNumber(id[kSoftware], id[kSoftware + 1]))
                                : std::string()};
}

void CashlessSimulator::close(mdb::Bus& bus) {
    mdb::EndSession(bus);
}

} // namespace tolvan::simulators
