#include "cli/command_output.h"

#include <cctype>
#include <iostream>

namespace tolvan::cli {

using platform::JsonObject;

int Report(const CliContext& context, JsonObject object, const std::string& headline, ExitCode code) {
    if (context.json) {
        object.add("Message", headline).add("Exit", static_cast<int>(code));
        std::cout << object.str() << '\n';
    } else if (code == ExitSuccess) {
        std::string line = headline;
        if (!line.empty()) {
            line.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
        }
        std::cout << line << '\n' << object.text();
    } else {
        std::cerr << "tolvan-cli: " << headline << '\n';
    }
    return code;
}

} // namespace tolvan::cli
