// The labels of the diagnostics windows: MainText numbers and control ids of the maker's dialogs.
#include "service/ui/diagnostics/diagnostic_labels.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvan::service::ui {
namespace {

struct Ids {
    int text;
    int ctrlId;
    int headingText;
    int headingId;
};

struct Entry {
    std::string_view name;
    Ids label;
};

// The fields the three windows share; the r2 keeps its own texts for what it does not list.
constexpr std::array<Entry, 24> kCommon{{
    {"Full", {59, 1202, 0, 0}},
    {"Empty", {60, 1205, 0, 0}},
    {"Sensor 100%", {0, 0, 86, 1444}},
    {"Motor defect", {56, 1467, 0, 0}},
    {"Blocking switch", {57, 1468, 0, 0}},
    {"Single blocking", {58, 1469, 34, 1443}},
    {"CP4 cash signal", {42, 1453, 32, 1441}},
    {"CP3 signal", {43, 1454, 0, 0}},
    {"Return signal", {44, 1455, 0, 0}},
    {"String signal", {45, 1456, 0, 0}},
    {"Upper start", {47, 1458, 46, 1457}},
    {"Upper end", {48, 1459, 0, 0}},
    {"Bottom start", {49, 1460, 0, 0}},
    {"Bottom end", {50, 1461, 0, 0}},
    {"Limit 1..7", {51, 1462, 41, 1451}},
    {"Limit 8..14", {52, 1463, 0, 0}},
    {"Limit 15..20", {53, 1464, 0, 0}},
    {"Coin values", {54, 1465, 0, 0}},
    {"Validator data", {55, 1466, 0, 0}},
    {"System voltage", {35, 1445, 0, 0}},
    {"CP3 half", {36, 1446, 0, 0}},
    {"CP3 full", {37, 1447, 0, 0}},
    {"String", {38, 1448, 0, 0}},
    {"Reference string", {39, 1449, 0, 0}},
}};

constexpr std::array<Entry, 9> kV20AndK5000{{
    {"Sensitivity of string", {40, 1450, 0, 0}},
    {"Ambient light", {72, 0, 0, 0}},
    {"Sensor defect", {71, 0, 0, 0}},
    {"Sensor 1", {0, 1646, 0, 0}},
    {"Sensor 2", {0, 1645, 0, 0}},
    {"Sensor 3", {0, 1644, 0, 0}},
    {"Sensor 4", {0, 1643, 0, 0}},
    {"Sensor 5", {0, 1642, 0, 0}},
    {"Interface module", {67, 1742, 0, 0}},
}};

constexpr std::array<Entry, 6> kK5000Only{{
    {"CP4 half", {69, 1743, 0, 0}},
    {"CP4 full", {70, 1746, 0, 0}},
    {"Sensor defect", {71, 1747, 0, 0}},
    {"Ambient light", {72, 1748, 0, 0}},
    {"Internal BDV bus", {kInternalBdvBusText, 0, 61, 1470}},
    {"Audit modul", {kAuditModuleText, 0, 0, 0}},
}};

// The r2 window lists only these of the shared labels.
constexpr std::array<std::string_view, 10> kR2Listed{
    "Full",           "Empty",      "Sensor 100%", "Motor defect",   "Single blocking",
    "System voltage", "CP3 signal", "Coin values", "Validator data", "Upper start"};

template <std::size_t N>
const Ids* Find(const std::array<Entry, N>& table, std::string_view name) {
    for (const Entry& e : table) {
        if (e.name == name) {
            return &e.label;
        }
    }
    return nullptr;
}

DiagnosticLabel Label(const Ids& ids) {
    DiagnosticLabel l;
    l.text = ids.text;
    l.ctrlId = ids.ctrlId;
    l.headingText = ids.headingText;
    l.headingId = ids.headingId;
    return l;
}

} // namespace

DiagnosticLabel LabelOf(DiagnosticFamily family, const std::string& name) {
    if (family == DiagnosticFamily::K5000) {
        // "Tube full half L": the rows Tube full / Tube empty, the columns half / LED off and
        // full / LED on (a full tube reads half or full, an empty one LED off or on).
        constexpr int kTubeEmptyText = 63;
        constexpr std::array<std::pair<std::string_view, std::pair<int, int>>, 4> kTubeFields{
            {{"Tube full half ", {62, 64}},
             {"Tube full full ", {62, 65}},
             {"Tube empty LED off ", {kTubeEmptyText, 64}},
             {"Tube empty LED on ", {kTubeEmptyText, 65}}}};
        for (const auto& [prefix, texts] : kTubeFields) {
            if (name.starts_with(prefix)) {
                DiagnosticLabel l;
                l.text = texts.first;
                l.detailText = texts.second;
                l.detailSide = texts.first == kTubeEmptyText ? 1 : 0;
                l.tube = name.substr(prefix.size());
                return l;
            }
        }
        if (const auto* l = Find(kK5000Only, name)) {
            return Label(*l);
        }
    }
    if (family == DiagnosticFamily::R2) {
        if (std::find(kR2Listed.begin(), kR2Listed.end(), name) == kR2Listed.end()) {
            return {};
        }
    } else if (const auto* l = Find(kV20AndK5000, name)) {
        return Label(*l);
    }
    const auto* l = Find(kCommon, name);
    return l != nullptr ? Label(*l) : DiagnosticLabel{};
}

} // namespace tolvan::service::ui
