#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace tolvan::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::filesystem::path& absolutePath) {
    std::string error;
    return Open(absolutePath, error);
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::filesystem::path& absolutePath,
                                                     std::string& error) {
    std::error_code ec;
    if (!absolutePath.is_absolute()) {
        error = absolutePath.string() + ": not an absolute path";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(absolutePath, ec)) {
        error = absolutePath.string() + ": no such file";
        return nullptr;
    }
    void* handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : absolutePath.string() + ": does not load";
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
