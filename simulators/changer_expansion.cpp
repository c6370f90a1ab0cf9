// The expansion commands and the production writes of the changer simulator.
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"
#include "platform/decimal_text.h"
#include "service/changer_table_exchange.h"
#include "simulators/changer_simulator.h"

#include <cstdio>

namespace tolvan::simulators {
namespace {

constexpr std::uint32_t kAllFeatures = 0xFFFFFFFF;
constexpr int kProductionRetries = 6;
constexpr platform::Milliseconds kPollPause{200};

// A refusal or an unexpected byte is an error; no answer a time-out.
std::string ErrorOrTimeOut(int r) {
    return r <= mdb::kFailureResults ? "Error" : "Time Out";
}

std::string TwoDigitValues(const std::array<int, 16>& values, std::size_t from) {
    std::string line;
    for (std::size_t i = from; i < from + 8; ++i) {
        std::array<char, 16> cell{};
        // At least two digits; a tube of 120 coins shows 120, not 20.
        std::snprintf(cell.data(), cell.size(), "%02d ", values[i]);
        line += cell.data();
    }
    return line;
}

} // namespace

int SendSecurityCoinAcceptance(mdb::Bus& bus, std::uint8_t typesHigh, std::uint8_t typesLow) {
    const int r = mdb::AckResult(mdb::Exchange(bus, {0x0F, 0xFF, 0x12, typesHigh, typesLow}), 3);
    return r == 1 || r == 3 ? 0 : 1;
}

void ChangerSimulator::expansion(mdb::Bus& bus, int choice, const std::string& value, int securityResult) {
    if (!running()) {
        return;
    }
    mdb::ChangerState& c = bus.changer;
    switch (choice) {
    case kExpansionIdentification:
        command(" ");
        command(" ");
        command(" ");
        command(text(250));
        if (mdb::ChangerExpansionId(bus) == 0) {
            answer(c.ChangerSoftware);
            answer(c.ChangerModel);
            answer(c.ChangerSerial);
            answer(c.ChangerManufacturer);
            ShowChangerData(bus, false);
            ShowTubes(bus);
            RecogniseModel(bus);
        } else {
            command(" ");
            command(" ");
            command(" ");
            command("ERROR");
        }
        ++logLineCount_;
        break;
    case kExpansionDiagnostics: {
        command(text(95));
        const int r = mdb::ChangerDiagnosticStatus(bus);
        if (r == 0) {
            answer("Error");
        } else if (r == mdb::kDiagnosticNoAnswer) {
            answer("Time Out");
        } else if (r >= 1 && r <= 33) {
            answer(text(330) + " " + std::to_string(r));
        }
        ++logLineCount_;
        break;
    }
    case kExpansionAltPayout: {
        pair("AltPayoutCommand " + value, " ");
        const int r = PayoutByAlternative(bus, platform::DecimalValue(value));
        if (r != 0) {
            pair("AltPayout", ErrorOrTimeOut(r));
        }
        ShowCredit(bus);
        break;
    }
    case kExpansionSecurity:
        pair("Security Coin Acceptance", securityResult == 1 ? "ACK" : "ERROR");
        break;
    case kExpansionEnableFeature: {
        const int r = mdb::ChangerFeatureEnable(bus, kAllFeatures);
        pair("EnableFeatures", r == 0 ? "ACK" : ErrorOrTimeOut(r));
        break;
    }
    case kExpansionManualPayoutReport:
    case kExpansionManualFillReport: {
        const bool payout = choice == kExpansionManualPayoutReport;
        const std::string name =
            payout ? "SendControlledManualPayoutReport" : "SendControlledManualFillReport";
        const int r = payout ? mdb::ChangerManualPayoutReport(bus) : mdb::ChangerManualFillReport(bus);
        if (r != 0) {
            pair(name, ErrorOrTimeOut(r));
            break;
        }
        int lines = 0;
        for (int t = mdb::kCoinTypes - 1; t >= 0; --t) {
            const int n = c.PayoutCoins[static_cast<std::size_t>(t)];
            if (n > 0) {
                answer(std::to_string(n) + " x " + text(314) + " " + std::to_string(t));
                ++lines;
            }
        }
        for (int i = 1; i < lines; ++i) {
            command(" "); // keeps the two logs in step
        }
        if (lines == 0) {
            answer("Nothing reported");
        }
        command(name);
        ++logLineCount_;
        break;
    }
    case kExpansionTubeStatus:
        if (mdb::ChangerExpansionTubeStatus(bus) != 0) {
            pair("Expansion tube status", "ERROR");
            break;
        }
        for (int i = 0; i < 5; ++i) {
            command(" ");
        }
        command("Expansion tube status:");
        answer(TwoDigitValues(c.ExpansionTubeStatusB, 8));
        answer(TwoDigitValues(c.ExpansionTubeStatusB, 0));
        answer("Security stock:");
        answer(TwoDigitValues(c.ExpansionTubeStatusA, 8));
        answer(TwoDigitValues(c.ExpansionTubeStatusA, 0));
        answer("Tube status:");
        ++logLineCount_;
        break;
    default:
        break;
    }
}

void ChangerSimulator::productionSettingsDone() {
    goodsOutWrites_ = 0;
    customerWrites_ = 0;
    view_.goodsOutWrites = 0;
    view_.customerWrites = 0;
}

std::string ProductionQuestion(const ProductionRecords* records, ProductionRecord record, int goodsOutWrites,
                               int customerWrites) {
    const bool goodsOut = record == ProductionRecord::GoodsOut;
    const bool loaded = records != nullptr && (goodsOut ? records->goodsOutLoaded : records->customerLoaded);
    if (!loaded) {
        return {};
    }
    if (goodsOut && customerWrites < goodsOutWrites) {
        return "Kundendaten wurden nicht genauso oft geschrieben wie Warenausgangsdaten. OK um "
               "Warenausgangsdaten trotzdem zu schreiben";
    }
    if (!goodsOut && customerWrites >= goodsOutWrites) {
        return "Warenausgangsdaten wurden vorher nicht geschrieben. OK um trotzdem die Kundendaten zu "
               "schreiben.";
    }
    return {};
}

void ChangerSimulator::writeProduction(mdb::Bus& bus, ProductionRecord record, bool confirmed) {
    const bool goodsOut = record == ProductionRecord::GoodsOut;
    const bool loaded =
        production_ != nullptr && (goodsOut ? production_->goodsOutLoaded : production_->customerLoaded);
    if (!loaded) {
        if (goodsOut) {
            message("Noch keine Warenausgang Daten geladen !", "Tolvan", MessageIcon::Warning);
        } else {
            message("Noch keine Kundeneinstellungsdaten geladen !", "Tolvan", MessageIcon::Information);
        }
        return;
    }
    if (!ProductionQuestion(production_, record, goodsOutWrites_, customerWrites_).empty()) {
        if (!confirmed) {
            message("Daten wurden nicht geschrieben", "Info", MessageIcon::Information);
            return;
        }
        int& writes = goodsOut ? goodsOutWrites_ : customerWrites_;
        --writes;
    }
    const std::array<int, 28>& data = goodsOut ? production_->goodsOut : production_->customer;
    auto& store = bus.store;
    int read = 0;
    int written = 0;
    if (changerModelCode_ == 5) {
        read = service::ReadChangerTable(bus, 5, service::kVariantV20V30, nullptr);
        if (read == 0) {
            std::copy_n(data.begin(), 20, store.TableAreaE.begin());
            written = service::WriteChangerTable(bus, 4);
        }
    } else if (changerModelCode_ == 4) {
        read = service::ReadChangerTable(bus, 23, service::kVariantV20V30, nullptr);
        if (read == 0) {
            read = service::ReadChangerTable(bus, 19, service::kVariantV20V30, nullptr);
        }
        if (read == 0) {
            std::copy_n(data.begin(), 6, store.TableAreaE.begin());
            std::copy_n(data.begin() + 6, 2, store.TableAreaC.begin());
            written = service::WriteChangerTable(bus, 10);
            if (written == 0) {
                written = service::WriteChangerTable(bus, 12);
            }
        }
    } else {
        return;
    }
    if (read != 0) {
        message("Fehler beim Datenladen ! ", "Tolvan", MessageIcon::Error);
        return;
    }
    if (written != 0) {
        message("Komunikationsfehler ", "Message", MessageIcon::Error);
        return;
    }
    message(goodsOut ? "Warenausgang Daten geschrieben !" : "Kundeneinstellungsdaten geschrieben !", "Tolvan",
            MessageIcon::Information);
    for (int i = 0; i < kProductionRetries; ++i) {
        if (mdb::ChangerPoll(bus) == 0) {
            break;
        }
        bus.clock->sleep(kPollPause);
    }
    if (goodsOut) {
        ++goodsOutWrites_;
    } else {
        customerWrites_ = goodsOutWrites_;
    }
    view_.goodsOutWrites = goodsOutWrites_;
    view_.customerWrites = customerWrites_;
}

} // namespace tolvan::simulators
