#pragma once

#include "platform/clock.h"
#include "sim/bdv_changer.h"
#include "sim/cctalk_validator.h"
#include "sim/fault_plan.h"
#include "sim/link_timing.h"
#include "sim/mdb_bus.h"
#include "sim/monitor_traffic.h"
#include "sim/sim_config.h"
#include "sim/tester_frame_parser.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvan::sim {

// The Tester adapter with its MDB bus: bytes from the PC go in, the Tester's answers come out, each
// byte ready at the time the link timing gives it. Safe to share between a link and a control thread.
class VirtualTester {
public:
    using LogSink = std::function<void(const std::string&)>;

    VirtualTester(platform::Clock& clock, SimConfig config, LogSink log = {});

    // Bytes written by the PC.
    void receive(std::span<const std::uint8_t> bytes);
    // Copies the answer bytes whose time has come; returns their count.
    std::size_t takeReady(std::span<std::uint8_t> out);
    // When the next answer byte becomes ready, if one is waiting.
    [[nodiscard]] std::optional<platform::Milliseconds> nextReadyAt() const;
    // Drops the answer bytes that are ready but not read.
    void discardReady();

    // One control command line; returns the reply ("ok ..." or "error: ...").
    std::string execute(std::string_view line);
    [[nodiscard]] std::string ledgerJson() const;
    // A copy of the ledger as it is now.
    [[nodiscard]] Ledger ledger() const;
    // The money on its way to the VMC in the queued POLL events of a peripheral (empty: of all).
    [[nodiscard]] double queuedMoney(std::string_view device = {}) const;
    [[nodiscard]] bool stopRequested() const;
    [[nodiscard]] platform::Clock& clock() const { return clock_; }
    // A copy of the BDV/Simplex V changer behind the Tester as it is now.
    [[nodiscard]] BdvChanger bdvChanger() const;

private:
    void handle(const TesterFrame& frame, std::size_t frameBytes);
    void mdbMessage(const TesterFrame& frame, std::size_t frameBytes);
    void ccTalkMessage(const TesterFrame& frame, std::size_t frameBytes);
    void reply(std::uint8_t byte, std::size_t frameBytes);
    void emit(std::chrono::microseconds offset, std::uint8_t byte);
    void complain(const std::string& text) const;
    // "bdv coin UNITS", "bdv ledger" and "bdv fault KIND [N]" for the BDV/Simplex V changer.
    std::string bdvCommand(std::string_view line);
    std::string bdvFault(std::string_view words);
    void startMonitor(MonitorBus bus);
    void monitorOff(std::size_t frameBytes);
    // Queues the monitor records whose bus time has come.
    void pumpMonitor();

    platform::Clock& clock_;
    TesterSettings settings_;
    LinkTiming timing_;
    LogSink log_;
    mutable std::mutex mutex_;
    TesterFrameParser parser_;
    MdbBus bus_;
    std::optional<CcTalkValidator> ccTalk_;
    CcTalkEcho ccTalkEcho_ = CcTalkEcho::Message;
    FaultPlan faults_;
    std::uint8_t lastAddress_ = 0; // of the last MDB message: whose answer the PC's ACK is for
    BdvChanger bdv_{bus_.ledger()};
    struct Out {
        platform::Milliseconds at;
        std::uint8_t byte;
    };
    std::deque<Out> out_;
    std::optional<MonitorTraffic> monitor_;
    MonitorFaults monitorFaults_;
    std::chrono::microseconds monitorNext_{0}; // when the next record goes out, on the clock
    long long monitorQueued_ = 0;              // records of this recording, for the log
    bool plugged_ = true;
    bool sessionOpened_ = false; // the last frame was 91 01
    bool stop_ = false;
};

} // namespace tolvan::sim
