#pragma once

#include "simulators/ui/value_wheels_dialog.h"

namespace tolvan::simulators::ui {

// The three token values on digit wheels; OK stores TokenA..C, as texts and numbers, and saves.
class CToken : public ValueWheelsDialog {
public:
    CToken(app::ui::ProgramContext& context, QWidget* parent);

protected:
    void store(const std::array<std::string, 3>& texts) override;
};

} // namespace tolvan::simulators::ui
