// A settings reading the user stops: it ends between two tables, says what it brought in the
// program's language, and what it brought is never sent.
#include "mdb/sessions.h"
#include "service/settings/k5000_settings.h"
#include "service/settings/r2_settings.h"
#include "service/settings/v20_settings.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

std::string Text(int n) {
    return "T" + std::to_string(n);
}

TEST(CancelledReading, V20StopsBetweenTwoTablesAndSendStaysRefused) {
    test::SimBus sim(test::WithModel("KAP-TO V30"));
    ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    V20Settings settings{Text, {}};
    settings.step(sim.bus); // the identification
    settings.step(sim.bus); // table 35
    EXPECT_EQ(settings.view().progress, 30);
    settings.cancel(sim.bus);
    settings.step(sim.bus);
    EXPECT_FALSE(settings.view().reading);
    EXPECT_EQ(settings.view().progress, 30) << "no table after the cancel";
    EXPECT_FALSE(settings.view().complete);
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].body, "Reading cancelled. Read: identification, table 35. Not read: tables 26, 34, "
                                "30, 27, 25 and 24. Nothing is sent before a whole reading.");
    EXPECT_EQ(settings.prepareSend(sim.bus, settings.view().form), kTextNotAllRead);

    settings.receive();
    settings.tick(sim.bus);
    EXPECT_TRUE(settings.view().complete) << "Receive reads everything again";
}

TEST(CancelledReading, K5000InGermanNamesWhatCameAndSendsNothing) {
    test::SimBus sim(test::WithModel("H-71 K5000"));
    ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    K5000Settings settings{Text, true};
    for (int i = 0; i < 3; ++i) {
        settings.step(sim.bus); // the identification, tables 26 and 30
    }
    settings.cancel(sim.bus);
    EXPECT_EQ(settings.view().state, K5000Settings::State::Idle);
    EXPECT_EQ(settings.view().tablesRead, (std::vector<int>{26, 30}));
    const auto messages = settings.takeMessages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Lesen abgebrochen. Gelesen: Kennung, Tabellen 26 und 30. Nicht gelesen: "
                                "Tabellen 34, 37, 25, 40, 43, 36 und 44. Gesendet wird erst nach einem "
                                "vollständigen Lesen.");
    settings.send(settings.view().form);
    settings.tick(sim.bus);
    EXPECT_EQ(settings.takeMessages().at(0).text, "T545");
    for (const int code : {0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B}) {
        EXPECT_EQ(sim.ledger().tablesWritten(code), 0) << code;
    }
}

TEST(CancelledReading, R2SheetStoppedAfterTable50CannotWrite) {
    test::SimBus sim(test::WithModel("R2 SIX TUBE"));
    ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
    R2Settings sheet;
    EXPECT_TRUE(sheet.openStep(sim.bus));
    const auto soFar = sheet.cancel();
    ASSERT_TRUE(soFar);
    EXPECT_EQ(
        CancelledReadingText(*soFar, false),
        "Reading cancelled. Read: table 50. Not read: table 51. Nothing is sent before a whole reading.");
    EXPECT_FALSE(sheet.reading());
    EXPECT_FALSE(sheet.openStep(sim.bus));
    EXPECT_EQ(sheet.form().tubes[0].maxNumber, "90") << "table 50 as it came";
    sheet.leavePage(R2Page::TubeData, sheet.form());
    EXPECT_EQ(sheet.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::NotRead);
    EXPECT_EQ(sim.ledger().tablesWritten(0x32) + sim.ledger().tablesWritten(0x33), 0);
    EXPECT_FALSE(sheet.cancel()) << "nothing to stop once the reading ended";
}

} // namespace
} // namespace tolvan::service
