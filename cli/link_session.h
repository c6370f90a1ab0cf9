#pragma once

#include "cli/cli_context.h"
#include "mdb/bus.h"
#include "platform/real_clock.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <span>
#include <string>

namespace tolvan::cli {

// The bus of one command: real time, the port map of the settings file and the command line, the
// trace switch. Closes the port when it goes.
struct LinkSession {
    platform::RealClock clock;
    mdb::Bus bus;
    std::string port;    // what was opened: a port name or a device path
    app::AppState state; // the shell state loaded before the port was opened
    int openResult = -1;

    LinkSession() { bus.link.clock = &clock; }
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;
};

// Opens port (a port name, a device path, or empty for the settings' port) at 38400 baud.
// Returns the open result; error gets a message for a bad --port-map.
int OpenLinkSession(const CliContext& context, const std::string& port, LinkSession& session,
                    std::string& error);

// The options every command shares: --trace, --json, --port-map.
void AddLinkOptions(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
