#include "kit/lost_answer_notes.h"

#include "mdb/sessions.h"

#include <utility>

namespace tolvan::simulators {
namespace {

// More than a window can show between two renders; older ones are dropped.
constexpr std::size_t kMostNotes = 200;

} // namespace

void LostAnswerNotes::Observe(mdb::Bus& bus, const std::shared_ptr<LostAnswerNotes>& notes) {
    mdb::ObserveLostAnswers(bus, [notes](std::span<const std::uint8_t> data) { notes->add(data); });
}

void LostAnswerNotes::add(std::span<const std::uint8_t> data) {
    std::string line = mdb::LostAnswerText(data);
    const std::scoped_lock lock(mutex_);
    if (lines_.size() == kMostNotes) {
        lines_.erase(lines_.begin());
    }
    lines_.push_back(std::move(line));
}

std::vector<std::string> LostAnswerNotes::take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(lines_, {});
}

} // namespace tolvan::simulators
