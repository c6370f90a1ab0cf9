#pragma once

#include "tests/support/child_output.h"

#include <string>
#include <vector>

namespace tolvan::sim::test {

// The real tester-sim binary started with pipes on stdin and stdout, ended with SIGTERM.
class TesterSimProcess {
public:
    explicit TesterSimProcess(const std::vector<std::string>& args);
    ~TesterSimProcess();
    TesterSimProcess(const TesterSimProcess&) = delete;
    TesterSimProcess& operator=(const TesterSimProcess&) = delete;

    // The next stdout line, or "" after the time-out.
    std::string line(int timeoutMs = 3000);
    void send(const std::string& text);
    void closeStdin();
    // SIGTERM (unless it ended already) and the exit status; -1 when it did not end in time.
    int stop(int timeoutMs = 3000);
    // Exit status once it ends by itself, -1 after the time-out.
    int waitExit(int timeoutMs);

private:
    int pid_ = -1;
    int in_ = -1;
    tolvan::test::PipeLines out_;
    int status_ = -2;
};

// One end of the pseudo-terminal opened as the program opens a serial port: raw, 38400 baud.
class SerialEnd {
public:
    explicit SerialEnd(const std::string& path);
    ~SerialEnd();
    SerialEnd(const SerialEnd&) = delete;
    SerialEnd& operator=(const SerialEnd&) = delete;

    [[nodiscard]] bool open() const { return fd_ >= 0; }
    // Writes the frame and reads until wanted bytes came or the time-out passed.
    std::vector<unsigned char> exchange(const std::vector<unsigned char>& frame, std::size_t wanted,
                                        int timeoutMs = 1000);

private:
    int fd_ = -1;
};

} // namespace tolvan::sim::test
