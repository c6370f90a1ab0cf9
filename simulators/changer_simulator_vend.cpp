// A vend at one of the three prices, with the change paid out.
#include "platform/decimal_text.h"
#include "simulators/changer_simulator.h"

namespace tolvan::simulators {
namespace {

constexpr double kPriceSlack = 1e-8;

} // namespace

void ChangerSimulator::vend(mdb::Bus& bus, int price) {
    if (!running() || price < 1 || price > 3) {
        return;
    }
    mdb::ChangerState& c = bus.changer;
    const std::string& priceText =
        price == 1 ? bus.settings.Price1 : (price == 2 ? bus.settings.Price2 : bus.settings.Price3);
    const double value = platform::DecimalValue(priceText);
    if (c.VmcCredit + kPriceSlack < value) {
        return;
    }
    pictures_.restartAge(kPictureVend);
    const double change = c.VmcCredit - value;
    int r = 0;
    c.VmcCredit = change;
    if (settings_.PayoutMode > 1) {
        if (change <= kPriceSlack) {
            if (change < kPriceSlack) {
                c.VmcCredit = 0;
            }
        } else {
            r = payout_.byAlternative(bus, change);
        }
    } else {
        r = payout_.amount(bus, change, false);
    }
    if (r == 0) {
        log_.pair(texts_(287), " ");
        pictures_.show(kPictureVend, true);
        ShowCredit(bus);
        ShowTubes(bus);
        return;
    }
    // Nothing was vended: the price goes back onto the credit; change already paid stays paid.
    c.VmcCredit += value;
    ShowCredit(bus);
    if (r == kVendPayoutNoAnswer) {
        log_.pair(texts_(288), " ");
    } else if (r == 1) {
        log_.pair(texts_(289), " ");
    }
}

} // namespace tolvan::simulators
