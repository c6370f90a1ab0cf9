#pragma once

#include <deque>
#include <string>

class QListWidget;
class QWidget;

namespace tolvan::simulators::ui {

// The command and answer lists of a simulator window: one selection in both, the command list
// following the answer list's scrolling, and new lines inserted at the top without clearing, so
// the user's selection and scroll position stay while the simulator polls.
class LogPair {
public:
    LogPair() = default;
    LogPair(QWidget* parent, int commandId, int answerId);

    [[nodiscard]] QListWidget* commands() const { return commands_; }
    [[nodiscard]] QListWidget* answers() const { return answers_; }
    // Nothing for a pair made without lists.
    void render(const std::deque<std::string>& commandLines, const std::deque<std::string>& answerLines);

private:
    QListWidget* commands_ = nullptr;
    QListWidget* answers_ = nullptr;
};

} // namespace tolvan::simulators::ui
