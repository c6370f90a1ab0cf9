#include "simulators/direct_exchange.h"

#include "mdb/cashless_reader.h"

namespace tolvan::simulators {
namespace {

constexpr int kAttempts = 2;
constexpr platform::Milliseconds kAfterMiss{500};

} // namespace

mdb::MdbAnswer DirectExchange(mdb::Bus& bus, std::span<const std::uint8_t> message,
                              const std::function<void(int)>& missed) {
    mdb::MdbAnswer a;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        a = mdb::Exchange(bus, message);
        if (!a.none()) {
            break;
        }
        if (missed) {
            missed(attempt);
        }
        bus.clock().sleep(kAfterMiss);
    }
    return a;
}

int DirectResult(const mdb::MdbAnswer& answer) {
    if (answer.none()) {
        return mdb::kCashlessNoAnswer;
    }
    if (answer.first() == 0x00) {
        return 0;
    }
    return answer.first() == 0xFF ? 1 : mdb::kCashlessOtherByte;
}

} // namespace tolvan::simulators
