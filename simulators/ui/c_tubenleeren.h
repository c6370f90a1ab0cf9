#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

namespace tolvan::simulators::ui {

// How to empty the tubes: coin by coin, or (on changers with level sensors) using the sensors.
class CTubenleeren : public QDialog {
public:
    void accept() override;
    CTubenleeren(bool offerSensors, const std::vector<std::string>& texts, QWidget* parent);

    // 0 cancelled, 1 empty the tubes, 2 empty them using the level sensors.
    [[nodiscard]] int choice() const { return choice_; }

private:
    QComboBox* commands_ = nullptr;
    int choice_ = 0;
};

} // namespace tolvan::simulators::ui
