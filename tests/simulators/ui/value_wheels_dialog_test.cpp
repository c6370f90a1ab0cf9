// The price and token editors offscreen, driven by control id: wheels, locks, saving, and the
// values reaching the bus's settings the simulators read.
#include "kit/ui/ctrl_id.h"
#include "simulators/ui/c_preise.h"
#include "simulators/ui/c_token.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;

void Press(QWidget& dialog, int id, int times = 1) {
    auto* b = FindByCtrlId<QToolButton>(&dialog, id);
    ASSERT_NE(b, nullptr) << id;
    for (int i = 0; i < times; ++i) {
        QTest::mouseClick(b, Qt::LeftButton);
    }
}
QString Field(QWidget& dialog, int id) {
    return FindByCtrlId<QLineEdit>(&dialog, id)->text();
}

TEST(PriceDialog, WheelsLocksAndSaving) {
    app::ui::test::GuiFixture f;
    f.context.state.Settings.Price1 = "1.5";
    f.context.state.Settings.Price2 = "15";
    f.context.state.Settings.Price3 = "";
    CPreise dialog(f.context, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + f.mainText(384));
    EXPECT_EQ(Field(dialog, 1591), "1.50");
    EXPECT_EQ(Field(dialog, 1592), "15.00");
    EXPECT_EQ(Field(dialog, 1593), "0.00");
    EXPECT_EQ(Field(dialog, 2111), "5") << "row 1 digit 2";

    Press(dialog, 2107, 7); // row 1 digit 1 up: 1.57
    Press(dialog, 2118);    // row 1 digit 5 up
    dialog.settleNow();
    EXPECT_EQ(Field(dialog, 2108), "0") << "digit 1 locked at 0";
    EXPECT_FALSE(FindByCtrlId<QLineEdit>(&dialog, 2108)->isEnabled());
    EXPECT_EQ(Field(dialog, 1591), "101.5");
    Press(dialog, 2107);
    EXPECT_EQ(Field(dialog, 2108), "0") << "a locked digit does not turn";

    Press(dialog, 2142, 3); // row 3 digit 1 up three times
    Press(dialog, 2149, 2); // row 3 digit 3 down twice: 9 then 8
    dialog.settleNow();
    EXPECT_EQ(Field(dialog, 1593), "8.03");

    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(f.context.state.Settings.Price1, "101.5");
    EXPECT_EQ(f.context.bus.settings.Price3, "8.03") << "the simulators see the new price";
    EXPECT_NE(f.settingsFile().find("8.03"), std::string::npos) << "saved";
}

TEST(TokenDialog, ValuesBecomeTextsAndNumbers) {
    app::ui::test::GuiFixture f;
    f.context.state.Settings.TokenA = "0.50";
    f.context.state.Settings.TokenB = "";
    CToken dialog(f.context, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + f.mainText(529));
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, 1437)->text(), "TKA :");
    Press(dialog, 2130); // row 2 digit 3 up: 1.00
    dialog.settleNow();
    QTest::mouseClick(FindByCtrlId<QPushButton>(&dialog, 1), Qt::LeftButton);
    EXPECT_EQ(f.context.state.Settings.TokenA, "0.50");
    EXPECT_EQ(f.context.state.Settings.TokenB, "1.00");
    EXPECT_DOUBLE_EQ(f.context.bus.settings.TokenB, 1.0) << "token coins are credited with it";
}

// Each row's decimal point stands between the wheels of digit 3 and digit 2.
TEST(PriceDialog, TheDecimalPointSitsBetweenDigitThreeAndTwo) {
    app::ui::test::GuiFixture f;
    CPreise dialog(f.context, nullptr);
    dialog.show();
    const QList<QLabel*> points = dialog.findChildren<QLabel*>(QStringLiteral("decimalPoint"));
    ASSERT_EQ(points.size(), 3);
    const std::array<int, 3> digit3{2114, 2132, 2150};
    const std::array<int, 3> digit2{2111, 2129, 2147};
    for (std::size_t row = 0; row < 3; ++row) {
        const int x = points[static_cast<qsizetype>(row)]->mapTo(&dialog, QPoint(0, 0)).x();
        EXPECT_GT(x, FindByCtrlId<QLineEdit>(&dialog, digit3[row])->mapTo(&dialog, QPoint(0, 0)).x()) << row;
        EXPECT_LT(x, FindByCtrlId<QLineEdit>(&dialog, digit2[row])->mapTo(&dialog, QPoint(0, 0)).x()) << row;
    }
}

} // namespace
} // namespace tolvan::simulators::ui
