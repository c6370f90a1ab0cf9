#pragma once

#include "mdb/bus.h"
#include "service/diagnostics/diagnostic_records.h"
#include "service/diagnostics/diagnostic_view.h"

#include <vector>

namespace tolvan::service {

// The diagnostics of a maker's changer: once a second the status and the measurement record,
// decoded into the view; read-only, it never writes to the changer. Runs on the dialog's bus
// thread; the dialog shows the messages it hands out and ticks again timerMs() after a tick ended.
class ChangerDiagnostics {
public:
    ChangerDiagnostics(DiagnosticFamily family, bool customerMode, TextLookup text);

    // One poll cycle.
    void tick(mdb::Bus& bus);
    // 1 ms before the first cycle, 1000 ms between cycles.
    [[nodiscard]] int timerMs() const { return cycles_ == 0 ? 1 : 1000; }
    [[nodiscard]] const DiagnosticView& view() const { return view_; }
    [[nodiscard]] std::vector<DiagnosticMessage> takeMessages();

private:
    int statusRequest() const;
    int measurementRequest() const;
    [[nodiscard]] int variant() const;

    DiagnosticView view_;
    bool customerMode_;
    TextLookup text_;
    std::vector<DiagnosticMessage> messages_;
    int cycles_ = 0;
};

} // namespace tolvan::service
