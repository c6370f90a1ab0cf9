// The production window's fields to and from the settings record.
#include "service/production/production_form.h"

#include "service/settings/v20_settings_form.h"

#include <cstddef>

namespace tolvan::service {
namespace {

constexpr std::size_t kK5000TubeData = 6; // table 40 behind the six bytes of table 39
constexpr std::size_t kK5000Coins = 16;

// A flag of the record: byte and bit.
struct Flag {
    std::size_t byte;
    int bit;
};
constexpr Flag kPaySecurity{0, 3};
constexpr Flag kKeysByMachine{0, 2};
constexpr Flag kBlockCashbox{1, 0};
constexpr Flag kPermanentReturn{1, 1};
constexpr Flag kReroute{1, 4};
constexpr Flag kKeysDisabled{1, 7};
constexpr Flag kNoCorrection{2, 7};
constexpr Flag kHopper{22, 2};

bool Get(const ProductionRecordBytes& r, Flag f) {
    return ((r[f.byte] >> f.bit) & 1) != 0;
}

void Set(ProductionRecordBytes& r, Flag f, bool on) {
    r[f.byte] = on ? (r[f.byte] | (1 << f.bit)) : (r[f.byte] & ~(1 << f.bit));
}

// Coin c (0-based) sits in bit c % 8 of byte 4 + c / 8.
Flag Inhibit(std::size_t coin) {
    return {4 + coin / 8, static_cast<int>(coin % 8)};
}

void Number(const std::string& text, int& byte) {
    if (text != std::to_string(byte)) {
        byte = static_cast<int>(FieldNumber(text) & 0xFF);
    }
}

// Where tube t's maximum number, security stock and float level are kept.
struct TubeBytes {
    std::size_t max, security, floatLevel;
};

TubeBytes TubeAt(ProductionFamily family, std::size_t t) {
    if (family == ProductionFamily::K5000) {
        const std::size_t tube = kK5000TubeData + 5 * t; // coin type, max, security, float, spare
        return {tube + 1, tube + 2, tube + 3};
    }
    return {11 + t, 15 + t, 24 + t};
}

} // namespace

std::optional<ProductionFamily> ProductionFamilyOf(int changerModelCode) {
    switch (changerModelCode) {
    case 5:
        return ProductionFamily::V20V30;
    case 4:
        return ProductionFamily::K5000;
    default:
        return std::nullopt;
    }
}

ProductionForm ProductionFormFromRecord(const ProductionRecordBytes& r, ProductionFamily family) {
    const bool v20 = family == ProductionFamily::V20V30;
    ProductionForm f;
    f.keyboard = Get(r, kKeysDisabled) ? 1 : Get(r, kKeysByMachine) ? 2 : 0;
    for (std::size_t t = 0; t < 4; ++t) {
        const TubeBytes at = TubeAt(family, t);
        f.maxNumber[t] = std::to_string(r[at.max]);
        f.securityStock[t] = std::to_string(r[at.security]);
        f.floatLevel[t] = std::to_string(r[at.floatLevel]);
    }
    f.paySecurityStock = Get(r, kPaySecurity);
    f.noTubeCounterCorrection = Get(r, kNoCorrection);
    f.blockCashboxWhenFilling = Get(r, kBlockCashbox);
    f.permanentReturn = Get(r, kPermanentReturn);
    f.rerouteOnString = Get(r, kReroute);
    const std::size_t coins = v20 ? f.inhibit.size() : kK5000Coins;
    for (std::size_t c = 0; c < coins; ++c) {
        f.inhibit[c] = Get(r, Inhibit(c));
    }
    if (v20) {
        f.wakeUp = std::to_string(r[23]); // the value itself, not the settings window's seconds
        f.stringAddition = std::to_string(r[19]);
        f.hopperActivated = Get(r, kHopper);
    }
    return f;
}

void ProductionFormToRecord(const ProductionForm& f, ProductionFamily family, ProductionRecordBytes& r) {
    const bool v20 = family == ProductionFamily::V20V30;
    Set(r, kKeysDisabled, f.keyboard == 1);
    Set(r, kKeysByMachine, f.keyboard == 2);
    for (std::size_t t = 0; t < 4; ++t) {
        const TubeBytes at = TubeAt(family, t);
        Number(f.maxNumber[t], r[at.max]);
        Number(f.securityStock[t], r[at.security]);
        Number(f.floatLevel[t], r[at.floatLevel]);
    }
    Set(r, kPaySecurity, f.paySecurityStock);
    Set(r, kNoCorrection, f.noTubeCounterCorrection);
    Set(r, kBlockCashbox, f.blockCashboxWhenFilling);
    Set(r, kPermanentReturn, f.permanentReturn);
    Set(r, kReroute, f.rerouteOnString);
    const std::size_t coins = v20 ? f.inhibit.size() : kK5000Coins;
    for (std::size_t c = 0; c < coins; ++c) {
        Set(r, Inhibit(c), f.inhibit[c]);
    }
    if (!v20) {
        return;
    }
    Number(f.wakeUp, r[23]);
    Number(f.stringAddition, r[19]);
    Set(r, kHopper, f.hopperActivated);
}

} // namespace tolvan::service
