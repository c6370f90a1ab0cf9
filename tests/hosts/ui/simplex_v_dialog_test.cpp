// The BDV/Simplex V simulator window offscreen against the emulated changer, driven by control id.
#include "hosts/ui/c_simplex_v.h"
#include "kit/ui/ctrl_id.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tolvan::hosts::ui {
namespace {

using app::ui::FindByCtrlId;

struct SimplexVWindow : app::ui::test::GuiFixture {
    platform::FakeClock fake;
    sim::VirtualTester tester{fake, sim::SimConfig::Default()};

    SimplexVWindow() {
        context.bus.link.clock = &fake;
        context.bus.link.backendFactory = [this](const std::string&,
                                                 int) -> std::unique_ptr<platform::ByteLink> {
            return std::make_unique<sim::InProcessLink>(tester);
        };
    }
};

QString Edit(const QWidget& dialog, int id) {
    return FindByCtrlId<QLineEdit>(&dialog, id)->text();
}

// Ticks on the bus thread until done() holds.
template <class Done>
bool TickUntil(CSimplexV& dialog, Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
        dialog.tickNow();
        if (!QTest::qWaitFor([&] { return !dialog.busBusy(); })) {
            return false;
        }
    }
    return done();
}

TEST(SimplexVDialog, CreditVendAndAuditByControlIdAndTheInterfaceIsSaved) {
    SimplexVWindow w;
    CSimplexV dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy(); }));
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, 1620)->isChecked());
    EXPECT_EQ(Edit(dialog, 1014), QStringLiteral("1.00"));

    ASSERT_EQ(w.tester.execute("bdv coin 200"), "ok");
    ASSERT_TRUE(TickUntil(dialog, [&] { return Edit(dialog, 1002) == QStringLiteral("2.00"); }));
    EXPECT_EQ(Edit(dialog, 2170), QStringLiteral("5"));
    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 1013), Qt::LeftButton);
    ASSERT_TRUE(TickUntil(dialog, [&] { return Edit(dialog, 1002) == QStringLiteral("1.00"); }));
    ASSERT_TRUE(TickUntil(dialog, [&] { return Edit(dialog, 2179) == QStringLiteral("1.00"); }));
    EXPECT_EQ(Edit(dialog, 2173), QStringLiteral("2.00"));
    EXPECT_EQ(Edit(dialog, 2184), QStringLiteral("1.00"));
    EXPECT_EQ(Edit(dialog, 2200), QStringLiteral("1"));

    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 2188), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(dialog, 2173) == QStringLiteral("0"); }));

    QTest::mouseClick(FindByCtrlId<QRadioButton>(&dialog, 1621), Qt::LeftButton);
    EXPECT_EQ(w.context.state.Settings.SimplexV, 1);
    EXPECT_NE(w.settingsFile().find("SimplexV=1"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FindByCtrlId<QLineEdit>(&dialog, 2183)->isEnabled(); }));

    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(w.context.bus.link.link.connection, nullptr);
}

// Every group has its heading; the audit totals' group one in the program's language.
TEST(SimplexVDialog, TheAuditGroupHasAHeading) {
    for (const int language : {0, 1}) {
        SimplexVWindow w;
        w.context.state.Settings.Language = language;
        CSimplexV dialog(w.context, nullptr);
        dialog.setAutomaticTicks(false);
        for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
            EXPECT_FALSE(group->title().trimmed().isEmpty());
        }
        auto* total = FindByCtrlId<QLineEdit>(&dialog, 2184); // the balance
        ASSERT_NE(total, nullptr);
        const auto* audit = qobject_cast<const QGroupBox*>(total->parentWidget());
        ASSERT_NE(audit, nullptr);
        EXPECT_EQ(audit->title(), language == 0 ? "Audit data" : "Auditdaten");
    }
}

} // namespace
} // namespace tolvan::hosts::ui
