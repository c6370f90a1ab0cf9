// The V20/V30 diagnostics window offscreen against the in-process virtual Tester, by control id.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/ui/diagnostics/c_diagnose_k5000.h"
#include "service/ui/diagnostics/c_diagnostic.h"
#include "service/ui/diagnostics/c_diagnostic_r2.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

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
    EXPECT_FALSE(FindByCtrlId<QLabel>(&dialog, kSensor2)->pixmap().isNull())
        << "a bar in place of the number";
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kSensor2)->toolTip(), "199");

    ASSERT_EQ(w.tester.execute("ftl status 7 128"), "ok");
    ASSERT_EQ(w.tester.execute("ftl status 2 1"), "ok");
    SimulatorWindow::Tick(dialog);
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, kSensor100L)->isChecked());
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&dialog, kSensor100L + 1)->isChecked());
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kLimit1To7)->text(), w.mainText(81));
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, kSensor2)->toolTip(), "198");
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

// The maker's labels each family's window sets at start, by control id and MainText number.
TEST(DiagnosticDialog, EachFamilysWindowHasItsLabels) {
    struct Case {
        DiagnosticFamily family;
        std::vector<std::pair<int, int>> labels; // control id, MainText (0: none there)
        bool measuresUnderLamps;                 // the measurements (1442) under the lamps (1440)
    };
    const Case cases[] = {
        {DiagnosticFamily::V20V30,
         {{1452, 390}, {1276, 91}, {1275, 66}, {1210, 87}, {1227, 88}, {1228, 89}, {1229, 90}, {1444, 86}},
         false},
        {DiagnosticFamily::K5000, {{1452, 389}, {1275, 66}, {1276, 0}, {1210, 0}, {1470, 61}}, true},
        {DiagnosticFamily::R2, {{1276, 91}, {1452, 0}, {1275, 0}, {1444, 86}}, false},
    };
    for (const Case& c : cases) {
        SimulatorWindow w{V30()};
        w.context.state.ProgramMode = 1; // the frame flags, and their legend, outside the customer mode
        std::unique_ptr<DiagnosticDialog> dialog;
        switch (c.family) {
        case DiagnosticFamily::V20V30:
            dialog = std::make_unique<CDiagnostic>(w.context, nullptr);
            break;
        case DiagnosticFamily::K5000:
            dialog = std::make_unique<CDiagnose_K5000>(w.context, nullptr);
            break;
        case DiagnosticFamily::R2:
            dialog = std::make_unique<CDiagnostic_R2>(w.context, nullptr);
            break;
        }
        dialog->setAutomaticTicks(false);
        dialog->show();
        for (const auto& [id, text] : c.labels) {
            auto* l = FindByCtrlId<QLabel>(dialog.get(), id);
            if (text == 0) {
                EXPECT_EQ(l, nullptr) << id;
                continue;
            }
            ASSERT_NE(l, nullptr) << id;
            EXPECT_EQ(l->text(), w.mainText(text).trimmed()) << id;
            EXPECT_TRUE(l->isVisible()) << id;
        }
        const QRect lamps = FindByCtrlId<QGroupBox>(dialog.get(), 1440)->geometry();
        const QRect measures = FindByCtrlId<QGroupBox>(dialog.get(), 1442)->geometry();
        EXPECT_EQ(measures.left() == lamps.left() && measures.top() > lamps.bottom(), c.measuresUnderLamps);
    }
}

// The sensor quality shows as a bar in the number's place; every coin inhibit lamp has its
// channel number over it.
TEST(DiagnosticDialog, SensorBarsTakeTheNumbersPlaceAndInhibitLampsTheirChannels) {
    SimulatorWindow w{V30()};
    ASSERT_EQ(mdb::OpenDiagnosticSession(w.context.bus, 1), 0);
    CDiagnostic dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    for (int sensor = 0; sensor < 4; ++sensor) {
        auto* value = FindByCtrlId<QLabel>(&dialog, 2700 + sensor);
        EXPECT_TRUE(value->text().isEmpty()) << sensor;
        EXPECT_FALSE(value->pixmap().isNull()) << sensor;
    }
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, 2700 + 4)->text(), "180") << "sensor 5 is a number";
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 2700 + 4)->pixmap().isNull());
    // Rows 11 and 12: single blocking and blocking switch, 20 channels each.
    for (const int row : {11, 12}) {
        for (int channel = 1; channel <= 20; ++channel) {
            auto* lamp = FindByCtrlId<QRadioButton>(&dialog, 3000 + 32 * row + channel - 1);
            ASSERT_NE(lamp, nullptr) << row << " " << channel;
            const auto* number = lamp->parentWidget()->findChild<QLabel*>();
            ASSERT_NE(number, nullptr) << row << " " << channel;
            EXPECT_EQ(number->text(), QString::number(channel));
            EXPECT_EQ(number->geometry().center().x(), lamp->geometry().center().x()) << "over its lamp";
        }
    }
}

// A K5000 tube reading is named in one scheme: a full tube by half or full, an empty one by its
// LED, in either language.
TEST(DiagnosticDialog, K5000TubeReadingsEachCarryOneName) {
    for (const int language : {0, 1}) {
        SimulatorWindow w{V30()};
        w.context.state.Settings.Language = language;
        app::LoadMainTexts(w.context.state);
        CDiagnose_K5000 dialog(w.context, nullptr);
        dialog.setAutomaticTicks(false);
        QStringList labels;
        for (const QLabel* l : dialog.findChildren<QLabel*>()) {
            labels << l->text();
        }
        const bool german = language == 1;
        EXPECT_TRUE(labels.contains(german ? "Tube voll L (halb) :" : "Tube full L (half) :")) << language;
        EXPECT_TRUE(labels.contains(german ? "Tube leer R (LED an) :" : "Tube empty R (LED on) :"))
            << language;
        EXPECT_TRUE(labels.filter(QStringLiteral(" / ")).isEmpty())
            << labels.filter(" / ").join("|").toStdString();
    }
}

} // namespace
} // namespace tolvan::service::ui
