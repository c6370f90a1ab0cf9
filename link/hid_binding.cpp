#include "link/hid_binding.h"

#include "platform/program_paths.h"

namespace tolvan::link {
namespace {

std::vector<std::filesystem::path> defaultFolders() {
    const std::filesystem::path bin = platform::ProgramFolder();
    return {bin, bin.parent_path() / TOLVAN_INSTALL_LIBDIR};
}

template <typename Fn>
Fn entryPoint(const platform::DynamicLibrary& library, const char* name) {
    // dlsym hands out object pointers; the library's entry points are functions of these types.
    return reinterpret_cast<Fn>(library.symbol(name));
}

} // namespace

bool HidLibraryLoad(LinkContext& context) {
    HidBinding& hid = context.hid;
    if (hid.library) {
        return true;
    }
    const auto folders = hid.searchFolders.empty() ? defaultFolders() : hid.searchFolders;
    for (const auto& folder : folders) {
        if (!folder.is_absolute()) {
            continue;
        }
        auto library = platform::DynamicLibrary::Open(folder / kHidLibraryFile);
        if (!library) {
            continue;
        }
        const auto open = entryPoint<OpenFileHIDFn>(*library, "OpenFileHID");
        const auto read = entryPoint<ReadFileHIDFn>(*library, "ReadFileHID");
        const auto write = entryPoint<WriteFileHIDFn>(*library, "WriteFileHID");
        if (open == nullptr || read == nullptr || write == nullptr) {
            return false; // released as it goes out of scope
        }
        hid.library = std::move(library);
        hid.OpenFileHID = open;
        hid.ReadFileHID = read;
        hid.WriteFileHID = write;
        return true;
    }
    return false;
}

std::int32_t HidOpen(LinkContext& context, const std::string& productName) {
    if (!HidLibraryLoad(context)) {
        return hidlib::kInvalidHandle;
    }
    return context.hid.OpenFileHID(productName.c_str());
}

bool HidRead(LinkContext& context, std::int32_t handle, std::span<std::uint8_t> buffer,
             std::uint32_t& received, std::uint32_t timeoutMs, std::int32_t reserved) {
    received = 0;
    if (!HidLibraryLoad(context)) {
        return false;
    }
    return context.hid.ReadFileHID(handle, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                   &received, timeoutMs, reserved) != 0;
}

bool HidWrite(LinkContext& context, std::int32_t handle, std::span<const std::uint8_t> data,
              std::uint32_t& written) {
    written = 0;
    if (!HidLibraryLoad(context)) {
        return false;
    }
    return context.hid.WriteFileHID(handle, data.data(), static_cast<std::uint32_t>(data.size()), &written) !=
           0;
}

} // namespace tolvan::link
