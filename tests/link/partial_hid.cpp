#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) std::int32_t OpenFileHID(const char* /*product*/) {
    return -1;
}
__attribute__((visibility("default"))) std::int32_t ReadFileHID(std::int32_t, std::uint8_t*, std::uint32_t,
                                                                std::uint32_t*, std::uint32_t, std::int32_t) {
    return 0;
}
}
