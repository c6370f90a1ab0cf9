#include "app/changer_model_dispatch.h"

namespace tolvan::app {
namespace {

constexpr int kNoAnswer = 3001;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "K5000" after the model text's first character.
bool NamesK5000(std::string_view model) {
    return model.size() > 1 && model.substr(1).find("K5000") != std::string_view::npos;
}

} // namespace

namespace {

// Diagnostics take an r² changer by "R2" anywhere in its model text, settings only at its start.
ModelChoice choose(int sessionResult, std::string_view model, bool r2Anywhere) {
    if (sessionResult == kNoAnswer) {
        return ModelChoice::TimeoutMessage;
    }
    if (sessionResult != 0) {
        return ModelChoice::None;
    }
    if (StartsWith(model, "KAP-TO")) {
        return ModelChoice::KapTo;
    }
    if (StartsWith(model, "H-71")) {
        return NamesK5000(model) ? ModelChoice::K5000 : ModelChoice::NoK5000Message;
    }
    if (r2Anywhere ? model.find("R2") != std::string_view::npos : StartsWith(model, "R2")) {
        return ModelChoice::R2;
    }
    return ModelChoice::UnknownModel;
}

} // namespace

ModelChoice ChooseDiagnostics(int sessionResult, std::string_view model) {
    return choose(sessionResult, model, true);
}

ModelChoice ChooseSettings(int sessionResult, std::string_view model) {
    return choose(sessionResult, model, false);
}

std::string CoinLegend(int changerCountry) {
    if (changerCountry == 1978) {
        return "A = 0.05  /  B = 0.10  /  C = 0.20  /  D = 0.50  /  E = 1.00  /  F = 2.00";
    }
    if (changerCountry == 1840 || changerCountry == 1124 || changerCountry == 1484) {
        return "A = 0.05  /  B = 0.10  /  C = 0.25  /  D = 0.50  /  E = 1.00";
    }
    return {};
}

} // namespace tolvan::app
