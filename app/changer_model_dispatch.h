#pragma once

#include <string>
#include <string_view>

namespace tolvan::app {

// Which diagnostics or settings dialog serves the changer, from the session result and the
// changer's model text.
enum class ModelChoice {
    None,           // end without a word
    TimeoutMessage, // diagnostics: " Communication Timeout !"; settings: MainText 118
    KapTo,          // V20 / V30
    K5000,
    R2,
    NoK5000Message, // an H-71 that is no K5000: MainText 117 (diagnostics) or 119 (settings)
    UnknownModel,   // MainText 116
};

[[nodiscard]] ModelChoice ChooseDiagnostics(int sessionResult, std::string_view model);
[[nodiscard]] ModelChoice ChooseSettings(int sessionResult, std::string_view model);

// The coin legend of the V20/V30 settings for the changer's country code.
[[nodiscard]] std::string CoinLegend(int changerCountry);

inline constexpr std::string_view kCommunicationTimeout = " Communication Timeout !";

} // namespace tolvan::app
