// POLL of the cashless reader: the answer is kept byte by byte for the dialog to read.
#include "mdb/answer_decoders.h"
#include "mdb/cashless_reader.h"

#include <algorithm>

namespace tolvan::mdb {

int DecodeCashlessPoll(std::span<const std::uint8_t> received, std::span<int> pollData, int& pollCount) {
    const AnswerBytes a{received};
    if (a.none()) {
        return kCashlessPollNoAnswer;
    }
    if (a.single()) {
        return a.ack() ? 0 : kCashlessPollOther;
    }
    std::fill(pollData.begin(), pollData.end(), -1);
    // An answer longer than the room keeps its checksum last, so no data byte is taken for it.
    const std::size_t n = std::min(received.size(), pollData.size());
    std::copy_n(received.begin(), n - 1, pollData.begin());
    pollData[n - 1] = received.back();
    pollCount = static_cast<int>(n);
    return static_cast<int>(received.size());
}

int CashlessReader::CashlessPoll() {
    const MdbAnswer a = Exchange(bus_, {0x12}, link::AnswerUse::Events);
    return DecodeCashlessPoll(a.received(), pollData, pollCount);
}

} // namespace tolvan::mdb
