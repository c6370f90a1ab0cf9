#include "simulators/payvoro/payvoro_module.h"

#include "platform/dynamic_library.h"
#include "platform/program_paths.h"

#include <map>
#include <memory>
#include <mutex>

namespace tolvan::simulators {
namespace {

struct Loaded {
    std::unique_ptr<platform::DynamicLibrary> library;
    PayvoroEntryPoints entries;
};

template <class F>
bool Resolve(const platform::DynamicLibrary& library, const char* name, F& entry, std::string& error) {
    void* address = library.symbol(name);
    if (address == nullptr) {
        error = library.path().string() + ": no entry point " + name;
        return false;
    }
    entry = reinterpret_cast<F>(address); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast): dlsym
    return true;
}

} // namespace

const PayvoroEntryPoints* LoadPayvoro(const std::filesystem::path& file, std::string& error) {
    static std::mutex guard;
    static std::map<std::filesystem::path, Loaded> modules;
    const std::lock_guard lock(guard);
    if (const auto it = modules.find(file); it != modules.end()) {
        return &it->second.entries;
    }
    Loaded loaded;
    loaded.library = platform::DynamicLibrary::Open(file, error);
    if (!loaded.library) {
        return nullptr;
    }
    PayvoroEntryPoints& e = loaded.entries;
    const platform::DynamicLibrary& l = *loaded.library;
    if (!Resolve(l, "openpayvoro", e.open, error) || !Resolve(l, "startpayvoro", e.start, error) ||
        !Resolve(l, "stoppayvoro", e.stop, error) || !Resolve(l, "closepayvoro", e.close, error) ||
        !Resolve(l, "setpayvoro", e.set, error)) {
        return nullptr; // all five forgotten
    }
    return &modules.emplace(file, std::move(loaded)).first->second.entries;
}

std::filesystem::path PayvoroFile() {
    return platform::ProgramFolder() / "libPayvoro.so";
}

} // namespace tolvan::simulators
