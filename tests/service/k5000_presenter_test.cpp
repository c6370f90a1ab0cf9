// The K5000 settings as the dialog drives them, against the virtual K5000: the reading with its
// progress, edit, check, send and read back; a refusal, a broken send and a silent changer.
#include "mdb/sessions.h"
#include "service/settings/k5000_settings.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

std::string Text(int n) {
    return "T" + std::to_string(n);
}

// Table codes of the six written tables: 34, 37, 43, 25, 40, 36.
constexpr std::array<int, 6> kWrittenCodes{0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B};

struct K5000Presenter : ::testing::Test {
    K5000Presenter() : sim(test::WithModel("H-71 K5000")) {
        EXPECT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    }
    [[nodiscard]] std::vector<int> written() const {
        std::vector<int> out;
        for (const int code : kWrittenCodes) {
            out.push_back(sim.ledger().tablesWritten(code));
        }
        return out;
    }
    test::SimBus sim;
    K5000Settings settings{Text};
};

TEST_F(K5000Presenter, ReadEditSendAndReadBackEqual) {
    EXPECT_EQ(settings.view().state, K5000Settings::State::Reading);
    settings.tick(sim.bus);
    const auto& v = settings.view();
    ASSERT_EQ(v.state, K5000Settings::State::Idle);
    EXPECT_TRUE(v.complete);
    EXPECT_EQ(v.progress, 80);
    EXPECT_EQ(v.tablesRead, (std::vector<int>{26, 30, 34, 37, 25, 40, 43, 36, 44}));
    EXPECT_TRUE(v.basis[0].starts_with("92 00 ")) << v.basis[0];
    EXPECT_TRUE(settings.takeMessages().empty());
    EXPECT_EQ(settings.timerMs(), 250);

    K5000SettingsForm form = v.form;
    EXPECT_EQ(form.prices[0], "0.50");
    form.prices[1] = "1.10";
    form.tokens[1] = "0.40";
    form.acceptanceLimit = "8.00";
    form.subsidy = "0.30";
    form.subsidyOn = !form.subsidyOn;
    form.happyHourFrom = "15:30";
    form.coinCombination = 5;
    form.inhibited[3] = true;
    form.changeSlider = 7;
    form.tubes[1].securityStock = "9";
    settings.send(form);
    EXPECT_EQ(settings.view().state, K5000Settings::State::Sending);
    settings.tick(sim.bus);
    EXPECT_TRUE(settings.takeMessages().empty());
    EXPECT_EQ(written(), (std::vector<int>(6, 1)));
    EXPECT_EQ(settings.view().state, K5000Settings::State::Reading) << "everything is read again";

    sim.bus.store = {};
    const int serial = settings.view().formSerial;
    settings.tick(sim.bus);
    EXPECT_GT(settings.view().formSerial, serial);
    const K5000SettingsForm& back = settings.view().form;
    EXPECT_EQ(back.prices, form.prices);
    EXPECT_EQ(back.tokens, form.tokens);
    EXPECT_EQ(back.acceptanceLimit, "8.00");
    EXPECT_EQ(back.subsidy, "0.30");
    EXPECT_EQ(back.subsidyOn, form.subsidyOn);
    EXPECT_EQ(back.happyHourFrom, "15:30");
    EXPECT_EQ(back.coinCombination, 5);
    EXPECT_EQ(back.inhibited, form.inhibited);
    EXPECT_EQ(back.changeSlider, 7);
    EXPECT_EQ(back.tubes[1].securityStock, "9");
}

TEST_F(K5000Presenter, ARefusedEntryIsNeverWrittenAndStaysForCorrection) {
    settings.tick(sim.bus);
    K5000SettingsForm form = settings.view().form;
    form.prices[2] = "0.72";
    form.tokens[0] = "1.00";
    settings.send(form);
    settings.tick(sim.bus);
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Fehler, Preis muss Vielfaches der kleinsten Münze sein !");
    EXPECT_EQ(messages[0].caption, "Fehler");
    EXPECT_EQ(written(), (std::vector<int>(6, 0)));
    EXPECT_EQ(settings.view().state, K5000Settings::State::Idle);
    EXPECT_EQ(settings.view().form.prices[2], "0.72");
    EXPECT_EQ(settings.view().form.tokens[0], "1.00");
    EXPECT_EQ(sim.bus.store.TableAreaA[5], 70) << "the store keeps the tables as read";
}

TEST_F(K5000Presenter, AFailedWriteNamesItAndTheChangerIsReadAgain) {
    settings.tick(sim.bus);
    K5000SettingsForm form = settings.view().form;
    const std::string token = form.tokens[0];
    form.prices[0] = "0.60";
    form.tokens[0] = "0.90";
    ASSERT_EQ(sim.tester.execute("ftl deny 1 after 3"), "ok"); // 34 and the unlock of 37 go
    settings.send(form);
    settings.tick(sim.bus);
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Fehler, Tabelle 24 konnte nicht geschrieben werden !");
    EXPECT_EQ(messages[0].caption, "Fehler");
    EXPECT_EQ(written(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    settings.tick(sim.bus);
    EXPECT_EQ(settings.view().form.prices[0], "0.60") << "table 34 went";
    EXPECT_EQ(settings.view().form.tokens[0], token) << "table 37 did not";
}

TEST_F(K5000Presenter, ASilentChangerIsToldOnceInTheLifeOfTheDialog) {
    ASSERT_EQ(sim.tester.execute("unplug tester"), "ok");
    settings.tick(sim.bus);
    EXPECT_FALSE(settings.view().complete);
    EXPECT_EQ(settings.view().state, K5000Settings::State::Idle);
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "T73");
    EXPECT_EQ(messages[0].caption, "T81");
    settings.receive();
    settings.tick(sim.bus);
    EXPECT_TRUE(settings.takeMessages().empty());
}

TEST_F(K5000Presenter, SaveChecksFirstAndLoadTakesOnlyAK5000File) {
    settings.tick(sim.bus);
    K5000SettingsForm form = settings.view().form;
    form.happyHourTo = "25:00";
    EXPECT_FALSE(settings.save(sim.bus, form));
    auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Daten nicht korrekt eingeben, bitte korrigieren !");
    EXPECT_EQ(messages[0].caption, "");

    form.happyHourTo = "18:45";
    form.tubes[2].maxNumber = "77";
    const auto file = settings.save(sim.bus, form);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->starts_with("[K5000]\n"));
    const mdb::ChangerDataStore saved = sim.bus.store;

    form.tubes[2].maxNumber = "12";
    ASSERT_TRUE(settings.save(sim.bus, form));
    EXPECT_EQ(settings.load(sim.bus, "Tolvan\n#1\n"), 102);
    messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "T102");
    EXPECT_EQ(settings.view().form.tubes[2].maxNumber, "12");

    EXPECT_EQ(settings.load(sim.bus, *file), 0);
    EXPECT_EQ(settings.view().form.tubes[2].maxNumber, "77");
    EXPECT_EQ(settings.view().form.happyHourTo, "18:45");
    EXPECT_EQ(sim.bus.store.TableAreaC, saved.TableAreaC);
    EXPECT_EQ(sim.bus.store.TableAreaH, saved.TableAreaH);
}

// The six tables the K5000 settings write, as the store holds them.
std::vector<std::vector<int>> WrittenAreas(const mdb::ChangerDataStore& s) {
    const auto v = [](const auto& area) { return std::vector<int>(area.begin(), area.end()); };
    return {v(s.TableAreaA), v(s.TableAreaG), v(s.TableAreaH),
            v(s.TableAreaI), v(s.TableAreaC), v(s.TableAreaF)};
}

// Whatever goes wrong while the tables are read, what the changer holds afterwards is what it held:
// a reading that did not bring every table refuses Send, and one that did sends the changer's own
// bytes, never the zeros or another family's bytes that were in the store.
TEST(K5000ReadFaults, NoSendFromAReadingThatDidNotBringEveryTable) {
    test::SimBus clean(test::WithModel("H-71 K5000"));
    ASSERT_EQ(mdb::OpenSettingsSession(clean.bus, 1), 0);
    K5000Settings first{Text};
    first.tick(clean.bus);
    ASSERT_TRUE(first.view().complete);
    const auto held = WrittenAreas(clean.bus.store);

    for (const test::ReadFault& fault : test::ReadFaults(10)) { // the identification and nine tables
        SCOPED_TRACE(fault.name);
        test::SimBus sim(test::WithModel("H-71 K5000"));
        test::ArmReadFault(sim.tester, sim.bus, fault);
        test::FillStore(sim.bus.store, 0x5A);
        ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
        K5000Settings settings{Text};
        settings.tick(sim.bus);
        if (fault.kind != test::ReadFault::Kind::CoinEvent) {
            EXPECT_FALSE(settings.view().complete);
        }
        (void)settings.takeMessages();
        const bool complete = settings.view().complete;
        settings.send(settings.view().form);
        settings.tick(sim.bus);
        if (!complete) {
            const auto messages = settings.takeMessages();
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0].text, "T545");
            EXPECT_EQ(settings.view().state, K5000Settings::State::Idle);
            for (const int code : kWrittenCodes) {
                EXPECT_EQ(sim.ledger().tablesWritten(code), 0) << "table code " << code;
            }
        }

        test::DisarmReadFault(sim.tester, sim.bus);
        K5000Settings back{Text};
        back.tick(sim.bus);
        ASSERT_TRUE(back.view().complete);
        EXPECT_EQ(WrittenAreas(sim.bus.store), held) << "the changer holds what it held";
    }
}

} // namespace
} // namespace tolvan::service
