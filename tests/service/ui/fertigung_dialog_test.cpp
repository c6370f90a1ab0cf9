// The production settings window offscreen against the in-process virtual Tester, by control id:
// record files into the slots, an edited field sent to a V30 and received back, a changer without
// a production record.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/production/production_record_file.h"
#include "service/ui/production/c_fertigung.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>
#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

constexpr int kTable35 = 0x3A;

sim::SimConfig Changer(const std::string& model) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = model;
    return config;
}

ProductionRecordBytes Record() {
    ProductionRecordBytes r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<int>(i + 1);
    }
    return r;
}

struct FertigungWindow {
    explicit FertigungWindow(int changerModelCode, const std::string& model = "KAP-TO V30")
        : w(Changer(model)) {
        EXPECT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        dialog = std::make_unique<CFertigung>(w.context, production, changerModelCode, nullptr);
        dialog->setFileQuestion([this](QWidget*, bool, ProductionSlot) { return file; });
        dialog->show();
    }
    [[nodiscard]] QLineEdit* field(int id) const { return FindByCtrlId<QLineEdit>(dialog.get(), id); }
    void click(int id) { SimulatorWindow::Click(*dialog, id); }

    SimulatorWindow w;
    ProductionRecords production; // the run's slots
    std::unique_ptr<CFertigung> dialog;
    QString file; // the name the file question answers
};

TEST(FertigungWindow, RecordFilesLoadIntoTheirSlotsAndARefusedOneKeepsIt) {
    FertigungWindow f{5};
    const std::string good = WriteProductionRecord(Record());
    f.file = QString::fromStdString(f.w.dir.write("Warenausgang.BIN.BIN", good).string());
    f.click(1653); // a goods-out file loads as customer record too
    const ProductionRecords& slots = f.production;
    EXPECT_TRUE(slots.customerLoaded);
    EXPECT_FALSE(slots.goodsOutLoaded);
    EXPECT_EQ(slots.customer, Record());
    EXPECT_EQ(f.field(1757)->text(), "12") << "maximum number of tube L shown from the file";
    EXPECT_TRUE(f.w.messages.empty());

    f.file = QString::fromStdString(f.w.dir.write("Kaputt.BIN", good.substr(0, good.size() - 9)).string());
    f.click(1653);
    ASSERT_EQ(f.w.messages.size(), 1U) << "refused with a message";
    EXPECT_TRUE(slots.customerLoaded);
    EXPECT_EQ(slots.customer, Record()) << "the slot keeps its record";

    f.file = QString::fromStdString((f.w.dir.path() / "fehlt.BIN").string());
    f.click(1652);
    ASSERT_EQ(f.w.messages.size(), 2U);
    EXPECT_EQ(f.w.messages[1], f.w.mainText(103));
    EXPECT_FALSE(slots.goodsOutLoaded);
}

TEST(FertigungWindow, AnEditedFieldGoesToTheChangerAndComesBack) {
    FertigungWindow f{5};
    f.click(1656);
    EXPECT_EQ(f.field(1757)->text(), "139") << "maximum number of tube L as the V30 keeps it";
    f.field(1757)->setText("99");
    FindByCtrlId<QCheckBox>(f.dialog.get(), 1291)->setChecked(true); // code 9 Spain
    f.click(1657);
    const auto writes = f.w.tester.ledger().tableWrites(kTable35);
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0][11], 99);
    EXPECT_EQ(writes[0][1] & 0x02, 0x02) << "the permanent return bit";
    EXPECT_EQ(std::vector<int>(writes[0].begin(), writes[0].begin() + 28),
              std::vector<int>(f.dialog->record().begin(), f.dialog->record().end()));

    f.field(1757)->setText("5");
    f.click(1656);
    EXPECT_EQ(f.field(1757)->text(), "99") << "received back from the changer";
    EXPECT_TRUE(f.w.messages.empty());

    f.file = QString::fromStdString((f.w.dir.path() / "Warenausgang.BIN.BIN").string());
    f.click(1654);
    EXPECT_EQ(f.w.dir.read("Warenausgang.BIN.BIN"), WriteProductionRecord(f.dialog->record()));
    f.file.clear();
    f.click(1655);
    ASSERT_EQ(f.w.messages.size(), 2U);
    EXPECT_EQ(f.w.messages[0], f.w.mainText(97));
    EXPECT_EQ(f.w.messages[1], f.w.mainText(98)) << "cancelled";

    f.field(1761)->clear();
    QTest::keyClicks(f.field(1761), "300");
    EXPECT_EQ(f.field(1761)->text(), "30") << "a field holds one byte of the record";
}

TEST(FertigungWindow, AK5000GetsItsTubeDataInTable40) {
    FertigungWindow f{4, "H-71 K5000"};
    f.click(1656);
    EXPECT_TRUE(f.w.messages.empty());
    f.field(1758)->setText("33"); // maximum number of tube ML
    f.click(1657);
    const auto table40 = f.w.tester.ledger().tableWrites(0x3F);
    ASSERT_EQ(table40.size(), 1U);
    EXPECT_EQ(table40[0][5 + 1], 33);
    EXPECT_EQ(f.w.tester.ledger().tablesWritten(0x3E), 1);
    EXPECT_EQ(f.w.tester.ledger().tablesWritten(kTable35), 0);
    EXPECT_FALSE(f.field(1769)->isEnabled()) << "no wake-up value in tables 39 and 40";
}

TEST(FertigungWindow, ARecordIsSavedWithItsFamilyAndLoadsOnlyWhereItBelongs) {
    FertigungWindow k5000{4, "H-71 K5000"};
    k5000.file = QString::fromStdString((k5000.w.dir.path() / "Warenausgang.BIN.BIN").string());
    k5000.click(1654);
    const std::string saved = k5000.w.dir.read("Warenausgang.BIN.BIN");
    EXPECT_TRUE(saved.starts_with("Tolvan K5000\n")) << saved;
    k5000.click(1652);
    EXPECT_TRUE(k5000.production.goodsOutLoaded);
    EXPECT_EQ(k5000.production.goodsOutFamily, ProductionFamily::K5000);

    FertigungWindow v20{5};
    v20.file = QString::fromStdString(v20.w.dir.write("K5000.BIN", saved).string());
    v20.field(1757)->setText("77");
    v20.click(1652);
    ASSERT_EQ(v20.w.messages.size(), 1U);
    EXPECT_EQ(v20.w.messages[0], QStringLiteral("Keine V20 Einstellungsdatei !"));
    EXPECT_FALSE(v20.production.goodsOutLoaded) << "the slot stays empty";
    EXPECT_EQ(v20.field(1757)->text(), "77") << "and the fields as they were";
}

TEST(FertigungWindow, AChangerOfModelCodeThreeIsNeitherReadNorWritten) {
    FertigungWindow f{3};
    f.field(1757)->setText("77");
    f.click(1657);
    f.click(1656);
    EXPECT_FALSE(f.dialog->busBusy());
    EXPECT_EQ(f.w.tester.ledger().tablesWritten(kTable35), 0);
    EXPECT_EQ(f.field(1757)->text(), "77") << "nothing received";
    EXPECT_TRUE(f.w.messages.empty());
}

} // namespace
} // namespace tolvan::service::ui
