#pragma once

#include "platform/pipe_lines.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvan::platform {

// A helper program started with pipes on its stdin and stdout; it is ended (SIGTERM, then
// waited for) when this object goes, and gets SIGTERM when the program itself ends in any way.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    // The next line of its stdout without the line end; "" after the time-out or at its end.
    [[nodiscard]] std::string readLine(std::chrono::milliseconds timeout);
    void stop();

private:
    int pid_ = -1;
    int stdin_ = -1;
    PipeLines stdout_;
};

} // namespace tolvan::platform
