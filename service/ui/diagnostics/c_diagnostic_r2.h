#pragma once

#include "service/ui/diagnostics/diagnostic_dialog.h"

namespace tolvan::service::ui {

// Diagnostics of the r2 (dialog 499).
class CDiagnostic_R2 final : public DiagnosticDialog { // NOLINT(readability-identifier-naming)
public:
    CDiagnostic_R2(app::ui::ProgramContext& context, QWidget* parent)
        : DiagnosticDialog(context, DiagnosticFamily::R2, parent) {}
};

} // namespace tolvan::service::ui
