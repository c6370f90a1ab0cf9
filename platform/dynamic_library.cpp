#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace tolvan::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::filesystem::path& absolutePath) {
    std::error_code ec;
    if (!absolutePath.is_absolute() || !std::filesystem::is_regular_file(absolutePath, ec)) {
        return nullptr;
    }
    void* handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<DynamicLibrary>(handle, absolutePath);
}

DynamicLibrary::~DynamicLibrary() {
    ::dlclose(handle_);
}

void* DynamicLibrary::symbol(const std::string& name) const {
    return ::dlsym(handle_, name.c_str());
}

} // namespace tolvan::platform
