#include "kit/ui/ctrl_id.h"
#include "platform/fake_clock.h"
#include "setup/ui/c_setup_about.h"
#include "setup/ui/c_setup_dlg.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace tolvan::setup::ui {
namespace {

namespace fs = std::filesystem;
using app::ui::FindByCtrlId;

constexpr const char* kScript =
    "[LANGUAGE]\nITEM0=English\nITEM0CP=09\nITEM1=Deutsch\nITEM1CP=07\n"
    "[English]\nTITLE=Tolvan setup\nINFO=Tolvan <VERSION>\\rInstalls Tolvan.\n"
    "LNG=Language\nDIR=Destination\nSTART=&Install\nCLOSE=&Done\n"
    "[Deutsch]\nTITLE=Tolvan Installation\nINFO=Tolvan <VERSION>\\rInstalliert Tolvan.\n"
    "LNG=Sprache\nSTART=&Installieren\nCANCEL=&Abbrechen\nCLOSE=&Fertig\n"
    "[INSTALL]\nDIR=Tolvan\n";

struct DialogFixture {
    tolvan::test::TempDir dir;
    platform::FakeClock clock;
    platform::RegistryStore registry{dir.path() / "user.ini", dir.path() / "machine.ini"};
    SetupPlaces places;

    explicit DialogFixture(const std::string& script = kScript) {
        dir.write("medium/setup.ini", script);
        dir.write("medium/version.txt", "1.2.3\n");
        places.source = dir.path() / "medium";
        places.prefix = dir.path() / "prefix";
        places.desktopFolder = dir.path() / "Desktop";
        places.applicationsFolder = dir.path() / "applications";
        places.program = places.source / "setup";
    }
};

TEST(SetupDialog, ShowsTheChosenLanguageAndRunsToTheCloseText) {
    DialogFixture f;
    CSetupDlg dlg(f.places, 0x07, f.registry, f.clock);
    dlg.show();
    auto* info = FindByCtrlId<QLabel>(&dlg, 1000);
    auto* languages = FindByCtrlId<QComboBox>(&dlg, 1002);
    auto* abort = FindByCtrlId<QPushButton>(&dlg, 2);
    auto* start = FindByCtrlId<QPushButton>(&dlg, 1);
    auto* messages = FindByCtrlId<QListWidget>(&dlg, 1005);
    auto* progress = FindByCtrlId<QProgressBar>(&dlg, 1008);
    ASSERT_TRUE(info && languages && abort && start && messages && progress);

    // German is the system's language; its texts, <VERSION> from version.txt.
    EXPECT_EQ(languages->currentIndex(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Tolvan Installation");
    EXPECT_EQ(info->text(), "Tolvan 1.2.3\nInstalliert Tolvan.");
    EXPECT_EQ(abort->text(), "&Abbrechen");
    EXPECT_EQ(FindByCtrlId<QLabel>(&dlg, 1007)->text(), "Directory:"); // no DIR text: the window's own
    EXPECT_FALSE(FindByCtrlId<QWidget>(&dlg, 1003)->isEnabled());
    EXPECT_EQ(messages->item(0)->text(), QString::fromStdString("SRC:" + f.places.source.string()));
    EXPECT_TRUE(progress->isHidden());

    languages->setCurrentIndex(0);
    EXPECT_EQ(dlg.windowTitle(), "Tolvan setup");
    EXPECT_EQ(FindByCtrlId<QLabel>(&dlg, 1001)->text(), "Language");
    EXPECT_EQ(FindByCtrlId<QLabel>(&dlg, 1007)->text(), "Destination");
    EXPECT_EQ(start->text(), "&Install");
    EXPECT_EQ(abort->text(), "&Abbrechen"); // English has no CANCEL: the text stays

    start->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(abort->isEnabled());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!dlg.runFinished() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(dlg.runFinished());
    EXPECT_EQ(messages->item(messages->count() - 1)->text(), "FINISHED");
    EXPECT_EQ(abort->text(), "&Done");
    EXPECT_TRUE(abort->isEnabled());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(progress->isHidden());
    EXPECT_TRUE(fs::is_directory(f.places.prefix / "Tolvan"));
}

TEST(SetupDialog, TheSystemMenuOpensAboutAndBrowseChoosesTheFolderBelowWhichItInstalls) {
    DialogFixture f(std::string(kScript) + "OPTDIR=1\n");
    CSetupDlg dlg(f.places, 0x09, f.registry, f.clock);
    dlg.show();

    // The window's menu: a separator, then the About entry.
    EXPECT_EQ(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> menu = dlg.actions();
    auto* about = FindByCtrlId<QAction>(&dlg, 101);
    ASSERT_NE(about, nullptr);
    ASSERT_GE(menu.indexOf(about), 1);
    EXPECT_TRUE(menu[menu.indexOf(about) - 1]->isSeparator());
    EXPECT_EQ(about->text(), QString::fromUtf8("Inf&o über ..."));
    about->trigger();
    auto* box = dlg.findChild<CSetupAbout*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->findChildren<QLabel*>().front()->text().startsWith("setup "));
    FindByCtrlId<QPushButton>(box, 1)->click();
    EXPECT_FALSE(box->isVisible());

    // The chosen folder is the programs folder: the destination is DIR below it.
    auto* directory = FindByCtrlId<QLineEdit>(&dlg, 1003);
    auto* browse = FindByCtrlId<QPushButton>(&dlg, 1004);
    auto* messages = FindByCtrlId<QListWidget>(&dlg, 1005);
    ASSERT_TRUE(directory && browse && messages);
    EXPECT_TRUE(browse->isEnabled());
    const fs::path elsewhere = f.dir.path() / "elsewhere"; // the file dialog offers folders that exist
    fs::create_directories(elsewhere);
    std::vector<QString> offered;
    QString answer;
    dlg.setFolderChooser([&](QWidget*, const QString& current) {
        offered.push_back(current);
        return answer;
    });
    struct Case {
        QString chosen;
        fs::path destination; // what the field shows afterwards
        QString lastLine;
    };
    const QString firstLine = messages->item(messages->count() - 1)->text();
    const std::vector<Case> cases{
        {QString(), f.places.prefix / "Tolvan", firstLine}, // cancelled
        {QString::fromStdString(elsewhere.string()), elsewhere / "Tolvan", firstLine},
        {QStringLiteral("relative"), elsewhere / "Tolvan", "ERROR: unknown destination directory (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        answer = c.chosen;
        browse->click();
        EXPECT_EQ(directory->text().toStdString(), c.destination.string());
        EXPECT_EQ(messages->item(messages->count() - 1)->text(), c.lastLine);
    }
    EXPECT_EQ(offered.front().toStdString(), f.places.prefix.string());
    EXPECT_EQ(offered.back().toStdString(), elsewhere.string());

    FindByCtrlId<QPushButton>(&dlg, 1)->click();
    EXPECT_FALSE(browse->isEnabled());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!dlg.runFinished() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(dlg.runFinished());
    EXPECT_TRUE(fs::is_directory(elsewhere / "Tolvan"));
    EXPECT_FALSE(fs::exists(f.places.prefix / "Tolvan"));
}

} // namespace
} // namespace tolvan::setup::ui
