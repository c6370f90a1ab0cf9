#include "kit/poll_misses.h"

namespace tolvan::simulators {

void PollMisses::missed() {
    if (count_ < kLoggedMisses) {
        log_.pair("Poll", "Time out");
    }
    ++count_;
    if (lost()) {
        pictures_.showNoConnection();
    }
}

bool PollMisses::answered() {
    pictures_.hideNoConnection();
    if (count_ > kRestartAbove) {
        count_ = 0;
        return true;
    }
    return false;
}

} // namespace tolvan::simulators
