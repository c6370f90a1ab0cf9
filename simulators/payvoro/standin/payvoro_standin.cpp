// A stand-in for the maker's payment library, for the demo and the tests (never installed): the
// five entry points with results a test can choose, five money types, and scripted reports posted
// from a thread of its own after startpayvoro (joined by stoppayvoro).
//   setpayvoro(9, k, v, 0): entry point k (0 open, 1 start, 2 stop, 3 close) returns v from now on.
//   setpayvoro(9, 4, n, 0): the library knows n money types from now on (the five above, then
//   coins of 1.00, 2.00, ... into the tube), all back to their first enabled state.
//   setpayvoro(9, 5, v, 0): a payout returns v from now on; setpayvoro(9, 6, 0, 0): it pays whole
//   5-cent coins again.
//   startpayvoro's p1 picks the script: 0 devices found and ready, a coin and a bill; 1 every
//   report the panel knows; 2 the escrow lever after a coin.
#include "simulators/payvoro/payvoro.h"

#include <array>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct MoneyType {
    int cents;
    int kind;  // 1 coin, 2 bill
    int store; // 0 cash box, 1 tube
    bool enabled;
};

const std::array<MoneyType, 5> kFirstTypes{
    {{5, 1, 1, true}, {10, 1, 1, true}, {50, 1, 0, true}, {-1, 1, 0, false}, {500, 2, 0, true}}};

std::vector<MoneyType> TypesOf(int count) {
    std::vector<MoneyType> out;
    for (int n = 0; n < count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        out.push_back(i < kFirstTypes.size() ? kFirstTypes[i] : MoneyType{100 * (n - 4), 1, 1, true});
    }
    return out;
}

// Made at the first call, not while the library loads.
std::vector<MoneyType>& Types() {
    static std::vector<MoneyType> types = TypesOf(static_cast<int>(kFirstTypes.size()));
    return types;
}
std::array<int, 4> results{0, 3, 0, 0};
std::optional<int> payout;
std::mutex guard;
std::jthread worker; // joined at the latest when the library goes

using Script = std::vector<std::pair<int, int>>;

Script ScriptOf(int n) {
    if (n == 1) {
        Script all{{1, 0}, {1, 1},   {1, 2},    {1, 3},   {1, 4},  {2, 0}, {2, 1}, {2, 2},
                   {2, 3}, {17, 50}, {18, 500}, {33, 20}, {49, 0}, {7, 9}, {1, 9}, {49, 1}};
        for (const int v : {0, 1, 5, 8, 10, 12, 13, 14, 99}) {
            all.emplace_back(65, v);
        }
        for (const int v : {0, 2, 9, 11, 99}) {
            all.emplace_back(66, v);
        }
        return all;
    }
    if (n == 2) {
        return {{17, 100}, {17, 20}, {49, 0}};
    }
    return {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {17, 50}, {18, 500}};
}

void Join() {
    if (worker.joinable()) {
        worker.join();
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int openpayvoro(void) {
    return results[0];
}

__attribute__((visibility("default"))) int startpayvoro(payvoro_reporter* reporter, int message, int p1,
                                                        int /*p2*/, int /*p3*/) {
    const std::lock_guard lock(guard);
    Join();
    const int r = results[1];
    if (r > 0 && r < 1000 && reporter != nullptr) {
        worker = std::jthread([reporter, message, script = ScriptOf(p1)] {
            for (const auto& [group, value] : script) {
                reporter->report(reporter, message, group, value);
            }
        });
    }
    return r;
}

#ifndef PAYVORO_WITHOUT_STOP
__attribute__((visibility("default"))) int stoppayvoro(void) {
    const std::lock_guard lock(guard);
    Join();
    return results[2];
}
#endif

__attribute__((visibility("default"))) int closepayvoro(void) {
    return results[3];
}

__attribute__((visibility("default"))) int setpayvoro(int a, int b, int c, int d) {
    const std::lock_guard lock(guard);
    const auto n = static_cast<std::size_t>(c);
    const bool known = c >= 0 && n < Types().size();
    if (a == 9 && b >= 0 && b < 4) {
        results[static_cast<std::size_t>(b)] = c;
        return 0;
    }
    if (a == 9 && b == 4 && c >= 0) {
        Types() = TypesOf(c);
        return 0;
    }
    if (a == 9 && (b == 5 || b == 6)) {
        payout = b == 5 ? std::optional{c} : std::nullopt;
        return 0;
    }
    if (a == 1) {
        return payout.value_or(c - c % 5); // whole 5-cent coins
    }
    if (a == 2) {
        if (!known) {
            return 0;
        }
        switch (b) {
        case 0:
            return Types()[n].cents;
        case 1:
            return Types()[n].kind;
        case 2:
            return Types()[n].store;
        default:
            return Types()[n].enabled ? 1 : 0;
        }
    }
    if (a == 0 && (b == 4 || b == 5) && known) {
        Types()[n].enabled = b == 4;
        return 1;
    }
    return d;
}
}
