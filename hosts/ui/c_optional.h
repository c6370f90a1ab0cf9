#pragma once

#include <string>
#include <vector>

#include <QDialog>

namespace tolvan::simulators::ui {

// The K7 validator's optional features read from HexAnswer, in one of three modes: 0 the feature
// digits, 1 the tube-full and cash-box chute status, 2 the chute status alone. Read-only.
class COptional : public QDialog {
public:
    COptional(const std::string& hexAnswer, int mode, const std::vector<std::string>& texts, QWidget* parent);
};

} // namespace tolvan::simulators::ui
