#include "platform/file_io.h"
#include "tests/setup/setup_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvan::setup::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A script installing into Tolvan with more keys; keys of INSTALL join its one section.
std::string scriptWith(std::string_view extra) {
    constexpr std::string_view kInstall = "[INSTALL]\n";
    if (extra.substr(0, kInstall.size()) == kInstall) {
        extra.remove_prefix(kInstall.size());
    }
    return "[INSTALL]\nDIR=Tolvan\n" + std::string(extra);
}

std::string readText(const fs::path& p) {
    return platform::ReadFileBytes(p, 1U << 20U).bytes;
}

TEST(SetupStart, TheDestinationIsTheDirBelowThePrefix) {
    struct Case {
        const char* install;
        bool prefixRelative;
        const char* line; // the last start line
        bool runs;
    };
    const Case cases[] = {
        {"DIR=Tolvan\n", false, "", true},
        {"DIR=Vendor\\Tolvan\n", false, "", true},
        {"", false, "ERROR: unknown destination directory (1)", false},
        {"DIR=Tolvan\n", true, "ERROR: unknown destination directory (2)", false},
        {"DIR=..\\..\\etc\n", false, "refused", false},
        {"DIR=.\n", false, "refused", false},
    };
    for (const Case& c : cases) {
        SetupFixture f;
        f.writeSource("setup.ini", std::string("[INSTALL]\n") + c.install);
        if (c.prefixRelative) {
            f.places.prefix = "relative/prefix";
        }
        const SetupStart start = StartSetup(SetupScript::Load(f.places.source / "setup.ini"), f.places, 0x09);
        EXPECT_EQ(start.destination.has_value(), c.runs) << c.install;
        EXPECT_EQ(start.lines.front(), "SRC:" + f.places.source.string());
        if (!c.runs) {
            EXPECT_THAT(start.lines.back(), HasSubstr(c.line)) << c.install;
        }
    }
}

// Each error number from a script that provokes it, and the first-error rule: 2, 3 and 4 replace
// an earlier number, every other keeps the first.
TEST(SetupRun, ErrorNumbersKeepTheFirstUnlessTwoThreeOrFourFollow) {
    struct Case {
        const char* name;
        std::function<void(SetupFixture&)> prepare;
        const char* script;
        int error;
        const char* line;
    };
    const Case cases[] = {
        {"no shell", [](SetupFixture& f) { f.places.shell = f.root() / "no-shell"; }, "", 1,
         "ERROR: COMSPEC not found"},
        {"archive folder is a file",
         [](SetupFixture& f) {
             f.writeProgram("zip0", "exit 0\n");
             f.writeDestination("blocker", "x");
         },
         "[INSTALL]\nZIP0DIR=blocker\n", 2, "not copied"},
        {"archive fails", [](SetupFixture& f) { f.writeProgram("zip0", "exit 1\n"); }, "", 3, "not started"},
        {"archive unreadable", [](SetupFixture& f) { f.writeSource("zip0.tar.gz", "not gzip"); }, "", 3,
         "not unpacked"},
        {"destination cannot be made",
         [](SetupFixture& f) {
             f.writeProgram("zip0", "exit 0\n");
             fs::remove_all(f.places.prefix);
             f.writeSource("../prefix", "a file where the prefix should be");
         },
         "", 4, "not created"},
        {"shortcut target missing", [](SetupFixture&) {}, "[INSTALL]\nICON0=Tool+bin\\tool\n", 5,
         "not found"},
        {"file cannot be deleted", [](SetupFixture& f) { f.writeDestination("Data/x", "busy"); },
         "[PROLOG]\nDELFILE0=Data\n", 6, "not deleted"},
        {"dot folder keeps the folder", [](SetupFixture& f) { f.writeDestination("Data/.keep/x", "x"); },
         "[PROLOG]\nDELDIR0=Data /s\n", 8, "not removed"},
        {"registry cannot be written",
         [](SetupFixture& f) { f.writeSource("../registry", "a file where the hive folder should be"); },
         "[INSTALL]\nREG0=MS:SOFTWARE\\Example\\Name=1\n", 10, "ERROR: registry not written"},
        {"six then five keeps six", [](SetupFixture& f) { f.writeDestination("Data/x", "busy"); },
         "[INSTALL]\nICON0=Tool+bin\\tool\n[PROLOG]\nDELFILE0=Data\n", 6, "not found"},
        {"ten then five keeps ten", [](SetupFixture& f) { f.writeSource("../registry", "x"); },
         "[INSTALL]\nREG0=US:SOFTWARE\\Example\\Name=1\nICON0=Tool+missing\n", 10, "not found"},
        {"one then five keeps one", [](SetupFixture& f) { f.places.shell = f.root() / "no-shell"; },
         "[INSTALL]\nICON0=Tool+missing\n", 1, "not found"},
    };
    for (const Case& c : cases) {
        SetupFixture f;
        f.writeSource("setup.ini", scriptWith(c.script));
        c.prepare(f);
        const SetupOutcome outcome = f.run();
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(f.lines.back(), "ABORTED (ERR=" + std::to_string(c.error) + ")") << c.name;
        EXPECT_TRUE(std::any_of(f.lines.begin(), f.lines.end(),
                                [&](const std::string& l) { return l.find(c.line) != std::string::npos; }))
            << c.name << ": " << ::testing::PrintToString(f.lines);
    }
}

TEST(SetupRun, ArchiveCopyStartAndDestinationErrorsReplaceAnEarlierOne) {
    struct Case {
        int current;
        int next;
        int kept;
    };
    const Case cases[] = {{0, 6, 6}, {6, 5, 6},  {1, 10, 1}, {6, 2, 2},
                          {1, 3, 3}, {10, 4, 4}, {3, 2, 2},  {4, 7, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(NextError(c.current, c.next), c.kept) << c.current << " then " << c.next;
    }
}

TEST(SetupRun, TheFirstFailedDeletionRunsNoArchive) {
    SetupFixture f;
    f.writeSource("setup.ini", "[INSTALL]\nDIR=Tolvan\n[PROLOG]\nDELFILE0=Data\nDELFILE1=gone.txt\n");
    f.writeDestination("Data/x", "busy");
    f.writeProgram("zip0", "touch ran\n");
    EXPECT_EQ(f.run().error, 6);
    EXPECT_FALSE(fs::exists(f.destination() / "ran"));
    EXPECT_FALSE(f.contains("RUN: " + (f.destination() / "zip0").string()));
    EXPECT_EQ(f.lines.back(), "ABORTED (ERR=6)");
}

TEST(SetupRun, DeldirEmptiesTheFolderAndWithSlashSRemovesIt) {
    SetupFixture f;
    f.writeSource("setup.ini",
                  "[INSTALL]\nDIR=Tolvan\n[PROLOG]\nDELDIR0=Data\nDELDIR1=Tree /s\nDELDIR2=Missing /s\n");
    for (const char* file : {"Data/a", "Data/sub/b", "Data/.hidden/c", "Tree/a", "Tree/sub/deep/b"}) {
        f.writeDestination(file, "x");
    }
    // A link inside is removed, never followed.
    f.writeDestination("outside-kept/keep", "x");
    fs::create_directory_symlink(f.destination() / "outside-kept", f.destination() / "Tree" / "link");
    EXPECT_EQ(f.run().error, 0);
    EXPECT_THAT(f.tree(f.destination()), ElementsAre("Data", "Data/.hidden", "Data/.hidden/c", "Data/sub",
                                                     "Data/sub/b", "outside-kept", "outside-kept/keep"));
    EXPECT_EQ(f.lines.back(), "FINISHED");
}

TEST(SetupRun, PathsLeadingOutsideTheDestinationAreRefused) {
    struct Case {
        const char* script; // VICTIM stands for the absolute path of a file outside
        int error;
    };
    const Case cases[] = {
        {"[PROLOG]\nDELFILE0=..\\victim\\file\n", 6}, {"[PROLOG]\nDELFILE0=VICTIM\n", 6},
        {"[PROLOG]\nDELDIR0=..\\victim /s\n", 8},     {"[PROLOG]\nDELDIR0=Data\\..\\..\\victim\n", 8},
        {"[INSTALL]\nZIP0DIR=..\\victim\n", 2},       {"[INSTALL]\nICON0=Tool+..\\victim\\file\n", 5},
        {"[INSTALL]\nICON0=Tool+VICTIM\n", 5},
    };
    for (const Case& c : cases) {
        SetupFixture f;
        const fs::path victim = f.places.prefix / "victim";
        f.writeSource("../prefix/victim/file", "keep");
        std::string script = c.script;
        if (const auto at = script.find("VICTIM"); at != std::string::npos) {
            script.replace(at, 6, (victim / "file").string());
        }
        f.writeSource("setup.ini", scriptWith(script));
        f.writeProgram("zip0", "touch ran\n");
        EXPECT_EQ(f.run().error, c.error) << c.script;
        EXPECT_EQ(readText(victim / "file"), "keep") << c.script;
        EXPECT_FALSE(fs::exists(victim / "ran")) << c.script;
        EXPECT_TRUE(std::any_of(
            f.lines.begin(), f.lines.end(),
            [](const std::string& l) { return l.find("refused: it leads outside") != std::string::npos; }))
            << c.script << ": " << ::testing::PrintToString(f.lines);
        EXPECT_TRUE(f.tree(f.places.applicationsFolder).empty()) << c.script;
    }
}

TEST(SetupRun, UninstallNamesThatAreEmptyOrHoldABackslashAreRefused) {
    for (const char* name : {"NAME=\n", "NAME=Tolvan\\..\n", "OLDNAME0=\\\n"}) {
        SetupFixture f;
        f.writeSource("setup.ini", std::string("[INSTALL]\nDIR=Tolvan\n[UNINSTALL]\n") + name);
        f.writeSource("uninstall.ini", "[INSTALL]\nDIR=Tolvan\n");
        ASSERT_TRUE(f.registry.setString(platform::Hive::LocalMachine, std::string(kUninstallKey) + "\\Other",
                                         "DisplayName", "Other"));
        EXPECT_EQ(f.run().error, 0) << name;
        EXPECT_TRUE(
            f.contains(std::string("ERROR: uninstall name \"") +
                       std::string(name).substr(std::string(name).find('=') + 1,
                                                std::string(name).size() - std::string(name).find('=') - 2) +
                       "\" refused"))
            << name << ::testing::PrintToString(f.lines);
        EXPECT_TRUE(f.registry.query(platform::Hive::LocalMachine, std::string(kUninstallKey) + "\\Other",
                                     "DisplayName"))
            << name;
        EXPECT_FALSE(fs::exists(f.destination() / "setup.ini")) << name;
    }
}

TEST(SetupRun, InstallsThenTheInstalledUninstallerLeavesOnlyWhatTheScriptKeeps) {
    SetupFixture f;
    f.writeSource(
        "setup.ini",
        "[LANGUAGE]\nITEM0=English\nITEM0CP=09\n"
        "[English]\nTITLE=Tolvan setup\nCLOSE=&Close\nREG0=US:SOFTWARE\\ZEK\\Tolvan\\Language=English\n"
        "[INSTALL]\nDIR=Tolvan\nZIP1DIR=tools\n"
        "REG0=UD:SOFTWARE\\ZEK\\Tolvan\\DEBUG=3\nREG1=XS:ignored\\x=1\n"
        "ICON0=00:Tolvan+bin\\tolvan\nICON1=Tolvan CLI+bin/tolvan-cli\n"
        "[UNINSTALL]\nNAME=Tolvan\nOLDNAME0=Tolvan 0.9\n"
        "[PROLOG]\nDELFILE0=old.txt\n");
    f.writeSource("uninstall.ini", "[INSTALL]\nDIR=Tolvan\n[UNINSTALL]\nNAME=Tolvan\n"
                                   "[PROLOG]\nDELICON0=00:Tolvan\nDELICON1=Tolvan CLI\nDELDIR0=. /s\n");
    f.writeSource("logo.png", "png");
    f.writeTarGz("zip0.tar.gz", {{"bin/tolvan", "#!/bin/sh\n"},
                                 {"bin/tolvan-cli", "#!/bin/sh\n"},
                                 {"share/tolvan/Textfiles/MainText.DEF", "text"}});
    f.writeProgram("zip1", "printf '%s' \"$PWD\" > made-here\n");
    f.writeSource("prolog.sh", "printf 'prolog %s|%s\\n' \"$1\" \"$2\" > \"$1/setup.log\"\n");
    f.writeProgram("epilog", "echo \"epilog $#\" > \"$1/setup.log\"\n");
    f.writeDestination("old.txt", "old");
    const std::string oldKey = std::string(kUninstallKey) + "\\Tolvan 0.9";
    ASSERT_TRUE(f.registry.setString(platform::Hive::LocalMachine, oldKey, "DisplayName", "Tolvan 0.9"));
    f.writeSource("../applications/Uninstall Tolvan 0.9.desktop", "[Desktop Entry]\n");

    ASSERT_EQ(f.run().error, 0) << ::testing::PrintToString(f.lines);
    const fs::path dest = f.destination();
    EXPECT_EQ(f.lines.back(), "FINISHED");
    for (const std::string& line : {
             "prolog " + f.places.source.string() + "|" + dest.string(),
             std::string("epilog 2"),
             "DELETE: " + (dest / "old.txt").string(),
             "RUN: " + (dest / "zip0.tar.gz").string(),
             "RUN: " + (dest / "tools" / "zip1").string(),
             std::string("REG(D): U\\SOFTWARE\\ZEK\\Tolvan\\DEBUG=3"),
             std::string("REG(S): U\\SOFTWARE\\ZEK\\Tolvan\\Language=English"),
             "ICON(DESKTOP): " + (f.places.desktopFolder / "Tolvan.desktop").string(),
             "ICON(PROGRAMS): " + (f.places.applicationsFolder / "Tolvan CLI.desktop").string(),
         }) {
        EXPECT_TRUE(f.contains(line)) << line << "\n" << ::testing::PrintToString(f.lines);
    }
    EXPECT_THAT(f.tree(dest), ElementsAre("bin", "bin/tolvan", "bin/tolvan-cli", "logo.png", "setup",
                                          "setup.ini", "share", "share/tolvan", "share/tolvan/Textfiles",
                                          "share/tolvan/Textfiles/MainText.DEF", "tools", "tools/made-here"));
    EXPECT_EQ(readText(dest / "tools" / "made-here"), (dest / "tools").string());
    EXPECT_FALSE(fs::exists(f.places.source / "setup.log"));
    EXPECT_GE(f.clock.slept(), platform::Milliseconds{6000}); // after prolog, the program archive and epilog
    EXPECT_THAT(
        readText(f.places.desktopFolder / "Tolvan.desktop"),
        HasSubstr("Exec=\"" + (dest / "bin" / "tolvan").string() + "\"\nPath=" + (dest / "bin").string()));
    EXPECT_EQ(f.registry.query(platform::Hive::CurrentUser, "SOFTWARE\\ZEK\\Tolvan", "DEBUG")->dword, 3U);
    const std::string key = std::string(kUninstallKey) + "\\Tolvan";
    const std::string uninstall =
        "\"" + (dest / "setup").string() + "\" --prefix \"" + f.places.prefix.string() + "\"";
    EXPECT_EQ(f.registry.query(platform::Hive::CurrentUser, key, "UninstallString")->text, uninstall);
    EXPECT_THAT(readText(f.places.applicationsFolder / "Uninstall Tolvan.desktop"),
                HasSubstr("Exec=\"" + (dest / "setup").string() + "\" \"--prefix\" \"" +
                          f.places.prefix.string() + "\"\n"));
    EXPECT_FALSE(f.registry.keyExists(platform::Hive::LocalMachine, oldKey));
    EXPECT_THAT(f.tree(f.places.applicationsFolder),
                ElementsAre("Tolvan CLI.desktop", "Uninstall Tolvan.desktop"));

    ASSERT_EQ(f.runFrom(dest, dest / "setup").error, 0) << ::testing::PrintToString(f.lines);
    EXPECT_EQ(f.lines.back(), "FINISHED");
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(f.tree(f.places.prefix).empty());
    EXPECT_TRUE(f.tree(f.places.desktopFolder).empty());
    EXPECT_TRUE(f.tree(f.places.applicationsFolder).empty());
    EXPECT_FALSE(f.registry.keyExists(platform::Hive::CurrentUser, key));
    EXPECT_FALSE(f.registry.keyExists(platform::Hive::LocalMachine, key));
    // The script writes values but never removes them.
    EXPECT_TRUE(f.registry.query(platform::Hive::CurrentUser, "SOFTWARE\\ZEK\\Tolvan", "Language"));
}

TEST(SetupRun, AUserWhoCannotWriteTheMachineHiveGetsTheUninstallEntry) {
    SetupFixture f;
    // The machine hive's folder cannot be made: a file stands in its place.
    f.writeSource("not-a-folder", "");
    f.registry = platform::RegistryStore(f.registry.fileOf(platform::Hive::CurrentUser),
                                         f.places.source / "not-a-folder" / "machine.ini");
    f.writeSource("setup.ini", "[INSTALL]\nDIR=Tolvan\n[UNINSTALL]\nNAME=Tolvan\n");
    f.writeSource("uninstall.ini",
                  "[INSTALL]\nDIR=Tolvan\n[UNINSTALL]\nNAME=Tolvan\n[PROLOG]\nDELDIR0=. /s\n");
    ASSERT_EQ(f.run().error, 0);
    EXPECT_FALSE(f.contains("ERROR: uninstall not created")) << ::testing::PrintToString(f.lines);
    const std::string key = std::string(kUninstallKey) + "\\Tolvan";
    EXPECT_EQ(f.registry.query(platform::Hive::CurrentUser, key, "DisplayName")->text, "Tolvan");

    ASSERT_EQ(f.runFrom(f.destination(), f.destination() / "setup").error, 0)
        << ::testing::PrintToString(f.lines);
    EXPECT_FALSE(f.registry.keyExists(platform::Hive::CurrentUser, key));
    EXPECT_FALSE(fs::exists(f.destination()));
}

TEST(SetupRun, ZipArchivesUnpackInTheirFolderAndEntriesLeadingOutAreRefused) {
    SetupFixture f;
    f.writeSource("setup.ini", "[INSTALL]\nDIR=Tolvan\nZIP0DIR=share\\doc\n");
    f.writeTarGz("zip0.tar.gz", {{"readme.txt", "hello"}});
    f.writeTarGz("zip1.tar.gz", {{"../escaped.txt", "bad"}});
    EXPECT_EQ(f.run().error, 3);
    EXPECT_EQ(readText(f.destination() / "share" / "doc" / "readme.txt"), "hello");
    EXPECT_FALSE(fs::exists(f.places.prefix / "escaped.txt"));
    EXPECT_TRUE(std::any_of(f.lines.begin(), f.lines.end(), [](const std::string& l) {
        return l.find("outside the folder") != std::string::npos;
    }));
}

// The closing text and the closing registry values come from the language's section when it has
// CLOSE, else from DEFAULT, whichever section gave the other texts.
TEST(SetupRun, ClosingTextAndValuesComeFromTheSectionWithClose) {
    struct Case {
        const char* english;
        const char* close;
        const char* written; // the value name written
    };
    const Case cases[] = {
        {"TITLE=Setup\nREG0=US:SOFTWARE\\ZEK\\Tolvan\\English=1\n", "&Done", "Default"},
        {"TITLE=Setup\nCLOSE=&End\nREG0=US:SOFTWARE\\ZEK\\Tolvan\\English=1\n", "&End", "English"},
        {"CLOSE=&End\nREG0=US:SOFTWARE\\ZEK\\Tolvan\\English=1\n", "&End", "English"},
    };
    for (const Case& c : cases) {
        SetupFixture f;
        f.writeSource("setup.ini", std::string("[LANGUAGE]\nITEM0=English\nITEM0CP=09\n[English]\n") +
                                       c.english +
                                       "[DEFAULT]\nTITLE=Installation\nCLOSE=&Done\n"
                                       "REG0=US:SOFTWARE\\ZEK\\Tolvan\\Default=1\n[INSTALL]\nDIR=Tolvan\n");
        const SetupOutcome outcome = f.run();
        EXPECT_EQ(outcome.closeText, c.close) << c.english;
        for (const char* name : {"English", "Default"}) {
            EXPECT_EQ(
                f.registry.query(platform::Hive::CurrentUser, "SOFTWARE\\ZEK\\Tolvan", name).has_value(),
                std::string(name) == c.written)
                << c.english << name;
        }
    }
}

// A run cut short by an exception ends with its own error number, never with FINISHED.
TEST(SetupRun, AnExceptionAbortsTheRunWithItsOwnNumber) {
    SetupFixture f;
    f.writeSource("setup.ini", scriptWith("[PROLOG]\nDELFILE0=old.txt\n"));
    const SetupScript script = SetupScript::Load(f.places.source / "setup.ini");
    std::vector<std::string> lines;
    const SetupOutcome outcome = RunSetup(script, f.places, f.destination(), std::nullopt, f.registry,
                                          f.clock, [&lines](const std::string& l) {
                                              lines.push_back(l);
                                              if (l.starts_with("DELETE:")) {
                                                  throw std::runtime_error("the list is gone");
                                              }
                                          });
    EXPECT_EQ(outcome.error, kErrorException);
    EXPECT_THAT(lines, ::testing::Contains("ERROR: exception"));
    EXPECT_EQ(lines.back(), "ABORTED (ERR=" + std::to_string(kErrorException) + ")");
}

// The installed uninstaller takes the folder it lives in as its destination; a medium (with its
// uninstall.ini) or a copy in a folder of another name does not.
TEST(SetupRun, TheInstalledUninstallerFindsItsOwnFolder) {
    SetupFixture f;
    f.writeDestination("setup.ini", "[INSTALL]\nDIR=Vendor\\Tolvan\n");
    const fs::path installed = f.places.prefix / "Vendor" / "Tolvan";
    fs::create_directories(installed);
    fs::copy_file(f.destination() / "setup.ini", installed / "setup.ini");
    EXPECT_EQ(InstalledPrefix(SetupScript::Load(installed / "setup.ini"), installed), f.places.prefix);
    EXPECT_EQ(InstalledPrefix(SetupScript::Load(installed / "setup.ini"), f.destination()), std::nullopt)
        << "its folder is not DIR below any folder";
    f.writeSource("setup.ini", "[INSTALL]\nDIR=medium\n");
    f.writeSource("uninstall.ini", "[INSTALL]\nDIR=medium\n");
    EXPECT_EQ(InstalledPrefix(SetupScript::Load(f.places.source / "setup.ini"), f.places.source),
              std::nullopt);
}

// An uninstaller pointed at a folder that is not there says so: nothing is deleted there.
TEST(SetupRun, AFolderThatIsNotThereIsNamedNotDeleted) {
    SetupFixture f;
    f.writeSource("setup.ini", scriptWith("[PROLOG]\nDELDIR0=. /s\nDELDIR1=bin\n"));
    EXPECT_EQ(f.run().error, 0);
    EXPECT_TRUE(f.contains("ERROR: directory not found: " + f.destination().string()));
    EXPECT_TRUE(f.contains("ERROR: directory not found: " + (f.destination() / "bin").string()));
    EXPECT_FALSE(std::any_of(f.lines.begin(), f.lines.end(), [](const std::string& l) {
        return l.starts_with("DELETE:");
    })) << ::testing::PrintToString(f.lines);
}

} // namespace
} // namespace tolvan::setup::test
