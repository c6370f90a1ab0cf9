// End to end: tolvan-cli records the virtual Tester's monitor stream over a pseudo-terminal, and the
// files it writes decode back to the same number of records.
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

std::string run(const std::string& args) {
    const std::string cmd = std::string(TOLVAN_TEST_BIN_DIR) + "/tolvan-cli " + args + " 2>&1";
    std::string out;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    for (std::size_t n = 0; p != nullptr && (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) {
        out.append(buf.data(), n);
    }
    if (p != nullptr) {
        ::pclose(p);
    }
    return out;
}

long long number(const std::string& json, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\": ([0-9]+)");
    return std::regex_search(json, m, re) ? std::stoll(m[1]) : -1;
}

TEST(MonitorRecord, RecordsTheVirtualTestersStreamIntoFilesThatDecode) {
    const tolvan::test::TempDir dir;
    const auto config = dir.write("sim.ini", "[tester]\nmonitor_rate = 20\n");
    const auto link = dir.path() / "tester";
    tolvan::sim::test::TesterSimProcess sim({"--config", config.string(), "--link", link.string()});
    ASSERT_FALSE(sim.line().empty());

    for (const char* mode : {"intermediate", "long-term"}) {
        SCOPED_TRACE(mode);
        const std::string out = run("monitor record --json --duration 1 --port " + link.string() +
                                    " --mode " + mode + " --dir " + dir.path().string());
        const long long records = number(out, "Records");
        EXPECT_GT(records, 100) << out;
        EXPECT_EQ(number(out, "Errors"), 0) << out;
        std::smatch file;
        ASSERT_TRUE(std::regex_search(out, file, std::regex("\"Files\": \\[\"([^\"]+)\"")));
        const std::string decoded = run("monitor decode --format json " + file[1].str());
        EXPECT_EQ(number(decoded, "Records"), records) << decoded.substr(0, 200);
        EXPECT_EQ(number(decoded, "DamagedRecords"), 0);
    }
}

} // namespace
