#pragma once

#include "tests/support/child_output.h"

#include <string>
#include <vector>

namespace tolvan::cli::test {

// The real tolvan-cli started with stdout and stderr on one pipe, so a test can follow its lines,
// signal it and collect its exit status.
class CliProcess {
public:
    // shellPrefix runs before exec in /bin/sh (limits, trapped signals); empty for none. program is
    // another of the build's programs (tolvan-extcap).
    explicit CliProcess(const std::string& args, const std::string& shellPrefix = {},
                        const std::string& program = "tolvan-cli");
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The next output line, or "" when the process ended or the time-out passed.
    std::string line(int timeoutMs);
    // Reads lines until one contains text; false after the time-out. Every line read is kept.
    bool waitFor(const std::string& text, int timeoutMs);
    void signal(int sig) const;
    // The exit status (128 + signal when killed), -1 after the time-out; the rest of the output
    // is read meanwhile.
    int waitExit(int timeoutMs);
    // Everything read so far.
    [[nodiscard]] const std::string& output() const { return out_.all(); }

private:
    int pid_ = -1;
    tolvan::test::PipeLines out_;
    int status_ = -2;
};

struct CliRun {
    int status = -1; // the exit status, -1 when it did not end in time
    std::string out;
};

// Runs tolvan-cli to its end and collects stdout and stderr together (a shellPrefix such as
// "exec 2>/dev/null" keeps stderr out).
CliRun RunCli(const std::string& args, const std::string& shellPrefix = {});

} // namespace tolvan::cli::test
