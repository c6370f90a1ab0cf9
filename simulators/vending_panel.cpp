#include "simulators/vending_panel.h"

namespace tolvan::simulators {
namespace {

constexpr int kPictureTicks = 100;

PictureSet VendingPictureSet() {
    PictureSet set;
    set.strip = false;
    set.eventTicks = kPictureTicks;
    set.events = {kVendCoinPicture, kVendLeverPicture, kVendChangePicture, kVendBillPicture};
    set.events.insert(set.events.end(), kVendProductPictures.begin(), kVendProductPictures.end());
    return set;
}

} // namespace

VendingPanel::VendingPanel(VendingMachineView& view) : pictures_(view, VendingPictureSet()) {
    for (const int p : {kVendChangerPicture, kVendValidatorPicture, kVendReaderPicture, kVendCardPicture}) {
        pictures_.show(p, false);
    }
}

void VendingPanel::queueCredit() {
    if (!creditQueued_) {
        announceCredit();
    }
}

void VendingPanel::announceCredit() {
    queue_.add(kMsgCredit);
    creditQueued_ = true;
}

void VendingPanel::showPicture(int picture) {
    pictures_.showEvent(picture);
    restartProducts();
}

int VendingPanel::nextMessage() {
    const int code = queue_.next();
    if (code >= kMsgProduct1 && code < kMsgProduct1 + 3) {
        pictures_.showEvent(kVendProductPictures[static_cast<std::size_t>(code - kMsgProduct1)]);
        restartProducts();
    }
    if (code == kMsgCredit) {
        creditQueued_ = false;
    }
    return code;
}

void VendingPanel::restartProducts() {
    for (const int p : kVendProductPictures) {
        pictures_.restartAge(p);
    }
}

} // namespace tolvan::simulators
