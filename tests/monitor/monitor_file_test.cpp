#include "monitor/monitor_file.h"
#include "monitor/replay.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

std::vector<CodedRecord> coded(std::initializer_list<const char*> lines) {
    std::vector<CodedRecord> out;
    for (const char* line : lines) {
        out.push_back(*ParseCodedLine(line));
    }
    return out;
}

MonitorRecording sample() {
    return {"", "Date : 14.12.2026  Time : 05:07",
            coded({"10640b", "000a0b", "400c02", "400a00", "500a02", "000600", "10ff0b"})};
}

std::vector<std::string> texts(const MonitorRows& rows) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows.masterText(i) + "|" + rows.slaveText(i) + "|" + rows.responseText(i) + "|" +
                      rows.absoluteText(i));
    }
    return out;
}

TEST(MonitorFile, SavedFileHasTheFixedLayoutAndLoadsBackToTheSameRows) {
    const MonitorRecording rec = sample();
    const std::string bytes = MonitorFileBytes(MonitorVariant::Mdb, rec);
    const std::size_t dataLine = 20 + 10 + 2 + rec.dateLine.size() + 2;
    EXPECT_EQ(bytes.substr(0, 20), "Quibus Monitoring:\r\n");
    EXPECT_EQ(bytes.substr(dataLine, 15), "Data - Coded:\r\n");
    EXPECT_EQ(bytes.substr(dataLine + 15, 8), "10640b\r\n");

    const LoadedRecording loaded = ParseMonitorFile(MonitorVariant::Mdb, bytes);
    ASSERT_EQ(loaded.result, LoadResult::Ok);
    EXPECT_EQ(loaded.recording.coded, rec.coded);
    EXPECT_EQ(loaded.recording.dateLine, rec.dateLine);
    EXPECT_EQ(loaded.recording.remarks, "") << "the padding of empty remarks is no remark";
    MonitorRows a;
    MonitorRows b;
    ReplayRecording(MonitorVariant::Mdb, rec.coded, a);
    ReplayRecording(MonitorVariant::Mdb, loaded.recording.coded, b);
    EXPECT_EQ(texts(a), texts(b));
    EXPECT_EQ(a.size(), 4U);
}

TEST(MonitorFile, LongTermFormAndRemarks) {
    MonitorRecording rec = sample();
    rec.remarks = "Machine 7\r\ncoin jam at noon";
    const std::string bytes = LongTermFileBytes(MonitorVariant::CcTalk, rec);
    EXPECT_EQ(bytes.substr(0, 20), "CCTalk Monitoring:nn");
    EXPECT_NE(
        bytes.find("Machine 7\ncoin jam at noonnnDate : 14.12.2026  Time : 05:07nData - Coded:nn10640bnn"),
        std::string::npos);
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::Mdb, bytes).result, LoadResult::WrongHeader);
    const LoadedRecording loaded =
        ParseMonitorFile(MonitorVariant::CcTalk, bytes + "0000"); // incomplete group
    ASSERT_EQ(loaded.result, LoadResult::Ok);
    EXPECT_EQ(loaded.recording.coded, rec.coded);
    EXPECT_EQ(loaded.recording.remarks, rec.remarks);
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::CcTalk, MonitorFileBytes(MonitorVariant::CcTalk, rec))
                  .recording.remarks,
              rec.remarks);
}

TEST(MonitorFile, RemarksAndBytesSurviveLoadAndSave) {
    const std::string seven = "line1\r\nline2\r\nline3\r\nline4\r\nline5\r\nline6\r\nline7";
    using Writer = std::string (*)(MonitorVariant, const MonitorRecording&);
    for (const Writer write : {Writer{MonitorFileBytes}, Writer{LongTermFileBytes}}) {
        for (const std::string& remarks :
             {std::string(), seven, std::string("Mann\r\n"), std::string("one")}) {
            for (const std::string& date : {std::string(), sample().dateLine}) {
                SCOPED_TRACE(remarks + "|" + date);
                MonitorRecording rec = sample();
                rec.remarks = remarks;
                rec.dateLine = date;
                const std::string bytes = write(MonitorVariant::Mdb, rec);
                const LoadedRecording loaded = ParseMonitorFile(MonitorVariant::Mdb, bytes);
                EXPECT_EQ(loaded.recording.remarks, remarks);
                EXPECT_EQ(loaded.recording.dateLine, date);
                EXPECT_EQ(write(MonitorVariant::Mdb, loaded.recording), bytes);
            }
        }
    }
    // Text-mode output of the CR LF remarks gave CR CR LF from the sixth line on: read as one line end.
    MonitorRecording rec = sample();
    rec.remarks = seven;
    std::string old = MonitorFileBytes(MonitorVariant::Mdb, rec);
    old.replace(old.find("line6\r\n"), 7, "line6\r\r\n");
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::Mdb, old).recording.remarks, seven);
}

TEST(MonitorFile, IncompleteRecordsKeepTheirPlace) {
    MonitorRecording rec = sample();
    const auto incomplete = coded({"4a01", "4a"});
    rec.coded.insert(rec.coded.begin() + 2, incomplete.begin(), incomplete.end());
    const std::string bytes = MonitorFileBytes(MonitorVariant::Mdb, rec);
    EXPECT_NE(bytes.find("000a0b\r\n4a01xx\r\n4axxxx\r\n400c02\r\n"), std::string::npos);
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::Mdb, bytes).recording.coded, rec.coded);
}

TEST(MonitorFile, MarkerBeyondTheExaminedBytesOrDamagedGroups) {
    MonitorRecording rec = sample();
    rec.remarks = std::string(480, 'r');
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::Mdb, MonitorFileBytes(MonitorVariant::Mdb, rec)).result,
              LoadResult::NoData);
    EXPECT_EQ(ParseMonitorFile(MonitorVariant::Mdb, "Quibus Monitor").result, LoadResult::WrongHeader);
    const LoadedRecording damaged =
        ParseMonitorFile(MonitorVariant::Mdb, "Quibus Monitoring:\r\nData - Coded:\r\nzz0000\r\n500064\r\n");
    EXPECT_EQ(damaged.recording.coded, coded({"500064"}));
    EXPECT_EQ(damaged.damagedLines, 1U);
}

} // namespace
} // namespace tolvan::monitor
