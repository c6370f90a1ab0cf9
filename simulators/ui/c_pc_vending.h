#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/ticking_dialog.h"
#include "simulators/payvoro/payvoro_panel.h"

#include <array>
#include <filesystem>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace tolvan::simulators::ui {

// The test panel of the maker's payment library: its calls run on the panel's bus thread, its
// reports are decoded on the 100 ms tick there; the window shows the two lists, the buttons the
// library's state allows, the money types and the credit.
class CPC_Vending : public app::ui::TickingDialog<PayvoroView> {
    using Ticking = app::ui::TickingDialog<PayvoroView>;

public:
    CPC_Vending(app::ui::ProgramContext& context, const std::filesystem::path& library, QWidget* parent);
    ~CPC_Vending() override;
    CPC_Vending(const CPC_Vending&) = delete;
    CPC_Vending& operator=(const CPC_Vending&) = delete;

    // Runs a panel method on the bus thread (tests, and every button).
    void post(std::function<void(PayvoroPanel&)> step);

protected:
    void resumeTicks() override;

private:
    void build();
    QVBoxLayout* buildCalls();
    QHBoxLayout* buildLists();
    QGroupBox* buildMoneyTypes();
    QGridLayout* buildBottom();
    void render(const PayvoroView& view);
    QPushButton* button(int id, const QString& caption);

    app::ui::ProgramContext& context_;
    PayvoroPanel panel_; // bus thread only
    QListWidget* calls_ = nullptr;
    QListWidget* messages_ = nullptr;
    QLineEdit* credit_ = nullptr;
    std::array<QLineEdit*, 5> params_{};
    std::array<QLineEdit*, 3> prices_{};
    std::array<QCheckBox*, kMoneyTypeRows> enabled_{};
    std::array<std::array<QLineEdit*, 3>, kMoneyTypeRows> rowFields_{};
    std::array<QWidget*, kMoneyTypeRows> rowLabels_{};
    QWidget* table_ = nullptr;
};

} // namespace tolvan::simulators::ui
