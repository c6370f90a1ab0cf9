#pragma once

#include "hosts/k7_simulator_view.h"
#include "kit/poll_misses.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvan::simulators {

inline constexpr int kK7WithoutSession = -1;

// What the K7 simulator reads of the program's settings.
struct K7SimulatorSettings {
    int ProgramMode = 0;
    std::vector<std::string> mainTexts; // MainText entry n at index n
    std::vector<std::string> k7Texts;   // K7Text entry n at index n
};

// The choices of the expansion command box, in its order.
enum class K7Expansion { Identification = 1, ReadSettings = 2, Setup = 3, Command03 = 4, Features = 5 };

// The PC as vending machine controller towards the maker's K7 coin validator: start-up, polling
// every 200 ms, credit from accepted coins, the identification, coin values and sorting paths, the
// validator's commands, new default values written and read back, and a new start-up after more
// than three lost polls. The logs, pictures and lost-poll count are the simulator kit's. Every
// method runs on the bus thread; the window renders view().
class K7Simulator {
public:
    explicit K7Simulator(K7SimulatorSettings settings);
    K7Simulator(const K7Simulator&) = delete;
    K7Simulator& operator=(const K7Simulator&) = delete;

    // After the window exists; linkState is OpenK7Session's result, kK7WithoutSession when the
    // window was opened without one.
    void start(mdb::Bus& bus, int linkState);
    // One timer tick; the K7 has no battery mode, so batteryPaused is not used.
    void tick(mdb::Bus& bus, bool batteryPaused = false);

    // Buttons. Those that talk to the validator do nothing while it is lost.
    void reset(mdb::Bus& bus);
    // After the coin-type dialog: its 16-character Cointype text.
    void coinType(mdb::Bus& bus, const std::string& cointypeText);
    // After the default-value dialog, and the Test button's fixed values.
    void changeDefault(mdb::Bus& bus, const K7DefaultValues& values);
    void test(mdb::Bus& bus);
    // After the expansion command box. switchBlock: the Yes of the coin block question (Setup
    // only); displayMode: the optional-features display to open after 7F 04, -1 for none.
    void expansion(mdb::Bus& bus, K7Expansion choice, bool switchBlock = false, int displayMode = -1);
    void status(mdb::Bus& bus);
    void pollButton() { showNextAck_ = true; }
    void clearWindow() { log_.clear(); }
    void clearCredit(mdb::Bus& bus);
    // The exchange when the window goes: Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] bool running() const { return !misses_.lost(); }
    [[nodiscard]] const K7SimulatorView& view() const { return view_; }
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }
    [[nodiscard]] bool slug() const { return slug_; }
    // The coin block the validator uses, as the last switch left it: 0 or 1.
    [[nodiscard]] int block() const { return block_; }

private:
    // Books one byte of a POLL answer; true when it asks for a new start-up.
    bool pollByte(mdb::Bus& bus, std::uint8_t b);
    // During a coin block changeover: whether the validator answered which block it uses, with
    // the new block's coin values read once it does.
    bool followChangeover(mdb::Bus& bus);
    void restart(mdb::Bus& bus);
    // Polls until the validator has nothing more to report (a few polls at most); false when it
    // stopped answering.
    bool drainEvents(mdb::Bus& bus);
    void hexLines(std::span<const std::uint8_t> bytes, std::size_t perLine);
    void setupAndSwitch(mdb::Bus& bus, bool switchBlock);

    void showAll(const mdb::Bus& bus);
    void showIdentification(const mdb::Bus& bus);
    void showCoins(const mdb::Bus& bus);
    void showCredit(const mdb::Bus& bus);

    K7SimulatorSettings settings_;
    SimulatorTexts mainTexts_;
    SimulatorTexts texts_;
    K7SimulatorView view_;
    SimulatorLog log_{view_};
    SimulatorPictures pictures_;
    PollMisses misses_{log_, pictures_};

    static constexpr int kDrainPolls = 8;

    bool showNextAck_ = false;
    bool slug_ = false;
    bool startupNeeded_ = false;
    bool restartPending_ = false; // a start-up waits for the validator's events to be booked
    int block_ = 0;
    std::optional<int> changingTo_; // the coin block a switch goes to, until its values are read
    platform::Milliseconds changeoverUntil_{0};
};

// The value shown for a coin credit: scaling × credit / 10^decimals, but 5 decimal places show
// 99999 (the money credited is the scaled value all the same).
[[nodiscard]] double K7CoinValue(int credit, int scaling, int decimals);

} // namespace tolvan::simulators
