#pragma once

#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tolvan::sim {

// The emulated MDB bus: routes each message by its address to a plugged-in peripheral and hands
// the VMC's ACK to the peripheral that answered last.
class MdbBus {
public:
    void attach(std::unique_ptr<MdbPeripheral> device);
    [[nodiscard]] BusAnswer send(std::span<const std::uint8_t> message, platform::Milliseconds now);
    void acknowledge();
    // No peripheral answered the last message: an ACK that follows reaches nobody.
    void noAnswer() { lastAnswered_ = nullptr; }

    [[nodiscard]] MdbPeripheral* find(std::string_view name) const;
    template <typename T>
    [[nodiscard]] T* device(std::string_view name) const {
        return dynamic_cast<T*>(find(name));
    }
    // Unplugged peripherals hear nothing; replugging powers them up afresh.
    bool setPlugged(std::string_view name, bool plugged);
    [[nodiscard]] std::vector<std::string_view> names() const;
    // The money queued events of the named peripheral (empty: of all) report and the VMC has not
    // taken yet.
    [[nodiscard]] double queuedValue(std::string_view name = {}) const;

    Ledger& ledger() { return ledger_; }
    [[nodiscard]] const Ledger& ledger() const { return ledger_; }

private:
    struct Slot {
        std::unique_ptr<MdbPeripheral> device;
        bool plugged = true;
    };
    std::vector<Slot> slots_;
    MdbPeripheral* lastAnswered_ = nullptr;
    Ledger ledger_;
};

} // namespace tolvan::sim
