#pragma once

#include <deque>
#include <string>
#include <vector>

namespace tolvan::simulators {

// One log of a simulator window: the presenter's lines (newest first) with the window's own notes
// (a lost answer) put on top as they come. When the presenter cuts or clears its log, the window's
// starts again from it.
class WindowLog {
public:
    // The lines to show once the presenter's log is presenter and notes (oldest first) came since
    // the last update.
    const std::deque<std::string>& update(const std::deque<std::string>& presenter,
                                          const std::vector<std::string>& notes);

private:
    std::deque<std::string> seen_; // the presenter's log at the last update
    std::deque<std::string> shown_;
};

} // namespace tolvan::simulators
