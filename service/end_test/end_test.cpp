/*
 * Runs the end test of a changer as a state machine: view_.step names the step, and a tick carries
 * out that one step. A step ends through pass, which names the next one, or through fail, which
 * ends the test; stepDispense and stepFeeding alternate, coin after coin, until the hopper drops
 * none. The credit fed in, paid out and left in the tubes is summed in view_ on the way and
 * compared near the end. start arms the run; while the step is idle a tick does nothing.
 */
#include "service/end_test/end_test.h"

#include "mdb/changer_commands.h"
#include "mdb/hopper_commands.h"
#include "mdb/poll_events.h"
#include "mdb/sessions.h"
#include "service/end_test/end_test_tubes.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tolvan::service {
namespace {

constexpr platform::Milliseconds kBeforeEachCoin{500};
constexpr platform::Milliseconds kBeforeSecurityStock{200};
// 50 ticks of 200 ms: a coin the changer has not taken in 10 seconds was rejected.
constexpr int kTicksPerCoin = 50;
constexpr int kRejectedCoinsEnough = 2;
constexpr int kCoinsNeeded = 11;
constexpr int kReadSettingsRecord = 5;
constexpr int kWriteSettingsRecord = 4;
// The feeding's progress stops short of the payout's.
constexpr int kFeedingProgressEnd = 84;
constexpr int kVerdictProgress = 100;

// The order counts, not only the names: changerLeftWith compares steps with <= and >= to tell what
// the tubes hold, so a new step has to go in at its place in the run.
enum Step {
    kIdle = 0,
    kSession,
    kRecognition,
    kTubeSensors,
    kEmptying,
    kGoodsOut,
    kHopper,
    kDispense,
    kFeeding,
    kPayout,
    kSecurityStock,
    kMoneyCheck,
    kCustomer,
    kVerdict,
};

// V20 and V30 name themselves by this model text.
bool IsV20V30(const std::string& model) {
    return model.starts_with("KAP-TO");
}

// Read request 0 stops at a coin event the changer reported meanwhile (1..4), before the status
// block came: the flags are then unread, and the read starts again.
constexpr int kStatusReads = 5;

bool CoinEvent(int result) {
    return result >= mdb::kPollDispensedManually && result <= mdb::kPollCoinRejected;
}

std::string Money(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f", value);
    return text.data();
}

// The record into the changer's settings record (table 35): 0, or the failing write's result.
int WriteRecord(mdb::Bus& bus, const ProductionRecordBytes& record) {
    std::copy(record.begin(), record.end(), bus.store.TableAreaE.begin());
    return WriteChangerTable(bus, kWriteSettingsRecord);
}

} // namespace

bool CreditAddsUp(double incoming, double tubes, double paid) {
    // A thousandth either way: below any coin, above binary rounding.
    constexpr double kAllowance = 0.001 + 1e-9;
    return std::abs(incoming - (tubes + paid)) <= kAllowance;
}

// Sends nothing; the first tick after it opens the session. Lines not yet taken are dropped, the
// loaded records stay.
void EndTest::start() {
    view_ = {};
    view_.step = kSession;
    view_.progressVisible = true;
    view_.picture = EndTestPicture::Running;
    fresh_.clear();
    failedStep_ = 0;
    coinGiven_ = false;
    ticksWaited_ = 0;
    goodsOutWritten_ = false;
    customerWritten_ = false;
}

void EndTest::stop() {
    if (!running()) {
        return;
    }
    // Written before the step is reset, as both changerLeftWith and write read view_.step. Nothing
    // is sent to the changer.
    write("Endtest abgebrochen: " + changerLeftWith(), true);
    failedStep_ = view_.step;
    view_.picture = EndTestPicture::None;
    view_.progressVisible = false;
    view_.step = kIdle;
}

std::string EndTest::changerLeftWith() const {
    std::string text = customerWritten_   ? "GW hat die Kundeneinstellung"
                       : goodsOutWritten_ ? "GW hat die Warenausgangseinstellung, keine Kundeneinstellung"
                                          : "Einstellungen des GW unverändert";
    if (view_.step <= kEmptying) {
        return text; // the tubes hold what they held
    }
    // Emptied; then the credit fed in stays in them until the payout, the security stock until
    // it is paid.
    double inTubes = 0.0;
    if (view_.step >= kDispense && view_.step <= kPayout) {
        // Coins that went to the cash box are not in the tubes: 5.00 fed in with 2.00 of it in the
        // cash box leaves 3.00.
        inTubes = view_.incomingCredit - view_.cashboxValue;
    } else if (view_.step == kSecurityStock) {
        inTubes = view_.tubeValue;
    }
    return text + (inTubes > 0.0 ? ", Testmünzen in den Tuben: " + Money(inTubes) : ", Tuben leer");
}

std::vector<EndTestLine> EndTest::takeLines() {
    std::vector<EndTestLine> out;
    out.swap(fresh_);
    return out;
}

void EndTest::tick(mdb::Bus& bus) {
    switch (view_.step) {
    case kSession:
        stepSession(bus);
        break;
    case kRecognition:
        stepRecognition(bus);
        break;
    case kTubeSensors:
        stepTubeSensors(bus);
        break;
    case kEmptying:
        stepEmptying(bus);
        break;
    case kGoodsOut:
        stepGoodsOut(bus);
        break;
    case kHopper:
        stepHopper(bus);
        break;
    case kDispense:
        stepDispense(bus);
        break;
    case kFeeding:
        stepFeeding(bus);
        break;
    case kPayout:
        stepPayout(bus);
        break;
    case kSecurityStock:
        stepSecurityStock(bus);
        break;
    case kMoneyCheck:
        stepMoneyCheck();
        break;
    case kCustomer:
        stepCustomer(bus);
        break;
    case kVerdict:
        stepVerdict();
        break;
    default:
        break;
    }
}

void EndTest::stepSession(mdb::Bus& bus) {
    mdb::ClosePort(bus);
    mdb::SetTesterReadMode(bus, 0);
    if (mdb::OpenChangerSession(bus, 1) != 0) {
        fail("Initialisierung V20 fehlgeschlagen");
        return;
    }
    pass("Initialisierung V20 -> OK", 5, kRecognition);
}

void EndTest::stepRecognition(mdb::Bus& bus) {
    if (!IsV20V30(bus.changer.ChangerModel)) {
        fail("V20 konnte nicht erkannt werden");
        return;
    }
    pass("Erkennung V20 -> OK", 8, kTubeSensors);
}

void EndTest::stepTubeSensors(mdb::Bus& bus) {
    // Error flags, and no tube may look full or 75 % full before it was emptied.
    constexpr int kFullAnd75Frames = 0xF0F0;
    int r = ReadChangerTable(bus, 0, kVariantV20V30, nullptr);
    // Up to four more reads after the first, five in all. If the last still ends in a coin event,
    // r is not 0 and the test fails.
    for (int read = 1; CoinEvent(r) && read < kStatusReads; ++read) {
        r = ReadChangerTable(bus, 0, kVariantV20V30, nullptr);
    }
    const mdb::StatusStore& s = bus.store.Status;
    // r is tested first, as the flags are only worth looking at after a good read. The mask takes
    // the upper half of each byte: 0x1000 fails, 0x0F0F passes.
    if (r != 0 || s.errorSummary != 0 || s.endTestSummary != 0 || (s.frameFlags & kFullAnd75Frames) != 0) {
        fail("V20 Tubensensorik fehlerhaft");
        return;
    }
    pass("V20 Tubensensorik -> OK", 10, kEmptying);
}

void EndTest::stepEmptying(mdb::Bus& bus) {
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        fail("Fehler beim Tubenstand bestimmen");
        return;
    }
    if (TubeValue(bus) <= 0.0) {
        pass("Keine Muenzen in den Tuben", 15, kGoodsOut);
        return;
    }
    double emptied = 0.0;
    // What comes out here was in the tubes before the test and enters none of its sums.
    switch (EmptyTubes(bus, emptied)) {
    case TubeRun::Done:
        pass("Tube wurde entleert", 15, kGoodsOut);
        break;
    case TubeRun::NoTubeStatus:
        fail("Fehler beim Tubenstand bestimmen");
        break;
    default:
        fail("Entleerung fehlerhaft");
        break;
    }
}

void EndTest::stepGoodsOut(mdb::Bus& bus) {
    // Both checks come before any bus traffic, so a record that is missing or for another family
    // leaves the changer's settings as they were.
    if (!records_.goodsOutLoaded) {
        fail("Noch kein Warenausgang bereitgestellt");
        return;
    }
    if (records_.goodsOutFamily != ProductionFamily::V20V30) {
        fail("Keine V20 Warenausgangseinstellungen");
        return;
    }
    // The read fills the record's bytes behind the 28 the write sends.
    if (ReadChangerTable(bus, kReadSettingsRecord, kVariantV20V30, nullptr) != 0) {
        fail("Warenausgang konnte nicht vom V20 gelesen werden");
        return;
    }
    if (WriteRecord(bus, records_.goodsOut) != 0) {
        fail("Warenausgang konnte nicht in V20 übertragen werden");
        return;
    }
    goodsOutWritten_ = true;
    pass("Warenausgang -> geladen", view_.progress, kHopper);
}

void EndTest::stepHopper(mdb::Bus& bus) {
    if (mdb::HopperStart(bus) != 0) {
        fail("Hopper fehlerhaft");
        return;
    }
    pass("Hopper initialisiert", 20, kDispense);
}

void EndTest::stepDispense(mdb::Bus& bus) {
    bus.clock().sleep(kBeforeEachCoin);
    if (mdb::HopperDispenseOne(bus) != 0) {
        fail("Hopperauszahlung fehlerhaft");
        return;
    }
    coinGiven_ = false;
    ticksWaited_ = 0;
    // Every coin given moves the progress by one from 20: the first to 21, the 64th to 84, where
    // it stays.
    pass("Hopper zahlt aus", std::min(view_.progress + 1, kFeedingProgressEnd), kFeeding);
}

bool EndTest::takeAcceptedCoin(const mdb::Bus& bus, int firstEvent) {
    // The first event is the POLL's result, the further ones follow it in PollEvents from 1.
    const mdb::ChangerState& c = bus.changer;
    // With PollEventCount = 2 this looks at firstEvent, PollEvents[1] and PollEvents[2]; the coin
    // type is at the same index, also for the first. The loop ends at the first accepted coin, so
    // one call counts one at most.
    for (int i = 0; i <= c.PollEventCount && i < mdb::kPollEventCapacity; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int event = i == 0 ? firstEvent : c.PollEvents[at];
        if (event != mdb::kPollCoinToTube && event != mdb::kPollCoinToCashbox) {
            continue;
        }
        const double value = mdb::CreditValue(bus, c.PollEventTypes[at]);
        view_.incomingCredit += value;
        if (event == mdb::kPollCoinToCashbox) {
            view_.cashboxValue += value;
        }
        ++view_.coinsTested;
        return true;
    }
    return false;
}

void EndTest::stepFeeding(mdb::Bus& bus) {
    int dropped = 0;
    const int hopper = mdb::HopperPoll(bus, dropped);
    if (hopper == mdb::kHopperPollNoAnswer) {
        fail("HopperKommunikation fehlerhaft");
        return;
    }
    if (hopper == 1 && dropped == 0) {
        pass("Einzahlung beendet", view_.progress, kPayout);
        return;
    }
    if (hopper == 1) {
        coinGiven_ = true;
    }
    // coinGiven_ holds over the ticks, so the changer is polled from the tick that saw the coin
    // drop until the coin is taken or given up.
    if (coinGiven_) {
        const int changer = mdb::ChangerPoll(bus);
        if (changer >= mdb::kFailureResults) {
            fail("GW-Kommunikation fehlerhaft");
            return;
        }
        if (takeAcceptedCoin(bus, changer)) {
            // Set directly instead of through pass: no line is written for a single coin and the
            // progress stays.
            view_.step = kDispense;
            return;
        }
    }
    // Ticks 1 to 49 return here and the 50th counts the coin as rejected. The count starts at the
    // dispense, not at the drop.
    if (++ticksWaited_ < kTicksPerCoin) {
        return;
    }
    // Counts over the whole test; an accepted coin does not reset it. The first rejection leads to
    // another coin, the second ends the test.
    if (++view_.coinsRejected >= kRejectedCoinsEnough) {
        fail("Zu viele abgewiesene Münzen");
        return;
    }
    view_.step = kDispense;
}

void EndTest::stepPayout(mdb::Bus& bus) {
    double paid = 0.0;
    double left = 0.0;
    const TubeRun r = PayCredit(bus, view_.incomingCredit, paid, left);
    // Stored before the result is checked, so that the view shows the sums after a failed payout
    // too.
    view_.paidValue = paid;
    view_.tubeValue = left;
    if (r != TubeRun::Done) {
        fail("GW Auszahlung fehlerhaft");
        return;
    }
    pass("Auszahlung abgeschlossen", 85, kSecurityStock);
}

void EndTest::stepSecurityStock(mdb::Bus& bus) {
    bus.clock().sleep(kBeforeSecurityStock);
    double emptied = 0.0;
    const TubeRun r = EmptyTubes(bus, emptied);
    // tubeValue is left as the payout set it, although the tubes are emptied here: stepMoneyCheck
    // needs the value from before.
    view_.securityPaid = emptied;
    if (r == TubeRun::LeftInTubes) {
        fail("GW Sicher. Auszahlung2 fehlerhaft");
        return;
    }
    if (r != TubeRun::Done) {
        fail("GW Sicherheitsbestand fehlerhaft");
        return;
    }
    pass("Sicherheitsbestand ausgezahlt", 90, kMoneyCheck);
}

void EndTest::stepMoneyCheck() {
    if (!CreditAddsUp(view_.incomingCredit, view_.tubeValue, view_.paidValue)) {
        fail("Kredit stimmt nicht mit erwartetem Wert überein!");
        return;
    }
    pass("Kredit ist korrekt", 95, kCustomer);
}

void EndTest::stepCustomer(mdb::Bus& bus) {
    // Asked for only here, so a missing customer record ends the test after the coins were run,
    // with the goods-out settings still in the changer.
    if (!records_.customerLoaded) {
        fail("Noch keine Kundeneinstellung bereitgestellt");
        return;
    }
    if (records_.customerFamily != ProductionFamily::V20V30) {
        fail("Keine V20 Kundeneinstellungen");
        return;
    }
    if (WriteRecord(bus, records_.customer) != 0) {
        fail("Kundeneinstellung konnte nicht in V20 übertragen werden");
        return;
    }
    customerWritten_ = true;
    pass("Kundeeinstellung -> geladen", 99, kVerdict);
}

void EndTest::stepVerdict() {
    // coinsTested holds accepted coins only: 10 fail, 11 pass. The customer settings are already
    // written by then, also when this fails.
    if (view_.coinsTested < kCoinsNeeded) {
        fail("Zu wenig Muenzen wurden getestet !");
        return;
    }
    write("Endtest erfolgreich bestanden !", false);
    view_.progress = kVerdictProgress;
    view_.picture = EndTestPicture::Passed;
    view_.step = kIdle;
}

void EndTest::pass(const std::string& text, int progress, int next) {
    // Before the step changes, so that the line carries the step that wrote it. The new step runs
    // with the next tick.
    write(text, false);
    view_.progress = progress;
    view_.step = next;
}

void EndTest::fail(const std::string& text) {
    write(text, true);
    failedStep_ = view_.step;
    view_.picture = EndTestPicture::Failed;
    view_.progressVisible = false;
    view_.step = kIdle;
}

void EndTest::write(const std::string& text, bool failure) {
    // Newest first. Not an insert at the front: GCC 12 at -O3 sees a null string in that falsely.
    view_.lines.push_back(text);
    // Rotating the reversed range by one brings the last line to the front: B, A, C becomes C, B,
    // A. fresh_ keeps the order of writing.
    std::rotate(view_.lines.rbegin(), view_.lines.rbegin() + 1, view_.lines.rend());
    fresh_.push_back({view_.step, text, failure});
}

} // namespace tolvan::service
