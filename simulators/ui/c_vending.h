#pragma once

#include "app/ui/kit/program_context.h"
#include "simulators/ui/simulator_dialog.h"
#include "simulators/vending_machine.h"

#include <array>

class QLineEdit;

namespace tolvan::simulators::ui {

class LCDPanel;

// The vending machine simulator window: the machine with its display, the device and event
// pictures, the three product buttons with their prices and Exit, on the simulator window kit.
class CVending : public SimulatorDialog<VendingMachine> {
public:
    CVending(app::ui::ProgramContext& context, int sessionResult, QWidget* parent);

    [[nodiscard]] LCDPanel& display() { return *display_; }

protected:
    void render(const VendingMachineView& view) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildMachine(bool german);
    QWidget* buildProducts();

    app::ui::ProgramContext& context_;
    LCDPanel* display_ = nullptr;
    std::array<QLineEdit*, 3> prices_{};
    int panelGeneration_ = -1;
};

} // namespace tolvan::simulators::ui
