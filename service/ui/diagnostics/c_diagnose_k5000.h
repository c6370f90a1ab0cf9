#pragma once

#include "service/ui/diagnostics/diagnostic_dialog.h"

namespace tolvan::service::ui {

// Diagnostics of the K5000 (dialog 409).
class CDiagnose_K5000 final : public DiagnosticDialog { // NOLINT(readability-identifier-naming)
public:
    CDiagnose_K5000(app::ui::ProgramContext& context, QWidget* parent)
        : DiagnosticDialog(context, DiagnosticFamily::K5000, parent) {}
};

} // namespace tolvan::service::ui
