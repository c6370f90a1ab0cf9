#pragma once

#include "hosts/irda_test_view.h"
#include "link/link_context.h"

#include <optional>
#include <string>

namespace tolvan::hosts {

inline constexpr int kIrdaBaudRate = 2400;

// The IrDA transfer test: brings up the DDCMP link to a vending-machine controller through an IrDA
// module on a serial port (no Tester in between), sets the controller's clock to the local time
// and writes a test price list. Every method runs on the bus thread; the window renders view().
class IrdaTest {
public:
    // Opens the port at 2400 baud; PortOpen's result, and the dialog ends unless it is 0.
    int open(link::LinkContext& context, const std::string& comport);
    // One press of Start: a complete run, blocking for its reads and pauses.
    void run(link::LinkContext& context);
    // The display timer: 3 s after a run the idle picture returns.
    void tick(const link::LinkContext& context);
    // The window goes: the port is closed, so the next tool finds it free.
    static void close(link::LinkContext& context);

    [[nodiscard]] const IrdaTestView& view() const { return view_; }
    // True when the last run ended with "OK".
    [[nodiscard]] bool succeeded() const { return view_.successShown; }

private:
    bool linkStart(link::LinkContext& context);
    bool dateExchange(link::LinkContext& context);
    bool priceExchange(link::LinkContext& context);
    void fail(const std::string& status);

    IrdaTestView view_;
    std::optional<platform::Milliseconds> timerFrom_;
};

inline constexpr const char* kIrdaOpenError = "Open Com error !";
inline constexpr const char* kIrdaLinkError = "Fehler bei IRDA";
inline constexpr const char* kIrdaPriceError = "Fehler Preis";
inline constexpr const char* kIrdaOk = "OK";

} // namespace tolvan::hosts
