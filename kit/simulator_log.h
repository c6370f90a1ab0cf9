#pragma once

#include "kit/simulator_view.h"

#include <string>

namespace tolvan::simulators {

// The command and answer logs of a simulator window, newest line first. An entry is one command
// with its answer lines; the logs are cut back to their newest line each once they hold more
// than 200 entries, so a simulator left polling for days does not grow without end.
class SimulatorLog {
public:
    explicit SimulatorLog(SimulatorView& view) : view_(view) {}

    void command(const std::string& line) { view_.commandLog.push_front(line); }
    void answer(const std::string& line) { view_.answerLog.push_front(line); }
    // The lines added since the last entry ended make one entry.
    void endEntry() { ++entries_; }
    // One command line and its answer line: one entry.
    void pair(const std::string& commandLine, const std::string& answerLine);
    // The first line of a start-up; the entry count starts again from it.
    void startWith(const std::string& commandLine);
    // Keeps the newest line of each log once more than 200 entries were added.
    void trimIfFull();
    // Empties both logs; the entry count goes on.
    void clear();

private:
    SimulatorView& view_;
    int entries_ = 0;
};

// The answer line of a command: "ACK", "NAK" (1), "Time Out" (noAnswer) or "ERROR".
[[nodiscard]] std::string AckText(int result, int noAnswer);

} // namespace tolvan::simulators
