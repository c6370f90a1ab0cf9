#pragma once

#include "cctalk/buffered_events.h"
#include "cctalk/cctalk_simulator_view.h"
#include "cctalk/echo_state.h"
#include "cctalk/header_request.h"
#include "cctalk/sorter_path_table.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::simulators {

struct CcTalkSimulatorSettings {
    int ProgramMode = 0;
    int language = 0;               // 0 English, else German
    std::vector<std::string> texts; // CCTalkText entry n at index n
    std::string port = "COM1";
};

// The PC as host towards a ccTalk coin validator: the session opened with echo detection, the
// start-up sequence, header 229 read every 200 ms for credits and error events, the identification,
// coin table, inhibit, sorter and override state, and the headers of the catalogue. Consecutive
// time-outs clear the values and, once the validator answers again, start it up afresh. An answer
// with a wrong checksum is logged as such and never decoded. Every method runs on the bus thread.
class CcTalkSimulator {
public:
    explicit CcTalkSimulator(CcTalkSimulatorSettings settings);
    CcTalkSimulator(const CcTalkSimulator&) = delete;
    CcTalkSimulator& operator=(const CcTalkSimulator&) = delete;

    void tick(mdb::Bus& bus);
    // The window kit's tick; a ccTalk validator has no battery mode.
    void tick(mdb::Bus& bus, bool /*batteryPaused*/) { tick(bus); }

    // Buttons.
    void init(mdb::Bus& bus);
    void status(mdb::Bus& bus);
    void clearWindow() { log_.clear(); }
    void ini1();
    void clearCounters() { view_.coinCounters = {}; }
    // The header list's choice, index 1..34. The modify headers go through the methods below.
    void header(mdb::Bus& bus, int index);

    // The command dialogs: what they show on opening, and what they send.
    [[nodiscard]] std::array<std::uint8_t, 2> currentInhibits(mdb::Bus& bus);
    void modifyInhibits(mdb::Bus& bus, std::uint8_t low, std::uint8_t high);
    [[nodiscard]] std::uint8_t currentOverride(mdb::Bus& bus);
    void modifyOverride(mdb::Bus& bus, std::uint8_t status);
    // 1 when coins may be accepted, 0 when master inhibit is active.
    [[nodiscard]] int currentMasterInhibit(mdb::Bus& bus);
    // choice 1: inhibit all coins, 2: enable them.
    void modifyMasterInhibit(mdb::Bus& bus, int choice);
    [[nodiscard]] int currentDefaultPath(mdb::Bus& bus);
    void modifyDefaultPath(mdb::Bus& bus, int path);
    void requestCoinId(mdb::Bus& bus, int coin);
    // Paths of coins 1..16 (one or four each, as the validator reports them).
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> currentSorterPaths(mdb::Bus& bus);
    void modifySorterPath(mdb::Bus& bus, int coin, const std::vector<std::uint8_t>& paths);
    // Save: the sorter paths of all 16 coins read into the program's table (and shown).
    void saveSorterPaths(mdb::Bus& bus, cctalk::SorterPathTable& table);

    // The exchange when the window goes: Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] const CcTalkSimulatorView& view() const { return view_; }
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }
    [[nodiscard]] const cctalk::EchoState& echo() const { return echo_; }
    [[nodiscard]] bool started() const { return startupState_ == 2; }
    // Whether an answer has shown the validator's event counter to this window yet: until then a
    // coin cannot be told from one an earlier session saw.
    [[nodiscard]] bool knowsEventCounter() const { return counter_.known; }

private:
    cctalk::HeaderReply send(mdb::Bus& bus, std::uint8_t header,
                             std::initializer_list<std::uint8_t> data = {});
    void openSession(mdb::Bus& bus);
    void takeBaseline(mdb::Bus& bus);
    int startupSequence(mdb::Bus& bus, bool afterReset);
    void startupLogged(mdb::Bus& bus, bool afterReset);
    void poll(mdb::Bus& bus);
    void timeOut();
    void clearValues();
    void showIdentification(CcTalkField field, const cctalk::HeaderReply& reply);
    void showMasterInhibit(const cctalk::HeaderReply& reply);
    void showInhibits(const cctalk::HeaderReply& reply);
    void showSorterPaths(int coin, const cctalk::HeaderReply& reply);
    bool ownHeader(mdb::Bus& bus, std::uint8_t header);
    std::string answerText(std::uint8_t header, const cctalk::HeaderReply& r);
    void resetDevice(mdb::Bus& bus);
    void testSolenoids(mdb::Bus& bus);
    void logAck(const std::string& command, const cctalk::HeaderReply& reply, const std::string& fault);
    std::string text(int n) const { return texts_(n); }

    CcTalkSimulatorSettings settings_;
    SimulatorTexts texts_;
    CcTalkSimulatorView view_;
    SimulatorLog log_{view_};
    SimulatorPictures pictures_;
    cctalk::EchoState echo_;
    int startupState_ = 0;
    int timeOuts_ = 0;
    cctalk::EventCounter counter_;
    bool masterEnabled_ = true;
    bool lastHadEvents_ = false;
};

} // namespace tolvan::simulators
