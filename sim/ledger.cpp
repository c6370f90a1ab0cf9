#include "sim/ledger.h"

#include "platform/hex_text.h"
#include "platform/json_writer.h"

#include <numeric>

namespace tolvan::sim {

using platform::JsonObject;

namespace {
bool Valid(int type) {
    return type >= 0 && type < 16;
}
} // namespace

void Ledger::Count(CoinCounts& c, CoinRoute route) {
    switch (route) {
    case CoinRoute::Tube:
        ++c.tube;
        break;
    case CoinRoute::Cashbox:
        ++c.cashbox;
        break;
    case CoinRoute::Reject:
        ++c.reject;
        break;
    }
}

void Ledger::coinIn(int type, CoinRoute route, double value) {
    if (Valid(type)) {
        Count(coins_[static_cast<std::size_t>(type)], route);
        coinsInValue_ += route == CoinRoute::Reject ? 0.0 : value;
    }
}

void Ledger::k7CoinIn(int type, CoinRoute route, double value) {
    if (Valid(type)) {
        Count(k7Coins_[static_cast<std::size_t>(type)], route);
        coinsInValue_ += route == CoinRoute::Reject ? 0.0 : value;
    }
}

void Ledger::coinPaid(int type, int count, double value) {
    if (Valid(type)) {
        coins_[static_cast<std::size_t>(type)].paid += count;
        coinsPaidValue_ += value * count;
    }
}

void Ledger::coinDispensedManually(int type, int count, double value) {
    if (Valid(type)) {
        coins_[static_cast<std::size_t>(type)].manual += count;
        coinsPaidValue_ += value * count;
    }
}

void Ledger::coinFilled(int type, int count) {
    if (Valid(type)) {
        coins_[static_cast<std::size_t>(type)].filled += count;
    }
}

void Ledger::billStacked(int type, double value) {
    billInEscrow_ = type == billInEscrow_ ? -1 : billInEscrow_;
    if (Valid(type)) {
        ++bills_[static_cast<std::size_t>(type)].stacked;
        billsValue_ += value;
    }
}

void Ledger::billReturned(int type) {
    billInEscrow_ = type == billInEscrow_ ? -1 : billInEscrow_;
    if (Valid(type)) {
        ++bills_[static_cast<std::size_t>(type)].returned;
    }
}

void Ledger::tableWritten(int code, int /*blocks*/, std::vector<std::uint8_t> data) {
    if (code >= 0 && code < 256) {
        ++tablesWritten_[static_cast<std::size_t>(code)];
        tableWrites_[code].push_back(std::move(data));
    }
}

namespace {
template <typename Counts, std::size_t N>
Counts At(const std::array<Counts, N>& counts, int type) {
    return type >= 0 && static_cast<std::size_t>(type) < N ? counts[static_cast<std::size_t>(type)]
                                                           : Counts{};
}
} // namespace

Ledger::CoinCounts Ledger::coins(int type) const {
    return At(coins_, type);
}

Ledger::CoinCounts Ledger::k7Coins(int type) const {
    return At(k7Coins_, type);
}

Ledger::BillCounts Ledger::bills(int type) const {
    return At(bills_, type);
}

int Ledger::tablesWritten(int code) const {
    return At(tablesWritten_, code);
}

std::vector<std::vector<std::uint8_t>> Ledger::tableWrites(int code) const {
    const auto it = tableWrites_.find(code);
    return it == tableWrites_.end() ? std::vector<std::vector<std::uint8_t>>{} : it->second;
}

void Ledger::ccTalkCoinIn(int coin, bool accepted) {
    if (coin < 1 || coin > 16) {
        return;
    }
    if (accepted) {
        ++ccTalkAccepted_[static_cast<std::size_t>(coin)];
    } else {
        ++ccTalkRejected_;
    }
}

int Ledger::ccTalkAccepted(int coin) const {
    if (coin == 0) {
        return std::accumulate(ccTalkAccepted_.begin(), ccTalkAccepted_.end(), 0);
    }
    return coin >= 1 && coin <= 16 ? ccTalkAccepted_[static_cast<std::size_t>(coin)] : 0;
}

std::string Ledger::json() const {
    JsonObject tables;
    for (std::size_t code = 0; code < tablesWritten_.size(); ++code) {
        if (tablesWritten_[code] > 0) {
            tables.add(platform::HexByte(static_cast<std::uint8_t>(code)), tablesWritten_[code]);
        }
    }
    JsonObject coins;
    for (std::size_t t = 0; t < coins_.size(); ++t) {
        const auto& c = coins_[t];
        if (c.tube + c.cashbox + c.reject + c.paid + c.manual + c.filled == 0) {
            continue;
        }
        coins.addRaw(std::to_string(t), JsonObject{}
                                            .add("tube", c.tube)
                                            .add("cashbox", c.cashbox)
                                            .add("reject", c.reject)
                                            .add("paid", c.paid)
                                            .add("manual_dispensed", c.manual)
                                            .add("manual_filled", c.filled)
                                            .str());
    }
    JsonObject k7;
    for (std::size_t t = 0; t < k7Coins_.size(); ++t) {
        const auto& c = k7Coins_[t];
        if (c.tube + c.cashbox + c.reject > 0) {
            k7.addRaw(std::to_string(t),
                      JsonObject{}.add("cashbox", c.cashbox).add("reject", c.reject).str());
        }
    }
    JsonObject bills;
    for (std::size_t t = 0; t < bills_.size(); ++t) {
        const auto& b = bills_[t];
        if (b.stacked + b.returned == 0) {
            continue;
        }
        bills.addRaw(std::to_string(t),
                     JsonObject{}.add("stacked", b.stacked).add("returned", b.returned).str());
    }
    JsonObject card;
    card.addFixed("granted", granted_, 2)
        .addFixed("spent", spent_, 2)
        .addFixed("revalued", revalued_, 2)
        .add("vends_approved", vendsApproved_)
        .add("vends_denied", vendsDenied_);
    if (negativeApproved_ + negativeDenied_ > 0) { // only once asked for: older readers see the same card
        card.addFixed("refunded", refunded_, 2)
            .add("negative_vends_approved", negativeApproved_)
            .add("negative_vends_denied", negativeDenied_);
    }
    JsonObject all;
    all.addRaw("coins", coins.str())
        .addRaw("k7_coins", k7.str())
        .addFixed("coins_in_value", coinsInValue_, 2)
        .addFixed("coins_paid_value", coinsPaidValue_, 2)
        .addRaw("bills", bills.str())
        .addFixed("bills_stacked_value", billsValue_, 2)
        .addRaw("card", card.str());
    if (billInEscrow_ >= 0) { // only while a bill waits there
        all.add("bill_in_escrow", billInEscrow_);
    }
    if (ccTalkAccepted(0) + ccTalkRejected_ > 0) { // only once the ccTalk validator took a coin
        JsonObject accepted;
        for (std::size_t c = 1; c < ccTalkAccepted_.size(); ++c) {
            if (ccTalkAccepted_[c] > 0) {
                accepted.add(std::to_string(c), ccTalkAccepted_[c]);
            }
        }
        all.addRaw("cctalk_coins", accepted.str()).add("cctalk_rejected", ccTalkRejected_);
    }
    if (!tables.empty()) { // only once a table was written: older readers see the same ledger
        all.addRaw("tables_written", tables.str());
    }
    if (hopperCoins_ > 0) { // only with a hopper that dropped coins
        all.addRaw("hopper",
                   JsonObject{}.add("coins", hopperCoins_).addFixed("value", hopperValue_, 2).str());
    }
    return all.str();
}

} // namespace tolvan::sim
