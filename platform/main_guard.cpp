#include "platform/main_guard.h"

#include <exception>
#include <iostream>

namespace tolvan::platform {

int RunGuarded(std::string_view program, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << '\n';
    } catch (...) {
        std::cerr << program << ": unexpected failure\n";
    }
    return 1;
}

} // namespace tolvan::platform
