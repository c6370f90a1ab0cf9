#pragma once

#include "kit/simulator_log.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "simulators/cashless_simulator_view.h"

#include <cstdint>
#include <span>

namespace tolvan::simulators {

// The youth protection of the cashless simulator: the maker's age query through the reader's
// DIAGNOSTICS command, the card's answer in a later POLL, and the one coloured line that shows it.
class AgeCheck {
public:
    enum Result : int { kUnknown = 0, kNotConfirmed = 1, kConfirmed = 2 };

    AgeCheck(CashlessSimulatorView& view, SimulatorLog& log, const SimulatorTexts& texts)
        : view_(view), log_(log), texts_(texts) {}

    // The box as the window has it; the tick reads it.
    void setBox(bool checked) { box_ = checked; }
    [[nodiscard]] bool boxChecked() const { return box_; }
    // The tick's look at the box: true when it was just switched on (the tick restarts the reader).
    bool switchedOn();
    // 17 FF 05 06 10 "DRAVO": 0 acknowledged, 1 NAK, 1000 another answer, 3001 none.
    int sendQuery(mdb::Bus& bus);
    // A DIAGNOSTICS RESPONSE (from its FF byte) while the box is checked.
    void response(std::span<const std::uint8_t> answer);
    // A POLL answered with a plain ACK: an acknowledged query got no age answer.
    void plainAck();
    [[nodiscard]] int result() const { return result_; }

private:
    // 0 an age answer, 1 a DRAVS answer, 100 not one of them.
    int checkResponse(std::span<const std::uint8_t> answer);
    void show(int text, AgeColour colour);
    void setResult(int result);

    CashlessSimulatorView& view_;
    SimulatorLog& log_;
    const SimulatorTexts& texts_;
    bool box_ = false;
    bool on_ = false;
    bool awaiting_ = false;
    int result_ = kUnknown;
};

} // namespace tolvan::simulators
