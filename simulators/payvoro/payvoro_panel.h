#pragma once

#include "platform/clock.h"
#include "simulators/payvoro/payvoro_module.h"

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

namespace tolvan::simulators {

inline constexpr int kPayvoroMessage = 1025;
inline constexpr std::size_t kMoneyTypeRows = 17;

struct MoneyTypeRow {
    std::string kind;
    std::string value;
    std::string store;
    bool enabled = false;
};

// What the payment library test panel shows.
struct PayvoroView {
    std::deque<std::string> calls;    // newest first; in step with messages
    std::deque<std::string> messages; // newest first
    bool openEnabled = true;
    bool startEnabled = false;
    bool stopEnabled = false;
    bool closeEnabled = false;
    bool setEnabled = false;
    std::array<bool, 5> paramEnabled{};
    std::string credit = "0.00";
    bool tableVisible = false;
    std::size_t rowsShown = 0;
    std::array<MoneyTypeRow, kMoneyTypeRows> rows{};
};

// The test panel of the maker's payment library: it loads the library, calls its five entry
// points with the user's or its own parameters, logs every call and result, decodes the
// library's reports on its 100 ms tick, keeps a credit in cents, vends three prices and pays the
// change back through the library. Reports arrive on the library's threads and are only queued
// there; everything else runs on the panel's bus thread.
class PayvoroPanel {
public:
    static constexpr int kTickMs = 100;
    static constexpr std::size_t kRingSize = 500;

    PayvoroPanel(std::filesystem::path library, platform::Clock& clock);
    ~PayvoroPanel();
    PayvoroPanel(const PayvoroPanel&) = delete;
    PayvoroPanel& operator=(const PayvoroPanel&) = delete;

    void open();
    void start();
    void stop();
    void close();
    void set();
    void automaticRun();
    // The "Enabled" box of a money type row after the click.
    void enabledClicked(std::size_t row, bool checked);
    // A price button with the price's text ("1.50").
    void price(const std::string& text);
    void clearCredit();
    void clearWindow();
    void setAutoSetUp(bool on);
    void setAutoPayout(bool on);
    void setAutoStart(bool on);
    // Param 1..5, at most 6 characters.
    void setParam(int n, const std::string& text);
    void tick();

    [[nodiscard]] const PayvoroView& view() const { return view_; }
    [[nodiscard]] long creditCents() const { return credit_; }
    [[nodiscard]] int moneyTypeCount() const { return moneyTypes_; }

    // Cents as currency: 5 → 0.05, 50 → 0.50, 1230 → 12.30, -5 → -0.05.
    [[nodiscard]] static std::string AmountText(long cents);

    // A report from the library's thread, kept for the next tick (the reporter's lock is held).
    void queueReport(int group, int value);

private:
    // Lines into the call list, top to bottom; the message list gets blanks beside them.
    void calls(std::initializer_list<std::string> lines);
    void message(const std::string& line);
    void decode(int group, int value);
    void autoSetUp();
    void readEnabled();
    void payOut(long amount);
    int setCall(int a, int b, int c, int d);
    void paramEnabling();
    [[nodiscard]] int param(int n) const;
    void changeCredit(long cents);

    std::filesystem::path library_;
    platform::Clock& clock_;
    const PayvoroEntryPoints* entries_ = nullptr;
    std::deque<std::pair<int, int>> ring_; // (group, value), oldest first
    PayvoroView view_;
    long credit_ = 0;
    bool creditChanged_ = false;
    bool payoutPending_ = false;
    bool autoSetUp_ = true;
    bool autoPayout_ = true;
    bool autoStart_ = true;
    int moneyTypes_ = 0;
    std::array<std::string, 5> params_{"0", "0", "0", "0", "0"};
};

} // namespace tolvan::simulators
