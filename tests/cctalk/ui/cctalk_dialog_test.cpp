// The ccTalk simulator window offscreen, driven by control id, against the in-process virtual
// Tester's ccTalk validator.
#include "cctalk/cctalk_message.h"
#include "cctalk/ui/c_cctalk.h"
#include "cctalk/ui/c_cctalk_commands.h"
#include "kit/ui/ctrl_id.h"
#include "link/tester_frames.h"
#include "tests/simulators/ui/simulator_window.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;
using test::SimulatorWindow;

struct CcTalkWindow : SimulatorWindow {
    CcTalkWindow() {
        std::ifstream file(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles/CCTalkText.DEF",
                           std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        dir.write("Textfiles/CCTalkText.DEF", all.str());
    }
    cctalk::SorterPathTable sorterPaths; // the run's, which Save fills
};

// Acts on the next modal window of type T once it is open: the command dialogs open only after
// the validator's setting has been read on the bus thread.
template <class T>
void OnNext(std::function<void(T*)> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, polls, act = std::move(act)] {
        auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr && ++*polls < 2000) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
    poll->start(5);
}

TEST(CcTalkDialog, StartUpCoinsAndCreditByControlId) {
    CcTalkWindow w;
    CCCTalk dialog(w.context, w.sorterPaths, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ccTalk Coin Validator Simulator"));
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1781), "TLV");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1283), "12345");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5000 + 6 * 5), "EU200A") << "coin 6";
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5001), "enabled");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5002 + 6 * 2), "2") << "coin 3's sorter path";
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, 2027)->isChecked());
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&dialog, 1084)->isChecked());

    ASSERT_EQ(w.tester.execute("cctalk coin 3"), "ok");
    SimulatorWindow::Tick(dialog);
    auto* answers = FindByCtrlId<QListWidget>(&dialog, 1766);
    ASSERT_GT(answers->count(), 0);
    EXPECT_EQ(answers->item(0)->text(), "Coin 3 to Sorter Path 2");
    EXPECT_EQ(dialog.shown().credited, w.tester.ledger().ccTalkAccepted());

    SimulatorWindow::Click(dialog, 1011);
    EXPECT_EQ(answers->count(), 0);
}

TEST(CcTalkDialog, TheCommandDialogsChangeWhatTheValidatorDoes) {
    CcTalkWindow w;
    CCCTalk dialog(w.context, w.sorterPaths, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    // Coin 3 off in the inhibit dialog: the validator rejects it from then on.
    OnNext<CInhibit>([](CInhibit* sub) {
        EXPECT_TRUE(FindByCtrlId<QRadioButton>(sub, 2065)->isChecked());
        FindByCtrlId<QRadioButton>(sub, 2065)->click();
        FindByCtrlId<QPushButton>(sub, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1006);
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5001 + 6 * 2), "disabled");
    ASSERT_EQ(w.tester.execute("cctalk coin 3"), "ok");
    SimulatorWindow::Tick(dialog);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1766)->item(0)->text(), "Inhibited coin");

    // The header list: Perform Self Check is sent at once; Modify Default Sorter Path asks first.
    OnNext<CHeadertable>([](CHeadertable* sub) {
        FindByCtrlId<QComboBox>(sub, 2079)->setCurrentIndex(18);
        FindByCtrlId<QPushButton>(sub, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1012);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1071)->item(0)->text(), "Perform Self Check");
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1766)->item(0)->text(), "no error");

    OnNext<CHeadertable>([](CHeadertable* table) {
        FindByCtrlId<QComboBox>(table, 2079)->setCurrentIndex(4);
        OnNext<CModifyDefault>([](CModifyDefault* sub) {
            FindByCtrlId<QRadioButton>(sub, 1625)->click();
            FindByCtrlId<QPushButton>(sub, 1)->click();
        });
        FindByCtrlId<QPushButton>(table, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1012);
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, 2032)->isChecked()) << "path 6 read back";

    // Coin 2 to sorter path 7: sent and read back from the validator.
    OnNext<CSorterPath>([](CSorterPath* sub) {
        FindByCtrlId<QSpinBox>(sub, 5204)->setValue(7);
        FindByCtrlId<QPushButton>(sub, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1768);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1071)->item(0)->text(), "Modify Sorter Path");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5002 + 6 * 1), "7");
    ASSERT_EQ(w.tester.execute("cctalk coin 2"), "ok");
    SimulatorWindow::Tick(dialog);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1766)->item(0)->text(), "Coin 2 to Sorter Path 7");
}

// Another host's message on the validator's bus: its setting changes behind the window's back.
void ChangeBehindTheWindow(SimulatorWindow& w, std::uint8_t header, const std::vector<std::uint8_t>& data) {
    w.tester.receive(link::frames::CcTalkMessage(cctalk::HostMessage(header, data)));
    w.fake.advance(platform::Milliseconds{200});
    w.tester.discardReady();
}

// Each command dialog opens with the validator's setting, read when it opens, not with what the
// window last showed (here: nothing, the values cleared by two time-outs); OK without a change
// writes that setting back unchanged.
TEST(CcTalkDialog, TheCommandDialogsOpenWithTheValidatorsSetting) {
    CcTalkWindow w;
    CCCTalk dialog(w.context, w.sorterPaths, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    ChangeBehindTheWindow(w, 231, {0xFB, 0xFF}); // coin 3 inhibited
    ChangeBehindTheWindow(w, 222, {0xFD});       // path 2 overridden
    ChangeBehindTheWindow(w, 189, {6});          // default sorter path 6
    ChangeBehindTheWindow(w, 210, {2, 7});       // coin 2 to path 7
    ASSERT_EQ(w.tester.execute("cctalk fault silence 2"), "ok");
    SimulatorWindow::Tick(dialog);
    SimulatorWindow::Tick(dialog);
    ASSERT_EQ(SimulatorWindow::Edit(dialog, 5001 + 6 * 2), "") << "the values are cleared";

    OnNext<CInhibit>([](CInhibit* sub) {
        EXPECT_FALSE(FindByCtrlId<QRadioButton>(sub, 2065)->isChecked()) << "coin 3";
        EXPECT_TRUE(FindByCtrlId<QRadioButton>(sub, 2064)->isChecked()) << "coin 2";
        FindByCtrlId<QPushButton>(sub, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1006);
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5001 + 6 * 2), "disabled") << "coin 3 stays inhibited";

    OnNext<COverride>([](COverride* sub) {
        EXPECT_FALSE(FindByCtrlId<QCheckBox>(sub, 1084)->isChecked());
        EXPECT_TRUE(FindByCtrlId<QCheckBox>(sub, 1089)->isChecked()) << "path 2";
        sub->reject();
    });
    SimulatorWindow::Click(dialog, 1008);

    OnNext<CSorterPath>([](CSorterPath* sub) {
        EXPECT_EQ(FindByCtrlId<QSpinBox>(sub, 5204)->value(), 7) << "coin 2";
        EXPECT_EQ(FindByCtrlId<QSpinBox>(sub, 5208)->value(), 2) << "coin 3";
        sub->reject();
    });
    SimulatorWindow::Click(dialog, 1768);

    OnNext<CHeadertable>([](CHeadertable* table) {
        FindByCtrlId<QComboBox>(table, 2079)->setCurrentIndex(4);
        OnNext<CModifyDefault>([](CModifyDefault* sub) {
            EXPECT_TRUE(FindByCtrlId<QRadioButton>(sub, 1625)->isChecked()) << "path 6";
            sub->reject();
        });
        FindByCtrlId<QPushButton>(table, 1)->click();
    });
    SimulatorWindow::Click(dialog, 1012);
}

TEST(CcTalkDialog, SaveKeepsEveryCoinsSorterPathsForTheProgramAndLoadDoesNothing) {
    CcTalkWindow w;
    w.context.state.ProgramMode = 2; // the service buttons show
    CCCTalk dialog(w.context, w.sorterPaths, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    ASSERT_NE(FindByCtrlId<QPushButton>(&dialog, 1655), nullptr);
    ASSERT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1655)->isVisible());
    EXPECT_EQ(FindByCtrlId<QPushButton>(&dialog, 1655)->text(), QStringLiteral("Sav&e"));

    SimulatorWindow::Click(dialog, 1655);
    const auto& saved = w.sorterPaths.paths;
    EXPECT_EQ(saved[2], (std::array<std::uint8_t, 4>{2, 0, 0, 0})) << "coin 3";
    EXPECT_EQ(saved[4], (std::array<std::uint8_t, 4>{3, 0, 0, 0})) << "coin 5";

    const int lines = FindByCtrlId<QListWidget>(&dialog, 1766)->count();
    SimulatorWindow::Click(dialog, 1663);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1766)->count(), lines);
    EXPECT_EQ(w.sorterPaths.paths[2], (std::array<std::uint8_t, 4>{2, 0, 0, 0}));
}

// The coin table's heading and its rows read in the program's language.
TEST(CcTalkDialog, TheCoinTableFollowsTheLanguage) {
    for (const int language : {0, 1}) {
        CcTalkWindow w;
        w.context.state.Settings.Language = language;
        CCCTalk dialog(w.context, w.sorterPaths, nullptr);
        dialog.setAutomaticTicks(false);
        QStringList texts;
        for (const QWidget* child : dialog.findChildren<QWidget*>()) {
            if (const auto* box = qobject_cast<const QGroupBox*>(child)) {
                texts << box->title();
            } else if (const auto* label = qobject_cast<const QLabel*>(child)) {
                texts << label->text();
            }
        }
        const bool german = language == 1;
        EXPECT_EQ(texts.contains(QString::fromUtf8("Münztype ")), german);
        EXPECT_EQ(texts.contains(QStringLiteral("Coin types ")), !german);
        EXPECT_EQ(texts.contains(QString::fromUtf8("Münze 16")), german);
        EXPECT_EQ(texts.contains(QStringLiteral("Coin 16")), !german);
    }
}

} // namespace
} // namespace tolvan::simulators::ui
