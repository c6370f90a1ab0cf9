#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"

namespace tolvan::simulators {

// The lost-poll rule of the cashless and K7 simulators: polls without an answer are counted since
// the last start-up, and an answered poll does not reset the count. The first three misses each log
// "Time out"; from the third the no-connection picture shows and the device counts as lost; the
// first answer after more than three misses asks for a new start-up.
class PollMisses {
public:
    PollMisses(SimulatorLog& log, SimulatorPictures& pictures) : log_(log), pictures_(pictures) {}

    // A poll went unanswered.
    void missed();
    // A poll was answered; true when the device is to be started again (the count starts from 0).
    [[nodiscard]] bool answered();
    // The device was started: the count starts again.
    void started() { count_ = 0; }
    // More than two misses since the last start-up.
    [[nodiscard]] bool lost() const { return count_ > kLostAfter; }
    [[nodiscard]] int count() const { return count_; }

private:
    static constexpr int kLoggedMisses = 3;
    static constexpr int kLostAfter = 2;
    static constexpr int kRestartAbove = 3;

    SimulatorLog& log_;
    SimulatorPictures& pictures_;
    int count_ = 0;
};

} // namespace tolvan::simulators
