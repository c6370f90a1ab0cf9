#include "platform/registry_store.h"

#include "platform/ini_file.h"

#include <cstdio>
#include <cstdlib>

namespace tolvan::platform {
namespace {

constexpr std::size_t kValueBuffer = 4096;

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read at start-up
    return (v != nullptr && *v != '\0') ? std::filesystem::path{v} : std::filesystem::path{};
}

RegistryValue parse(std::string_view raw) {
    RegistryValue v;
    if (raw.substr(0, 3) == "sz:") {
        v.type = RegistryValue::Type::String;
        v.text = std::string(raw.substr(3));
    } else if (raw.substr(0, 6) == "dword:" && raw.size() > 6 && raw.size() <= 14) {
        const std::string digits(raw.substr(6));
        char* end = nullptr;
        const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
        if (end != nullptr && *end == '\0' && digits.find_first_of("+- ") == std::string::npos) {
            v.type = RegistryValue::Type::Dword;
            v.dword = static_cast<std::uint32_t>(n);
        }
    }
    return v;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path currentUserFile, std::filesystem::path localMachineFile)
    : user_(std::move(currentUserFile)), machine_(std::move(localMachineFile)) {}

RegistryStore RegistryStore::FromEnvironment() {
    std::filesystem::path user = envPath("TOLVAN_REGISTRY_USER");
    if (user.empty()) {
        std::filesystem::path config = envPath("XDG_CONFIG_HOME");
        if (config.empty()) {
            const std::filesystem::path home = envPath("HOME");
            config = home.empty() ? std::filesystem::path{"."} : home / ".config";
        }
        user = config / "tolvan" / "registry.ini";
    }
    std::filesystem::path machine = envPath("TOLVAN_REGISTRY_MACHINE");
    if (machine.empty()) {
        machine = "/etc/tolvan/registry.ini";
    }
    return {user, machine};
}

const std::filesystem::path& RegistryStore::fileOf(Hive hive) const {
    return hive == Hive::CurrentUser ? user_ : machine_;
}

bool RegistryStore::keyExists(Hive hive, std::string_view keyPath) const {
    const auto loaded = IniFile::Load(fileOf(hive));
    if (loaded.status != ReadStatus::Ok) {
        return false;
    }
    return loaded.file.hasSection(keyPath);
}

std::optional<RegistryValue> RegistryStore::query(Hive hive, std::string_view keyPath,
                                                  std::string_view name) const {
    const auto loaded = IniFile::Load(fileOf(hive));
    if (loaded.status != ReadStatus::Ok || !loaded.file.hasKey(keyPath, name)) {
        return std::nullopt;
    }
    return parse(loaded.file.read(keyPath, name, "", kValueBuffer).value);
}

bool RegistryStore::setRaw(Hive hive, std::string_view keyPath, std::string_view name,
                           const std::string& raw) {
    const std::filesystem::path& file = fileOf(hive);
    auto loaded = IniFile::Load(file);
    if (loaded.status != ReadStatus::Ok && loaded.status != ReadStatus::Missing) {
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    loaded.file.write(keyPath, name, raw);
    return loaded.file.save(file) == WriteStatus::Ok;
}

bool RegistryStore::deleteKeyTree(Hive hive, std::string_view keyPath) {
    auto loaded = IniFile::Load(fileOf(hive));
    if (loaded.status != ReadStatus::Ok || keyPath.empty()) {
        return false;
    }
    const std::string prefix = lowerAscii(keyPath) + "\\";
    bool removed = false;
    for (const std::string& name : loaded.file.sectionNames()) {
        const std::string low = lowerAscii(name);
        if (low == lowerAscii(keyPath) || low.rfind(prefix, 0) == 0) {
            removed = loaded.file.removeSection(name) || removed;
        }
    }
    return removed && loaded.file.save(fileOf(hive)) == WriteStatus::Ok;
}

bool RegistryStore::setString(Hive hive, std::string_view keyPath, std::string_view name,
                              std::string_view value) {
    return setRaw(hive, keyPath, name, "sz:" + std::string(value));
}

bool RegistryStore::setDword(Hive hive, std::string_view keyPath, std::string_view name,
                             std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", value);
    return setRaw(hive, keyPath, name, buf);
}

} // namespace tolvan::platform
