#include "app/settings_values.h"

namespace tolvan::app {

std::optional<int> DigitValue(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    return text.front() - '0';
}

} // namespace tolvan::app
