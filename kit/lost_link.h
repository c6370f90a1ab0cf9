#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "mdb/bus.h"

namespace tolvan::simulators {

// A simulator's link to its device: the session's result, the count of ticks without an answer,
// one "Time Out" line per loss, the no-connection picture after the third lost tick, and the
// Tester reopened once it answers again.
class LostLink {
public:
    LostLink(SimulatorView& view, SimulatorLog& log, SimulatorPictures& pictures)
        : view_(view), log_(log), pictures_(pictures) {}

    // The session's result at the window's start: 0 runs, anything else starts lost.
    void start(int sessionResult);
    // A start that failed although the device answers: it is polled, but stays inactive until a
    // restart brings it up (recovered()).
    void startInactive(int sessionResult);
    // The start's own no-answer line stands for the loss's "Time Out".
    void timeOutShown() { timeOutLogged_ = true; }
    // A poll of a running device went unanswered.
    void lostWhilePolling();
    // A recovery tick without an answer.
    void stillLost();
    // The device answers and is started again.
    void recovered();
    // The device answers again as it was, without a new start: it runs again, unless its start
    // failed and no restart has brought it up since.
    void resumed();
    // Before a recovery tick probes the device: false while the Tester itself does not answer.
    // A Tester that answers again after a silence gets its session opened again through open.
    bool testerAnswers(mdb::Bus& bus, int (*open)(mdb::Bus&, int));

    [[nodiscard]] int state() const { return state_; }
    [[nodiscard]] bool running() const { return state_ <= 0; }
    [[nodiscard]] bool lost() const { return count_ >= 1; }
    [[nodiscard]] int count() const { return count_; }

private:
    void setState(int state);

    SimulatorView& view_;
    SimulatorLog& log_;
    SimulatorPictures& pictures_;
    int state_ = 0;
    int count_ = 0;
    bool timeOutLogged_ = false;
    bool reopenPending_ = false;
    bool awaitingRestart_ = false;
};

} // namespace tolvan::simulators
