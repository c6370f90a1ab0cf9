#include "setup/headless_setup.h"

namespace tolvan::setup {

int RunHeadless(const SetupPlaces& places, std::optional<std::size_t> language, int systemLanguage,
                platform::RegistryStore& registry, platform::Clock& clock, std::ostream& out) {
    const SetupScript script = SetupScript::Load(places.source / "setup.ini");
    const SetupStart start = StartSetup(script, places, systemLanguage);
    for (const std::string& line : start.lines) {
        out << line << '\n';
    }
    out.flush();
    if (!start.destination) {
        return kNoDestination;
    }
    const std::optional<std::size_t> chosen =
        (language && *language < start.languages.size()) ? language : start.selected;
    const auto name = chosen ? std::optional<std::string>(start.languages[*chosen].name) : std::nullopt;
    const SetupOutcome outcome = RunSetup(script, places, *start.destination, name, registry, clock,
                                          [&out](const std::string& line) { out << line << std::endl; });
    return outcome.error;
}

} // namespace tolvan::setup
