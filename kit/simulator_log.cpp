#include "kit/simulator_log.h"

namespace tolvan::simulators {
namespace {

constexpr int kEntriesKept = 200;

std::string NewestOf(const std::deque<std::string>& log) {
    return log.empty() ? std::string() : log.front();
}

} // namespace

std::string AckText(int result, int noAnswer) {
    if (result == 0) {
        return "ACK";
    }
    if (result == 1) {
        return "NAK";
    }
    return result == noAnswer ? "Time Out" : "ERROR";
}

void SimulatorLog::pair(const std::string& commandLine, const std::string& answerLine) {
    command(commandLine);
    answer(answerLine);
    endEntry();
}

void SimulatorLog::startWith(const std::string& commandLine) {
    command(commandLine);
    entries_ = 1;
}

void SimulatorLog::trimIfFull() {
    if (entries_ <= kEntriesKept) {
        return;
    }
    view_.commandLog.assign(1, NewestOf(view_.commandLog));
    view_.answerLog.assign(1, NewestOf(view_.answerLog));
    entries_ = 0;
}

void SimulatorLog::clear() {
    view_.commandLog.clear();
    view_.answerLog.clear();
}

} // namespace tolvan::simulators
