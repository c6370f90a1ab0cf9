#pragma once

#include "simulators/ui/value_wheels_dialog.h"

namespace tolvan::simulators::ui {

// The three product prices on digit wheels; OK stores Price1..3 and saves the settings.
class CPreise : public ValueWheelsDialog {
public:
    CPreise(app::ui::ProgramContext& context, QWidget* parent);

protected:
    void store(const std::array<std::string, 3>& texts) override;
};

} // namespace tolvan::simulators::ui
