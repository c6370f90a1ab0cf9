#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

namespace tolvan::simulators::ui {

// Which K7 expansion command to send: identification, the settings (7F 01), SETUP with the coin
// block, 7F 03 or the optional features (7F 04).
class CK7Expansion : public QDialog {
public:
    void accept() override;
    CK7Expansion(const std::vector<std::string>& texts, QWidget* parent);

    // The chosen line + 1; 0 when cancelled.
    [[nodiscard]] int dialogResult() const { return result_; }

private:
    QComboBox* commands_ = nullptr;
    int result_ = 0;
};

} // namespace tolvan::simulators::ui
