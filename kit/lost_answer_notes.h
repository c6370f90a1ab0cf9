#pragma once

#include "mdb/bus.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tolvan::simulators {

// The answers the link lost while a simulator window is open, as the lines its log shows: the
// adapter trace's and tolvan-cli's "lost answer(NN): ..." text. The link reports them on the bus
// thread; the window takes them there after each step and shows them with what the step published.
class LostAnswerNotes {
public:
    // Reports the bus's lost answers into notes from now on. The observer keeps notes alive, so a
    // window gone before another replaced it leaves nothing dangling.
    static void Observe(mdb::Bus& bus, const std::shared_ptr<LostAnswerNotes>& notes);

    void add(std::span<const std::uint8_t> data);
    // The lines noted since the last call, oldest first.
    [[nodiscard]] std::vector<std::string> take();

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace tolvan::simulators
