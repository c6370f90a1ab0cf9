#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

class QRadioButton;

namespace tolvan::simulators::ui {

// The coin types the changer accepts in security mode; all of them at first. The caller sends
// 0F FF 12 with the two masks once OK was pressed.
class CSecurity : public QDialog {
public:
    explicit CSecurity(const QString& okText, QWidget* parent);

    [[nodiscard]] std::uint8_t typesHigh() const { return mask(8); }
    [[nodiscard]] std::uint8_t typesLow() const { return mask(0); }

private:
    [[nodiscard]] std::uint8_t mask(int firstType) const;

    std::array<QRadioButton*, 16> types_{};
};

} // namespace tolvan::simulators::ui
