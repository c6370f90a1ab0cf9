#pragma once

#include <string>
#include <vector>

namespace tolvan::service {

// What a reading of the settings tables had brought when the user stopped it.
struct ReadingSoFar {
    bool identification = false;
    std::vector<int> read;    // table numbers, in reading order
    std::vector<int> notRead; // the rest of the reading
};

// "Reading cancelled. Read: identification, tables 35 and 26. Not read: ..." in the language.
[[nodiscard]] std::string CancelledReadingText(const ReadingSoFar& soFar, bool german);
// The caption of the button that stops a reading or a search.
[[nodiscard]] std::string CancelButtonText(bool german);

} // namespace tolvan::service
