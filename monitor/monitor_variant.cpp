#include "monitor/monitor_variant.h"

#include <array>

namespace tolvan::monitor {
namespace {

struct VariantInfo {
    std::string_view header;
    std::string_view prefix;
    std::string_view bus;
};

constexpr std::array<VariantInfo, 6> kVariants = {{
    {"Quibus Monitoring:", "MDBMon", "mdb"},
    {"CCTalk Monitoring:", "CCTMon", "cctalk"},
    {"JVI -- Monitoring:", "JVIMon", "jvi"},
    {"BDV-SV Monitoring:", "BDVMon", "bdv"},
    {"DEX -- Monitoring:", "DEXMon", "dex"},
    {"BDP -- Monitoring:", "BDPMon", "bdp"},
}};

const VariantInfo& info(MonitorVariant v) {
    return kVariants[static_cast<std::size_t>(v)];
}

} // namespace

MonitorVariant VariantFromValue(int value) {
    return value < 0 || value > 5 ? MonitorVariant::Bdp : static_cast<MonitorVariant>(value);
}

std::string_view FileHeader(MonitorVariant variant) {
    return info(variant).header;
}

std::string_view LongTermPrefix(MonitorVariant variant) {
    return info(variant).prefix;
}

std::optional<MonitorVariant> VariantOfHeader(std::string_view bytes) {
    for (std::size_t i = 0; i < kVariants.size(); ++i) {
        if (bytes.substr(0, 17) == kVariants[i].header.substr(0, 17)) {
            return static_cast<MonitorVariant>(i);
        }
    }
    return std::nullopt;
}

std::optional<MonitorVariant> VariantFromBusName(std::string_view name) {
    for (std::size_t i = 0; i < kVariants.size(); ++i) {
        if (kVariants[i].bus == name) {
            return static_cast<MonitorVariant>(i);
        }
    }
    return std::nullopt;
}

} // namespace tolvan::monitor
