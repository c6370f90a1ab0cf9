#include "cctalk/cctalk_simulator.h"

#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"
#include "cctalk/cctalk_session.h"
#include "cctalk/cctalk_transfer.h"
#include "cctalk/header_catalogue.h"
#include "kit/simulator_ticks.h"
#include "mdb/sessions.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kOpeningTickMs = 20;
constexpr platform::Milliseconds kResetPause{200};
constexpr platform::Milliseconds kGatePause{400};
constexpr platform::Milliseconds kLateAckPause{200};
constexpr int kLateAckReads = 10;
constexpr const char* kPollCommand = "Read credit or error codes";

std::string Characters(const cctalk::HeaderReply& reply) {
    return cctalk::AnswerCharacters(reply.data);
}

} // namespace

CcTalkSimulator::CcTalkSimulator(CcTalkSimulatorSettings settings)
    : settings_(std::move(settings)), texts_(settings_.texts),
      pictures_(view_, {kCcTalkAnimationPictures, kCcTalkPictureFault, {}, 15}) {
    view_.serviceControls = settings_.ProgramMode > 1;
    view_.title = "   " + text(76);
    view_.exitText = text(77);
    echo_.fixedEchoLength = 0;
    pictures_.showConnected();
    log_.command(text(1));
    log_.answer(".....");
    log_.endEntry();
    view_.timerMs = kOpeningTickMs;
}

cctalk::HeaderReply CcTalkSimulator::send(mdb::Bus& bus, std::uint8_t header,
                                          std::initializer_list<std::uint8_t> data) {
    return cctalk::SendHeader(bus, echo_, header, data);
}

void CcTalkSimulator::openSession(mdb::Bus& bus) {
    const int opened = cctalk::OpenCcTalkSession(bus, settings_.port, echo_);
    if (opened == 0) {
        return;
    }
    // The window ends as by its Exit button, then says why.
    view_.closeRequested = true;
    StopTicks(view_);
    AddMessage(view_, opened == cctalk::kTesterNotReady ? "Initialisation error !" : "Open Com error !",
               "Error", MessageIcon::Error);
}

void CcTalkSimulator::takeBaseline(mdb::Bus& bus) {
    // Before the start-up enables any coin: what the buffer holds now was booked before this
    // window opened. Without an answer the first poll answered is the baseline. INI1 keeps the
    // counter the window knows: a coin since its last poll is still credited.
    if (counter_.known) {
        return;
    }
    if (const auto reply = send(bus, 229); reply.ok()) {
        static_cast<void>(cctalk::DecodeBufferedEvents(reply.data, counter_));
    }
}

void CcTalkSimulator::tick(mdb::Bus& bus) {
    if (view_.closeRequested) {
        return;
    }
    if (startupState_ == 0) {
        TickEvery200Ms(view_);
        startupState_ = 2;
        openSession(bus);
        if (view_.closeRequested) {
            return;
        }
        takeBaseline(bus);
        const int result = startupSequence(bus, false);
        view_.commandLog.clear();
        view_.answerLog.clear();
        log_.startWith(text(1));
        log_.answer(result == 0 ? "OK " : "ERROR");
        log_.endEntry();
        if (result == 0) {
            pictures_.showConnected();
        }
        return;
    }
    log_.trimIfFull();
    poll(bus);
}

void CcTalkSimulator::poll(mdb::Bus& bus) {
    const auto reply = send(bus, 229);
    if (reply.result == cctalk::kDamagedAnswer) {
        // The bytes cannot be trusted, a credit among them least of all; the next poll reads the
        // buffer again.
        log_.pair(kPollCommand, "Checksum error");
        return;
    }
    if (reply.failed()) {
        timeOut();
        return;
    }
    if (timeOuts_ > 1) {
        startupLogged(bus, false);
    }
    timeOuts_ = 0;
    pictures_.hideNoConnection();
    pictures_.step();
    if (!reply.ok()) {
        log_.pair(kPollCommand, "ERROR");
        return;
    }
    const auto events = cctalk::DecodeBufferedEvents(reply.data, counter_);
    if (events.lost()) {
        // The buffer no longer holds what the validator booked: nothing of it can be credited once.
        view_.lostEvents += events.lostEvents();
        log_.pair(kPollCommand, "ERROR");
        lastHadEvents_ = true;
        return;
    }
    if (events.events.empty()) {
        if (lastHadEvents_) {
            log_.pair(kPollCommand, "no event");
        }
        lastHadEvents_ = false;
        return;
    }
    lastHadEvents_ = true;
    for (const auto& e : events.events) {
        if (!e.credit()) {
            log_.pair(kPollCommand, std::string(cctalk::ErrorCodeText(e.resultB)));
            continue;
        }
        ++view_.credited;
        if (e.resultA >= 4 && e.resultA <= 6) {
            ++view_.coinCounters[static_cast<std::size_t>(e.resultA - 4)];
        }
        log_.pair(kPollCommand, cctalk::CreditLine(text(11), settings_.language, e.resultA, e.resultB));
    }
}

void CcTalkSimulator::timeOut() {
    ++timeOuts_;
    if (timeOuts_ == 1) {
        log_.pair("", "Time out");
    } else if (timeOuts_ == 2) {
        clearValues();
    }
    if (timeOuts_ > 2) {
        pictures_.showNoConnection();
    }
}

void CcTalkSimulator::clearValues() {
    view_.identification = {};
    view_.coins = {};
    view_.overrideTicked = {};
    view_.defaultPath = 0;
}

void CcTalkSimulator::init(mdb::Bus& bus) {
    clearValues();
    startupLogged(bus, false);
}

void CcTalkSimulator::ini1() {
    clearValues();
    startupState_ = 0;
}

void CcTalkSimulator::startupLogged(mdb::Bus& bus, bool afterReset) {
    const int result = startupSequence(bus, afterReset);
    log_.pair(text(1), result == 0 ? "OK " : "ERROR");
}

void CcTalkSimulator::showIdentification(CcTalkField field, const cctalk::HeaderReply& reply) {
    if (!reply.ok()) {
        return;
    }
    auto& shown = view_.identification[static_cast<std::size_t>(field)];
    switch (field) {
    case CcTalkField::SerialNumber:
        shown = std::to_string(cctalk::SerialNumber(reply.data));
        break;
    case CcTalkField::Database:
        shown = std::to_string(reply.at(0));
        break;
    case CcTalkField::PollingPriority:
        shown = cctalk::PollingPriorityText(reply.at(0), reply.at(1));
        break;
    default:
        shown = Characters(reply);
        break;
    }
}

void CcTalkSimulator::showMasterInhibit(const cctalk::HeaderReply& reply) {
    if (!reply.ok()) {
        return;
    }
    const bool enabled = reply.at(0) != 0;
    for (auto& coin : view_.coins) {
        if (!enabled) {
            coin.inhibit = "Master dis.";
        } else if (!masterEnabled_) {
            coin.inhibit = "disabled"; // until the next inhibit status is shown
        }
    }
    masterEnabled_ = enabled;
}

void CcTalkSimulator::showInhibits(const cctalk::HeaderReply& reply) {
    if (!reply.ok() || !masterEnabled_) {
        return;
    }
    const auto enabled = cctalk::CoinsEnabled(reply.at(0), reply.at(1));
    for (std::size_t i = 0; i < enabled.size(); ++i) {
        view_.coins[i].inhibit = enabled[i] ? "enabled" : "disabled";
    }
}

void CcTalkSimulator::showSorterPaths(int coin, const cctalk::HeaderReply& reply) {
    if (!reply.ok() || coin < 1 || coin > 16) {
        return;
    }
    auto& paths = view_.coins[static_cast<std::size_t>(coin - 1)].paths;
    paths = {};
    for (std::size_t i = 0; i < reply.data.size() && i < paths.size(); ++i) {
        paths[i] = std::to_string(reply.data[i]);
    }
}

int CcTalkSimulator::startupSequence(mdb::Bus& bus, bool afterReset) {
    const auto step = [&](std::uint8_t header, std::initializer_list<std::uint8_t> data = {}) {
        return send(bus, header, data);
    };
    const std::pair<std::uint8_t, CcTalkField> first[] = {{246, CcTalkField::Company},
                                                          {245, CcTalkField::EquipmentId}};
    for (const auto& [header, field] : first) {
        const auto r = step(header);
        if (r.failed()) {
            return r.result;
        }
        showIdentification(field, r);
    }
    if (const auto r = step(228, {1}); !r.ok()) {
        return r.failed() ? r.result : cctalk::kWrongLength;
    }
    const std::pair<std::uint8_t, CcTalkField> identity[] = {
        {244, CcTalkField::ProductCode},  {241, CcTalkField::Software}, {192, CcTalkField::BuildCode},
        {242, CcTalkField::SerialNumber}, {243, CcTalkField::Database}, {249, CcTalkField::PollingPriority}};
    for (const auto& [header, field] : identity) {
        const auto r = step(header);
        if (r.failed()) {
            return r.result;
        }
        showIdentification(field, r);
    }
    auto r = step(227);
    if (r.failed()) {
        return r.result;
    }
    showMasterInhibit(r);
    if (!afterReset) {
        if (r = step(231, {0xFF, 0xFF}); r.failed()) {
            return r.result;
        }
    }
    if (r = step(230); r.failed()) {
        return r.result;
    }
    showInhibits(r);
    if (!afterReset) {
        if (r = step(222, {0xFF}); r.failed()) {
            return r.result;
        }
    }
    if (r = step(221); r.failed()) {
        return r.result;
    }
    if (r.ok()) {
        view_.overrideTicked = cctalk::OverrideTicked(r.at(0));
    }
    if (r = step(188); r.failed()) {
        return r.result;
    }
    if (r.ok()) {
        view_.defaultPath = r.at(0) >= 1 && r.at(0) <= 8 ? r.at(0) : 0;
    }
    for (int coin = 1; coin <= 16; ++coin) {
        if (r = step(184, {static_cast<std::uint8_t>(coin)}); r.failed()) {
            return r.result;
        }
        if (r.ok()) {
            view_.coins[static_cast<std::size_t>(coin - 1)].id = Characters(r);
        }
    }
    if (r = step(209, {1}); r.failed()) {
        return r.result;
    }
    view_.pathsPerCoin = r.ok() && r.data.size() == 4 ? 4 : 1;
    for (int coin = 1; coin <= 16; ++coin) {
        if (r = step(209, {static_cast<std::uint8_t>(coin)}); r.failed()) {
            return r.result;
        }
        showSorterPaths(coin, r);
    }
    return 0;
}

void CcTalkSimulator::logAck(const std::string& command, const cctalk::HeaderReply& reply,
                             const std::string& fault) {
    log_.pair(command, reply.ok() ? "ACK" : fault);
}

void CcTalkSimulator::status(mdb::Bus& bus) {
    const auto r = send(bus, 248);
    log_.pair("Status", r.ok()       ? std::string(cctalk::StatusText(r.at(0)))
                        : r.failed() ? "Time Out"
                                     : "ERROR");
}

void CcTalkSimulator::resetDevice(mdb::Bus& bus) {
    const auto r = send(bus, 1);
    if (r.failed()) {
        log_.pair("Reset", "Com-ERROR");
        return;
    }
    if (!r.ok()) {
        log_.pair("Reset", "ERROR");
        return;
    }
    // The validator starts its event counter again; a coin during the start-up below is event 1.
    counter_.validatorReset();
    bus.clock().sleep(kResetPause);
    log_.pair("Reset", startupSequence(bus, true) == 0 ? "ACK" : "Ini-ERROR");
}

void CcTalkSimulator::testSolenoids(mdb::Bus& bus) {
    for (unsigned gate = 0; gate < 4; ++gate) {
        if (gate > 0) {
            bus.clock().sleep(kGatePause);
        }
        bool ack = send(bus, 240, {static_cast<std::uint8_t>(1U << gate)}).ok();
        for (int i = 0; !ack && i < kLateAckReads; ++i) {
            bus.clock().sleep(kLateAckPause);
            ack = cctalk::LateAnswerArrived(bus);
        }
        log_.pair("Test Solenoids Gate " + std::to_string(gate), ack ? "ACK" : "Error");
    }
}

void CcTalkSimulator::header(mdb::Bus& bus, int index) {
    const cctalk::HeaderEntry* entry = cctalk::HeaderAt(index);
    if (entry == nullptr) {
        return;
    }
    if (!entry->offered) {
        AddMessage(view_, std::string(cctalk::kNotOfferedText), "", MessageIcon::Information);
        return;
    }
    const std::string name(entry->name());
    if (ownHeader(bus, entry->header)) {
        return;
    }
    const cctalk::HeaderReply r = entry->header == 209 ? send(bus, 209, {1}) : send(bus, entry->header);
    if (!r.ok()) {
        log_.pair(name, r.failed() ? "Time Out" : "Error");
        return;
    }
    log_.pair(name, answerText(entry->header, r));
}

// The headers with more to do than one request: true when header was one of them.
bool CcTalkSimulator::ownHeader(mdb::Bus& bus, std::uint8_t header) {
    switch (header) {
    case 1:
        resetDevice(bus);
        return true;
    case 184:
        for (int coin = 1; coin <= 16; ++coin) {
            requestCoinId(bus, coin);
        }
        return true;
    case 229:
        poll(bus);
        return true;
    case 240:
        testSolenoids(bus);
        return true;
    case 248:
        status(bus);
        return true;
    case 189:
    case 210:
    case 222:
    case 228:
    case 231:
        return true; // their dialogs choose the data
    default:
        return false;
    }
}

// A header's answer as the log shows it, after what it tells is shown.
std::string CcTalkSimulator::answerText(std::uint8_t header, const cctalk::HeaderReply& r) {
    switch (header) {
    case 188:
        view_.defaultPath = r.at(0) >= 1 && r.at(0) <= 8 ? r.at(0) : 0;
        return std::to_string(r.at(0));
    case 209:
        showSorterPaths(1, r);
        return cctalk::AnswerNumbers(r.data);
    case 221:
        view_.overrideTicked = cctalk::OverrideTicked(r.at(0));
        return std::to_string(r.at(0));
    case 227:
        showMasterInhibit(r);
        return std::to_string(r.at(0));
    case 230:
        showInhibits(r);
        return cctalk::InhibitHexText(r.at(0), r.at(1));
    case 232:
        return std::string(cctalk::SelfCheckText(r.at(0)));
    case 249:
        showIdentification(CcTalkField::PollingPriority, r);
        return cctalk::PollingPriorityText(r.at(0), r.at(1));
    case 242:
        showIdentification(CcTalkField::SerialNumber, r);
        return std::to_string(cctalk::SerialNumber(r.data));
    case 4:
    case 216:
    case 236:
    case 243:
        return cctalk::AnswerNumbers(r.data);
    case 254:
        return "ACK";
    default:
        return Characters(r);
    }
}

std::array<std::uint8_t, 2> CcTalkSimulator::currentInhibits(mdb::Bus& bus) {
    const auto r = send(bus, 230);
    return r.ok() ? std::array<std::uint8_t, 2>{r.at(0), r.at(1)} : std::array<std::uint8_t, 2>{0xFF, 0xFF};
}

void CcTalkSimulator::modifyInhibits(mdb::Bus& bus, std::uint8_t low, std::uint8_t high) {
    logAck("Modify Inhibit Status", send(bus, 231, {low, high}), "ERROR");
    showInhibits(send(bus, 230));
}

std::uint8_t CcTalkSimulator::currentOverride(mdb::Bus& bus) {
    const auto r = send(bus, 221);
    return r.ok() ? r.at(0) : 0xFF;
}

void CcTalkSimulator::modifyOverride(mdb::Bus& bus, std::uint8_t status) {
    logAck("Modify Sorter Override Status", send(bus, 222, {status}), "ERROR");
    const auto r = send(bus, 221);
    if (r.ok()) {
        view_.overrideTicked = cctalk::OverrideTicked(r.at(0));
    }
}

int CcTalkSimulator::currentMasterInhibit(mdb::Bus& bus) {
    const auto r = send(bus, 227);
    showMasterInhibit(r);
    return r.ok() && r.at(0) != 0 ? 1 : 0;
}

void CcTalkSimulator::modifyMasterInhibit(mdb::Bus& bus, int choice) {
    const auto r = send(bus, 228, {static_cast<std::uint8_t>(choice == 1 ? 0 : 1)});
    logAck("Modify Master Inhibit Status", r, "Error");
    if (r.ok()) {
        showMasterInhibit(send(bus, 227));
        showInhibits(send(bus, 230));
    }
}

int CcTalkSimulator::currentDefaultPath(mdb::Bus& bus) {
    const auto r = send(bus, 188);
    return r.ok() && r.at(0) >= 1 && r.at(0) <= 8 ? r.at(0) : 0;
}

void CcTalkSimulator::modifyDefaultPath(mdb::Bus& bus, int path) {
    logAck("Modify Default Sorter Path", send(bus, 189, {static_cast<std::uint8_t>(path)}), "Error");
    view_.defaultPath = currentDefaultPath(bus);
}

void CcTalkSimulator::requestCoinId(mdb::Bus& bus, int coin) {
    const auto r = send(bus, 184, {static_cast<std::uint8_t>(coin)});
    if (r.ok() && coin >= 1 && coin <= 16) {
        view_.coins[static_cast<std::size_t>(coin - 1)].id = Characters(r);
    }
    log_.pair("Request Coin ID", r.ok() ? Characters(r) : "Error");
}

std::vector<std::vector<std::uint8_t>> CcTalkSimulator::currentSorterPaths(mdb::Bus& bus) {
    std::vector<std::vector<std::uint8_t>> all;
    for (int coin = 1; coin <= 16; ++coin) {
        const auto r = send(bus, 209, {static_cast<std::uint8_t>(coin)});
        showSorterPaths(coin, r);
        all.push_back(r.ok() ? r.data : std::vector<std::uint8_t>{});
    }
    return all;
}

void CcTalkSimulator::modifySorterPath(mdb::Bus& bus, int coin, const std::vector<std::uint8_t>& paths) {
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(coin)};
    data.insert(data.end(), paths.begin(), paths.end());
    logAck("Modify Sorter Path", cctalk::SendHeader(bus, echo_, 210, data), "ERROR");
    showSorterPaths(coin, send(bus, 209, {static_cast<std::uint8_t>(coin)}));
}

void CcTalkSimulator::saveSorterPaths(mdb::Bus& bus, cctalk::SorterPathTable& table) {
    const auto all = currentSorterPaths(bus);
    for (std::size_t c = 0; c < all.size(); ++c) {
        cctalk::StoreSorterPaths(table, static_cast<int>(c) + 1, all[c]);
    }
}

void CcTalkSimulator::close(mdb::Bus& bus) {
    mdb::EndSession(bus);
}

} // namespace tolvan::simulators
