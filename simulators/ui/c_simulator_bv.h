#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/simulator_dialog.h"
#include "simulators/bill_validator_simulator.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace tolvan::simulators::ui {

// The bill validator simulator window: the validator's fields, bills, stacker, escrow choice and
// buttons on the simulator window kit.
class CSimulatorBV : public SimulatorDialog<BillValidatorSimulator> {
public:
    CSimulatorBV(app::ui::ProgramContext& context, int sessionResult, QWidget* parent);

protected:
    void render(const BillValidatorSimulatorView& view) override;
    [[nodiscard]] bool sleepChecked() const override;

private:
    QWidget* buildPictures();
    QGroupBox* buildVendingMachine();
    QGroupBox* buildStatus();
    QGroupBox* buildIdentification();
    QGroupBox* buildBills();
    QGroupBox* buildStacker();
    QGroupBox* buildCounter();
    QGroupBox* buildEscrow();
    QGroupBox* buildCommunication();
    QGroupBox* group(int id, int text);
    QPushButton* button(int id, const QString& caption);
    QLineEdit* edit(int id, int width = 60);
    QLabel* label(int id, int text);
    void connectButtons();
    void askBillType();
    void askExpansion();

    app::ui::ProgramContext& context_;
    QLineEdit* credit_ = nullptr;
    std::array<QLineEdit*, 4> status_{};
    std::array<QLineEdit*, 4> ident_{};
    std::array<QLineEdit*, 16> billType_{};
    std::array<QLineEdit*, 16> billValue_{};
    QLineEdit* inStacker_ = nullptr;
    QLineEdit* counter_ = nullptr;
    QRadioButton* stackerFull_ = nullptr;
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QRadioButton* sleep_ = nullptr;
};

} // namespace tolvan::simulators::ui
