// End to end: the real tolvan-cli binary on real settings files.
#include "tests/cli/cli_process.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using tolvan::cli::test::CliRun;
using tolvan::cli::test::RunCli;

TEST(TolvanCli, SettingsShowPrintsTheLoadedRecord) {
    const tolvan::test::TempDir dir;
    dir.write("Textfiles/Booter.DEF",
              "[Boot]\r\nComport=COM12\r\nPrice1=1.00\r\nPrice2=1.50\r\nPrice3=2.00\r\n"
              "Cointype=1F15151500000000\r\nSprache=1\r\nVersion=Production\r\nSimulator=1\r\n"
              "Monitor=\r\nBattMode=0\r\nMonrestart=0\r\nSimplexV=0\r\nTokenA=0.5\r\n"
              "TokenB=1\r\nTokenC=2.25\r\n");
    const tolvan::test::TempDir registry;
    ::setenv("TOLVAN_REGISTRY_USER", (registry.path() / "u.ini").c_str(), 1);
    ::setenv("TOLVAN_REGISTRY_MACHINE", (registry.path() / "m.ini").c_str(), 1);
    const CliRun r = RunCli("settings show --json --base-dir " + dir.path().string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              R"({"ConfigState": 0, "ProgramMode": 0, "Comport": "COM1", "Interface": "COM1", )"
              R"("ComxNumber": 0, "Price1": "1.00", "Price2": "1.50", "Price3": "2.00", )"
              R"("Cointype": "1F15151500000000", "CointypeBytes": [31, 255, 0, 0], "Language": 1, )"
              R"("Simulator": 1, "Monitor": 1, "BattMode": 0, "Monrestart": 0, "SimplexV": 0, )"
              R"("TokenA": "0.5", "TokenB": "1", "TokenC": "2.25", "TokenAValue": 0.5, "TokenBValue": 1, )"
              R"("TokenCValue": 2.25, "DebugFlags": 32768})"
              "\n");
}

TEST(TolvanCli, MissingSettingsAndTexts) {
    const tolvan::test::TempDir dir;
    const CliRun missing = RunCli("--base-dir " + dir.path().string() + " settings show --json");
    ASSERT_EQ(missing.status, 0) << missing.out;
    EXPECT_NE(missing.out.find(R"("ConfigState": 1000)"), std::string::npos) << missing.out;
    const std::string told = "tolvan-cli: The settings file " +
                             (dir.path() / "Textfiles" / "Booter.DEF").string() +
                             " is missing: the built-in settings are used.\n";
    EXPECT_EQ(missing.out.find(told), 0U) << missing.out;
    EXPECT_EQ(missing.out.find(told, 1), std::string::npos) << "told once";
    const CliRun readable = RunCli("--base-dir " + dir.path().string() + " settings show");
    EXPECT_NE(readable.out.find("\n  ConfigState: 1000\n"), std::string::npos) << readable.out;

    dir.write("Textfiles/CCTalkText.DEF",
              "[English]\ntext1=Coin\ntext2=Credit\n[German]\ntext1=M\xC3\xBCnze\n");
    dir.write("Textfiles/Booter.DEF", "[Boot]\nComport=COM1\n");
    const std::string lacking =
        "tolvan-cli: The settings file " + (dir.path() / "Textfiles" / "Booter.DEF").string() +
        " is incomplete: it lacks Price1, Price2, Price3, Cointype, Sprache, Version, "
        "Simulator, Monitor, BattMode, Monrestart, SimplexV, TokenA, TokenB, TokenC "
        "(those keep their built-in values).\n";
    EXPECT_EQ(RunCli("text CCTALK 2 --language 0 --base-dir " + dir.path().string()).out,
              lacking + "Credit\n");
    EXPECT_EQ(RunCli("text cctalk 1 --language 1 --base-dir " + dir.path().string()).out,
              lacking + "M\xC3\xBCnze\n");
    EXPECT_EQ(RunCli("text cctalk 1 --language 1 --json --base-dir " + dir.path().string()).out,
              lacking + R"({"Table": "CCTALK", "Number": 1, "Language": 1, "Text": ")"
                        "M\xC3\xBC"
                        "nze\"}\n");
    EXPECT_NE(RunCli("text K7 96 --base-dir " + dir.path().string()).status, 0);
    EXPECT_NE(RunCli("text BOGUS 1").status, 0);
}

TEST(TolvanCli, ATextThatIsNotThereIsNoEmptyLine) {
    const tolvan::test::TempDir dir;
    dir.write("Textfiles/CCTalkText.DEF", "[English]\ntext1=Coin\ntext2=Credit\n[German]\ntext1=M\n");
    struct Case {
        const char* args;
        std::string says;
    };
    const Case cases[] = {
        {"text MAIN 107", "there is no text table " + (dir.path() / "Textfiles/MainText.DEF").string()},
        {"text CCTALK 3 --language 0", "CCTalkText.DEF has no text3 in its English section"},
        {"text CCTALK 2 --language 1", "CCTalkText.DEF has no text2 in its German section"},
    };
    for (const Case& c : cases) {
        const CliRun r = RunCli(std::string(c.args) + " --base-dir " + dir.path().string());
        EXPECT_EQ(r.status, 6) << c.args << '\n' << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << '\n' << r.out;
    }
}

TEST(TolvanCli, HelpAndVersion) {
    const CliRun help = RunCli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("settings"), std::string::npos);
    EXPECT_NE(help.out.find("Exit codes:\n  0  success\n  2  usage: bad options or arguments\n  3  port: "),
              std::string::npos)
        << help.out;
    EXPECT_EQ(RunCli("changer poll --count x").status, 2);
    const CliRun version = RunCli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tolvan-cli ", 0), 0U) << version.out;
}

} // namespace
