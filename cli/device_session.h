#pragma once

#include "cli/cli_context.h"
#include "cli/link_session.h"
#include "cli/result_text.h"
#include "platform/json_writer.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>

namespace tolvan::cli {

// Fills the bus settings and unlock keys from the settings file, opens port (a name, a device
// path or empty for the settings' port) through the given session start, and ends the Tester
// session when done. open: the session start's result; error: a bad --port-map.
struct DeviceSession {
    LinkSession link;
    int open = -1;
    std::string error;
    DeviceSession(const CliContext& context, const std::string& port,
                  const std::function<int(mdb::Bus&, int)>& start);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;
    [[nodiscard]] mdb::Bus& bus() { return link.bus; }
    // The adapter is there (the device itself may still be silent).
    [[nodiscard]] bool adapterPresent() const { return error.empty() && !(open >= 1000 && open <= 2100); }
    // A bad option, said on stderr: the command's exit code.
    [[nodiscard]] int reportError() const;
    // The failed start in the command's report, "WHAT failed: why", with its result and exit code.
    [[nodiscard]] int reportFailedStart(const CliContext& context, platform::JsonObject report,
                                        const std::string& what, Peer peer) const;
};

// Whether the Tester of a running session no longer answers its presence check (after a device
// went silent: is it the device or the Tester?).
[[nodiscard]] bool TesterGone(mdb::Bus& bus);

// "[1, 2, 3]" of the first n entries.
// An amount with two decimals, as the commands print money.
inline std::string AmountText(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f", value);
    return text.data();
}

template <typename Range>
std::string JsonList(const Range& values, std::size_t n) {
    std::string text = "[";
    std::size_t i = 0;
    for (const auto& v : values) {
        if (i == n) {
            break;
        }
        text += (i++ == 0 ? "" : ", ");
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) {
            text += AmountText(v);
        } else {
            text += std::to_string(v);
        }
    }
    return text + "]";
}

} // namespace tolvan::cli
