#pragma once

#include "service/ui/diagnostics/diagnostic_dialog.h"

namespace tolvan::service::ui {

// Diagnostics of the V20 / V30 (dialog 314).
class CDiagnostic final : public DiagnosticDialog {
public:
    CDiagnostic(app::ui::ProgramContext& context, QWidget* parent)
        : DiagnosticDialog(context, DiagnosticFamily::V20V30, parent) {}
};

} // namespace tolvan::service::ui
