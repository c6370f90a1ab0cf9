#pragma once

#include <string>

namespace tolvan::platform {

// Lines from a child process's output pipe, read against a deadline.
class PipeLines {
public:
    // Takes over fd (closed at the end); -1 for none.
    explicit PipeLines(int fd = -1) : fd_(fd) {}
    ~PipeLines();
    PipeLines(const PipeLines&) = delete;
    PipeLines& operator=(const PipeLines&) = delete;
    PipeLines(PipeLines&& other) noexcept;
    PipeLines& operator=(PipeLines&& other) noexcept;

    // The next line, or "" when the pipe closed or the time-out passed.
    std::string line(int timeoutMs);
    // The pipe closed: the writer ended.
    [[nodiscard]] bool ended() const { return ended_; }
    // Everything read so far.
    [[nodiscard]] const std::string& all() const { return all_; }

private:
    int fd_ = -1;
    std::string buffered_;
    std::string all_;
    bool ended_ = false;
};

} // namespace tolvan::platform
