#pragma once

#include "mdb/bus.h"

namespace tolvan::service {

// The money in the tubes by the last TUBE STATUS, in currency units.
[[nodiscard]] double TubeValue(const mdb::Bus& bus);

enum class TubeRun {
    Done,
    NoTubeStatus, // TUBE STATUS went unanswered
    NoPayout,     // the changer refused a payout or did not finish it
    LeftInTubes,  // coins stayed in the tubes (emptying) or the tubes gave other money (payout)
    NotTheCredit, // the payout fell short of the credit by a tube coin or more, or exceeded it
};

// Empties every tube by DISPENSE and waits for each payout; moved is the value that left the
// tubes by their counts before and after.
[[nodiscard]] TubeRun EmptyTubes(mdb::Bus& bus, double& moved);
// The value of the smallest coin type kept in a tube, 0 without tubes.
[[nodiscard]] double SmallestTubeCoin(const mdb::Bus& bus);
// Pays credit out by ALTERNATIVE PAYOUT (at most 255 units a message); paid is what the changer
// reports paid, which must be what left its tubes, and the credit (as far as the tubes held it)
// to less than the smallest tube coin. tubesAfter: the value still in them.
[[nodiscard]] TubeRun PayCredit(mdb::Bus& bus, double credit, double& paid, double& tubesAfter);

} // namespace tolvan::service
