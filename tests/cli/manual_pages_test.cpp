// The manual pages and the bash completion the build made, read against the programs' own help:
// every command tolvan-cli's help lists has its section with its options, every option of the
// other programs' help is on their page, and the completion offers what the command tree takes.
#include "tests/cli/cli_process.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path share() {
    return std::filesystem::path(TOLVAN_TEST_BIN_DIR) / ".." / "share";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page as text to search: roff's escaped hyphens plain.
std::string page(const std::string& program) {
    std::string text = readFile(share() / "man" / "man1" / (program + ".1"));
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) {
        text.erase(at, 1);
    }
    return text;
}

std::string shell(const std::string& command) {
    std::string out;
    // A shell on purpose: the completion is tried in bash, the commands are the test's own.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen(command.c_str(), "r"), // NOLINT(bugprone-command-processor)
        ::pclose);
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        out += buffer.data();
    }
    return out;
}

// The words of a help section ("Subcommands:", "Options:") that start its lines: the names.
std::vector<std::string> listed(const std::string& help, const std::string& heading) {
    std::vector<std::string> names;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == heading) {
            inside = true;
        } else if (line.empty() || line[0] != ' ') {
            inside = false;
        } else if (inside && line.size() > 2 && line[2] != ' ') {
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

// The long options of a help text, --help itself left out.
std::vector<std::string> longOptions(const std::string& help) {
    std::vector<std::string> found;
    const std::regex option("(^|[ ,])(--[a-z][a-z0-9-]*)");
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Only where a line names an option: at its start, after the indent.
        if (std::regex_search(line, m, option) && m.position(0) <= 8 && m[2] != "--help") {
            found.push_back(m[2]);
        }
    }
    return found;
}

void expectSections(const std::string& text, const std::string& path) {
    const std::string help = tolvan::cli::test::RunCli(path + " --help").out;
    const std::string title = ".SS \"tolvan-cli" + (path.empty() ? "" : " " + path);
    const auto at = text.find(title + " ");
    const auto bare = text.find(title + "\"");
    if (!path.empty()) {
        ASSERT_TRUE(at != std::string::npos || bare != std::string::npos) << "no section for " << path;
        const std::size_t from = std::min(at, bare);
        const std::string section = text.substr(from, text.find("\n.SS ", from + 1) - from);
        for (const std::string& option : longOptions(help.substr(0, help.find("Subcommands:")))) {
            if (option != "--version" && section.find(option) == std::string::npos &&
                text.substr(0, text.find(".SH COMMANDS")).find(option) == std::string::npos) {
                ADD_FAILURE() << option << " of " << path << " is not on the page";
            }
        }
    }
    for (const std::string& sub : listed(help, "Subcommands:")) {
        expectSections(text, path.empty() ? sub : std::string(path).append(" ").append(sub));
    }
}

TEST(ManualPages, EveryCommandOfTolvanCliHasItsSectionWithItsOptions) {
    const std::string text = page("tolvan-cli");
    ASSERT_NE(text.find(".TH TOLVAN-CLI 1"), std::string::npos);
    expectSections(text, "");
    EXPECT_NE(text.find("monitor export [OPTIONS] file"), std::string::npos);
    EXPECT_NE(text.find("6  data: a file or data"), std::string::npos) << "the exit codes";
}

TEST(ManualPages, TheOtherProgramsPagesHoldEveryOptionOfTheirHelp) {
    for (const std::string program : {"tolvan", "tester-sim", "tolvan-extcap"}) {
        const std::string text = page(program);
        ASSERT_FALSE(text.empty()) << "no page for " << program << " (help2man missing?)";
        const std::string help = shell("QT_QPA_PLATFORM=offscreen " + std::string(TOLVAN_TEST_BIN_DIR) + "/" +
                                       program + " --help");
        ASSERT_FALSE(longOptions(help).empty()) << program;
        for (const std::string& option : longOptions(help)) {
            EXPECT_NE(text.find(option), std::string::npos) << option << " of " << program;
        }
    }
}

TEST(BashCompletion, OffersTheCommandTreesWordsInAShell) {
    const std::string script = (share() / "bash-completion" / "completions" / "tolvan-cli").string();
    struct Case {
        std::string words; // the command line, the word completed last
        std::string offered;
    };
    const std::vector<Case> cases{
        {"tolvan-cli mon", "monitor"},
        {"tolvan-cli monitor \"\"", "decode record analyse export"},
        {"tolvan-cli monitor export rec.bin --to \"\"", "csv jsonl pcap"},
        {"tolvan-cli monitor record --mode l", "long-term"},
        {"tolvan-cli changer poll --port COM", "COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8 COM9"},
        {"tolvan-cli --json table read --p", "--port-map --port"},
    };
    for (const Case& c : cases) {
        const std::string out =
            shell("bash -c 'source " + script + "; COMP_WORDS=(" + c.words +
                  "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tolvan_cli; echo \"${COMPREPLY[*]}\"' 2>&1");
        EXPECT_EQ(out, c.offered + "\n") << c.words;
    }
    EXPECT_NE(shell("bash -c 'source " + script + "; complete -p tolvan-cli'"), "");
}

} // namespace
