#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/simulator_dialog.h"
#include "service/ui/production/production_desk.h"
#include "simulators/changer_simulator.h"

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QGridLayout;

namespace tolvan::simulators::ui {

// The changer simulator window: the changer's fields, buttons and sub-dialogs on the simulator
// window kit.
class CSimulatorChanger : public SimulatorDialog<ChangerSimulator> {
public:
    // production: the run's records and the way into the production settings, null without.
    CSimulatorChanger(app::ui::ProgramContext& context, int sessionResult,
                      service::ui::ProductionDesk* production, QWidget* parent);
    ~CSimulatorChanger() override;
    CSimulatorChanger(const CSimulatorChanger&) = delete;
    CSimulatorChanger& operator=(const CSimulatorChanger&) = delete;

protected:
    void render(const ChangerSimulatorView& view) override;
    [[nodiscard]] bool sleepChecked() const override;

private:
    void build();
    QGroupBox* buildVendingMachine();
    QGroupBox* buildChanger();
    QGroupBox* buildTubes();
    QGroupBox* buildCashbox();
    QWidget* buildSensors();
    QGroupBox* buildCommunication();
    QWidget* buildPictures();
    QPushButton* button(int id, const QString& caption);
    QLineEdit* edit(int id, int width = 60);
    QLabel* label(int id, int text);
    void connectButtons();

    void askCoinType();
    void askDispense();
    void askEmptyTubes();
    void askExpansion();
    void productionWrite(ProductionRecord record);
    void openProductionSettings();

    app::ui::ProgramContext& context_;
    service::ui::ProductionDesk* production_;
    QLineEdit* credit_ = nullptr;
    std::array<QLineEdit*, 8> tubeValue_{};
    std::array<QLineEdit*, 8> tubeCounter_{};
    std::array<QLineEdit*, 8> tubeNumber_{};
    std::array<QLineEdit*, 8> tubeCoin_{};
    std::array<QRadioButton*, 8> tubeFull_{};
    std::array<QLineEdit*, 16> cashCoin_{};
    std::array<QLineEdit*, 16> cashValue_{};
    std::vector<QWidget*> cashSecondRow_;
    std::array<QLineEdit*, 4> ident_{};
    std::array<QLineEdit*, 3> prices_{};
    QLineEdit* country_ = nullptr;
    QLineEdit* level_ = nullptr;
    QLineEdit* scaling_ = nullptr;
    QLineEdit* decimals_ = nullptr;
    QGroupBox* sensorGroup_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QGroupBox* productionGroup_ = nullptr;
    std::array<std::array<QRadioButton*, 6>, 4> sensorLamps_{};
    std::array<QLabel*, 6> sensorColumns_{};
    QLineEdit* sensorDiagnostics_ = nullptr;
    QGroupBox* battery_ = nullptr;
    QRadioButton* active_ = nullptr;
    QRadioButton* sleep_ = nullptr;
    QPushButton* wakeUp_ = nullptr;
    QLineEdit* goodsOutWrites_ = nullptr;
    QLineEdit* customerWrites_ = nullptr;
};

} // namespace tolvan::simulators::ui
