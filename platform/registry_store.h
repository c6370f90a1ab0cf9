#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan::platform {

enum class Hive { CurrentUser, LocalMachine };

struct RegistryValue {
    enum class Type { String, Dword, Other };
    Type type = Type::Other;
    std::string text;
    std::uint32_t dword = 0;
};

// The registry as INI files, one per hive: a section per key path ("SOFTWARE\ZEK\Tolvan"), a
// line per value with its type ("DEBUG=dword:00000003", "Name=sz:text"), so a number stored as
// a string stays a string.
class RegistryStore {
public:
    RegistryStore(std::filesystem::path currentUserFile, std::filesystem::path localMachineFile);
    // TOLVAN_REGISTRY_USER / TOLVAN_REGISTRY_MACHINE, else the user's and the system's config folder.
    [[nodiscard]] static RegistryStore FromEnvironment();

    [[nodiscard]] bool keyExists(Hive hive, std::string_view keyPath) const;
    [[nodiscard]] std::optional<RegistryValue> query(Hive hive, std::string_view keyPath,
                                                     std::string_view name) const;
    bool setString(Hive hive, std::string_view keyPath, std::string_view name, std::string_view value);
    bool setDword(Hive hive, std::string_view keyPath, std::string_view name, std::uint32_t value);

    // Removes the key with all its sub-keys; false when nothing was there or the file cannot be written.
    bool deleteKeyTree(Hive hive, std::string_view keyPath);

    [[nodiscard]] const std::filesystem::path& fileOf(Hive hive) const;

private:
    bool setRaw(Hive hive, std::string_view keyPath, std::string_view name, const std::string& raw);

    std::filesystem::path user_;
    std::filesystem::path machine_;
};

} // namespace tolvan::platform
