// The maker's table exchange: against the virtual changers of the three families, and scripted
// where the exact message sequence matters.
#include "app/unlock_keys.h"
#include "link/trace_lines.h"
#include "mdb/sessions.h"
#include "service/tables/changer_table_exchange.h"
#include "tests/mdb/bus_fixture.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

using test::Bytes;

struct TableSim : ::testing::Test {
    void start(const std::string& model) {
        sim = std::make_unique<test::SimBus>(test::WithModel(model));
        ASSERT_EQ(mdb::OpenChangerSession(sim->bus, 1), 0);
    }
    std::unique_ptr<test::SimBus> sim;
};

TEST_F(TableSim, V20TableReadWriteRoundTripWithUnlock) {
    start("KAP-TO V30");
    mdb::Bus& bus = sim->bus;
    ASSERT_EQ(ReadChangerTable(bus, 8, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(bus.store.TableAreaD[0], 0x50);
    EXPECT_EQ(bus.store.TableAreaD[29], (0x50 + 4 * 29) & 0xFF);
    for (std::size_t i = 0; i < 29; ++i) {
        bus.store.TableAreaD[i] = static_cast<int>(i);
    }
    ASSERT_EQ(WriteChangerTable(bus, 3), 0);
    bus.store.TableAreaD.fill(-1);
    ASSERT_EQ(ReadChangerTable(bus, 8, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(bus.store.TableAreaD[28], 28);
    EXPECT_EQ(bus.store.TableAreaD[29], 0) << "behind the bytes written";
    const auto ledger = sim->tester.ledger();
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(ledger.tablesWritten(code), code == 0x35 ? 1 : 0) << "table code " << code;
    }

    ASSERT_EQ(ReadChangerTable(bus, 6, kVariantV20V30, nullptr), 0);
    for (int& b : bus.store.TableAreaF) {
        b = 0x77;
    }
    EXPECT_EQ(WriteChangerTable(bus, 5), 0) << "two blocks";
    ASSERT_EQ(ReadChangerTable(bus, 4, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(bus.store.IdentStore[0], 'K');

    bus.keys.V20V30 = "WRONG-KEY-00";
    EXPECT_EQ(WriteChangerTable(bus, 3), kTableUnexpected) << "the changer refuses the unlock";
    bus.keys.V20V30.clear();
    EXPECT_EQ(WriteChangerTable(bus, 3), kTableUnexpected) << "no key, nothing sent";
}

TEST_F(TableSim, StatusAndMeasurementRecordsOfEachFamily) {
    start("KAP-TO V20");
    EXPECT_EQ(ReadChangerTable(sim->bus, 2, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.Status.valid, 1);
    EXPECT_EQ(ReadChangerTable(sim->bus, 2, kVariantR2, nullptr), kTableWrongLayout);
    EXPECT_EQ(sim->bus.store.Status.valid, 0) << "cleared, not kept";
    EXPECT_EQ(ReadChangerTable(sim->bus, 3, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.MeasureStore[0], 200);
    EXPECT_EQ(ReadChangerTable(sim->bus, 1, kVariantV20V30, nullptr), 0);

    start("R2 SIX TUBE");
    EXPECT_EQ(ReadChangerTable(sim->bus, 0, kVariantR2, nullptr), 0);
    EXPECT_EQ(ReadChangerTable(sim->bus, 3, kVariantR2, nullptr), 0);
    EXPECT_EQ(sim->bus.store.MeasureStore[0], 240);

    start("H-71 K5000");
    EXPECT_EQ(ReadChangerTable(sim->bus, 12, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.Status.record[5], 0x32);
    ASSERT_EQ(ReadChangerTable(sim->bus, 13, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.MeasureStore[25], 120) << "string, D27";
    EXPECT_EQ(sim->bus.store.MeasureStore[26], 238) << "system voltage, D28";
    EXPECT_EQ(sim->bus.store.MeasureStore[27], 121) << "reference string, D30; D29 is unused";
    EXPECT_EQ(ReadChangerTable(sim->bus, 22, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.TableAreaK[29], 29);
    EXPECT_EQ(sim->bus.store.TableAreaK[31], 30) << "the second block behind the first's check byte";
    for (int& b : sim->bus.store.TableAreaC) {
        b = 9;
    }
    EXPECT_EQ(WriteChangerTable(sim->bus, 10), 0);
    ASSERT_EQ(ReadChangerTable(sim->bus, 19, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim->bus.store.TableAreaC[19], 9);
}

TEST_F(TableSim, MultiBlockTablesAndGenericWrites) {
    start("R2 SIX TUBE");
    mdb::Bus& bus = sim->bus;
    EXPECT_EQ(ReadChangerTable(bus, 0x60, kVariantR2, nullptr), kTableNoBuffer);
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(ReadChangerTable(bus, 0x60, kVariantR2, &buffer), 0);
    EXPECT_EQ(buffer.size(), 90U);
    EXPECT_EQ(buffer[89], 90);

    std::vector<std::uint8_t> data(31, 0x5A);
    ASSERT_EQ(WriteChangerTable(bus, 0x61, data), 0);
    buffer.clear();
    ASSERT_EQ(ReadChangerTable(bus, 0x61, kVariantR2, &buffer), 0);
    ASSERT_EQ(buffer.size(), 60U);
    EXPECT_EQ(buffer[30], 0x5A);
    EXPECT_EQ(buffer[31], 0x00);
    EXPECT_EQ(bus.link.link.UsbReadTimeout.count(), 30);

    EXPECT_EQ(sim->tester.execute("ftl deny 10"), "ok");
    const auto before = sim->clock.now();
    EXPECT_EQ(WriteChangerTable(bus, 0x61, data), kTableRefused);
    EXPECT_GE((sim->clock.now() - before).count(), 9 * 400);
    EXPECT_EQ(sim->tester.execute("ftl deny 3"), "ok");
    EXPECT_EQ(WriteChangerTable(bus, 0x61, data), 0) << "a refusal that ends in time";
}

struct TableScript : test::BusFixture, ::testing::Test {
    static Bytes Rts(std::uint8_t blocks) { return {0x0F, 0xFE, 0x08, 0x00, 0x10, blocks, 0x02}; }
    static Bytes Block(std::uint8_t n, Bytes d) {
        Bytes m{0x0F, 0xFC, 0x08, n};
        d.resize(31, 0);
        m.insert(m.end(), d.begin(), d.end());
        return m;
    }
};

TEST_F(TableScript, GenericWriteBlockCountsAndTheRequest5Sequence) {
    struct Case {
        std::size_t length;
        std::uint8_t blocks;
    };
    for (const Case c : {Case{30, 1}, Case{31, 2}, Case{60, 2}}) {
        answers(Rts(c.blocks), {0x1E, 0x00, 0x08});
        for (std::uint8_t n = 0; n < c.blocks; ++n) {
            Bytes d{0x20};
            const std::size_t inBlock = std::min<std::size_t>(30, c.length - 30U * n);
            d.insert(d.end(), inBlock, 0x11);
            single(Block(n, d), 0x00);
        }
        const std::vector<std::uint8_t> data(c.length, 0x11);
        EXPECT_EQ(WriteChangerTable(bus, 0x20, data), 0) << c.length;
    }
    bus.keys.V20V30 = "TLVN-V2030-K";
    bus.store.TableAreaF.fill(3);
    Bytes unlock{0xFE, 0x50};
    for (const char ch : bus.keys.V20V30) {
        unlock.push_back(static_cast<std::uint8_t>(ch));
    }
    answers(Rts(1), {0x1E, 0x00, 0x08}).single(Block(0, unlock), 0x00);
    answers(Rts(2), {0x1E, 0x00, 0x08});
    Bytes first{0x31};
    first.insert(first.end(), 30, 3);
    single(Block(0, first), 0x00).single(Block(1, {0x31, 3, 3}), 0x00);
    EXPECT_EQ(WriteChangerTable(bus, 5), 0);
    EXPECT_TRUE(scriptMet()) << (wire->mismatches().empty() ? "" : wire->mismatches().front());
}

TEST_F(TableScript, ShortAnswersNeverOverrunTheStore) {
    bus.store.IdentStore.fill(-1);
    answers(Rts(1), {0x1E, 0x00, 0x08}).single(Block(0, {0xFF, 0xA0}), 0x00).single({0x0B}, 0x00);
    answers({0x0F, 0xFD, 0x08, 0x00}, {0x1D, 0x00, 0x00});
    EXPECT_EQ(ReadChangerTable(bus, 4, 0, nullptr), kTableUnexpected);
    EXPECT_EQ(bus.store.IdentStore[0], -1);
    answers(Rts(1), {0x1E, 0x00, 0x08}).single(Block(0, {0xFF, 0x60}), 0x00).single({0x0B}, 0x00);
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(ReadChangerTable(bus, 0x60, 1, &buffer), kTableUnexpected) << "no blocks announced";
    EXPECT_TRUE(scriptMet());
}

TEST(UnlockKeys, ComeFromTheSettingsAndNeverShowInTheTrace) {
    const auto ini = platform::IniFile::FromBytes("[Keys]\r\nV20V30=ABCDEFGHIJKL\r\nK5000=0123456789\r\n");
    const mdb::UnlockKeys keys = app::LoadUnlockKeys(ini);
    EXPECT_EQ(keys.V20V30, "ABCDEFGHIJKL");
    EXPECT_EQ(keys.K5000, "0123456789");
    const Bytes frame{0x24, 0x88, 0x0F, 0xFC, 0x08, 0x00, 0xFE, 0x50, 'A', 'B', 'C'};
    EXPECT_EQ(link::WriteTraceLine(frame), "write(11): 24 88 0F FC 08 00 FE 50 ** ** **\n");
}

} // namespace
} // namespace tolvan::service
