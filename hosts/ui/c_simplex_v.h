#pragma once

#include "app/ui/program_context.h"
#include "hosts/bdv_simulator.h"
#include "kit/ui/simulator_dialog.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace tolvan::hosts::ui {

// The BDV/Simplex V changer simulator window: the interface buttons, the changer's credit and
// data, the three price buttons, the audit totals with the balance, and the two logs, on the
// simulator window kit. The presenter answers the changer every 10 ms on the bus thread.
class CSimplexV : public simulators::ui::SimulatorDialog<BdvSimulator> {
public:
    CSimplexV(app::ui::ProgramContext& context, QWidget* parent);

protected:
    void render(const BdvSimulatorView& view) override;

private:
    QGroupBox* buildInterface();
    QGroupBox* buildChanger();
    QGroupBox* buildAudit();
    QGroupBox* buildPrices();
    QString text(int n) const;
    void chooseInterface(int simplexV);

    app::ui::ProgramContext& context_;
    std::array<QRadioButton*, 2> interface_{};
    QRadioButton* tubeEmpty_ = nullptr;
    QLineEdit* credit_ = nullptr;
    QLineEdit* baseValue_ = nullptr;
    QLineEdit* decimalPosition_ = nullptr;
    std::array<QLineEdit*, 8> totals_{};
    QLineEdit* balance_ = nullptr;
    QLineEdit* priceRequests_ = nullptr;
    QLabel* tubeFillingLabel_ = nullptr;
};

} // namespace tolvan::hosts::ui
