#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tolvan::platform {
namespace {

struct Sink {
    std::mutex mutex;
    bool configured = false;
    bool toStderr = false;
    std::string fileName;
    DebugOutputObserver observer;
};

Sink& sink() {
    static Sink s;
    return s;
}

void configureLocked(Sink& s) {
    const char* value =
        std::getenv("TOLVAN_DEBUG_OUTPUT"); // NOLINT(concurrency-mt-unsafe): under the sink lock
    const std::string target = value != nullptr ? value : "";
    s.toStderr = target == "stderr";
    s.fileName = (target.empty() || s.toStderr) ? std::string{} : target;
    s.configured = true;
}

} // namespace

void ConfigureDebugOutputFromEnvironment() {
    Sink& s = sink();
    const std::lock_guard lock(s.mutex);
    configureLocked(s);
}

void SetDebugOutputObserver(DebugOutputObserver observer) {
    Sink& s = sink();
    const std::lock_guard lock(s.mutex);
    s.observer = std::move(observer);
}

void DebugOutput(std::string_view text) {
    Sink& s = sink();
    const std::lock_guard lock(s.mutex);
    if (!s.configured) {
        configureLocked(s);
    }
    if (s.observer) {
        s.observer(text);
    }
    if (s.toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    } else if (!s.fileName.empty()) {
        if (std::FILE* f = std::fopen(s.fileName.c_str(), "ab")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
}

} // namespace tolvan::platform
