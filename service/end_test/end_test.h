#pragma once

#include "mdb/bus.h"
#include "platform/clock.h"
#include "service/production/production_records.h"

#include <string>
#include <vector>

namespace tolvan::service {

// The result picture: one visible at a time.
enum class EndTestPicture { None, Running, Passed, Failed };

// One line of the run, in the order it was written.
struct EndTestLine {
    int step = 0;
    std::string text;
    bool failure = false;
};

// What the end test window shows.
struct EndTestView {
    int step = 0; // 0 idle, 1..13 running
    int progress = 0;
    bool progressVisible = false;
    EndTestPicture picture = EndTestPicture::None;
    std::vector<std::string> lines; // newest first
    double incomingCredit = 0.0;
    double cashboxValue = 0.0;
    double tubeValue = 0.0; // left in the tubes after the credit was paid out
    double paidValue = 0.0;
    double securityPaid = 0.0;
    int coinsTested = 0;
    int coinsRejected = 0;
};

// The money check: the credit that came in must be what was paid out plus what stayed in the
// tubes, to the cent.
[[nodiscard]] bool CreditAddsUp(double incoming, double tubes, double paid);

// The automatic end test of a finished V20/V30 changer, one step per 200 ms tick: session,
// recognition, tube sensors, emptying, goods-out record, the hopper at 58 feeding coins one by
// one, payout of the credit, the security stock, the money check, customer record, verdict.
// Runs on the bus thread; records must outlive the test.
class EndTest {
public:
    static constexpr int kTickMs = 200;

    explicit EndTest(const ProductionRecords& records) : records_(records) {}

    // "Start Automatik Test": clears the totals and the list, the next tick starts the changer.
    void start();
    // One timer tick; nothing while idle.
    void tick(mdb::Bus& bus);
    // Ends a run between two ticks without a verdict and writes what the changer was left with;
    // nothing while idle.
    void stop();
    // What the changer holds of the run so far: its settings record, and test coins left in
    // its tubes.
    [[nodiscard]] std::string changerLeftWith() const;

    [[nodiscard]] bool running() const { return view_.step != 0; }
    // Set once a run ended: passed, or failed (or stopped) at failedStep().
    [[nodiscard]] bool passed() const { return view_.picture == EndTestPicture::Passed; }
    [[nodiscard]] int failedStep() const { return failedStep_; }
    [[nodiscard]] const EndTestView& view() const { return view_; }
    // The lines written since the last call, oldest first.
    [[nodiscard]] std::vector<EndTestLine> takeLines();

private:
    void stepSession(mdb::Bus& bus);
    void stepRecognition(mdb::Bus& bus);
    void stepTubeSensors(mdb::Bus& bus);
    void stepEmptying(mdb::Bus& bus);
    void stepGoodsOut(mdb::Bus& bus);
    void stepHopper(mdb::Bus& bus);
    void stepDispense(mdb::Bus& bus);
    void stepFeeding(mdb::Bus& bus);
    void stepPayout(mdb::Bus& bus);
    void stepSecurityStock(mdb::Bus& bus);
    void stepMoneyCheck();
    void stepCustomer(mdb::Bus& bus);
    void stepVerdict();
    // Counts a coin the changer took by its last POLL; false when it reported none.
    bool takeAcceptedCoin(const mdb::Bus& bus, int firstEvent);

    void pass(const std::string& text, int progress, int next);
    void fail(const std::string& text);
    void write(const std::string& text, bool failure);

    const ProductionRecords& records_;
    EndTestView view_;
    std::vector<EndTestLine> fresh_;
    int failedStep_ = 0;
    bool coinGiven_ = false;
    int ticksWaited_ = 0;
    bool goodsOutWritten_ = false;
    bool customerWritten_ = false;
};

// The wait from a tick's end to the next tick, as a window timer of 200 ms ticks: 200 ms from
// one tick's start to the next, so the bus time a step took comes out of the wait; after a step
// that took longer (the 500 ms before each coin) the next tick comes at once.
[[nodiscard]] inline platform::Milliseconds WaitToNextTick(platform::Milliseconds tickStart,
                                                           platform::Milliseconds now) {
    const platform::Milliseconds due = tickStart + platform::Milliseconds{EndTest::kTickMs};
    return now < due ? due - now : platform::Milliseconds{0};
}

// Runs a started test to its verdict on the bus's clock, a tick every 200 ms; onLine sees each
// line as it is written. True when the changer passed.
template <typename OnLine>
bool RunEndTest(mdb::Bus& bus, EndTest& test, OnLine&& onLine) {
    while (test.running()) {
        const platform::Milliseconds tickStart = bus.clock().now();
        test.tick(bus);
        for (const EndTestLine& line : test.takeLines()) {
            onLine(line);
        }
        const platform::Milliseconds wait = WaitToNextTick(tickStart, bus.clock().now());
        if (test.running() && wait.count() > 0) {
            bus.clock().sleep(wait);
        }
    }
    return test.passed();
}

} // namespace tolvan::service
