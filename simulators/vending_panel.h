#pragma once

#include "kit/simulator_pictures.h"
#include "simulators/display_queue.h"
#include "simulators/vending_machine_view.h"
#include "simulators/vending_messages.h"

namespace tolvan::simulators {

// The front of the vending machine: the display's queue of messages and the pictures. The coin,
// lever, change and bill pictures go 100 ticks after they were last shown, the product pictures
// all together 100 ticks after any of these pictures or a product was last shown.
class VendingPanel {
public:
    explicit VendingPanel(VendingMachineView& view);

    void enqueue(int code) { queue_.add(code); }
    // The credit message, unless one waits already.
    void queueCredit();
    // The credit message, and none more until it was shown.
    void announceCredit();
    void productVended(int product) { queue_.add(kMsgProduct1 - 1 + product); }
    // A coin, lever, change or bill picture.
    void showPicture(int picture);
    // A device or card picture: shown until hidden.
    void showDevice(int picture, bool shown) { pictures_.show(picture, shown); }
    // The next message waiting, taken off the queue (a product's shows its picture).
    int nextMessage();
    void repeatLast() { queue_.repeatLast(); }
    [[nodiscard]] int waiting() const { return queue_.count(); }
    // One tick: old pictures go.
    void step() { pictures_.step(); }

private:
    void restartProducts();

    SimulatorPictures pictures_;
    DisplayQueue queue_;
    bool creditQueued_ = false;
};

} // namespace tolvan::simulators
