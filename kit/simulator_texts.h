#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tolvan::simulators {

// The program's MainText entries as a simulator reads them: entry n at index n, empty when missing.
class SimulatorTexts {
public:
    SimulatorTexts() = default;
    explicit SimulatorTexts(std::vector<std::string> texts) : texts_(std::move(texts)) {}

    [[nodiscard]] const std::string& operator()(int n) const {
        static const std::string empty;
        return n >= 0 && static_cast<std::size_t>(n) < texts_.size() ? texts_[static_cast<std::size_t>(n)]
                                                                     : empty;
    }

private:
    std::vector<std::string> texts_;
};

} // namespace tolvan::simulators
