#pragma once

#include "link/link_context.h"
#include "monitor/capture_record.h"
#include "monitor/record_pieces.h"

namespace tolvan::monitor {

struct ContinuousRead {
    enum class Kind {
        Record,      // a complete record
        Split,       // a record began and misses bytes: an error, completed by later steps
        MorePieces,  // a split record grew but is not complete yet
        Incomplete,  // a split record whose rest never came, given up
        Empty,       // nothing read
        NoConnection // no open port
    } kind = Kind::Empty;
    CodedRecord coded; // with Record and Incomplete
};

// One step of the continuous display, read synchronously. A record that arrives in pieces is
// completed by the next steps, within kRecordCompletionLimit; MDB also asks for the rest at once.
[[nodiscard]] ContinuousRead ContinuousStep(link::LinkContext& context, RecordPieces& pieces,
                                            bool restAtOnce);

} // namespace tolvan::monitor
