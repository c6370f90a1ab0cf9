// The V20/V30 and K5000 settings windows' presenters driven by random scenarios against the virtual
// changer of their family: reads
// broken by line faults, edits, Send, Save, Load of whole and cut settings files. No table reaches
// the changer unless the user sent it, and none after a reading that did not bring every table
// (unless a whole settings file was loaded since); a Send of an unedited form writes back exactly
// what was read.
#include "mdb/sessions.h"
#include "service/settings/k5000_settings.h"
#include "service/settings/settings_file.h"
#include "service/settings/settings_transfer.h"
#include "service/settings/v20_settings.h"
#include "tests/service/sim_bus.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tolvan::service {
namespace {

namespace soak = tolvan::test::soak;

enum class Op {
    Read,      // Receive: the changer's tables read again
    ReadFault, // a: fault kind, b: the next b messages to the changer, then Receive
    Edit,      // a: which field, b: its value
    Send,      // Send confirmed: the entry check, then the transfer
    Save,      // the form into a settings file, kept
    Load,      // a: 0 the saved file, 1 the saved file cut short, 2 not a settings file
};

struct Step {
    Op op = Op::Read;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 6> kFaultKinds{"silence", "nak", "checksum", "drop", "split", "late"};
constexpr std::array<const char*, 6> kOpNames{"Read", "ReadFault", "Edit", "Send", "Save", "Load"};

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

std::string Text(int n) {
    return "T" + std::to_string(n);
}

int TablesWritten(const sim::Ledger& ledger) {
    int n = 0;
    for (int code = 0; code < 256; ++code) {
        n += ledger.tablesWritten(code);
    }
    return n;
}

// What the soak needs of a settings window, per changer family.
// The settings file text of a Save, empty when the window refused it.
template <typename Presenter, typename Form>
std::string SavedText(Presenter& p, mdb::Bus& bus, const Form& form) {
    std::optional<std::string> text = p.save(bus, form);
    static_cast<void>(p.takeMessages());
    return text.value_or(std::string());
}

struct V20Family {
    using Presenter = V20Settings;
    using Form = V20SettingsForm;
    static constexpr const char* kModel = "KAP-TO V30";
    static std::unique_ptr<Presenter> Make() { return std::make_unique<Presenter>(Text, "A = 0.05"); }
    static void Read(Presenter& p, mdb::Bus& bus) {
        p.receive();
        p.tick(bus);
        static_cast<void>(p.takeMessages());
    }
    // The confirmed Send with its transfer window.
    static void Send(Presenter& p, mdb::Bus& bus, const Form& form) {
        if (p.prepareSend(bus, form) == 0) {
            SettingsTransfer transfer{V20V30Settings()};
            static_cast<void>(transfer.runToEnd(bus));
        }
        static_cast<void>(p.takeMessages());
    }
    static std::string Save(Presenter& p, mdb::Bus& bus, const Form& form) { return SavedText(p, bus, form); }
    // True when the file was taken whole; a cut file makes the window read the changer again.
    static bool Load(Presenter& p, mdb::Bus& bus, const std::string& text) {
        const int r = p.load(bus, text);
        static_cast<void>(p.takeMessages());
        if (p.view().reading) {
            p.tick(bus);
        }
        return r == 157;
    }
    static bool Same(const Form& a, const Form& b) { return a == b; }
    static void Edit(Form& form, int field, int value) {
        switch (field % 4) {
        case 0:
            form.maxNumber[static_cast<std::size_t>(value % 4)] = std::to_string(10 + value % 50);
            break;
        case 1:
            form.keyboard = value % 2;
            break;
        case 2:
            form.inhibit[static_cast<std::size_t>(value % 20)] =
                !form.inhibit[static_cast<std::size_t>(value % 20)];
            break;
        default:
            form.wakeUpTime = std::to_string(value % 60);
            break;
        }
    }
};

struct K5000Family {
    using Presenter = K5000Settings;
    using Form = K5000SettingsForm;
    static constexpr const char* kModel = "H-71 K5000";
    static std::unique_ptr<Presenter> Make() { return std::make_unique<Presenter>(Text); }
    static void Read(Presenter& p, mdb::Bus& bus) {
        p.receive();
        p.tick(bus);
        static_cast<void>(p.takeMessages());
    }
    // Send writes on the next tick and reads everything again on the one after.
    static void Send(Presenter& p, mdb::Bus& bus, const Form& form) {
        p.send(form);
        p.tick(bus);
        p.tick(bus);
        static_cast<void>(p.takeMessages());
    }
    static std::string Save(Presenter& p, mdb::Bus& bus, const Form& form) { return SavedText(p, bus, form); }
    static bool Load(Presenter& p, mdb::Bus& bus, const std::string& text) {
        const int r = p.load(bus, text);
        static_cast<void>(p.takeMessages());
        return r == 0;
    }
    static void Edit(Form& form, int field, int value) {
        switch (field % 4) {
        case 0:
            form.prices[static_cast<std::size_t>(value % 15)] = FormatPrice(value);
            break;
        case 1:
            form.changeSlider = value % 11;
            break;
        case 2:
            form.inhibited[static_cast<std::size_t>(value % 16)] =
                !form.inhibited[static_cast<std::size_t>(value % 16)];
            break;
        default:
            form.tubes[static_cast<std::size_t>(value % 4)].securityStock = std::to_string(value % 10);
            break;
        }
    }
    static bool Same(const Form& a, const Form& b) {
        const auto tube = [](const Form::Tube& t) {
            return std::tie(t.coinType, t.maxNumber, t.securityStock, t.floatLevel);
        };
        for (std::size_t i = 0; i < a.tubes.size(); ++i) {
            if (tube(a.tubes[i]) != tube(b.tubes[i])) {
                return false;
            }
        }
        return std::tie(a.prices, a.tokens, a.acceptanceLimit, a.highestChange, a.subsidy, a.subsidyOn,
                        a.happyHourFrom, a.happyHourTo, a.happyHourDiscount, a.coinCombination, a.inhibited,
                        a.changeSlider, a.picture) ==
               std::tie(b.prices, b.tokens, b.acceptanceLimit, b.highestChange, b.subsidy, b.subsidyOn,
                        b.happyHourFrom, b.happyHourTo, b.happyHourDiscount, b.coinCombination, b.inhibited,
                        b.changeSlider, b.picture);
    }
    static std::string FormatPrice(int value) {
        const int cents = 5 * (1 + value % 60);
        return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
               std::to_string(cents % 100);
    }
};

template <typename Family>
class SettingsWorld {
public:
    SettingsWorld() : sim_(test::WithModel(Family::kModel)), settings_(Family::Make()) {
        opened_ = mdb::OpenSettingsSession(sim_.bus, 1) == 0;
        read();
    }

    void apply(const Step& s) {
        const int before = TablesWritten(sim_.ledger());
        switch (s.op) {
        case Op::Read:
            read();
            break;
        case Op::ReadFault:
            static_cast<void>(sim_.tester.execute("fault " +
                                                  std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                                  " next " + std::to_string(s.b) + " at changer"));
            read();
            static_cast<void>(sim_.tester.execute("fault clear"));
            break;
        case Op::Edit:
            Family::Edit(form_, s.a, s.b);
            edited_ = true;
            break;
        case Op::Send:
            send();
            break;
        case Op::Save:
            saved_ = Family::Save(*settings_, sim_.bus, form_);
            takeForm();
            break;
        case Op::Load:
            load(s.a);
            break;
        }
        if (s.op != Op::Send && TablesWritten(sim_.ledger()) != before) {
            problem_ = "a table was written without Send";
        }
    }

    void finish() {}

    [[nodiscard]] std::optional<std::string> violation() const {
        if (!opened_) {
            return "no settings session";
        }
        return problem_.empty() ? std::nullopt : std::optional(problem_);
    }

private:
    void takeForm() {
        if (settings_->view().formSerial != formSerial_) {
            formSerial_ = settings_->view().formSerial;
            form_ = settings_->view().form;
        }
    }
    void read() {
        Family::Read(*settings_, sim_.bus);
        takeForm();
        sound_ = settings_->view().complete;
        edited_ = false;
        readForm_ = form_;
    }
    void send() {
        const int before = TablesWritten(sim_.ledger());
        const bool sound = sound_;
        const bool edited = edited_;
        Family::Send(*settings_, sim_.bus, form_);
        if (TablesWritten(sim_.ledger()) == before) {
            return;
        }
        if (!sound) {
            problem_ = "tables written after a reading that did not bring them all";
            return;
        }
        if (!edited) {
            auto again = Family::Make();
            Family::Read(*again, sim_.bus);
            if (again->view().complete && !Family::Same(again->view().form, readForm_)) {
                problem_ = "an unedited form sent back does not read back as it was read";
            }
        }
    }
    void load(int which) {
        if (saved_.empty()) {
            return;
        }
        const std::string text =
            which == 0 ? saved_ : (which == 1 ? saved_.substr(0, saved_.size() / 2) : "x");
        const int serial = settings_->view().formSerial;
        if (Family::Load(*settings_, sim_.bus, text)) {
            sound_ = true; // a whole settings file is as good as a reading
            edited_ = true;
        } else if (settings_->view().formSerial != serial) {
            sound_ = settings_->view().complete; // read again
            edited_ = false;
        }
        takeForm();
        if (!edited_) {
            readForm_ = form_;
        }
    }

    test::SimBus sim_;
    std::unique_ptr<typename Family::Presenter> settings_;
    bool opened_ = false;
    typename Family::Form form_;
    typename Family::Form readForm_;
    int formSerial_ = -1;
    bool sound_ = false;  // the store holds a whole reading or a whole settings file
    bool edited_ = false; // the form differs from the reading on purpose
    std::string saved_;
    std::string problem_;
};

Step DrawStep(std::mt19937_64& r, const std::vector<int>& faultKinds) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 15) {
        return {Op::Read, 0, 0};
    }
    if (roll < 35) {
        return {Op::ReadFault,
                faultKinds[static_cast<std::size_t>(pick(static_cast<int>(faultKinds.size())))], 1 + pick(4)};
    }
    if (roll < 60) {
        return {Op::Edit, pick(4), pick(100)};
    }
    if (roll < 80) {
        return {Op::Send, 0, 0};
    }
    if (roll < 88) {
        return {Op::Save, 0, 0};
    }
    return {Op::Load, pick(3), 0};
}

std::vector<Step> Smaller(const Step& s) {
    if (s.op == Op::ReadFault && s.b > 1) {
        return {{s.op, s.a, s.b / 2}};
    }
    return {};
}

template <typename Family>
std::optional<soak::Violation> Play(const std::vector<Step>& steps) {
    return soak::RunSteps<SettingsWorld<Family>>(steps,
                                                 [] { return std::make_unique<SettingsWorld<Family>>(); });
}

template <typename Family>
void ExpectNoViolation(const char* name) {
    const soak::Budget budget = soak::Budget::FromEnvironment(80);
    const std::vector<int> kinds{0, 1, 2, 3, 4, 5};
    const soak::Tool<Step> tool{
        name,         12,       [kinds](std::mt19937_64& r) { return DrawStep(r, kinds); },
        Play<Family>, StepText, Smaller};
    soak::ExpectNoneFound(tool, budget);
}

TEST(SettingsSoak, NoTableWrittenUnconfirmedOrAfterAnIncompleteReading) {
    ExpectNoViolation<V20Family>("V20/V30 settings");
}

TEST(SettingsSoak, K5000NoTableWrittenUnconfirmedOrAfterAnIncompleteReading) {
    ExpectNoViolation<K5000Family>("K5000 settings");
}

// A reading a NAK broke off (some tables read, the rest not) leaves Send refused in both windows.
TEST(SettingsSoak, SendIsRefusedAfterAReadingANakBrokeOff) {
    for (const std::vector<Step>& steps : {std::vector<Step>{{Op::ReadFault, 1, 2}, {Op::Send, 0, 0}},
                                           std::vector<Step>{{Op::ReadFault, 1, 3}, {Op::Send, 0, 0}}}) {
        const std::optional<soak::Violation> v20 = Play<V20Family>(steps);
        EXPECT_FALSE(v20.has_value()) << "V20/V30: " << (v20 ? v20->what : "");
        const std::optional<soak::Violation> k5000 = Play<K5000Family>(steps);
        EXPECT_FALSE(k5000.has_value()) << "K5000: " << (k5000 ? k5000->what : "");
    }
}

} // namespace
} // namespace tolvan::service
