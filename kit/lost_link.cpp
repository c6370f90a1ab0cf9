#include "kit/lost_link.h"

#include "mdb/sessions.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kTicksBeforePicture = 2;

} // namespace

void LostLink::setState(int state) {
    state_ = state;
    view_.running = state <= 0;
}

void LostLink::start(int sessionResult) {
    setState(sessionResult);
    count_ = sessionResult == 0 ? 0 : 1;
}

void LostLink::startInactive(int sessionResult) {
    setState(sessionResult);
    count_ = 0;
    awaitingRestart_ = true;
}

void LostLink::lostWhilePolling() {
    ++count_;
    setState(1);
    log_.pair("Poll", "Time Out");
    timeOutLogged_ = true;
}

void LostLink::stillLost() {
    ++count_;
    setState(1);
    // One Time Out per loss: the picture tells the rest.
    if (!pictures_.noConnectionShown() && !timeOutLogged_) {
        log_.pair("Poll", "Time Out");
        timeOutLogged_ = true;
    }
    if (count_ > kTicksBeforePicture) {
        pictures_.showNoConnection();
        count_ = 1;
    }
}

void LostLink::recovered() {
    awaitingRestart_ = false;
    resumed();
}

void LostLink::resumed() {
    timeOutLogged_ = false;
    count_ = 0;
    setState(awaitingRestart_ ? std::max(state_, 1) : 0);
    pictures_.hideNoConnection();
}

bool LostLink::testerAnswers(mdb::Bus& bus, int (*open)(mdb::Bus&, int)) {
    if (mdb::CheckTesterInSession(bus) != 0) {
        reopenPending_ = true;
        return false;
    }
    if (reopenPending_ && mdb::ReopenSession(bus, open) == 0) {
        reopenPending_ = false;
    }
    return true;
}

} // namespace tolvan::simulators
