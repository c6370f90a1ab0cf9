// The V20/V30 diagnostics window offscreen against the in-process virtual Tester, by control id.
#include "app/ui/kit/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/ui/c_diagnostic.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

sim::SimConfig V30() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "KAP-TO V30";
    config.tester.displayType = 2;
    return config;
}

// Row 4 of the V20/V30 lamps is the 100 % tube sensor, state 4 the upper start of the size
// measurement, measurement 1 sensor 2.
constexpr int kSensor100L = 3000 + 4 * 32;
constexpr int kLimit1To7 = 2500 + 8;
constexpr int kSensor2 = 2700 + 1;

TEST(DiagnosticDialog, ShowsTheChangersRecordsAndAChangedSensorFault) {
    SimulatorWindow w{V30()};
    ASSERT_EQ(mdb::OpenDiagnosticSession(w.context.bus, 1), 0);
    CDiagnostic dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + w.mainText(85));
    SimulatorWindow::Tick(dialog);
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&dialog, kSensor100L)->isChecked());
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kLimit1To7)->text(), "OK");
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kSensor2)->text(), "199");

    ASSERT_EQ(w.tester.execute("ftl status 7 128"), "ok");
    ASSERT_EQ(w.tester.execute("ftl status 2 1"), "ok");
    SimulatorWindow::Tick(dialog);
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, kSensor100L)->isChecked());
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&dialog, kSensor100L + 1)->isChecked());
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kLimit1To7)->text(), w.mainText(81));
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kSensor2)->text(), "198");
    EXPECT_TRUE(w.messages.empty());

    SimulatorWindow::Click(dialog, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
}

TEST(DiagnosticDialog, TheGermanWindowsLabelsAreTheMakersGermanTexts) {
    SimulatorWindow w{V30()};
    w.context.state.Settings.Language = 1;
    app::LoadMainTexts(w.context.state);
    CDiagnostic dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    const auto label = [&dialog](int id) {
        auto* l = FindByCtrlId<QLabel>(&dialog, id);
        return l != nullptr ? l->text() : QStringLiteral("no control %1").arg(id);
    };
    EXPECT_EQ(label(1453), QStringLiteral("CP4 Kassensignal :"));
    EXPECT_EQ(label(1469), QStringLiteral("Einzelsperre :"));
    EXPECT_EQ(label(1202), QStringLiteral("Voll :"));
    EXPECT_EQ(label(1444), QStringLiteral("Tubensensorfehler"));
    ASSERT_NE(FindByCtrlId<QGroupBox>(&dialog, 1442), nullptr);
    EXPECT_EQ(FindByCtrlId<QGroupBox>(&dialog, 1442)->title(), QStringLiteral("Messwerte"));
}

} // namespace
} // namespace tolvan::service::ui
