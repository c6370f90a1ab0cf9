#include "setup/desktop_entry.h"

#include "platform/file_io.h"

#include <string>

namespace tolvan::setup {
namespace {

// Line breaks would start new keys.
std::string oneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

} // namespace

std::string QuotedArgument(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

bool WriteDesktopEntry(const std::filesystem::path& file, std::string_view name,
                       const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& workingFolder) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string exec = QuotedArgument(program.string());
    for (const std::string& arg : args) {
        exec += " " + QuotedArgument(arg);
    }
    // A literal % in Exec must be doubled.
    std::string escapedExec;
    for (const char c : exec) {
        escapedExec += c;
        if (c == '%') {
            escapedExec += '%';
        }
    }
    const std::string text = "[Desktop Entry]\nType=Application\nName=" + oneLine(name) +
                             "\nComment=" + oneLine(name) + "\nExec=" + oneLine(escapedExec) +
                             "\nPath=" + oneLine(workingFolder.string()) + "\nTerminal=false\n";
    return platform::WriteFileAtomically(file, text) == platform::WriteStatus::Ok;
}

} // namespace tolvan::setup
