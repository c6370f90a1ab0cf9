// The payment library test panel: calls, their result lines, and the library's reports decoded.
#include "simulators/payvoro/payvoro_panel.h"

#include "platform/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace tolvan::simulators {
namespace {

constexpr platform::Milliseconds kBetweenCalls{100};
constexpr int kMostMoneyTypes = 31;

std::string N(long n) {
    return std::to_string(n);
}

std::string SetText(int a, int b, int c, int d) {
    return "SetPV(" + N(a) + "," + N(b) + "," + N(c) + "," + N(d) + ") = ";
}

std::string ChangerText(int value) {
    switch (value) {
    case 0:
        return ")-Changer communication error";
    case 1:
        return ")-Changer was reset";
    case 5:
        return ")-Changer tube jam";
    case 8:
        return ")-Changer ROM checksum error";
    case 10:
        return ")-Changer tube sensor defect";
    case 12:
        return ")-Changer Acceptor unplugged";
    case 13:
        return ")-Changer coin jam";
    case 14:
        return ")-Changer Coin routing error";
    default:
        return ")-Error from changer";
    }
}

std::string ValidatorText(int value) {
    switch (value) {
    case 0:
        return ")-Bill v. communication error";
    case 2:
        return ")-Bill validator was reset";
    case 9:
        return ")-BV cashbox out of position";
    case 11:
        return ")-Bill v. unit disabled";
    default:
        return ")-Error from Bill validator";
    }
}

// The library keeps running when the panel closes (it is neither stopped nor closed then), so
// its reports go to one reporter for the whole run, which hands them to the open panel, if any.
struct SharedReporter : payvoro_reporter {
    std::mutex guard;
    PayvoroPanel* panel = nullptr;
};

void Report(payvoro_reporter* self, int /*message*/, int group, int value) {
    auto* reporter = static_cast<SharedReporter*>(self);
    const std::lock_guard lock(reporter->guard);
    if (reporter->panel != nullptr) {
        reporter->panel->queueReport(group, value);
    }
}

SharedReporter& TheReporter() {
    static SharedReporter reporter;
    reporter.report = &Report;
    return reporter;
}

} // namespace

PayvoroPanel::PayvoroPanel(std::filesystem::path library, platform::Clock& clock)
    : library_(std::move(library)), clock_(clock) {
    SharedReporter& reporter = TheReporter();
    const std::lock_guard lock(reporter.guard);
    reporter.panel = this;
    paramEnabling();
}

PayvoroPanel::~PayvoroPanel() {
    SharedReporter& reporter = TheReporter();
    const std::lock_guard lock(reporter.guard);
    if (reporter.panel == this) {
        reporter.panel = nullptr;
    }
}

void PayvoroPanel::queueReport(int group, int value) {
    ring_.emplace_back(group, value);
    if (ring_.size() > kRingSize) {
        ring_.pop_front(); // the oldest is overwritten
    }
}

std::string PayvoroPanel::AmountText(long cents) {
    if (cents < 0) {
        return "-" + AmountText(-cents);
    }
    std::string digits = N(cents);
    if (digits.size() == 1) {
        return "0.0" + digits;
    }
    if (digits.size() == 2) {
        return "0." + digits;
    }
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

void PayvoroPanel::calls(std::initializer_list<std::string> lines) {
    for (auto it = std::rbegin(lines); it != std::rend(lines); ++it) {
        view_.calls.push_front(*it);
        view_.messages.emplace_front(" ");
    }
}

void PayvoroPanel::message(const std::string& line) {
    view_.messages.push_front(line);
    view_.calls.emplace_front(" ");
}

void PayvoroPanel::changeCredit(long cents) {
    credit_ = std::max(0L, cents);
    creditChanged_ = true;
}

int PayvoroPanel::setCall(int a, int b, int c, int d) {
    const int r = entries_->set(a, b, c, d);
    calls({SetText(a, b, c, d) + N(r)});
    return r;
}

void PayvoroPanel::open() {
    if (entries_ == nullptr) {
        std::string error;
        entries_ = LoadPayvoro(library_, error);
        if (entries_ == nullptr) {
            // The reason without the folder, so the line fits the list.
            if (const std::string folder = library_.string() + ": "; error.rfind(folder, 0) == 0) {
                error.erase(0, folder.size());
            }
            calls({"OpenPV = No Payvoro", "         DLL found", "Error code = " + error});
            return;
        }
    }
    const int r = entries_->open();
    if (r == 0) {
        calls({"OpenPV = 0 - OK"});
        view_.openEnabled = false;
        view_.startEnabled = true;
        view_.closeEnabled = true;
    } else if (r == 1000) {
        calls({"OpenPV = 1000 - ", "No ZEKHidAPI DLL found"});
    } else if (r == 1001) {
        calls({"OpenPV = 1001 - ", "No communication with adapter"});
    } else {
        calls({"OpenPV = " + N(r) + " Error"});
    }
}

void PayvoroPanel::start() {
    if (entries_ == nullptr) {
        return;
    }
    view_.tableVisible = false;
    const std::array<int, 3> p =
        autoStart_ ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{param(3), param(4), param(5)};
    SharedReporter& reporter = TheReporter();
    const auto handle = reinterpret_cast<std::uintptr_t>(&reporter); // NOLINT: shown as a number
    const std::string call = "StartPV(" + std::to_string(handle) + "," + N(kPayvoroMessage) + "," + N(p[0]) +
                             "," + N(p[1]) + "," + N(p[2]) + ")";
    const int r = entries_->start(&reporter, kPayvoroMessage, p[0], p[1], p[2]);
    std::string result;
    if (r == 0) {
        result = "= 0 -> No device found";
    } else if (r > 0 && r < 1000) {
        result = "= " + N(r);
        if ((r & 3) == 3) {
            result += " -> changer + bill v. initialized";
        } else if ((r & 1) != 0) {
            result += " -> changer initialized";
        } else if ((r & 2) != 0) {
            result += " -> bill validator initialized";
        }
        view_.openEnabled = false;
        view_.startEnabled = false;
        view_.closeEnabled = false;
        view_.stopEnabled = true;
        view_.setEnabled = true;
    } else if (r == 2000) {
        result = "= 2000 -> No Open before start";
    } else if (r == 2001 || r == 2002) {
        result = "= " + N(r) + " -> No Com to adapter";
    } else {
        result = "= " + N(r) + " Error";
    }
    calls({call, result});
}

void PayvoroPanel::stop() {
    if (entries_ == nullptr) {
        return;
    }
    view_.tableVisible = false;
    const int r = entries_->stop();
    if (r == 0) {
        calls({"StopPV = 0 - OK"});
        view_.openEnabled = false;
        view_.stopEnabled = false;
        view_.startEnabled = true;
        view_.closeEnabled = true;
        view_.setEnabled = false;
    } else {
        calls({"StopPV = " + N(r) + " Error"});
    }
}

void PayvoroPanel::close() {
    if (entries_ == nullptr) {
        return;
    }
    const int r = entries_->close();
    if (r == 0) {
        calls({"ClosePV = 0 - OK"});
        view_.openEnabled = true;
        view_.stopEnabled = false;
        view_.startEnabled = false;
        view_.closeEnabled = false;
    } else if (r == 1) {
        calls({"ClosePV = 1 - Invalid handle"});
    } else {
        calls({"ClosePV = " + N(r) + " Error"});
    }
}

void PayvoroPanel::set() {
    if (entries_ == nullptr) {
        return;
    }
    if (autoSetUp_) {
        view_.tableVisible = false;
        autoSetUp();
        setCall(0, 0, 0, 0);
    } else {
        setCall(param(1), param(2), param(3), param(4));
    }
}

void PayvoroPanel::autoSetUp() {
    moneyTypes_ = kMostMoneyTypes;
    view_.rows = {};
    for (int n = 0; n <= kMostMoneyTypes; ++n) {
        const int r = setCall(2, 0, n, 0);
        if (r == 0) {
            moneyTypes_ = n;
            break;
        }
        if (static_cast<std::size_t>(n) < kMoneyTypeRows) {
            view_.rows[static_cast<std::size_t>(n)].value = r == -1 ? "Token" : AmountText(r);
        }
    }
    // Every call is made; only the rows the table has are filled.
    const auto row = [this](int n) -> MoneyTypeRow* {
        return static_cast<std::size_t>(n) < kMoneyTypeRows ? &view_.rows[static_cast<std::size_t>(n)]
                                                            : nullptr;
    };
    for (int n = 0; n < moneyTypes_; ++n) {
        const int r = setCall(2, 1, n, 0);
        if (MoneyTypeRow* x = row(n)) {
            x->kind = r == 1 ? "coin" : (r == 2 ? "bill" : "-");
        }
    }
    for (int n = 0; n < moneyTypes_; ++n) {
        const int r = setCall(2, 2, n, 0);
        if (MoneyTypeRow* x = row(n)) {
            x->store = r == 0 ? "cashbox" : (r == 1 ? "tube" : "-");
        }
    }
    readEnabled();
    view_.rowsShown = std::min(static_cast<std::size_t>(moneyTypes_), kMoneyTypeRows);
    view_.tableVisible = true;
}

void PayvoroPanel::readEnabled() {
    for (int n = 0; n < moneyTypes_; ++n) {
        const int r = setCall(2, 3, n, 0);
        if (static_cast<std::size_t>(n) < kMoneyTypeRows) {
            view_.rows[static_cast<std::size_t>(n)].enabled = r != 0;
        }
    }
}

void PayvoroPanel::enabledClicked(std::size_t row, bool checked) {
    if (entries_ == nullptr || row >= kMoneyTypeRows) {
        return;
    }
    view_.rows[row].enabled = checked;
    setCall(0, checked ? 4 : 5, static_cast<int>(row), 0);
}

void PayvoroPanel::automaticRun() {
    if (view_.stopEnabled) {
        stop();
        clock_.sleep(kBetweenCalls);
    }
    if (!view_.openEnabled) {
        close();
        clock_.sleep(kBetweenCalls);
    }
    open();
    start();
    set();
}

void PayvoroPanel::payOut(long amount) {
    if (entries_ == nullptr) {
        return;
    }
    const int paid = entries_->set(1, 0, static_cast<int>(amount), 0);
    calls({"SetPV(1,0," + N(amount) + ",0) = Paid " + AmountText(paid)});
    // A negative amount paid is none: it must not raise the credit.
    changeCredit(paid > credit_ ? 0 : credit_ - std::max(paid, 0));
}

// A price text is a decimal amount: "123.4" is 123.40.
void PayvoroPanel::price(const std::string& text) {
    const long cents = std::lround(platform::DecimalValue(text) * 100.0);
    if (credit_ >= cents) {
        changeCredit(credit_ - cents);
        payOut(credit_);
    }
}

void PayvoroPanel::clearCredit() {
    changeCredit(0);
}

void PayvoroPanel::clearWindow() {
    view_.calls.clear();
    view_.messages.clear();
}

void PayvoroPanel::setAutoSetUp(bool on) {
    autoSetUp_ = on;
    paramEnabling();
}

void PayvoroPanel::setAutoPayout(bool on) {
    autoPayout_ = on;
    payoutPending_ = false;
}

void PayvoroPanel::setAutoStart(bool on) {
    autoStart_ = on;
    paramEnabling();
}

void PayvoroPanel::setParam(int n, const std::string& text) {
    if (n >= 1 && n <= 5) {
        params_[static_cast<std::size_t>(n - 1)] = text.substr(0, 6);
    }
}

int PayvoroPanel::param(int n) const {
    const std::string& t = params_[static_cast<std::size_t>(n - 1)];
    int value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

void PayvoroPanel::paramEnabling() {
    auto& e = view_.paramEnabled;
    e[0] = e[1] = !autoSetUp_;
    e[2] = e[3] = !autoSetUp_ || !autoStart_;
    e[4] = !autoStart_;
}

void PayvoroPanel::decode(int group, int value) {
    const std::string head = "M(" + N(group) + "," + N(value);
    switch (group) {
    case 1: {
        static const std::array<const char*, 5> texts{"changer found", "changer ready",
                                                      "changer out of order", "changer not found",
                                                      "tube empty warning"};
        if (value >= 0 && value <= 4) {
            message(head + ")-" + texts[static_cast<std::size_t>(value)]);
            if (value == 1) {
                readEnabled();
            }
        }
        break;
    }
    case 2: {
        static const std::array<const char*, 4> texts{"Bill validator found", "Bill validator ready",
                                                      "Bill validator out of order",
                                                      "Bill validator not found"};
        if (value >= 0 && value <= 3) {
            message(head + ")-" + texts[static_cast<std::size_t>(value)]);
            if (value == 1) {
                readEnabled();
            }
        }
        break;
    }
    case 17:
        changeCredit(credit_ + value);
        message(head + ")-Coin in " + AmountText(value));
        break;
    case 18:
        changeCredit(credit_ + value);
        message(head + ")-Bill in " + AmountText(value));
        break;
    case 33:
        changeCredit(credit_ - value);
        message(head + ")-Changer payout " + AmountText(value));
        break;
    case 49:
        if (value == 0) {
            message(head + ")-Escrow lever activation");
            payoutPending_ = true;
        }
        break;
    case 65:
        message(head + ChangerText(value));
        break;
    case 66:
        message(head + ValidatorText(value));
        break;
    default:
        message(head + ")");
        break;
    }
}

void PayvoroPanel::tick() {
    std::deque<std::pair<int, int>> reports;
    {
        SharedReporter& reporter = TheReporter();
        const std::lock_guard lock(reporter.guard);
        reports.swap(ring_);
    }
    for (const auto& [group, value] : reports) {
        decode(group, value);
    }
    if (autoPayout_ && payoutPending_) {
        payoutPending_ = false;
        if (credit_ != 0) {
            payOut(credit_);
        }
    }
    if (creditChanged_) {
        creditChanged_ = false;
        view_.credit = AmountText(credit_);
    }
}

} // namespace tolvan::simulators
