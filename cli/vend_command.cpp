// One purchase at the vending machine simulator, without its window: the machine starts its
// devices, waits for the customer's credit, vends the product and pays the change.
#include "cli/vend_command.h"

#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/result_text.h"
#include "kit/credit_text.h"
#include "mdb/sessions.h"
#include "platform/decimal_text.h"
#include "platform/json_writer.h"
#include "simulators/display_queue.h"
#include "simulators/vending_machine.h"
#include "simulators/vending_messages.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace tolvan::cli {
namespace {

using platform::JsonObject;
using platform::JsonString;
using simulators::VendingMachine;

// After the vend: until the product and the credit were on the display, which takes a full ring of
// waiting messages at most. Counted in ticks, as the display counts them, not in time: a slow bus
// makes the ticks longer, never the messages fewer.
constexpr int kAfterVendTicks = (simulators::DisplayQueue::kSize + 1) * VendingMachine::kMessageTicks;
constexpr double kPriceSlack = 1e-10;

struct Options {
    std::string port;
    int product = 1;
    int waitSeconds = 60;
};

std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The display as "line 1 / line 2".
std::string Shown(const std::string& display) {
    return Trimmed(simulators::DisplayLine(display, 0)) + " / " +
           Trimmed(simulators::DisplayLine(display, 1));
}

std::string JsonTexts(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
    }
    return json + "]";
}

class Purchase {
public:
    Purchase(mdb::Bus& bus, VendingMachine& machine) : bus_(bus), machine_(machine) {}

    void tick() {
        bus_.clock().sleep(platform::Milliseconds{machine_.view().timerMs});
        machine_.tick(bus_);
        const std::string now = Shown(machine_.view().display);
        if (display.empty() || display.back() != now) {
            display.push_back(now);
        }
    }
    // Ticks until done says so or the given ticks are over; whether it did.
    template <class Done>
    bool forTicks(const Done& done, int ticks) {
        for (int i = 0; !done(); ++i) {
            if (i == ticks) {
                return false;
            }
            tick();
        }
        return true;
    }
    // Ticks until done says so or the time is up; whether it did.
    template <class Done>
    bool until(const Done& done, platform::Milliseconds limit) {
        const auto deadline = bus_.clock().now() + limit;
        while (!done()) {
            if (bus_.clock().now() >= deadline) {
                return false;
            }
            tick();
        }
        return true;
    }

    // The display's text now, empty before the first tick.
    [[nodiscard]] std::string shown() const { return display.empty() ? std::string{} : display.back(); }

    std::vector<std::string> display;

private:
    mdb::Bus& bus_;
    VendingMachine& machine_;
};

int run(const CliContext& context, const Options& options) {
    DeviceSession session(context, options.port, mdb::OpenChangerSession);
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    JsonObject o;
    o.add("Port", session.link.port).add("Product", options.product);
    if (!session.adapterPresent()) {
        return session.reportFailedStart(context, o, "vending machine start", Peer::Changer);
    }
    const auto& s = session.link.state.Settings;
    VendingMachine machine({s.Simulator, (s.Simulator & 1) != 0, s.Language != 0});
    machine.start(bus, session.open);
    const std::string& priceText = options.product == 1
                                       ? bus.settings.Price1
                                       : (options.product == 2 ? bus.settings.Price2 : bus.settings.Price3);
    const double price = platform::DecimalValue(priceText);
    o.add("Price", platform::Cents(price)).add("LinkState", machine.linkState());
    Purchase purchase(bus, machine);
    const auto finish = [&](const std::string& headline, ExitCode exit) {
        o.add("Credit", platform::Cents(bus.changer.VmcCredit))
            .add("CardFunds", platform::Cents(machine.sessionFunds()))
            .addRaw("Display", JsonTexts(purchase.display));
        return Report(context, o, headline, exit);
    };
    if (machine.linkState() >= simulators::kVendOutOfOrder) {
        purchase.tick();
        return finish("the vending machine is out of order: no device answers", ExitDevice);
    }
    const auto wait = platform::Milliseconds{options.waitSeconds * 1000};
    if (!purchase.until(
            [&] { return machine.view().running && bus.changer.VmcCredit + kPriceSlack >= price; }, wait)) {
        return finish("no credit of " + priceText + " came within " + std::to_string(options.waitSeconds) +
                          " s; nothing was vended",
                      ExitDevice);
    }
    const double cashBefore = bus.changer.VmcCredit - machine.sessionFunds();
    machine.selectProduct(bus, options.product);
    const bool vended =
        purchase.until([&] { return machine.productsVended() > 0 || !machine.vendBusy(); }, wait) &&
        machine.productsVended() > 0;
    const double cashAfter = bus.changer.VmcCredit - machine.sessionFunds();
    // Paid in cash: the change is what left the credit besides the price.
    const double change = cashBefore >= price ? std::max(0.0, cashBefore - price - cashAfter) : 0.0;
    o.add("ChangePaid", platform::Cents(change));
    const std::string product = "Product " + std::to_string(options.product);
    purchase.forTicks([&] { return purchase.shown().rfind(product, 0) == 0; }, kAfterVendTicks);
    purchase.forTicks([&] { return purchase.shown().find(':') != std::string::npos; }, kAfterVendTicks);
    if (!vended) {
        return finish("product " + std::to_string(options.product) + " was not vended", ExitDevice);
    }
    return finish("product " + std::to_string(options.product) + " vended at " + priceText + ", change " +
                      simulators::FormatCredit(change),
                  ExitSuccess);
}

} // namespace

void AddVendCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<Options>();
    auto* vend = app.add_subcommand(
        "vend",
        "The vending machine simulator for one purchase: waits for the credit, vends the product, pays "
        "the change; prints the display lines, the credit and the change paid");
    vend->fallthrough();
    vend->add_option("--port", options->port,
                     "COM1..COM9, USB1 or a device path (default: the settings' port)");
    vend->add_option("--product", options->product, "Product 1, 2 or 3")->required()->check(CLI::Range(1, 3));
    vend->add_option("--wait", options->waitSeconds, "Seconds to wait for the credit (default 60)")
        ->check(CLI::Range(1, 3600));
    vend->callback([&context, options] {
        if (const int code = run(context, *options); code != ExitSuccess) {
            throw CLI::RuntimeError(code);
        }
    });
}

} // namespace tolvan::cli
