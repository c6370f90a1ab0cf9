#pragma once

#include "service/diagnostics/diagnostic_view.h"

#include <string>

namespace tolvan::service::ui {

// What the diagnostics window writes beside a lamp row or a field, and the heading it opens.
struct DiagnosticLabel {
    int text = 0;   // MainText number; 0: the field's own name
    int ctrlId = 0; // the label's control id; 0: none given
    int headingText = 0;
    int headingId = 0;
    // The K5000's tube full/empty readings: text, the tube, then in brackets the side of
    // detailText ("half / LED off") that names the row's reading: 0 tube full, 1 tube empty.
    std::string tube;
    int detailText = 0;
    int detailSide = 0;
};

// The label of the lamp row or field named name (its English name in the view) in family's window.
[[nodiscard]] DiagnosticLabel LabelOf(DiagnosticFamily family, const std::string& name);

// MainText entries of the K5000 information check boxes.
inline constexpr int kInternalBdvBusText = 536;
inline constexpr int kAuditModuleText = 537;

} // namespace tolvan::service::ui
