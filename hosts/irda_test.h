#pragma once

#include "hosts/irda_exchange.h"
#include "hosts/irda_test_view.h"
#include "mdb/bus.h"

#include <optional>
#include <string>

namespace tolvan::hosts {

// The IrDA transfer test: brings up the DDCMP link to a vending-machine controller through an IrDA
// module on a serial port (no Tester in between), sets the controller's clock to the local time
// and writes a test price list. Every method runs on the bus thread; the window renders view().
class IrdaTest {
public:
    // Opens the port at 2400 baud; PortOpen's result, and the dialog ends unless it is 0.
    int open(mdb::Bus& bus, const std::string& comport);
    // One press of Start: a complete run, blocking for its reads and pauses.
    void run(mdb::Bus& bus);
    // The display timer: 3 s after a run the idle picture returns.
    void tick(const mdb::Bus& bus);
    // The window goes: the port is closed, so the next tool finds it free.
    static void close(mdb::Bus& bus);

    [[nodiscard]] const IrdaTestView& view() const { return view_; }
    // True when the last run ended with "OK".
    [[nodiscard]] bool succeeded() const { return view_.successShown; }

private:
    bool linkStart(mdb::Bus& bus);
    bool dateExchange(mdb::Bus& bus);
    bool priceExchange(mdb::Bus& bus);
    void fail(const std::string& status);

    IrdaTestView view_;
    std::optional<platform::Milliseconds> timerFrom_;
};

inline constexpr const char* kIrdaOpenError = "Open Com error !";
inline constexpr const char* kIrdaLinkError = "Fehler bei IRDA";
inline constexpr const char* kIrdaPriceError = "Fehler Preis";
inline constexpr const char* kIrdaOk = "OK";

} // namespace tolvan::hosts
