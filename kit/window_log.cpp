#include "kit/window_log.h"

#include <algorithm>

namespace tolvan::simulators {

const std::deque<std::string>& WindowLog::update(const std::deque<std::string>& presenter,
                                                 const std::vector<std::string>& notes) {
    const bool grown =
        presenter.size() >= seen_.size() &&
        std::equal(seen_.begin(), seen_.end(), presenter.end() - static_cast<long>(seen_.size()));
    if (grown) {
        const std::size_t added = presenter.size() - seen_.size();
        for (std::size_t i = added; i > 0; --i) {
            shown_.push_front(presenter[i - 1]);
        }
    } else {
        shown_ = presenter;
    }
    for (const std::string& note : notes) {
        shown_.push_front(note);
    }
    seen_ = presenter;
    return shown_;
}

} // namespace tolvan::simulators
