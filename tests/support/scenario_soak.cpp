#include "tests/support/scenario_soak.h"

#include <cstdlib>
#include <sstream>

namespace tolvan::test::soak {
namespace {

std::optional<long long> Number(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const long long n = std::strtoll(value, &end, 10);
    return *end == '\0' && n >= 0 ? std::optional(n) : std::nullopt;
}

} // namespace

Budget Budget::FromEnvironment(int sliceScenarios) {
    if (const auto seed = Number("TOLVAN_SOAK_SEED")) {
        return {static_cast<std::uint64_t>(*seed), 1, std::chrono::seconds{0}};
    }
    if (const auto seconds = Number("TOLVAN_SOAK_SECONDS"); seconds && *seconds > 0) {
        return {0, 0, std::chrono::seconds{*seconds}};
    }
    return Slice(sliceScenarios);
}

std::uint64_t RandomSeed() {
    static std::mt19937_64 seeds{std::random_device{}()};
    return seeds() >> 16U; // short enough to type back in
}

std::string Report::text() const {
    std::ostringstream out;
    out << "soak " << tool << ": " << scenarios << " scenarios, " << steps << " steps, " << violations
        << " violations, " << found.size() << " distinct once shrunk\n";
    for (const Found& f : found) {
        out << "  seed " << f.seed << ": "
            << (f.violation.step < f.steps ? "after step " + std::to_string(f.violation.step + 1)
                                           : "at the end")
            << " of " << f.steps << ": " << f.violation.what
            << (f.times > 1 ? " (" + std::to_string(f.times) + " seeds)" : std::string()) << "\n    "
            << f.tableCase << "\n";
    }
    return out.str();
}

} // namespace tolvan::test::soak
