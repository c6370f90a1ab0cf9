#pragma once

#include "app/ui/program_context.h"
#include "hosts/k7_simulator.h"
#include "kit/ui/simulator_dialog.h"

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvan::simulators::ui {

// The K7 validator simulator window: identification, setup data, coin values with their sorting
// paths, the credit and the validator's buttons on the simulator window kit.
class CSimulatorK7 : public SimulatorDialog<K7Simulator> {
public:
    CSimulatorK7(app::ui::ProgramContext& context, int sessionResult, QWidget* parent);

protected:
    void render(const K7SimulatorView& view) override;

private:
    QWidget* buildPictures();
    QGroupBox* buildIdentification();
    QGroupBox* buildSetup();
    QGroupBox* buildCoins();
    QGroupBox* buildVendingMachine();
    QGroupBox* buildCommunication();
    QGroupBox* group(int id, int text);
    QPushButton* button(int id, const QString& caption);
    QLineEdit* edit(int id, int width = 60);
    QLabel* label(int id, int text);
    void connectButtons();
    void askCoinType();
    void askDefaults();
    void askExpansion();
    void showOptional(const K7OptionalRequest& request);
    void showBlockSwitch(int result);

    app::ui::ProgramContext& context_;
    std::vector<std::string> texts_; // K7Text entry n at index n
    std::string coinTypeText_ = "1515151500000000";
    std::array<QLineEdit*, 4> ident_{};
    std::array<QLineEdit*, 4> setup_{};
    QLineEdit* shaft_ = nullptr;
    std::array<QLineEdit*, 16> values_{};
    std::array<QLineEdit*, 16> sorting_{};
    std::array<std::array<QCheckBox*, 4>, 16> paths_{};
    QLabel* defaultsLabel_ = nullptr;
    QLineEdit* credit_ = nullptr;
    QPushButton* test_ = nullptr;
    int optionalSeen_ = 0;
    int blockSwitchSeen_ = 0;
};

// The K7Text entries 1..95 in the program's language, entry n at index n.
[[nodiscard]] std::vector<std::string> LoadK7Texts(const app::AppState& state);

// Control ids of coin type t's sorting-path check boxes L, ML, MR, R.
[[nodiscard]] std::array<int, 4> K7PathIds(int coinType);

} // namespace tolvan::simulators::ui
