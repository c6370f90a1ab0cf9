// The expansion commands of the changer simulator.
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"
#include "platform/decimal_text.h"
#include "service/tables/changer_table_exchange.h"
#include "simulators/changer_simulator.h"

#include <cstdio>

namespace tolvan::simulators {
namespace {

constexpr std::uint32_t kAllFeatures = 0xFFFFFFFF;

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

// EXPANSION IDENTIFICATION, with the changer's data and tubes shown and its model recognised.
void ChangerSimulator::identifyByExpansion(mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    log_.command(" ");
    log_.command(" ");
    log_.command(" ");
    log_.command(texts_(250));
    if (mdb::ChangerExpansionId(bus) == 0) {
        log_.answer(c.ChangerSoftware);
        log_.answer(c.ChangerModel);
        log_.answer(c.ChangerSerial);
        log_.answer(c.ChangerManufacturer);
        ShowChangerData(bus, false);
        ShowTubes(bus);
        RecogniseModel(bus);
    } else {
        log_.command(" ");
        log_.command(" ");
        log_.command(" ");
        log_.command("ERROR");
    }
    log_.endEntry();
}

// The controlled manual payout or fill report: a line per coin type the changer counted.
void ChangerSimulator::logManualReport(mdb::Bus& bus, bool payout) {
    const std::string name = payout ? "SendControlledManualPayoutReport" : "SendControlledManualFillReport";
    const int r = payout ? mdb::ChangerManualPayoutReport(bus) : mdb::ChangerManualFillReport(bus);
    if (r != 0) {
        log_.pair(name, ErrorOrTimeOut(r));
        return;
    }
    int lines = 0;
    for (int t = mdb::kCoinTypes - 1; t >= 0; --t) {
        const int n = bus.changer.PayoutCoins[static_cast<std::size_t>(t)];
        if (n > 0) {
            log_.answer(std::to_string(n) + " x " + texts_(314) + " " + std::to_string(t));
            ++lines;
        }
    }
    for (int i = 1; i < lines; ++i) {
        log_.command(" "); // keeps the two logs in step
    }
    if (lines == 0) {
        log_.answer("Nothing reported");
    }
    log_.command(name);
    log_.endEntry();
}

// The expansion tube status: the tubes' counts and their security stock, eight types a line.
void ChangerSimulator::logExpansionTubeStatus(mdb::Bus& bus) {
    if (mdb::ChangerExpansionTubeStatus(bus) != 0) {
        log_.pair("Expansion tube status", "ERROR");
        return;
    }
    const mdb::ChangerState& c = bus.changer;
    for (int i = 0; i < 5; ++i) {
        log_.command(" ");
    }
    log_.command("Expansion tube status:");
    log_.answer(TwoDigitValues(c.ExpansionTubeStatusB, 8));
    log_.answer(TwoDigitValues(c.ExpansionTubeStatusB, 0));
    log_.answer("Security stock:");
    log_.answer(TwoDigitValues(c.ExpansionTubeStatusA, 8));
    log_.answer(TwoDigitValues(c.ExpansionTubeStatusA, 0));
    log_.answer("Tube status:");
    log_.endEntry();
}

void ChangerSimulator::expansion(mdb::Bus& bus, int choice, const std::string& value, int securityResult) {
    if (!running()) {
        return;
    }
    switch (choice) {
    case kExpansionIdentification:
        identifyByExpansion(bus);
        break;
    case kExpansionDiagnostics: {
        log_.command(texts_(95));
        const int r = mdb::ChangerDiagnosticStatus(bus);
        if (r == 0) {
            log_.answer("Error");
        } else if (r == mdb::kDiagnosticNoAnswer) {
            log_.answer("Time Out");
        } else if (r >= 1 && r <= 33) {
            log_.answer(texts_(330) + " " + std::to_string(r));
        }
        log_.endEntry();
        break;
    }
    case kExpansionAltPayout: {
        log_.pair("AltPayoutCommand " + value, " ");
        const int r = PayoutByAlternative(bus, platform::DecimalValue(value));
        if (r != 0) {
            log_.pair("AltPayout", ErrorOrTimeOut(r));
        }
        ShowCredit(bus);
        break;
    }
    case kExpansionSecurity:
        log_.pair("Security Coin Acceptance", securityResult == 1 ? "ACK" : "ERROR");
        break;
    case kExpansionEnableFeature: {
        const int r = mdb::ChangerFeatureEnable(bus, kAllFeatures);
        log_.pair("EnableFeatures", r == 0 ? "ACK" : ErrorOrTimeOut(r));
        break;
    }
    case kExpansionManualPayoutReport:
    case kExpansionManualFillReport:
        logManualReport(bus, choice == kExpansionManualPayoutReport);
        break;
    case kExpansionTubeStatus:
        logExpansionTubeStatus(bus);
        break;
    default:
        break;
    }
}

} // namespace tolvan::simulators
