// tester-sim: the virtual Tester on a pseudo-terminal, with control lines on stdin and a socket.
#include "platform/file_io.h"
#include "platform/local_socket_server.h"
#include "platform/main_guard.h"
#include "platform/pseudo_terminal.h"
#include "platform/real_clock.h"
#include "sim/irda_peer.h"
#include "sim/scenario.h"
#include "sim/sim_config_file.h"
#include "sim/virtual_tester.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

void Note(const std::string& text) {
    std::cerr << "tester-sim: " << text << std::endl;
}

// Splits stdin bytes into lines; a line longer than the limit is cut.
class LineBuffer {
public:
    std::vector<std::string> add(const char* data, std::size_t n) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < n; ++i) {
            if (data[i] == '\n') {
                lines.push_back(std::move(pending_));
                pending_.clear();
            } else if (pending_.size() < 4096) {
                pending_.push_back(data[i]);
            }
        }
        return lines;
    }

private:
    std::string pending_;
};

bool PublishLink(const std::string& link, const std::string& target) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(link, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_symlink(status)) {
        Note(link + " exists and is not a symbolic link; not replaced");
        return false;
    }
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(target, link, ec);
    if (ec) {
        Note("cannot publish " + link + ": " + ec.message());
        return false;
    }
    return true;
}

// The device file, with the timing option over its own: 0, or 2 when it cannot be used.
int LoadConfig(const std::string& configPath, const std::string& timing, tolvan::sim::SimConfig& config) {
    using namespace tolvan;
    config = sim::SimConfig::Default();
    if (!configPath.empty()) {
        sim::SimConfigLoad load = sim::LoadSimConfig(configPath);
        for (const auto& p : load.problems) {
            Note(p);
        }
        if (!load.config) {
            return 2;
        }
        config = std::move(*load.config);
    }
    if (!timing.empty()) {
        config.tester.timing = timing == "real" ? sim::Timing::Real : sim::Timing::Fast;
    }
    return 0;
}

// The scenario file, when one is named: 0, or 2 when it cannot be read.
int LoadScenario(const std::string& scenarioPath, std::optional<tolvan::sim::Scenario>& scenario) {
    using namespace tolvan;
    if (scenarioPath.empty()) {
        return 0;
    }
    const auto file = platform::ReadFileBytes(scenarioPath, 4 * 1024 * 1024);
    if (file.status != platform::ReadStatus::Ok) {
        Note("cannot read the scenario " + scenarioPath);
        return 2;
    }
    scenario = sim::Scenario::Parse(file.bytes);
    for (const auto& p : scenario->problems()) {
        Note(p);
    }
    return 0;
}

// The serving loop: answer bytes out, scenario steps when due, bytes and control lines in.
struct Serving {
    tolvan::platform::RealClock& clock;
    tolvan::sim::VirtualTester& tester;
    tolvan::platform::PseudoTerminal& pty;
    std::optional<tolvan::platform::PseudoTerminal>& irdaPty;
    tolvan::sim::IrdaPeer& irda;
    std::optional<tolvan::platform::LocalSocketServer>& control;
    std::optional<tolvan::sim::Scenario>& scenario;
    tolvan::platform::Milliseconds start;
    bool stdinOpen = true;
    LineBuffer stdinLines;
    std::vector<std::uint8_t> unsent; // answer bytes the terminal could not take yet
    std::array<std::uint8_t, 512> buffer{};

    // Control lines for the IrDA controller go to it, all others to the Tester.
    std::string execute(const std::string& line) {
        return irdaPty && line.rfind("irda", 0) == 0 ? irda.execute(line) : tester.execute(line);
    }

    void runScenario() {
        for (const auto& reply : scenario->runDue(tester, clock.now() - start)) {
            if (reply.text.rfind("error", 0) == 0) {
                Note("scenario line " + std::to_string(reply.line) + ": " + reply.text);
            } else {
                std::cout << reply.text << std::endl;
            }
        }
    }

    void sendReady() {
        if (irdaPty) {
            const std::size_t ready = irda.takeReady(buffer);
            (void)irdaPty->write(std::span(buffer).first(ready));
        }
        const std::size_t n = tester.takeReady(buffer);
        unsent.insert(unsent.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        if (!unsent.empty()) {
            const long written = pty.write(unsent);
            if (written > 0) {
                unsent.erase(unsent.begin(), unsent.begin() + written);
            }
        }
    }

    // Until the next answer byte, scenario step or input; never longer than 100 ms.
    [[nodiscard]] long waitMs() const {
        long wait = unsent.empty() ? 100 : 5;
        if (const auto next = tester.nextReadyAt()) {
            wait = std::min(wait, std::max(0L, static_cast<long>((*next - clock.now()).count())));
        }
        if (scenario) {
            if (const auto next = scenario->nextAt()) {
                wait =
                    std::min(wait, std::max(0L, static_cast<long>((*next - (clock.now() - start)).count())));
            }
        }
        return wait;
    }

    [[nodiscard]] std::vector<pollfd> watched() const {
        std::vector<pollfd> fds{{pty.masterFd(), POLLIN, 0}};
        if (irdaPty) {
            fds.push_back({irdaPty->masterFd(), POLLIN, 0});
        }
        if (stdinOpen) {
            fds.push_back({STDIN_FILENO, POLLIN, 0});
        }
        if (control) {
            for (const int fd : control->fds()) {
                fds.push_back({fd, POLLIN, 0});
            }
        }
        return fds;
    }

    void readStdin() {
        std::array<char, 1024> text{};
        const ssize_t got = ::read(STDIN_FILENO, text.data(), text.size());
        if (got <= 0) {
            stdinOpen = false;
            return;
        }
        for (const auto& line : stdinLines.add(text.data(), static_cast<std::size_t>(got))) {
            const std::string reply = execute(line);
            std::cout << reply << std::endl;
            if (reply.rfind("error", 0) == 0) {
                Note(reply);
            }
        }
    }

    void handle(const pollfd& p) {
        if (p.fd == pty.masterFd()) {
            const long got = pty.read(buffer);
            if (got > 0) {
                tester.receive(std::span(buffer).first(static_cast<std::size_t>(got)));
            } else if (got < 0) {
                ::usleep(10000); // nobody on the other side; keep serving
            }
        } else if (irdaPty && p.fd == irdaPty->masterFd()) {
            const long got = irdaPty->read(buffer);
            if (got > 0) {
                irda.receive(std::span(buffer).first(static_cast<std::size_t>(got)));
            } else if (got < 0) {
                ::usleep(10000);
            }
        } else if (p.fd == STDIN_FILENO) {
            readStdin();
        } else if (control) {
            for (const auto& line : control->service(p.fd)) {
                control->reply(line.client, execute(line.text));
            }
        }
    }

    void serve() {
        while (gStop == 0 && !tester.stopRequested()) {
            if (scenario) {
                runScenario();
            }
            sendReady();
            const long wait = waitMs();
            std::vector<pollfd> fds = watched();
            if (::poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0) {
                if (errno != EINTR) {
                    Note(std::string("poll failed: ") + std::strerror(errno));
                }
                continue;
            }
            for (const auto& p : fds) {
                if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    handle(p);
                }
            }
        }
    }
};

// Answers still queued go out before the end (a scenario's last step may be "stop").
void SendQueuedAnswers(tolvan::sim::VirtualTester& tester, tolvan::platform::PseudoTerminal& pty) {
    std::array<std::uint8_t, 512> rest{};
    const std::size_t left = tester.takeReady(rest);
    (void)pty.write(std::span(rest).first(left));
}

int run(int argc, char** argv) {
    using namespace tolvan;
    CLI::App app{
        "tester-sim: a virtual Tester adapter with emulated MDB peripherals (changer 08, bill validator "
        "30, cashless reader 10, K7 78) on a pseudo-terminal. Prints the terminal's path on the first "
        "line; control commands are read line by line from stdin (type 'help')."};
    app.set_version_flag("--version", std::string("tester-sim ") + TOLVAN_VERSION);
    std::string configPath;
    std::string scenarioPath;
    std::string timing;
    std::string controlPath;
    std::string linkPath;
    std::string irdaPath;
    app.add_option("--config", configPath,
                   "Device file (INI sections [tester] [changer] [bill] [cashless] [k7])");
    app.add_option("--scenario", scenarioPath, "Timed control commands, one 'TIME COMMAND' per line");
    app.add_option("--timing", timing, "fast (answers at once) or real (9600 baud MDB, 38400 baud link)")
        ->check(CLI::IsMember({"fast", "real"}));
    app.add_option("--control", controlPath, "Unix socket for control commands");
    app.add_option("--link", linkPath, "Also publish the pseudo-terminal as a symbolic link at this path");
    app.add_option("--irda-peer", irdaPath,
                   "Also serve a DDCMP controller behind an IrDA module on a terminal of its own, published "
                   "as a symbolic link at this path ('irda ...' commands)");
    CLI11_PARSE(app, argc, argv);

    sim::SimConfig config;
    if (const int r = LoadConfig(configPath, timing, config); r != 0) {
        return r;
    }
    std::optional<sim::Scenario> scenario;
    if (const int r = LoadScenario(scenarioPath, scenario); r != 0) {
        return r;
    }

    std::string error;
    auto pty = platform::PseudoTerminal::Open(error);
    if (!pty) {
        Note(error);
        return 1;
    }
    std::optional<platform::LocalSocketServer> control =
        controlPath.empty() ? std::nullopt : platform::LocalSocketServer::Listen(controlPath, error);
    if (!controlPath.empty() && !control) {
        Note(error);
        return 1;
    }
    std::optional<platform::PseudoTerminal> irdaPty;
    sim::IrdaPeer irda;
    if (!irdaPath.empty()) {
        irdaPty = platform::PseudoTerminal::Open(error);
        if (!irdaPty || !PublishLink(irdaPath, irdaPty->slavePath())) {
            Note(irdaPty ? "cannot publish the IrDA terminal" : error);
            return 1;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    platform::RealClock clock;
    sim::VirtualTester tester(clock, config, [](const std::string& text) { Note(text); });
    const bool linked = !linkPath.empty() && PublishLink(linkPath, pty->slavePath());
    Serving serving{clock, tester, *pty, irdaPty, irda, control, scenario, clock.now(), true, {}, {}, {}};
    if (scenario) {
        serving.runScenario(); // steps at time 0 set the scene before the port is announced
    }
    std::cout << pty->slavePath() << std::endl;
    serving.serve();
    SendQueuedAnswers(tester, *pty);
    std::error_code ec;
    if (linked) {
        std::filesystem::remove(linkPath, ec);
    }
    if (irdaPty) {
        std::filesystem::remove(irdaPath, ec);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tolvan::platform::RunGuarded("tester-sim", [&] { return run(argc, argv); });
}
