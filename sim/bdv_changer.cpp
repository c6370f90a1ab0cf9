#include "sim/bdv_changer.h"

#include "platform/json_writer.h"

#include <algorithm>

namespace tolvan::sim {
namespace {

constexpr platform::Milliseconds kGap{10};
constexpr platform::Milliseconds kAnswerWait{100};

std::uint8_t Bcd(long long value) {
    const auto v = static_cast<int>(value % 100);
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

} // namespace

void BdvChanger::start(platform::Milliseconds now) {
    active_ = true;
    interfaceKnown_ = false;
    queue_.clear();
    waiting_.reset();
    pendingQ_ = false;
    priceBytes_.clear();
    creditChanged_ = true;
    due_ = now;
}

void BdvChanger::answer(std::uint8_t a, platform::Milliseconds now) {
    if (!active_) {
        return;
    }
    if (!interfaceKnown_) {
        if (a == 0xFF) {
            pendingQ_ = true; // the Tester's call: the changer says who it is
            due_ = now;
        } else if (a == 0x20 || a == 0x00) {
            simplex_ = a == 0x00;
            interfaceKnown_ = true;
            due_ = now + kGap;
        }
        return;
    }
    if (waiting_) {
        if (unheard_ > 0) {
            --unheard_;
            ++faultsFired_;
            return; // the changer waits out its 100 ms as for no answer at all
        }
        const Command c = *waiting_;
        waiting_.reset();
        answered(c, a);
        due_ = now + kGap;
    }
}

std::optional<std::uint8_t> BdvChanger::take(platform::Milliseconds now) {
    if (!active_ || now < due_) {
        return std::nullopt;
    }
    if (pendingQ_) {
        pendingQ_ = false;
        due_ = now + kAnswerWait;
        return static_cast<std::uint8_t>('Q');
    }
    if (!interfaceKnown_) {
        due_ = now + kAnswerWait;
        return std::nullopt;
    }
    if (waiting_) {
        // No answer in time: the changer goes on as if refused.
        const Command c = *waiting_;
        waiting_.reset();
        answered(c, std::nullopt);
    }
    if (queue_.empty()) {
        plan();
    }
    waiting_ = queue_.front();
    queue_.pop_front();
    due_ = now + kAnswerWait;
    if (silent_ > 0) {
        --silent_;
        ++faultsFired_;
        return std::nullopt;
    }
    return waiting_->byte;
}

std::optional<platform::Milliseconds> BdvChanger::nextAt() const {
    if (!active_ || (!interfaceKnown_ && !pendingQ_)) {
        return std::nullopt;
    }
    return due_;
}

void BdvChanger::coin(int units) {
    credit_ += units;
    creditChanged_ = true;
    audits_.emplace_back(0x07, units);
}

void BdvChanger::arm(BdvFault fault, int count) {
    (fault == BdvFault::Silence ? silent_ : unheard_) += count;
}

void BdvChanger::plan() {
    if (creditChanged_) {
        creditChanged_ = false;
        planBlock();
    } else if (!audits_.empty()) {
        planAudit();
    } else if (price_ >= 0 && credit_ >= price_) {
        queue_.push_back({0x33, Step::Vend});
    } else if (price_ < 0) {
        priceBytes_.clear();
        queue_.push_back({static_cast<std::uint8_t>(simplex_ ? 0x32 : 0x3A), Step::Price});
    } else {
        queue_.push_back({0x31, Step::Poll});
    }
}

void BdvChanger::planBlock() {
    blockHeard_ = true;
    if (simplex_) {
        const long long units = credit_ / kBaseValue;
        const std::array<int, 8> n{static_cast<int>(units & 0xF),
                                   static_cast<int>((units >> 4) & 0xF),
                                   static_cast<int>((units >> 8) & 0xF),
                                   static_cast<int>((units >> 12) & 0xF),
                                   kBaseValue & 0xF,
                                   (kBaseValue >> 4) & 0xF,
                                   kDecimalPosition,
                                   0};
        queue_.push_back({0x38, Step::Block});
        for (const int v : n) {
            queue_.push_back({static_cast<std::uint8_t>(0x20 | v), Step::Block});
        }
        queue_.push_back({0x39, Step::Block});
        return;
    }
    // System Credit: header, length 8, type 0B, credit in BCD, flags, base value in BCD.
    const std::array<std::uint8_t, 8> block{
        0x00,
        0x08,
        0x0B,
        Bcd(credit_),
        Bcd(credit_ / 100),
        static_cast<std::uint8_t>((kDecimalPosition << 4) | (credit_ / 10000 % 10)),
        Bcd(kBaseValue),
        Bcd(kBaseValue / 100)};
    queue_.push_back({0x3D, Step::Block});
    for (const std::uint8_t b : block) {
        queue_.push_back({static_cast<std::uint8_t>(0x20 | (b & 0x0F)), Step::Block});
        queue_.push_back({static_cast<std::uint8_t>(0x20 | (b >> 4)), Step::Block});
    }
    queue_.push_back({0x39, Step::Block});
}

void BdvChanger::planAudit() {
    const auto [key, value] = audits_.front();
    std::vector<int> entries{key & 0xF, key >> 4};
    if (simplex_) {
        const long long units = value / kBaseValue;
        entries.push_back(static_cast<int>(units & 0xF));
        entries.push_back(static_cast<int>((units >> 4) & 0xF));
    } else {
        long long v = value;
        for (int i = 0; i < 5; ++i) {
            entries.push_back(static_cast<int>(v % 10));
            v /= 10;
        }
        entries.push_back(0);
    }
    for (const int e : entries) {
        queue_.push_back({static_cast<std::uint8_t>(0x40 | e), Step::Audit});
    }
    queue_.push_back({static_cast<std::uint8_t>(simplex_ ? 0x52 : 0x59), Step::Audit});
}

void BdvChanger::answered(const Command& c, std::optional<std::uint8_t> a) {
    switch (c.step) {
    case Step::Price:
        if (!a || *a == 0xFE) {
            priceBytes_.clear();
            return;
        }
        priceBytes_.push_back(*a);
        if (simplex_) {
            price_ = static_cast<long long>(*a) * kBaseValue;
        } else if (priceBytes_.size() < 6) {
            queue_.push_front({0x3A, Step::Price});
        } else {
            priceFetched();
        }
        return;
    case Step::Vend:
        if (a && *a == (simplex_ ? 0x00 : 0x20)) {
            credit_ -= price_;
            ++vends_;
            ledger_.vend(true);
            audits_.emplace_back(0x11, price_);
            audits_.emplace_back(0x13, simplex_ ? kBaseValue : 1);
            price_ = -1;
            creditChanged_ = true;
        } else {
            ledger_.vend(false);
        }
        return;
    case Step::Audit: {
        const bool closing = c.byte == 0x52 || c.byte == 0x59;
        if (closing && a && *a == (simplex_ ? 0x00 : 0x20) && !audits_.empty()) {
            const auto [key, value] = audits_.front();
            audits_.pop_front();
            const auto* it = std::find(kKeys.begin(), kKeys.end(), key);
            booked_[static_cast<std::size_t>(it - kKeys.begin())] += value;
        } else if (!a || (!closing && *a != 0x00)) {
            // A refused audit byte: the record starts again.
            queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                        [](const Command& q) { return q.step == Step::Audit; }),
                         queue_.end());
        }
        return;
    }
    case Step::Block:
        blockHeard_ = blockHeard_ && a.has_value();
        if (c.byte == 0x39 && !(blockHeard_ && a && (simplex_ || *a == 0xFD))) {
            creditChanged_ = true; // the machine did not take the block whole: it goes again
        }
        return;
    case Step::Handshake:
    case Step::Poll:
        return;
    }
}

void BdvChanger::priceFetched() {
    const auto& p = priceBytes_;
    const int sum = p[0] + p[1] + p[2] + p[3] + (p[4] | p[5]);
    if (sum % 256 != 0) {
        priceBytes_.clear(); // a wrong check byte: the changer asks again
        return;
    }
    price_ =
        (p[2] & 0x0F) * 10000LL + (p[1] >> 4) * 1000 + (p[1] & 0x0F) * 100 + (p[0] >> 4) * 10 + (p[0] & 0x0F);
    queue_.push_front({0x3C, Step::Poll});
}

std::string BdvChanger::json() const {
    std::string totals = "[";
    for (std::size_t i = 0; i < booked_.size(); ++i) {
        totals += (i > 0 ? "," : "") + std::to_string(booked_[i]);
    }
    totals += "]";
    return platform::JsonObject{}
        .add("interface", simplex_ ? "Simplex V" : "BDV")
        .add("credit", credit_)
        .add("vends", vends_)
        .add("faults_fired", faultsFired_)
        .addRaw("audit", totals)
        .str();
}

} // namespace tolvan::sim
