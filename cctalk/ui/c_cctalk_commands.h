#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace tolvan::simulators::ui {

// The small dialogs of the ccTalk simulator's modify headers. Each starts with CcTalkDialogResult
// 0 and leaves its choice there when OK is pressed; the simulator sends the message and reads the
// setting back.

// The header list (437): the chosen position plus one.
class CHeadertable : public QDialog {
public:
    explicit CHeadertable(QWidget* parent);
    int CcTalkDialogResult = 0;

private:
    QComboBox* headers_ = nullptr;
};

// Inhibit status (434): a coin's button is checked while the coin is enabled; result 1.
class CInhibit : public QDialog {
public:
    CInhibit(std::array<std::uint8_t, 2> masks, QWidget* parent);
    int CcTalkDialogResult = 0;
    [[nodiscard]] std::array<std::uint8_t, 2> masks() const;

private:
    std::array<QRadioButton*, 16> coins_{};
};

// Sorter override status (435): a path's box is ticked while it is overridden (bit 0); result 1.
class COverride : public QDialog {
public:
    COverride(const std::array<bool, 8>& ticked, QWidget* parent);
    int CcTalkDialogResult = 0;
    [[nodiscard]] std::uint8_t status() const;

private:
    std::array<QCheckBox*, 8> paths_{};
};

// Master inhibit (440): 1 to inhibit all coins (box ticked), 2 to enable them.
class CMasterInhibit : public QDialog {
public:
    CMasterInhibit(bool enabled, const std::vector<std::string>& texts, QWidget* parent);
    int CcTalkDialogResult = 0;

private:
    QCheckBox* box_ = nullptr;
    QLabel* label_ = nullptr;
};

// Default sorter path (439): the ticked path 1..8, 0 when none.
class CModifyDefault : public QDialog {
public:
    CModifyDefault(int path, QWidget* parent);
    int CcTalkDialogResult = 0;

private:
    std::array<QRadioButton*, 8> paths_{};
};

// Request coin id (438): the ticked coin 1..16.
class CRequestID : public QDialog {
public:
    explicit CRequestID(QWidget* parent);
    int CcTalkDialogResult = 0;

private:
    std::array<QRadioButton*, 16> coins_{};
};

// Sorter paths (436): one or four path choices per coin, filled with the paths shown; OK gives the
// coins whose paths changed (result 1).
class CSorterPath : public QDialog {
public:
    CSorterPath(const std::array<std::array<int, 4>, 16>& paths, int pathsPerCoin, QWidget* parent);
    int CcTalkDialogResult = 0;
    // Coin 1..16 and its new paths, for each coin changed.
    [[nodiscard]] std::vector<std::pair<int, std::vector<std::uint8_t>>> changes() const;

private:
    std::array<std::array<int, 4>, 16> before_{};
    int pathsPerCoin_ = 1;
    std::array<std::array<QSpinBox*, 4>, 16> choices_{};
};

} // namespace tolvan::simulators::ui
