// The HID report protocol of the access library over a fake adapter.
#include "hidlib/report_channel.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::hidlib {
namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kPollReport(9, 0x00);

// Answers each poll with the next queued input report (an empty one when none is left).
class FakeAdapter : public HidDevice {
public:
    std::vector<Bytes> sent;
    std::deque<Bytes> inputs;
    std::uint32_t sleptMs = 0;
    bool failReads = false;
    long shortWrites = -1; // when set, writes report this many bytes

    long writeReport(ConstReport report) override {
        sent.emplace_back(report.begin(), report.end());
        return shortWrites >= 0 ? shortWrites : 9;
    }
    long readReport(Report report, std::uint32_t /*timeoutMs*/) override {
        if (failReads) {
            return -1;
        }
        Bytes next = inputs.empty() ? Bytes(9, 0x00) : inputs.front();
        if (!inputs.empty()) {
            inputs.pop_front();
        }
        std::copy(next.begin(), next.end(), report.begin());
        return static_cast<long>(next.size());
    }
    void sleepMs(std::uint32_t ms) override { sleptMs += ms; }

    [[nodiscard]] std::size_t polls() const {
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), kPollReport));
    }
};

Bytes input(std::uint8_t status, Bytes payload) {
    payload.resize(7);
    Bytes report{0x00, status};
    report.insert(report.end(), payload.begin(), payload.end());
    return report;
}

std::vector<std::string> gDebug;
void recordDebug(const char* text) {
    gDebug.emplace_back(text);
}

struct Channel : ::testing::Test {
    FakeAdapter adapter;
    ReportChannel channel{recordDebug};
    std::array<std::uint8_t, 64> buffer{};
    std::uint32_t count = 99;
    Channel() { gDebug.clear(); }
    std::int32_t read(std::uint32_t length, std::uint32_t timeout = 30, std::int32_t stopWhenIdle = 0) {
        return channel.read(adapter, buffer.data(), length, &count, timeout, stopWhenIdle);
    }
};

TEST_F(Channel, WritesSevenBytePiecesAndCountsReportBytes) {
    Bytes data(15);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    std::uint32_t written = 0;
    EXPECT_EQ(channel.write(adapter, data.data(), 15, &written), 1);
    EXPECT_EQ(written, 27U);
    ASSERT_EQ(adapter.sent.size(), 3U);
    EXPECT_EQ(adapter.sent[0], (Bytes{0x00, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}));
    EXPECT_EQ(adapter.sent[1], (Bytes{0x00, 0x07, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D}));
    // Behind the one valid byte the report keeps what the previous piece left there.
    EXPECT_EQ(adapter.sent[2], (Bytes{0x00, 0x01, 0x1E, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D}));
}

TEST_F(Channel, WriteLimitsAndFailures) {
    std::vector<std::uint8_t> big(32768);
    std::uint32_t written = 5;
    EXPECT_EQ(channel.write(adapter, big.data(), 32768, &written), 0);
    EXPECT_EQ(channel.write(adapter, big.data(), 0, &written), 1);
    EXPECT_EQ(written, 0U);
    EXPECT_TRUE(adapter.sent.empty());
    adapter.shortWrites = 8;
    EXPECT_EQ(channel.write(adapter, big.data(), 10, &written), 0);
    EXPECT_EQ(adapter.sent.size(), 1U) << "stops at the first report that did not go out whole";
    EXPECT_TRUE(gDebug.empty());
}

TEST_F(Channel, KeepsWhatDidNotFitForTheNextRead) {
    adapter.inputs = {input(0x07, {1, 2, 3, 4, 5, 6, 7})};
    EXPECT_EQ(read(3), 1);
    EXPECT_EQ(count, 3U);
    EXPECT_EQ(adapter.polls(), 1U);
    EXPECT_EQ(read(4), 1);
    EXPECT_EQ(count, 4U);
    EXPECT_EQ(adapter.polls(), 1U) << "no poll for bytes already here";
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{4, 5, 6, 7}));
}

TEST_F(Channel, StopWhenIdleEndsWithTheLastReportThatHadNothingMoreQueued) {
    adapter.inputs = {input(0x82, {1, 2}), input(0x02, {3, 4}), input(0x02, {5, 6})};
    EXPECT_EQ(read(10, 30, 1), 1);
    EXPECT_EQ(count, 4U) << "bit 7 of the first report asked for one more";
    adapter.inputs = {input(0x02, {1, 2}), input(0x02, {3, 4})};
    EXPECT_EQ(read(4, 30, 0), 1);
    EXPECT_EQ(count, 4U);
}

TEST_F(Channel, NothingArrivingTimesOutAfterAtLeastTwoEmptyPolls) {
    struct Case {
        std::uint32_t timeout;
        std::uint32_t slept;
    };
    for (const Case c : {Case{0, 40}, Case{30, 40}, Case{100, 100}}) {
        FakeAdapter quiet;
        count = 99;
        EXPECT_EQ(channel.read(quiet, buffer.data(), 5, &count, c.timeout, 0), 0);
        EXPECT_EQ(count, 0U);
        EXPECT_EQ(quiet.sleptMs, c.slept) << c.timeout;
        EXPECT_EQ(quiet.polls(), c.slept / 20) << c.timeout;
    }
}

TEST_F(Channel, AReportClaimingMoreThanSevenBytesIsDiscarded) {
    adapter.inputs = {input(0x0F, {1, 2, 3, 4, 5, 6, 7})};
    EXPECT_EQ(read(10), 0);
    EXPECT_EQ(count, 0U);
    adapter.inputs = {input(0x82, {1, 2}), input(0x08, {3, 4, 5, 6, 7, 8, 9})};
    EXPECT_EQ(read(10), 1);
    EXPECT_EQ(count, 2U) << "what came before stays delivered";
    adapter.inputs = {input(0x01, {0x33})};
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(buffer[0], 0x33) << "nothing of the discarded report is delivered later";
}

TEST_F(Channel, ReportIoFailuresNameThemselves) {
    adapter.failReads = true;
    EXPECT_EQ(read(2), 0);
    adapter.failReads = false;
    adapter.shortWrites = 4;
    EXPECT_EQ(read(2), 0);
    adapter.shortWrites = -1;
    struct ShortReads final : FakeAdapter {
        long readReport(Report, std::uint32_t) override { return 8; }
    } shortReads;
    EXPECT_EQ(channel.read(shortReads, buffer.data(), 2, &count, 30, 0), 0);
    EXPECT_EQ(gDebug, (std::vector<std::string>{"...error on read(io)\n", "...error on write(len)\n",
                                                "...error on read(len)\n"}));
}

TEST_F(Channel, LengthIsClampedTo32767) {
    std::vector<std::uint8_t> big(40000);
    for (int i = 0; i < 4700; ++i) {
        adapter.inputs.push_back(input(0x87, {1, 2, 3, 4, 5, 6, 7}));
    }
    EXPECT_EQ(channel.read(adapter, big.data(), 40000, &count, 30, 0), 1);
    EXPECT_EQ(count, 32767U);
}

TEST(ProductMatch, PrefixOfTheProductString) {
    EXPECT_TRUE(ProductMatches("ZEK-USB-HID-DEV-01", L"ZEK-USB-HID-DEV-01"));
    EXPECT_TRUE(ProductMatches("ZEK-USB", L"ZEK-USB-HID-DEV-01"));
    EXPECT_FALSE(ProductMatches("ZEK-USB-HID-DEV-01-X", L"ZEK-USB-HID-DEV-01"));
    EXPECT_FALSE(ProductMatches("ZEK-USB-HID-DEV-02", L"ZEK-USB-HID-DEV-01"));
    EXPECT_FALSE(ProductMatches(nullptr, L"ZEK-USB-HID-DEV-01"));
    EXPECT_FALSE(ProductMatches("ZEK", nullptr));
}

} // namespace
} // namespace tolvan::hidlib
