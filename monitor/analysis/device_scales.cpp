#include "monitor/analysis/device_scales.h"

#include <algorithm>

namespace tolvan::monitor::analysis {
namespace {

constexpr std::uint8_t kChanger = 0x08;
constexpr std::uint8_t kCashless = 0x10;
constexpr std::uint8_t kValidator = 0x30;
constexpr std::uint8_t kCashless2 = 0x60;
constexpr std::uint8_t kSetup = 1;

void copyCredits(std::span<const std::uint8_t> from, MoneyScale& scale) {
    scale.credits.fill(0);
    std::copy_n(from.begin(), std::min<std::size_t>(from.size(), scale.credits.size()),
                scale.credits.begin());
}

} // namespace

bool UpdateScales(const Exchange& exchange, const ExchangeBytes& bytes, DeviceScales& scales) {
    if (exchange.command() != kSetup || !exchange.answerComplete || !ChecksumMatches(bytes.answer)) {
        return false;
    }
    const std::span<const std::uint8_t> a = bytes.answer.first(bytes.answer.size() - 1);
    const DeviceScales before = scales;
    if (exchange.address() == kChanger && a.size() >= 7) {
        // level, country (2), scaling, decimals, routing (2), credits
        scales.changer = MoneyScale{true, a[3], a[4], {}};
        copyCredits(a.subspan(7), scales.changer);
    } else if (exchange.address() == kValidator && a.size() >= 11) {
        // level, country (2), scaling (2), decimals, stacker (2), security (2), escrow, credits
        scales.validator = MoneyScale{true, static_cast<std::uint16_t>(a[3] << 8 | a[4]), a[5], {}};
        copyCredits(a.subspan(11), scales.validator);
    } else if ((exchange.address() == kCashless || exchange.address() == kCashless2) && a.size() >= 7 &&
               a[0] == 0x01) {
        // reader configuration: 01, level, country (2), scale, decimals, maximum response time
        scales.cashless = MoneyScale{true, a[4], a[5], {}};
        scales.cashlessMaxResponseSeconds = a[6];
    }
    return !(before == scales);
}

std::string MoneyText(const MoneyScale& scale, unsigned units) {
    if (!scale.known) {
        return std::to_string(units) + " units";
    }
    const unsigned long long value = static_cast<unsigned long long>(units) * scale.factor;
    std::string digits = std::to_string(value);
    if (scale.decimals == 0) {
        return digits;
    }
    if (digits.size() <= scale.decimals) {
        digits.insert(0, scale.decimals + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - scale.decimals, 1, '.');
    return digits;
}

} // namespace tolvan::monitor::analysis
