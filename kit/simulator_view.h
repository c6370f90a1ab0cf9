#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvan::simulators {

enum class MessageIcon { Information, Warning, Error };

struct UserMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
};

// What every simulator window shows besides its device's own fields: the two logs, the pictures,
// the next tick and the messages to show once.
struct SimulatorView {
    std::deque<std::string> commandLog; // newest first
    std::deque<std::string> answerLog;  // newest first
    std::map<int, bool> pictures;       // picture control id -> shown
    int timerMs = 0;                    // 0: no timer runs
    bool running = false;               // the device buttons work
    bool closeRequested = false;
    bool batteryVisible = false;
    std::vector<UserMessage> messages; // to show once, in order
};

inline void AddMessage(SimulatorView& view, std::string text, std::string caption, MessageIcon icon) {
    view.messages.push_back({std::move(text), std::move(caption), icon});
}

// Hands the messages over to the window once.
[[nodiscard]] inline std::vector<UserMessage> TakeMessages(SimulatorView& view) {
    return std::exchange(view.messages, {});
}

} // namespace tolvan::simulators
