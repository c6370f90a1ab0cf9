#pragma once

#include "simulators/cointype_masks.h"

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QRadioButton;

namespace tolvan::simulators::ui {

// Which coin types the changer accepts and may pay out by hand. OK writes the masks back into
// the Cointype text; the caller saves the settings.
class CCointype : public QDialog {
public:
    void accept() override;
    CCointype(const std::string& cointype, const std::vector<std::string>& texts, QWidget* parent);

    // The setting as OK left it (unchanged when cancelled).
    [[nodiscard]] const std::string& cointype() const { return cointype_; }

private:
    CointypeMasks masks_{};
    std::string cointype_;
    std::array<QRadioButton*, 16> enable_{};
    std::array<QRadioButton*, 16> manual_{};
};

} // namespace tolvan::simulators::ui
