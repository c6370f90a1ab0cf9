#pragma once

#include "app/app_state.h"

#include <string>
#include <vector>

namespace tolvan::test {

// MainText stand-ins that name their number ("T314"), so a log line shows which entry it used.
inline std::vector<std::string> NumberedTexts() {
    std::vector<std::string> texts(app::kMainTextCount + 1);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        texts[i] = "T" + std::to_string(i);
    }
    return texts;
}

} // namespace tolvan::test
