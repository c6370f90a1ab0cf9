#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace tolvan::simulators::ui {

// Which coin to pay out by hand, and how many: only coin types with a tube can be chosen.
class CDispense : public QDialog {
public:
    void accept() override;
    CDispense(const std::vector<int>& usedCoinTypes, const std::vector<std::string>& texts, QWidget* parent);

    // 0 and 0 unless OK was pressed.
    [[nodiscard]] int dispenseCoinType() const { return coinType_; }
    [[nodiscard]] int dispenseCount() const { return count_; }

private:
    std::array<QRadioButton*, 16> types_{};
    QComboBox* count_box_ = nullptr;
    int coinType_ = 0;
    int count_ = 0;
};

} // namespace tolvan::simulators::ui
