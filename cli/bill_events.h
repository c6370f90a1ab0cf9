#pragma once

#include "mdb/bus.h"

#include <string>
#include <vector>

namespace tolvan::cli {

// The bills a run of bill validator polls reported, each with its fate; a bill in escrow is
// stacked or returned at once as the escrow choice says.
class BillEvents {
public:
    explicit BillEvents(bool acceptEscrow) : accept_(acceptEscrow) {}

    // Books one BvPoll result and the further events of the same answer.
    void record(mdb::Bus& bus, int code);

    struct Bill {
        int type = 0;
        double value = 0.0;
        std::string event;     // "stacked", "in escrow", "returned", "rejected", ...
        int escrowResult = -1; // the ESCROW command's result after "in escrow"
    };
    [[nodiscard]] const std::vector<Bill>& bills() const { return bills_; }
    [[nodiscard]] int stacked() const;
    [[nodiscard]] double stackedValue() const;
    // The first failed ESCROW command's result, 0 when every one was answered.
    [[nodiscard]] int escrowFailure() const;
    // [{"Type": 1, "Value": 10.00, "Event": "stacked"}, ...]
    [[nodiscard]] std::string json() const;

private:
    void bill(mdb::Bus& bus, int code);

    bool accept_;
    std::vector<Bill> bills_;
};

} // namespace tolvan::cli
