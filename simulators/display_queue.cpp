#include "simulators/display_queue.h"

namespace tolvan::simulators {

void DisplayQueue::add(int code) {
    codes_[static_cast<std::size_t>(write_)] = code;
    write_ = (write_ + 1) % kSize;
    if (count_ == kSize) {
        read_ = write_; // the oldest was just overwritten
    } else {
        ++count_;
    }
}

int DisplayQueue::next() {
    if (count_ == 0) {
        return 0;
    }
    const int code = codes_[static_cast<std::size_t>(read_)];
    read_ = (read_ + 1) % kSize;
    --count_;
    return code;
}

void DisplayQueue::repeatLast() {
    if (count_ < kSize) {
        read_ = (read_ + kSize - 1) % kSize;
        ++count_;
    }
}

} // namespace tolvan::simulators
