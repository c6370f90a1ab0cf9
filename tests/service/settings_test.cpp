// The V20/V30 settings against the virtual changer: read, edit, check, send, read back; the
// settings file; a transfer the changer breaks off.
#include "mdb/sessions.h"
#include "service/settings/settings_file.h"
#include "service/settings/settings_transfer.h"
#include "service/settings/v20_settings.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

std::string Text(int n) {
    return "T" + std::to_string(n);
}

// The table codes the transfer writes, by table number.
constexpr std::array<std::pair<int, int>, 6> kCodes{
    {{24, 0x2F}, {26, 0x31}, {25, 0x30}, {30, 0x35}, {35, 0x3A}, {34, 0x39}}};

struct Settings : ::testing::Test {
    Settings() : sim(test::WithModel("KAP-TO V30")) {
        EXPECT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
        settings.tick(sim.bus);
    }
    void control(const std::string& line) { ASSERT_EQ(sim.tester.execute(line).substr(0, 2), "ok") << line; }
    [[nodiscard]] int written(int table) const {
        for (const auto& [number, code] : kCodes) {
            if (number == table) {
                return sim.ledger().tablesWritten(code);
            }
        }
        return -1;
    }
    test::SimBus sim;
    V20Settings settings{Text, "A = 0.05"};
};

TEST_F(Settings, ReadEditSendAndReadBackEqual) {
    ASSERT_FALSE(settings.view().reading);
    EXPECT_TRUE(settings.takeMessages().empty());
    V20SettingsForm form = settings.view().form;
    EXPECT_EQ(form.softwareVersion, "92 00 312-007");
    EXPECT_EQ(form.manufacturingDate, "05.11.07");
    EXPECT_EQ(form.serialNumber, "004711 815");
    EXPECT_EQ(form.sapNumber, "12345678");
    EXPECT_EQ(form.telephoneCode, "0049");
    EXPECT_EQ(form.currencyCode, "0978");
    EXPECT_EQ(form.tubeValue[3], "0050");
    EXPECT_EQ(form.hopper[0], "15");
    EXPECT_EQ(form.wakeUpTime, "40") << "byte 151 x 0.264 = 39.86";

    form.maxNumber[0] = "99";
    form.sorting[0][0] = "Q";                // no coin letter: free
    form.sorting[15] = {"D", "C", "B", "A"}; // bytes 30 and 31 travel in the second block
    form.inhibit[17] = true;
    form.keyboard = 1;
    form.currencyCode = "0756";
    form.hopper[2] = "7";
    ASSERT_EQ(settings.prepareSend(sim.bus, form), 0);
    const mdb::ChangerDataStore sent = sim.bus.store;
    SettingsTransfer transfer{V20V30Settings()};
    const auto& end = transfer.runToEnd(sim.bus);
    EXPECT_EQ(end.state, SettingsTransfer::State::Complete);
    EXPECT_EQ(end.progress, 60);
    EXPECT_EQ(end.timerMs, 500) << "closes half a second after the last write";
    EXPECT_EQ(end.written, (std::vector<int>{24, 26, 25, 30, 35, 34}));
    for (const auto& [number, code] : kCodes) {
        EXPECT_EQ(written(number), 1) << "table " << number;
    }

    sim.bus.store = {};
    V20Settings again{Text, {}};
    again.tick(sim.bus);
    const V20SettingsForm& back = again.view().form;
    EXPECT_EQ(back.maxNumber[0], "99");
    EXPECT_EQ(back.sorting[0][0], "P");
    EXPECT_TRUE(back.inhibit[17]);
    EXPECT_EQ(back.keyboard, 1);
    EXPECT_EQ(back.currencyCode, "0756");
    EXPECT_EQ(back.wakeUpTime, "40");
    EXPECT_EQ(back.sorting[15], (std::array<std::string, 4>{"D", "C", "B", "A"}));
    // Every byte the transfer wrote is read back as sent (the tables' bytes 0..n-1).
    for (const auto& [table, bytes] :
         std::vector<std::pair<int, std::size_t>>{{24, 7}, {25, 9}, {26, 32}, {30, 29}, {34, 1}, {35, 28}}) {
        const auto a = TableArea(sent, table);
        const auto b = TableArea(sim.bus.store, table);
        for (std::size_t i = 0; i < bytes; ++i) {
            EXPECT_EQ(a[i], b[i]) << "table " << table << " byte " << i;
        }
    }
}

TEST_F(Settings, RefusedEntriesAreNeverWritten) {
    struct Case {
        const char* what;
        void (*edit)(V20SettingsForm&);
        int text;
    };
    const std::vector<Case> cases{
        {"hopper value", [](V20SettingsForm& f) { f.hopper[4] = "256"; }, 238},
        {"tube cassette", [](V20SettingsForm& f) { f.tubeCassette = "16"; }, 239},
        {"maximum number", [](V20SettingsForm& f) { f.maxNumber[2] = "256"; }, 240},
        {"security stock", [](V20SettingsForm& f) { f.securityStock[1] = "300"; }, 241},
        {"float level", [](V20SettingsForm& f) { f.floatLevel[3] = "999"; }, 242},
        {"wake-up time", [](V20SettingsForm& f) { f.wakeUpTime = "63"; }, 243},
        {"string sensitivity", [](V20SettingsForm& f) { f.stringSensitivity = "256"; }, 244},
        {"decimal point", [](V20SettingsForm& f) { f.decimalPoint = 5; }, 245},
        {"basis value", [](V20SettingsForm& f) { f.basisValue = "256"; }, 246},
        {"first check first", [](V20SettingsForm& f) { f.basisValue = "256", f.hopper[0] = "256"; }, 238},
        // Below the range: the low eight bits of -1 would go out as 255.
        {"negative hopper value", [](V20SettingsForm& f) { f.hopper[1] = "-1"; }, 238},
        {"negative tube cassette", [](V20SettingsForm& f) { f.tubeCassette = "-1"; }, 239},
        {"negative float level", [](V20SettingsForm& f) { f.floatLevel[0] = " -3"; }, 242},
        {"negative wake-up time", [](V20SettingsForm& f) { f.wakeUpTime = "-1"; }, 243},
        {"negative basis value", [](V20SettingsForm& f) { f.basisValue = "-100"; }, 246},
        // Half-byte fields take four digits.
        {"telephone code not digits", [](V20SettingsForm& f) { f.telephoneCode = "00A9"; }, 546},
        {"currency code too long", [](V20SettingsForm& f) { f.currencyCode = "09780"; }, 546},
        {"tube value negative", [](V20SettingsForm& f) { f.tubeValue[2] = "-20"; }, 546},
    };
    const mdb::ChangerDataStore before = sim.bus.store;
    for (const Case& c : cases) {
        V20SettingsForm form = settings.view().form;
        form.maxNumber[0] = "1"; // an edit that must not reach the store either
        c.edit(form);
        EXPECT_EQ(settings.prepareSend(sim.bus, form), c.text) << c.what;
        const auto messages = settings.takeMessages();
        ASSERT_EQ(messages.size(), 1U) << c.what;
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, "T74");
        EXPECT_EQ(messages[0].icon, SettingsMessage::Icon::Warning);
        EXPECT_EQ(sim.bus.store.TableAreaE, before.TableAreaE) << c.what;
    }
    for (const auto& [number, code] : kCodes) {
        EXPECT_EQ(written(number), 0) << "table " << number;
    }
}

// A half above 9 shows as two digits ("15") that four characters cannot carry back: a field left
// as shown keeps its bytes, an edited one takes its digits.
TEST_F(Settings, HalfByteFieldsLeftAsShownKeepTheirBytes) {
    auto& e = sim.bus.store.TableAreaE;
    auto& d = sim.bus.store.TableAreaD;
    e[7] = 0x00, e[8] = 0xFF;   // telephone code
    e[9] = 0xA1, e[10] = 0x23;  // currency code
    d[11] = 0xFF, d[12] = 0x0F; // tube value R
    V20SettingsForm form = FormFromStore(sim.bus.store);
    EXPECT_EQ(form.telephoneCode, "001515");
    EXPECT_EQ(form.currencyCode, "10123");
    ASSERT_EQ(CheckForm(form, sim.bus.store), 0) << "fields as shown pass";
    ASSERT_TRUE(settings.save(sim.bus, form));
    EXPECT_EQ((std::array<int, 4>{e[7], e[8], e[9], e[10]}), (std::array<int, 4>{0x00, 0xFF, 0xA1, 0x23}));
    EXPECT_EQ((std::array<int, 2>{d[11], d[12]}), (std::array<int, 2>{0xFF, 0x0F}));

    form.currencyCode = "09x8";
    EXPECT_FALSE(settings.save(sim.bus, form)) << "Save refuses what Send refuses";
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, kTextHalvesRefused);
    EXPECT_EQ((std::array<int, 2>{e[9], e[10]}), (std::array<int, 2>{0xA1, 0x23}));

    form.currencyCode = "10123";
    form.telephoneCode = "49";
    ASSERT_EQ(CheckForm(form, sim.bus.store), 0);
    FormToStore(form, sim.bus.store);
    EXPECT_EQ((std::array<int, 2>{e[7], e[8]}), (std::array<int, 2>{0x00, 0x49}));
    EXPECT_EQ((std::array<int, 2>{e[9], e[10]}), (std::array<int, 2>{0xA1, 0x23}));
}

TEST_F(Settings, SavedFileLoadsTheSameTablesAndAForeignFileChangesNothing) {
    V20SettingsForm form = settings.view().form;
    form.floatLevel[1] = "33";
    const std::string file = settings.save(sim.bus, form).value_or("");
    EXPECT_TRUE(file.starts_with("Tolvan\n#15\n"));
    EXPECT_TRUE(file.ends_with("\nVersion 1"));
    EXPECT_EQ(std::count(file.begin(), file.end(), '#'), 66);
    const mdb::ChangerDataStore saved = sim.bus.store;

    sim.bus.store = {};
    EXPECT_EQ(settings.load(sim.bus, file), 157);
    EXPECT_EQ(settings.view().form.floatLevel[1], "33");
    EXPECT_EQ(WriteSettingsFile(V20V30Settings(), sim.bus.store), file);
    for (const TableByte& b : V20V30Settings().fileBytes) {
        EXPECT_EQ(TableArea(sim.bus.store, b.table)[static_cast<std::size_t>(b.byte)],
                  TableArea(saved, b.table)[static_cast<std::size_t>(b.byte)])
            << ByteName(b);
    }
    (void)settings.takeMessages();

    const mdb::ChangerDataStore loaded = sim.bus.store;
    struct Bad {
        std::string text;
        int result;
    };
    std::string noVersion = file.substr(0, file.rfind('\n'));
    std::string wrongNumber = file;
    wrongNumber.replace(wrongNumber.find("#15"), 3, "#x5");
    for (const Bad& bad : std::vector<Bad>{{"Tolvxn" + file.substr(6), 102},
                                           {"[K5000]\ntabelle1=3\n", 102},
                                           {"", 102},
                                           {noVersion, 101},
                                           {wrongNumber, 101}}) {
        EXPECT_EQ(settings.load(sim.bus, bad.text), bad.result) << bad.text.substr(0, 20);
        EXPECT_EQ(sim.bus.store.TableAreaE, loaded.TableAreaE);
        EXPECT_EQ(sim.bus.store.TableAreaF, loaded.TableAreaF);
        const auto messages = settings.takeMessages();
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0].text, bad.result);
    }
}

TEST_F(Settings, ABrokenTransferNamesTheTableAndWritesNothingAfterIt) {
    struct Case {
        std::string fault;
        int result;
    };
    // Each table takes two REQ TO SEND (unlock, data): after six, the fourth table's first; a
    // silent changer is asked three times.
    for (const Case& c : std::vector<Case>{{"ftl deny 1 after 6", 5300}, {"ftl silence 3 after 6", 5100}}) {
        SCOPED_TRACE(c.fault);
        const sim::Ledger before = sim.ledger();
        control(c.fault);
        SettingsTransfer transfer{V20V30Settings()};
        const auto& end = transfer.runToEnd(sim.bus);
        EXPECT_EQ(end.state, SettingsTransfer::State::Failed);
        EXPECT_EQ(end.failedTable, 30);
        EXPECT_EQ(end.failedResult, c.result);
        EXPECT_EQ(end.written, (std::vector<int>{24, 26, 25}));
        EXPECT_FALSE(end.complete);
        for (const auto& [number, code] : kCodes) {
            const int expected = number == 24 || number == 26 || number == 25 ? 1 : 0;
            EXPECT_EQ(sim.ledger().tablesWritten(code) - before.tablesWritten(code), expected)
                << "table " << number;
        }
        transfer.tick(sim.bus);
        EXPECT_TRUE(transfer.view().okButton);
        EXPECT_TRUE(transfer.view().error);
        transfer.tick(sim.bus);
        EXPECT_EQ(transfer.view().timerMs, 0) << "the timer stops";
        EXPECT_EQ(transfer.view().state, SettingsTransfer::State::Failed) << "never success";
    }
}

// Whatever goes wrong while the tables are read, what the changer holds afterwards is what it held:
// a reading that did not bring every table refuses Send, and one that did sends the changer's own
// bytes, never the zeros or another family's bytes that were in the store.
TEST(SettingsReadFaults, NoSendFromAReadingThatDidNotBringEveryTable) {
    test::SimBus clean(test::WithModel("KAP-TO V30"));
    ASSERT_EQ(mdb::OpenSettingsSession(clean.bus, 1), 0);
    V20Settings first{Text, {}};
    first.tick(clean.bus);
    ASSERT_TRUE(first.view().complete);
    const V20SettingsForm held = first.view().form;

    for (const test::ReadFault& fault : test::ReadFaults(8)) { // the identification and seven tables
        SCOPED_TRACE(fault.name);
        test::SimBus sim(test::WithModel("KAP-TO V30"));
        test::ArmReadFault(sim.tester, sim.bus, fault);
        test::FillStore(sim.bus.store, 0x5A);
        ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
        V20Settings settings{Text, {}};
        settings.tick(sim.bus);
        if (fault.kind != test::ReadFault::Kind::CoinEvent) {
            EXPECT_FALSE(settings.view().complete);
        }
        (void)settings.takeMessages();
        if (settings.prepareSend(sim.bus, settings.view().form) == 0) {
            ASSERT_TRUE(settings.view().complete);
            SettingsTransfer transfer{V20V30Settings()};
            EXPECT_EQ(transfer.runToEnd(sim.bus).state, SettingsTransfer::State::Complete);
        } else {
            const auto messages = settings.takeMessages();
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0].text, 545);
            for (const auto& [number, code] : kCodes) {
                EXPECT_EQ(sim.ledger().tablesWritten(code), 0) << "table " << number;
            }
        }

        test::DisarmReadFault(sim.tester, sim.bus);
        V20Settings back{Text, {}};
        back.tick(sim.bus);
        ASSERT_TRUE(back.view().complete);
        EXPECT_EQ(back.view().form, held) << "the changer holds what it held";
    }
}

} // namespace
} // namespace tolvan::service
