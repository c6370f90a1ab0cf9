#include "sim/mdb_bus.h"

namespace tolvan::sim {

void MdbBus::attach(std::unique_ptr<MdbPeripheral> device) {
    slots_.push_back({std::move(device), true});
}

BusAnswer MdbBus::send(std::span<const std::uint8_t> message, platform::Milliseconds now) {
    lastAnswered_ = nullptr;
    if (message.empty()) {
        return {};
    }
    for (auto& slot : slots_) {
        if (slot.plugged && slot.device->addressed(message.front())) {
            BusAnswer answer = slot.device->receive(message, now);
            // A lone ACK or NAK is one byte and awaits no ACK from the VMC.
            if (answer.bytes.size() > 1) {
                lastAnswered_ = slot.device.get();
            }
            return answer;
        }
    }
    return {};
}

void MdbBus::acknowledge() {
    if (lastAnswered_ != nullptr) {
        lastAnswered_->acknowledged();
        lastAnswered_ = nullptr;
    }
}

MdbPeripheral* MdbBus::find(std::string_view name) const {
    for (const auto& slot : slots_) {
        if (slot.device->name() == name) {
            return slot.device.get();
        }
    }
    return nullptr;
}

bool MdbBus::setPlugged(std::string_view name, bool plugged) {
    for (auto& slot : slots_) {
        if (slot.device->name() == name) {
            // Plugging in a device that is already plugged keeps its state.
            if (plugged && !slot.plugged) {
                slot.device->powerUp();
            }
            // A later ACK must not reach a device that is off the bus.
            if (!plugged && lastAnswered_ == slot.device.get()) {
                lastAnswered_ = nullptr;
            }
            slot.plugged = plugged;
            return true;
        }
    }
    return false;
}

double MdbBus::queuedValue(std::string_view name) const {
    double value = 0;
    for (const auto& slot : slots_) {
        if (name.empty() || slot.device->name() == name) {
            value += slot.device->queuedValue();
        }
    }
    return value;
}

std::vector<std::string_view> MdbBus::names() const {
    std::vector<std::string_view> out;
    out.reserve(slots_.size());
    for (const auto& slot : slots_) {
        out.push_back(slot.device->name());
    }
    return out;
}

} // namespace tolvan::sim
