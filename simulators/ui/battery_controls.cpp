#include "simulators/ui/battery_controls.h"

#include "app/text_tables.h"
#include "kit/ui/ctrl_id.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace tolvan::simulators::ui {
namespace {

constexpr int kGroupText = 479;
constexpr int kActiveText = 477;
constexpr int kSleepText = 478;
constexpr int kWakeUpText = 476;

QString Text(const app::AppState& state, int number) {
    return QString::fromStdString(app::MainText(state, number));
}

} // namespace

bool BatteryControls::sleepChecked() const {
    return sleep != nullptr && sleep->isChecked();
}

BatteryControls MakeBatteryControls(QWidget* parent, const app::AppState& state, int activeId, int sleepId) {
    BatteryControls c;
    c.group = new QGroupBox(Text(state, kGroupText), parent);
    app::ui::SetCtrlId(c.group, 1166);
    auto* row = new QHBoxLayout(c.group);
    c.active = new QRadioButton(Text(state, kActiveText), c.group);
    app::ui::SetCtrlId(c.active, activeId);
    c.active->setChecked(true);
    c.sleep = new QRadioButton(Text(state, kSleepText), c.group);
    app::ui::SetCtrlId(c.sleep, sleepId);
    c.wakeUp = new QPushButton(Text(state, kWakeUpText), c.group);
    c.wakeUp->setAutoDefault(false);
    app::ui::SetCtrlId(c.wakeUp, 2109);
    row->addWidget(c.active);
    row->addWidget(c.sleep);
    row->addWidget(c.wakeUp);
    c.group->setVisible(state.Settings.BattMode > 0);
    return c;
}

} // namespace tolvan::simulators::ui
