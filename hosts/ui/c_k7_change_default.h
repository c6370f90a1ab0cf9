#pragma once

#include "hosts/k7_simulator_view.h"

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tolvan::simulators::ui {

// New default values for the K7 validator: the cash-box shaft and the sorting paths of the 16 coin
// types, preset from what the simulator shows. OK leaves the nine bytes of 7E in values().
class CK7ChangeDefault : public QDialog {
public:
    void accept() override;
    CK7ChangeDefault(const K7SimulatorView& shown, const std::vector<std::string>& texts, QWidget* parent);

    [[nodiscard]] const K7DefaultValues& values() const { return values_; }

private:
    QLineEdit* shaft_ = nullptr;
    std::array<std::array<QCheckBox*, 4>, 16> paths_{};
    K7DefaultValues values_{};
};

} // namespace tolvan::simulators::ui
