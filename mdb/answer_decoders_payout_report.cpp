// PAYOUT STATUS and the manual fill and payout reports: coins per type leave credit and tubes.
#include "mdb/answer_decoders.h"
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>

namespace tolvan::mdb {
namespace {

int payoutReport(Bus& bus, std::uint8_t subcommand) {
    const MdbAnswer a = Exchange(bus, {0x0F, subcommand});
    return DecodePayoutReport(a.received(), bus.changer, bus.settings);
}

} // namespace

int DecodePayoutReport(std::span<const std::uint8_t> received, ChangerState& c, const VmcSettings& settings) {
    c.PayoutCoins.fill(0);
    const AnswerBytes a{received};
    if (a.none()) {
        return kChangerNoAnswer;
    }
    if (a.single()) {
        return a.first() == 0x00 ? 1 : 2;
    }
    const std::size_t types = std::min<std::size_t>(a.size(), kCoinTypes);
    for (std::size_t k = 0; k < types; ++k) {
        const int n = a.at(k);
        if (n == 0) {
            continue;
        }
        const int type = static_cast<int>(k);
        c.VmcCredit -= n * CreditValue(c, settings, type);
        if (const int tube = TubeIndexOf(c, type); tube >= 0) {
            int& count = c.TubeCount[static_cast<std::size_t>(tube)];
            if (n < count) {
                count -= n;
            }
            int& counter = c.TubeCounter[static_cast<std::size_t>(tube)];
            counter = std::max(0, counter - n);
        }
        c.PayoutCoins[k] = n;
    }
    return 0;
}

int ChangerPayoutStatus(Bus& bus) {
    return payoutReport(bus, 0x03);
}

int ChangerManualFillReport(Bus& bus) {
    return payoutReport(bus, 0x06);
}

int ChangerManualPayoutReport(Bus& bus) {
    return payoutReport(bus, 0x07);
}

} // namespace tolvan::mdb
