#include "kit/simulator_pictures.h"

#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kAnimationSteps = 10;

} // namespace

SimulatorPictures::SimulatorPictures(SimulatorView& view, PictureSet set)
    : view_(view), set_(std::move(set)) {
    for (const int p : set_.events) {
        ages_[p] = set_.eventTicks;
        show(p, false);
    }
    if (!set_.strip) {
        return;
    }
    for (const int p : set_.animation) {
        show(p, false);
    }
    show(set_.noConnection, true);
}

void SimulatorPictures::showEvent(int picture) {
    ages_[picture] = 0;
    show(picture, true);
}

void SimulatorPictures::step() {
    if (set_.strip) {
        animate();
    }
    for (auto& [picture, age] : ages_) {
        if (age < set_.eventTicks) {
            ++age;
        } else {
            show(picture, false);
        }
    }
}

void SimulatorPictures::animate() {
    const auto& a = set_.animation;
    // A ball rolls across the four pictures, the strip stays empty for a step, and it starts again.
    switch (animationStep_) {
    case 1:
        show(a[0], false);
        show(a[1], true);
        break;
    case 3:
        show(a[1], false);
        show(a[2], true);
        break;
    case 5:
        show(a[2], false);
        show(a[3], true);
        break;
    case 7:
        show(a[3], false);
        show(a[0], false);
        break;
    case 9:
        show(a[0], true);
        break;
    default:
        break;
    }
    animationStep_ = (animationStep_ + 1) % kAnimationSteps;
}

void SimulatorPictures::showConnected() {
    show(set_.animation[0], true);
    hideNoConnection();
}

void SimulatorPictures::showNoConnection() {
    if (!set_.strip) {
        return;
    }
    for (const int p : set_.animation) {
        show(p, false);
    }
    show(set_.noConnection, true);
}

bool SimulatorPictures::noConnectionShown() const {
    const auto it = view_.pictures.find(set_.noConnection);
    return it != view_.pictures.end() && it->second;
}

} // namespace tolvan::simulators
