#pragma once

#include "mdb/bill_validator_commands.h"

#include <string>
#include <vector>

namespace tolvan::cli {

// The bills a run of bill validator polls reported, each with its fate; a bill in escrow is
// stacked or returned at once as the escrow choice says. Status events are no bills.
class BillEvents {
public:
    explicit BillEvents(bool acceptEscrow) : accept_(acceptEscrow) {}

    // One event as BvPollEvents hands it over.
    void record(mdb::Bus& bus, const mdb::BvEvent& event);

    struct Bill {
        int type = 0;
        double value = 0.0;
        std::string event;     // "stacked", "in escrow", "returned", "rejected", ...
        int escrowResult = -1; // the ESCROW command's result after "in escrow"
        bool readBack = false; // stacked: found in the stacker after its event was lost
    };
    [[nodiscard]] const std::vector<Bill>& bills() const { return bills_; }
    [[nodiscard]] int stacked() const;
    [[nodiscard]] double stackedValue() const;
    // [{"Type": 1, "Value": 10.00, "Event": "stacked"}, ...]
    [[nodiscard]] std::string json() const;

private:
    bool accept_;
    std::vector<Bill> bills_;
};

} // namespace tolvan::cli
