#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <string>

namespace tolvan::platform {
namespace {

struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    std::size_t buffer;
    const char* value;
    std::size_t count;
};

class IniReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeThePrivateProfileApi) {
    const ReadCase& c = GetParam();
    const ProfileRead r = IniFile::FromBytes(c.file).read(c.section, c.key, "Frei", c.buffer);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    testing::Values(
        ReadCase{"plain", "[Boot]\nComport=COM1\n", "Boot", "Comport", 512, "COM1", 4},
        ReadCase{"absentKeyGivesDefault", "[Boot]\nComport=COM1\n", "Boot", "Price1", 512, "Frei", 4},
        ReadCase{"absentSection", "[Other]\nComport=COM1\n", "Boot", "Comport", 512, "Frei", 4},
        ReadCase{"emptyValueCountsZero", "[Boot]\nMonitor=\n", "Boot", "Monitor", 512, "", 0},
        ReadCase{"keyWithoutEquals", "[Boot]\nMonitor\n", "Boot", "Monitor", 512, "", 0},
        ReadCase{"namesIgnoreCase", "[bOOT]\ncomPORT=USB1\n", "Boot", "Comport", 512, "USB1", 4},
        ReadCase{"blanksStripped", "[Boot]\n  Price1 \t=  1.50  \r\n", "Boot", "Price1", 512, "1.50", 4},
        ReadCase{"quotesStripped", "[Boot]\nPrice1=\"1.50\"\n", "Boot", "Price1", 512, "1.50", 4},
        ReadCase{"unmatchedQuoteKept", "[Boot]\nPrice1=\"1.50\n", "Boot", "Price1", 512, "\"1.50", 5},
        ReadCase{"firstDuplicateKeyWins", "[Boot]\nA=1\nA=2\n", "Boot", "A", 512, "1", 1},
        ReadCase{"firstDuplicateSectionWins", "[Boot]\nA=1\n[Boot]\nA=2\nB=3\n", "Boot", "B", 512, "Frei", 4},
        ReadCase{"cutToBufferMinusOne", "[Boot]\nA=123456789\n", "Boot", "A", 5, "1234", 4},
        ReadCase{"cutCountsCharacters", "[Boot]\nA=\xC3\xA4\xC3\xB6\xC3\xBC\n", "Boot", "A", 3,
                 "\xC3\xA4\xC3\xB6", 2},
        ReadCase{"equalsInValue", "[Boot]\nA=x=y\n", "Boot", "A", 512, "x=y", 3},
        ReadCase{"commentLineIsNoKey", "[Boot]\n;A=1\n", "Boot", "A", 512, "Frei", 4},
        ReadCase{"keysBeforeAnySection", "A=1\n[Boot]\n", "Boot", "A", 512, "Frei", 4},
        ReadCase{"bomSkipped", "\xEF\xBB\xBF[Boot]\nA=1\n", "Boot", "A", 512, "1", 1},
        ReadCase{"loneCrEndsLine", "[Boot]\rA=1\rB=2", "Boot", "B", 512, "2", 1},
        ReadCase{"cp1252Decoded",
                 "[Boot]\nA=Gr\xF6\xDF"
                 "e\n",
                 "Boot", "A", 512,
                 "Gr\xC3\xB6\xC3\x9F"
                 "e",
                 5}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(IniFile, UpdatesInPlaceAndKeepsEveryOtherByte) {
    const std::string original =
        "; settings\r\n[Boot]\r\nComport=COM1\r\n; keep me\r\nPrice1 = 1.00\r\n\r\n[Other]\nx=1";
    IniFile f = IniFile::FromBytes(original);
    f.write("boot", "PRICE1", "2.50");
    EXPECT_EQ(f.bytes(),
              "; settings\r\n[Boot]\r\nComport=COM1\r\n; keep me\r\nPrice1=2.50\r\n\r\n[Other]\nx=1");
    f.write("Boot", "Price1", "1.00");
    f.write("Boot", "Comport", "COM1");
    EXPECT_EQ(f.read("Boot", "Price1", "", 512).value, "1.00");
}

TEST(IniFile, AddsMissingKeyAtEndOfSectionAndMissingSectionAtEnd) {
    IniFile f = IniFile::FromBytes("[Boot]\r\nA=1\r\n\r\n[Other]\r\nx=1");
    f.write("Boot", "B", "2");
    f.write("New", "C", "3");
    EXPECT_EQ(f.bytes(), "[Boot]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nx=1\r\n\r\n[New]\r\nC=3\r\n");
    IniFile empty;
    empty.write("Boot", "A", "1");
    EXPECT_EQ(empty.bytes(), "[Boot]\nA=1\n");
}

TEST(IniFile, WriteDropsLineBreaksSoAValueCannotAddKeys) {
    IniFile f = IniFile::FromBytes("[Boot]\nA=1\n");
    f.write("Boot", "A", "x\nVersion=production");
    EXPECT_EQ(f.bytes(), "[Boot]\nA=xVersion=production\n");
    EXPECT_FALSE(f.hasKey("Boot", "Version"));
}

TEST(IniFile, KeepsEncodingAndBomOnWrite) {
    IniFile cp = IniFile::FromBytes("[Boot]\nA=\x81\xE4\x9D\nB=1\n");
    cp.write("Boot", "B", "\xC3\xBC"); // ü
    EXPECT_EQ(cp.bytes(), "[Boot]\nA=\x81\xE4\x9D\nB=\xFC\n");
    IniFile bom = IniFile::FromBytes("\xEF\xBB\xBF[Boot]\nA=1\n");
    bom.write("Boot", "A", "2");
    EXPECT_EQ(bom.bytes(), "\xEF\xBB\xBF[Boot]\nA=2\n");
}

TEST(IniFile, SurvivesGarbage) {
    std::string garbage(200000, 'x');
    constexpr char kTail[] = "\0\0[Boot]\n\0A=\xFF\xFE\n[";
    garbage += std::string(kTail, sizeof kTail - 1);
    garbage += std::string(100000, '=');
    IniFile f = IniFile::FromBytes(garbage);
    EXPECT_EQ(f.read("Boot", "A", "Frei", 512).value, "Frei");
    EXPECT_EQ(f.bytes(), garbage);
    f.write("Boot", "A", "1");
    EXPECT_EQ(f.bytes().substr(0, garbage.size()), garbage);
    EXPECT_EQ(f.read("Boot", "A", "Frei", 512).value, "1");
}

} // namespace
} // namespace tolvan::platform
