#pragma once

#include "link/link_context.h"
#include "monitor/capture_record.h"

namespace tolvan::monitor {

struct ContinuousRead {
    enum class Kind { Record, Incomplete, Empty, NoConnection } kind = Kind::Empty;
    CodedRecord coded;
};

// One record of the continuous display, read synchronously. MDB completes a record that arrives
// in pieces; the other buses take what one read brings.
[[nodiscard]] ContinuousRead ContinuousStep(link::LinkContext& context, bool completePieces);

} // namespace tolvan::monitor
