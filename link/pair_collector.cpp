#include "link/pair_collector.h"

namespace tolvan::link {

bool MdbChecksumMatches(std::span<const std::uint8_t> answerWithChecksum) {
    if (answerWithChecksum.empty()) {
        return false;
    }
    unsigned sum = 0;
    for (const std::uint8_t b : answerWithChecksum.first(answerWithChecksum.size() - 1)) {
        sum += b;
    }
    return (sum & 0xFFU) == answerWithChecksum.back();
}

PairCollector::Next PairCollector::add(std::uint8_t flag, std::uint8_t data, bool testerAcks) {
    if (count_ + 2 > kCapacity) {
        return Next::Stop;
    }
    bytes_[count_++] = flag;
    bytes_[count_++] = data;
    if (flag == 1) {
        if (count_ == 2 || testerAcks || !answerIsSound()) {
            return Next::Stop;
        }
        return Next::StopAndAcknowledge;
    }
    return count_ > kStopAfter ? Next::Stop : Next::More;
}

bool PairCollector::cutShort() const {
    if (count_ == 0 || count_ > kStopAfter) {
        return false;
    }
    for (std::size_t i = 0; i < count_; i += 2) {
        if (bytes_[i] != 0) {
            return false;
        }
    }
    return true;
}

bool PairCollector::answerIsSound() const {
    std::array<std::uint8_t, kCapacity / 2> data{};
    const std::size_t pairs = count_ / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool last = i + 1 == pairs;
        if (bytes_[2 * i] != (last ? 1 : 0)) {
            return false;
        }
        data[i] = bytes_[2 * i + 1];
    }
    return MdbChecksumMatches(std::span<const std::uint8_t>{data.data(), pairs});
}

} // namespace tolvan::link
