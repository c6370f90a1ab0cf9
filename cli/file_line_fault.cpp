#include "cli/file_line_fault.h"

#include "platform/text_lines.h"

#include <optional>

namespace tolvan::cli {
namespace {

std::optional<std::string_view> lineOf(std::string_view text, int n) {
    for (int i = 1; !text.empty(); ++i) {
        const std::string_view line = platform::TakeLine(text);
        if (i == n) {
            return line;
        }
    }
    return std::nullopt;
}

} // namespace

std::string FileLineFault(std::string_view text, int line, const std::string& field,
                          const std::string& expected) {
    const std::string where = "line " + std::to_string(line);
    const auto found = lineOf(text, line);
    if (!found) {
        return "it ends before " + where + (field.empty() ? " (\"" + expected + "\")" : " (" + field + ")");
    }
    const std::string quoted = "\"" + std::string(*found) + "\"";
    if (field.empty()) {
        return where + " is " + quoted + ", not \"" + expected + "\"";
    }
    return where + " (" + quoted + "): " + field + " takes a number 0..255";
}

} // namespace tolvan::cli
