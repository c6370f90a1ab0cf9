#pragma once

#include "kit/simulator_view.h"

#include <array>
#include <map>
#include <vector>

namespace tolvan::simulators {

// The pictures of the strip over a simulator window: the four-step animation of a running link,
// the no-connection picture of a lost one, and event pictures that go again some ticks (15 unless
// the set says otherwise) after they were last shown.
struct PictureSet {
    std::array<int, 4> animation{};
    int noConnection = 0;
    std::vector<int> events;
    int eventTicks = 15; // how long an event picture stays
    bool strip = true;   // false: no animation and no no-connection picture, event pictures only
};

class SimulatorPictures {
public:
    // All pictures start hidden except the no-connection one.
    SimulatorPictures(SimulatorView& view, PictureSet set);

    void show(int picture, bool shown) { view_.pictures[picture] = shown; }
    // Shows an event picture for the set's event ticks.
    void showEvent(int picture);
    // The event picture's ticks start again; it shows when the caller shows it.
    void restartAge(int picture) { ages_[picture] = 0; }
    // One tick of a running link: the animation moves on and old event pictures go.
    void step();
    // The first animation picture instead of the no-connection picture.
    void showConnected();
    void hideNoConnection() { show(set_.noConnection, false); }
    // The no-connection picture instead of the animation.
    void showNoConnection();
    [[nodiscard]] bool noConnectionShown() const;

private:
    void animate();

    SimulatorView& view_;
    PictureSet set_;
    std::map<int, int> ages_;
    int animationStep_ = 0;
};

} // namespace tolvan::simulators
