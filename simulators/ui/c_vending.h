#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/scale_factors.h"
#include "kit/ui/simulator_dialog.h"
#include "simulators/ui/battery_controls.h"
#include "simulators/vending_machine.h"

#include <array>

class QLineEdit;

namespace tolvan::simulators::ui {

class LCDPanel;

// The vending machine simulator window: the machine with its display, the device and event
// pictures, the three product buttons with their prices, the battery controls and Exit, on the
// simulator window kit. Every control stands at its design place times the window's scale
// factors, which come from the hidden reference labels 2180 and 2181.
class CVending : public SimulatorDialog<VendingMachine> {
public:
    CVending(app::ui::ProgramContext& context, int sessionResult, QWidget* parent);

    [[nodiscard]] LCDPanel& display() { return *display_; }
    [[nodiscard]] const app::ui::ScaleFactors& scale() const { return scale_; }

protected:
    void render(const VendingMachineView& view) override;
    [[nodiscard]] bool sleepChecked() const override { return battery_.sleepChecked(); }
    void changeEvent(QEvent* event) override;

private:
    void measureScale();
    void buildMachine(bool german);
    void buildProducts();
    void place(QWidget& control, const QRect& design) const;

    app::ui::ProgramContext& context_;
    app::ui::ScaleFactors scale_;
    LCDPanel* display_ = nullptr;
    std::array<QLineEdit*, 3> prices_{};
    BatteryControls battery_;
    int panelGeneration_ = -1;
};

} // namespace tolvan::simulators::ui
