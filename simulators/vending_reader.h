#pragma once

#include "mdb/bus.h"
#include "mdb/cashless_reader.h"
#include "simulators/vending_device_state.h"
#include "simulators/vending_panel.h"

#include <functional>
#include <optional>
#include <vector>

namespace tolvan::simulators {

// The cashless reader in the vending machine: its start-up, its poll in its phase, the probe of a
// reader that went silent, the card session's funds in the credit, card vends, and the cash part
// of the credit put onto the card by REVALUE.
class VendingReader {
public:
    // vendBusy is the machine's: a card vend holds it until the reader answers; selectedProduct is
    // the product a card vend is for.
    VendingReader(VendingPanel& panel, bool& vendBusy, const int& selectedProduct)
        : panel_(panel), vendBusy_(vendBusy), selectedProduct_(selectedProduct) {}

    // The reader on the bus, before its first start.
    void attach(mdb::Bus& bus) { reader_.emplace(bus); }
    // mode as VendingChanger's.
    void start(mdb::Bus& bus, int mode);
    void poll(mdb::Bus& bus);
    // A reader that went silent is started again once it answers a POLL.
    void probe(mdb::Bus& bus);
    [[nodiscard]] bool probeDue(int pollCycle) const { return VendProbeDue(active_, dropped_, pollCycle); }
    // A VEND REQUEST for the product at the price, paid from the session's funds.
    void vend(double price, int product);
    [[nodiscard]] int active() const { return active_; }
    [[nodiscard]] bool running() const { return active_ == kDeviceRunning; }
    // A session is open and no vend is under way.
    [[nodiscard]] bool sessionIdle() const;
    [[nodiscard]] double sessionFunds() const { return reader_ ? reader_->sessionFunds : 0.0; }
    // Products the card paid since the start.
    [[nodiscard]] int productsVended() const { return productsVended_; }

private:
    // One REVALUE of the cash part of the credit onto the card, when a session is idle and the
    // cash was not refused at this credit; true when it was asked.
    bool revalueCash(mdb::Bus& bus);
    void readerItem(mdb::Bus& bus, int code, const std::vector<std::uint8_t>& data);
    void endCardSession(mdb::Bus& bus);
    static bool tellReader(const std::function<bool()>& send);
    void endSession(mdb::Bus& bus);
    // The reader's start-up; its result.
    int startReader(mdb::Bus& bus);
    bool readerAnswers(mdb::Bus& bus);
    void productVended(int product) {
        ++productsVended_;
        panel_.productVended(product);
    }

    VendingPanel& panel_;
    bool& vendBusy_;
    const int& selectedProduct_;
    std::optional<mdb::CashlessReader> reader_;
    int active_ = kDeviceAbsent;
    bool dropped_ = false; // silent while running: probed in its phase
    bool revaluePending_ = false;
    bool restartReader_ = false;      // the reader reported JUST RESET
    bool sessionEnding_ = false;      // SESSION COMPLETE not confirmed yet
    bool vendSuccessPending_ = false; // VEND SUCCESS not acknowledged yet
    double deniedRevalueCredit_ = -1; // the credit a REVALUE was denied at; none asked again then
    int productsVended_ = 0;
};

} // namespace tolvan::simulators
