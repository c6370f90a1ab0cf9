// The cashless simulator window offscreen, driven by control id, with the virtual Tester in the
// same process on virtual time.
#include "app/command_ids.h"
#include "app/ui/c_main_frame.h"
#include "simulators/ui/c_color_list_box.h"
#include "simulators/ui/c_geldkarte.h"
#include "simulators/ui/c_karte_datum.h"
#include "simulators/ui/c_karteeinstellung.h"
#include "simulators/ui/c_kartewahl.h"
#include "simulators/ui/register_cashless_simulator.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;

using CashlessWindow = test::SimulatorWindow;

// Answers the small dialogs that open: the first command, and the amount typed.
struct SubDialogAnswers {
    explicit SubDialogAnswers(QString amount) {
        QObject::connect(&timer, &QTimer::timeout, [this, amount] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* choice = dynamic_cast<CKartewahl*>(modal)) {
                FindByCtrlId<QComboBox>(choice, 2134)->setCurrentIndex(0);
                FindByCtrlId<QPushButton>(choice, 1)->click();
                ++answered;
            } else if (auto* entry = dynamic_cast<CKarteeinstellung*>(modal)) {
                FindByCtrlId<QLineEdit>(entry, 2136)->setText(amount);
                FindByCtrlId<QPushButton>(entry, 1)->click();
                ++answered;
            }
        });
        timer.start(10);
    }
    QTimer timer;
    int answered = 0;
};

TEST(CashlessDialog, CardSessionPricesTypedVendAndAgeCheckByControlId) {
    CashlessWindow w;
    CGeldkarte dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    CashlessWindow::Wait(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + w.mainText(485));
    EXPECT_EQ(CashlessWindow::Edit(dialog, 5200), "TLV");
    EXPECT_EQ(CashlessWindow::Edit(dialog, 5205), "1978");
    EXPECT_EQ(CashlessWindow::Edit(dialog, 5211), "Enabled");
    EXPECT_EQ(CashlessWindow::Edit(dialog, 1014), "1.00");
    EXPECT_FALSE(FindByCtrlId<QWidget>(&dialog, 1000)->isVisible()) << "the age line waits for its box";
    EXPECT_FALSE(FindByCtrlId<QWidget>(&dialog, 2202)->isVisible()) << "test buttons only in test mode";

    ASSERT_EQ(w.tester.execute("card 5.00"), "ok");
    CashlessWindow::Tick(dialog);
    EXPECT_EQ(CashlessWindow::Edit(dialog, 1002), "5.00");
    EXPECT_EQ(CashlessWindow::Edit(dialog, 5211), "Session Idle");
    CashlessWindow::Click(dialog, 1013);
    EXPECT_EQ(CashlessWindow::Edit(dialog, 5211), "Vend");
    CashlessWindow::Tick(dialog);
    EXPECT_EQ(CashlessWindow::Edit(dialog, 1002), "4.00");
    EXPECT_DOUBLE_EQ(w.tester.ledger().spent(), 1.00);
    EXPECT_TRUE(FindByCtrlId<QWidget>(&dialog, 1080)->isVisible()) << "the vend picture";

    {
        SubDialogAnswers answers(QStringLiteral("1.15"));
        CashlessWindow::Click(dialog, 2131); // VEND, Vend Request, 1.15
        EXPECT_EQ(answers.answered, 2);
    }
    CashlessWindow::Tick(dialog);
    EXPECT_EQ(CashlessWindow::Edit(dialog, 1002), "2.85");

    FindByCtrlId<QCheckBox>(&dialog, 1288)->click();
    CashlessWindow::Wait(dialog);
    CashlessWindow::Tick(dialog); // restart, the age query
    CashlessWindow::Tick(dialog); // no age answer: the card went with the restart
    auto* ages = FindByCtrlId<CColorListBox>(&dialog, 1000);
    ASSERT_TRUE(ages->isVisible());
    ASSERT_EQ(ages->count(), 1);
    EXPECT_EQ(ages->item(0)->text(), w.mainText(532));
    EXPECT_EQ(ages->item(0)->data(Qt::UserRole).value<QColor>(), QColor(255, 0, 0));
}

TEST(CashlessDialog, OpensFromTheMainWindowMenuWithoutASession) {
    CashlessWindow w;
    app::ui::CMainFrame frame(w.context);
    RegisterCashlessSimulator(frame.tools(), w.context);
    frame.updateMenuStates();
    ASSERT_TRUE(frame.action(app::cmd::kCashlessSimulator)->isEnabled());
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CGeldkarte*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !dialog->busBusy() && dialog->shown().running) {
            opened = true;
            FindByCtrlId<QPushButton>(dialog, 1)->click();
        }
    });
    closer.start(10);
    frame.runCommand(app::cmd::kCashlessSimulator);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(w.messages.empty());
}

TEST(CashlessDialog, SubDialogsLeaveTheirChoices) {
    std::vector<std::string> texts(551);
    CKartewahl reader(1, texts, nullptr);
    auto* commands = FindByCtrlId<QComboBox>(&reader, 2134);
    EXPECT_EQ(commands->currentIndex(), -1) << "nothing preselected";
    reader.accept();
    EXPECT_EQ(reader.choice(), 0);
    CKartewahl negative(4, texts, nullptr);
    FindByCtrlId<QComboBox>(&negative, 2134)->setCurrentIndex(1);
    negative.accept();
    EXPECT_EQ(negative.choice(), 2);

    CKarteeinstellung amount(1, texts, nullptr);
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&amount, 2136)->text(), "0.00");
    FindByCtrlId<QLineEdit>(&amount, 2136)->setText(QStringLiteral("1.25"));
    EXPECT_DOUBLE_EQ(amount.amount(), 1.25);

    CKarteDatum date(texts, true, nullptr);
    FindByCtrlId<QLineEdit>(&date, 2140)->setText(QStringLiteral("23"));
    FindByCtrlId<QToolButton>(&date, 2142)->click();
    FindByCtrlId<QLineEdit>(&date, 2148)->setText(QStringLiteral("1"));
    FindByCtrlId<QToolButton>(&date, 2147)->click();
    FindByCtrlId<QCheckBox>(&date, 2158)->click();
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&date, 2153)->isChecked()) << "one weekday at a time";
    EXPECT_EQ(FindByCtrlId<QCheckBox>(&date, 2157)->text(), "Freitag");
    const CardTimeDate t = date.timeDate();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.weekday, 6);
}

} // namespace
} // namespace tolvan::simulators::ui
