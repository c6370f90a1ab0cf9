#pragma once

#include "simulators/cointype_masks.h"

#include <array>
#include <string>
#include <vector>

#include <QDialog>

class QRadioButton;

namespace tolvan::simulators::ui {

// The caption and the two row labels (control id, text entry) of a mask dialog.
struct MaskDialogTexts {
    int caption = 18;
    int enableId = 1472;
    int enableText = 19;
    int manualId = 1473;
    int manualText = 20;
};

// Which coin types the changer accepts and may pay out by hand. OK writes the masks back into
// the Cointype text; the caller saves the settings.
class CCointype : public QDialog {
public:
    void accept() override;
    CCointype(const std::string& cointype, const std::vector<std::string>& texts, QWidget* parent,
              MaskDialogTexts captions = {});

    // The setting as OK left it (unchanged when cancelled).
    [[nodiscard]] const std::string& cointype() const { return cointype_; }

private:
    CointypeMasks masks_{};
    std::string cointype_;
    std::array<QRadioButton*, 16> enable_{};
    std::array<QRadioButton*, 16> manual_{};
};

// The bill validator's bill types: the same Cointype setting, its coin enable masks enabling bill
// types and its manual dispense masks enabling their escrow.
class CBilltype : public CCointype {
public:
    CBilltype(const std::string& cointype, const std::vector<std::string>& texts, QWidget* parent)
        : CCointype(cointype, texts, parent, {1, 1470, 2, 1471, 3}) {}
};

// The K7 validator's coin types: the same two rows of 16, captioned from the K7 texts.
class CK7Cointype : public CCointype {
public:
    CK7Cointype(const std::string& cointype, const std::vector<std::string>& k7Texts, QWidget* parent)
        : CCointype(cointype, k7Texts, parent, {80, 1472, 80, 1473, 81}) {}
};

} // namespace tolvan::simulators::ui
