#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/simulator_dialog.h"
#include "simulators/cashless_simulator.h"

#include <array>
#include <span>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvan::simulators::ui {

class CColorListBox;

// The cashless simulator window: the reader's fields, buttons and sub-dialogs on the simulator
// window kit. It opens the adapter itself.
class CGeldkarte : public SimulatorDialog<CashlessSimulator> {
public:
    CGeldkarte(app::ui::ProgramContext& context, QWidget* parent);
    ~CGeldkarte() override;
    CGeldkarte(const CGeldkarte&) = delete;
    CGeldkarte& operator=(const CGeldkarte&) = delete;

protected:
    void render(const CashlessSimulatorView& view) override;

private:
    void build();
    QWidget* buildPictures();
    QGroupBox* buildVendingMachine();
    QGroupBox* buildReader();
    QGroupBox* buildCommunication();
    QGroupBox* fieldGroup(int groupId, int caption, const std::vector<std::array<int, 3>>& rows,
                          std::span<QLineEdit*> fields);
    QPushButton* button(int id, const QString& caption);
    QLineEdit* edit(int id, int width = 90);
    QLabel* label(int id, int text);
    QString text(int n) const;
    void connectButtons();

    // The command dialog in mode; 0 when nothing was chosen.
    int askChoice(int mode);
    void askVend();
    void askReader();
    void askExpansion();
    void askRevalue();
    void askNegativeVend();

    app::ui::ProgramContext& context_;
    QLineEdit* credit_ = nullptr;
    std::array<QLineEdit*, 3> prices_{};
    std::array<QLineEdit*, 4> identification_{};
    std::array<QLineEdit*, 6> configuration_{};
    QPlainTextEdit* display_ = nullptr;
    QLineEdit* state_ = nullptr;
    QCheckBox* ageCheck_ = nullptr;
    CColorListBox* ageList_ = nullptr;
    QCheckBox* vendFailure_ = nullptr;
    std::array<QPushButton*, 4> testButtons_{};
};

} // namespace tolvan::simulators::ui
