#include "hosts/bdv_line.h"

#include "hosts/bdv_amounts.h"

#include <algorithm>

namespace tolvan::hosts {
namespace {

int Bcd(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

} // namespace

std::optional<std::uint8_t> BdvLine::answer(std::uint8_t b) {
    // The changer sends a byte again when it did not hear its answer: a 33 right after a confirmed
    // vend is that vend, confirmed again, not a second one.
    repeatedVend_ = b == 0x33 && vendConfirmed_;
    vendConfirmed_ = false;
    const bool bit4 = (b & 0x10) != 0;
    const bool bit6 = (b & 0x40) != 0;
    if (bit4 && bit6) {
        return groupA(b);
    }
    if (bit4) {
        return groupB(b);
    }
    if (b >= 0x20 && b <= 0x2F) {
        return dataNibble(b & 0x0F);
    }
    if (b >= 0x40 && b <= 0x4F) {
        return auditByte(b);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> BdvLine::groupA(std::uint8_t b) {
    if (!bdv()) {
        if (b == 0x52) {
            if (auditCount_ == 4) {
                auditReady_ = true;
                return 0x00;
            }
            return 0xFF;
        }
        return 0x00;
    }
    switch (b) {
    case 0x52:
    case 0x54:
        return 0xFE;
    case 0x53:
    case 0x56:
    case 0x5F:
        return 0x00;
    case 0x55:
        return std::nullopt;
    case 0x57:
    case 0x58:
        return 0xFD;
    case 0x59:
        if (auditCount_ == 8) {
            auditReady_ = true;
            return 0x20;
        }
        return 0xFE;
    default:
        return 0x20;
    }
}

std::optional<std::uint8_t> BdvLine::groupB(std::uint8_t b) {
    switch (b) {
    case 0x32:
        if (pricePending_ == 0) {
            return 0xFE;
        }
        if (bdv()) {
            --pricePending_;
        } else {
            pricePending_ = 0;
        }
        return price_.front();
    case 0x33:
        if (vendAllowed_) {
            vends_ += repeatedVend_ ? 0 : 1;
            vendConfirmed_ = true;
            return bdv() ? 0x20 : 0x00;
        }
        return bdv() ? 0xA0 : 0xFF;
    case 0x38:
        if (bdv()) {
            return 0x20;
        }
        startBlock();
        return 0x00;
    case 0x39: {
        std::uint8_t a = 0x00;
        if (bdv() ? transfer_ == 2 : nibbles_ == 8) {
            dataReady_ = !dataOverflow_;
            a = bdv() ? 0xFD : 0x00;
        }
        transfer_ = 0;
        return a;
    }
    case 0x3B:
        return 0x20;
    default:
        break;
    }
    if (!bdv()) {
        return 0x00;
    }
    switch (b) {
    case 0x31:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37:
    case 0x3E:
    case 0x3F:
        return 0x20;
    case 0x3A: {
        if (pricePending_ == 0) {
            return 0xFE;
        }
        const std::uint8_t a = price_[price_.size() - pricePending_];
        if (--pricePending_ == 0) {
            vendAllowed_ = true;
            priceFetched_ = true;
        }
        return a;
    }
    case 0x3C: {
        const bool fetched = priceFetched_;
        priceFetched_ = false;
        return fetched ? 0xFD : 0x00;
    }
    case 0x3D:
        if (dataReady_) {
            return 0xFB;
        }
        startBlock();
        return 0xFD;
    default:
        return 0xFF;
    }
}

void BdvLine::startBlock() {
    transfer_ = 1;
    nibbles_ = 0;
    dataOverflow_ = false;
    data_.fill(0);
}

std::uint8_t BdvLine::dataNibble(int n) {
    const auto nibble = static_cast<std::uint8_t>(n);
    if (!bdv()) {
        if (nibbles_ < kDataEntries) {
            data_[nibbles_] = nibble;
        } else {
            dataOverflow_ = true;
        }
        ++nibbles_;
        return 0x00;
    }
    // Bytes low nibble first; byte 1 is the block length, byte 2 the block type.
    const std::size_t index = nibbles_ / 2;
    if (index < kDataEntries) {
        data_[index] = nibbles_ % 2 == 0 ? static_cast<std::uint8_t>((data_[index] & 0xF0) | nibble)
                                         : static_cast<std::uint8_t>((data_[index] & 0x0F) | (nibble << 4));
    } else {
        dataOverflow_ = true;
    }
    ++nibbles_;
    if (nibbles_ >= 7 && nibbles_ == 2 * static_cast<std::size_t>(data_[1])) {
        transfer_ = 2;
    }
    return 0xFD;
}

std::uint8_t BdvLine::auditByte(std::uint8_t b) {
    const std::size_t limit = bdv() ? 8 : 4;
    if (auditCount_ < limit) {
        audit_[auditCount_++] = b;
        return 0x00;
    }
    auditCount_ = 0;
    return bdv() ? 0xFE : 0xFF;
}

bool BdvLine::takeDataBlock() {
    if (!dataReady_) {
        return false;
    }
    dataReady_ = false;
    if (!bdv()) {
        evaluateSimplexBlock();
        return true;
    }
    if (data_[2] != 0x0B) {
        return false; // only "System Credit" carries values the simulator shows
    }
    evaluateBdvBlock();
    return true;
}

void BdvLine::evaluateBdvBlock() {
    const std::uint8_t flags = data_[5];
    credit_ = (flags & 0x0F) * 10000LL + Bcd(data_[4]) * 100 + Bcd(data_[3]);
    tubeEmpty_ = (flags & 0x80) != 0;
    decimalPosition_ = (flags >> 4) & 0x07;
    baseValue_ = Bcd(data_[7]) * 100 + Bcd(data_[6]);
}

void BdvLine::evaluateSimplexBlock() {
    const auto& n = data_;
    baseValue_ = n[5] * 16 + n[4];
    decimalPosition_ = n[6] <= 2 ? n[6] : n[6] == 8 ? 4 : 3;
    tubeEmpty_ = (n[7] & 0x01) != 0;
    credit_ = static_cast<long long>(n[3] * 4096 + n[2] * 256 + n[1] * 16 + n[0]) * baseValue_;
}

bool BdvLine::takeAuditRecord() {
    if (!auditReady_) {
        return false;
    }
    auditReady_ = false;
    const int key = (audit_[1] & 0x0F) * 16 + (audit_[0] & 0x0F);
    long long value = 0;
    if (bdv()) {
        for (const std::size_t i : {6U, 5U, 4U, 3U, 2U}) {
            value = value * 10 + (audit_[i] & 0x0F);
        }
    } else {
        value = static_cast<long long>((audit_[3] & 0x0F) * 16 + (audit_[2] & 0x0F)) * baseValue_;
    }
    const auto* it = std::find(kBdvAuditKeys.begin(), kBdvAuditKeys.end(), key);
    if (it != kBdvAuditKeys.end() && (bdv() || key != 0x19)) {
        totals_[static_cast<std::size_t>(it - kBdvAuditKeys.begin())] += value;
    }
    return true;
}

long long BdvLine::balance() const {
    return totals_[0] + totals_[1] - totals_[5] - totals_[2];
}

void BdvLine::clearAudit() {
    totals_.fill(0);
    priceRequests_ = 0;
}

BdvPriceRequest BdvLine::requestPrice(int n, const std::string& text) {
    const auto digits = BdvPriceDigits(text, decimalPosition_);
    if (!digits) {
        return BdvPriceRequest::NotAPrice;
    }
    // A price the line cannot carry would be sold at another.
    if (!BdvPriceCarried(text, decimalPosition_)) {
        return BdvPriceRequest::Refused;
    }
    if (bdv()) {
        price_ = BdvPriceBytes(*digits, n);
        pricePending_ = price_.size();
    } else {
        // The price travels in base values; none is known before the changer's first data block.
        if (baseValue_ == 0) {
            return BdvPriceRequest::NotAPrice;
        }
        const auto byte = SimplexVPriceByte(*digits, baseValue_);
        if (!byte) {
            return BdvPriceRequest::Refused;
        }
        price_ = {*byte};
        pricePending_ = 1;
        vendAllowed_ = true;
    }
    ++priceRequests_;
    return BdvPriceRequest::Queued;
}

} // namespace tolvan::hosts
