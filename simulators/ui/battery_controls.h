#pragma once

#include "app/app_state.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tolvan::simulators::ui {

// The battery controls of a simulator window: the "Battery" group 1166 with the radio buttons
// Active (checked) and Sleep and the Wake-up button 2109. Shown only in battery mode.
struct BatteryControls {
    QGroupBox* group = nullptr;
    QRadioButton* active = nullptr;
    QRadioButton* sleep = nullptr;
    QPushButton* wakeUp = nullptr;

    [[nodiscard]] bool sleepChecked() const;
};

[[nodiscard]] BatteryControls MakeBatteryControls(QWidget* parent, const app::AppState& state, int activeId,
                                                  int sleepId);

} // namespace tolvan::simulators::ui
