#include "cli/command_pages.h"

#include <cctype>
#include <iostream>
#include <vector>

namespace tolvan::cli {
namespace {

// The port names --port takes; a device path is completed as a file.
constexpr const char* kPortNames = "COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8 COM9 USB1";

std::vector<const CLI::App*> subcommands(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

// The options the help lists (not --help itself, nor hidden ones).
std::vector<const CLI::Option*> shownOptions(const CLI::App& app) {
    return app.get_options(
        [&app](const CLI::Option* o) { return o != app.get_help_ptr() && !o->get_group().empty(); });
}

// The choices of a value checked against a set: "TEXT:{csv,jsonl,pcap}" gives "csv jsonl pcap".
std::string choices(const CLI::Option& o) {
    const std::string type = o.get_type_name();
    const auto open = type.find('{');
    const auto close = type.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    std::string out = type.substr(open + 1, close - open - 1);
    for (char& c : out) {
        c = c == ',' ? ' ' : c;
    }
    return out;
}

// Text safe in roff: backslashes escaped, no control line started by accident, hyphens as such.
std::string roff(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        lineStart = c == '\n';
    }
    return out;
}

// "tolvan-cli monitor export": the program's name, not the path it was started by.
std::string commandPath(const CLI::App* app, const std::string& program) {
    std::string path;
    for (const CLI::App* a = app; a->get_parent() != nullptr; a = a->get_parent()) {
        path.insert(0, " " + a->get_name());
    }
    return program + path;
}

std::string optionEntry(const CLI::Option& o) {
    std::string names = o.get_positional() ? o.get_name(true) : o.get_name(false, true);
    std::string entry = ".TP\n\\fB" + roff(names) + "\\fR";
    if (o.get_type_size() != 0 && !o.get_type_name().empty()) {
        entry += " \\fI" + roff(o.get_type_name()) + "\\fR";
    }
    if (o.get_required()) {
        entry += " (required)";
    }
    return entry + "\n" + roff(o.get_description()) + "\n";
}

void commandSection(std::string& out, const CLI::App& app, const std::string& program) {
    std::string usage = commandPath(&app, program);
    if (!shownOptions(app).empty()) {
        usage += " [OPTIONS]";
    }
    for (const CLI::Option* o : shownOptions(app)) {
        if (o->get_positional()) {
            usage += " " + o->get_name(true);
        }
    }
    if (!subcommands(app).empty()) {
        usage += " COMMAND";
    }
    out += ".SS \"" + roff(usage) + "\"\n" + roff(app.get_description()) + "\n";
    for (const CLI::Option* o : shownOptions(app)) {
        out += optionEntry(*o);
    }
    for (const CLI::App* sub : subcommands(app)) {
        commandSection(out, *sub, program);
    }
}

// One line of the completion's table: ['KEY']='VALUE'.
void tableEntry(std::string& out, const std::string& key, const std::string& value) {
    out.append("    ['").append(key).append("']='").append(value).append("'\n");
}

// Options of a command's parents are taken after it too.
void completionTables(std::string& out, const CLI::App& app, const std::string& program,
                      const std::string& inherited) {
    const std::string path = commandPath(&app, program);
    std::string subs;
    for (const CLI::App* sub : subcommands(app)) {
        subs += (subs.empty() ? "" : " ") + sub->get_name();
    }
    std::string opts = inherited;
    bool files = false;
    for (const CLI::Option* o : shownOptions(app)) {
        if (o->get_positional()) {
            files = true;
            continue;
        }
        const std::string set = choices(*o);
        for (const std::string& n : o->get_lnames()) {
            opts += (opts.empty() ? "--" : " --") + n;
            if (o->get_type_size() != 0) {
                tableEntry(out, std::string(path).append(" --").append(n),
                           !set.empty()  ? set
                           : n == "port" ? "@port"
                                         : "@file");
            }
        }
        for (const std::string& n : o->get_snames()) {
            opts += (opts.empty() ? "-" : " -") + n;
            if (o->get_type_size() != 0) {
                tableEntry(out, std::string(path).append(" -").append(n), set.empty() ? "@file" : set);
            }
        }
    }
    tableEntry(out, path, subs);
    tableEntry(out, path + " @options", opts);
    if (files) {
        tableEntry(out, path + " @positional", "@file");
    }
    for (const CLI::App* sub : subcommands(app)) {
        completionTables(out, *sub, program, opts);
    }
}

std::string functionName(const std::string& program) {
    std::string name = "_";
    for (const char c : program) {
        name += c == '-' ? '_' : c;
    }
    return name;
}

} // namespace

std::string ManualPage(const CLI::App& app, const std::string& program) {
    std::string upper;
    for (const char c : program) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string summary = app.get_description();
    if (summary.rfind(program + ": ", 0) == 0) {
        summary = summary.substr(program.size() + 2);
    }
    std::string out = ".\\\" Made by " + program + " --manual-page from its command tree.\n";
    out +=
        ".TH " + roff(upper) + " 1 \"\" \"" + roff(program) + " " + TOLVAN_VERSION + "\" \"User Commands\"\n";
    out += ".SH NAME\n" + roff(program) + " \\- " + roff(summary) + "\n";
    out += ".SH SYNOPSIS\n.B " + roff(program) +
           "\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n";
    std::string sentence = summary;
    if (!sentence.empty()) {
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    }
    out += ".SH DESCRIPTION\n" + roff(sentence) +
           ". Every command prints readable text; --json gives one JSON object instead. "
           "Each command's own --help lists its options.\n";
    out += ".SH OPTIONS\n";
    for (const CLI::Option* o : shownOptions(app)) {
        out += optionEntry(*o);
    }
    out += ".SH COMMANDS\n";
    for (const CLI::App* sub : subcommands(app)) {
        commandSection(out, *sub, program);
    }
    out += ".SH \"EXIT STATUS\"\n.nf\n" + roff(app.get_footer()) + "\n.fi\n";
    out += ".SH \"SEE ALSO\"\n.BR tolvan (1),\n.BR tester\\-sim (1),\n.BR tolvan\\-extcap (1)\n";
    return out;
}

std::string BashCompletion(const CLI::App& app, const std::string& program) {
    const std::string f = functionName(program);
    std::string out = "# bash completion for " + program + ", made by " + program +
                      " --bash-completion from its command tree\n";
    out += "declare -gA " + f + "_tree=(\n";
    completionTables(out, app, program, "");
    out += ")\n";
    out += f +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local path=" +
           program +
           " i w\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        w=${COMP_WORDS[i]}\n"
           "        if [[ \" ${" +
           f +
           "_tree[$path]} \" == *\" $w \"* ]]; then path=\"$path $w\"; fi\n"
           "    done\n"
           "    local values=${" +
           f +
           "_tree[$path $prev]-}\n"
           "    if [[ -z $values && $cur != -* ]]; then\n"
           "        values=\"${" +
           f + "_tree[$path]} ${" + f +
           "_tree[$path @positional]-}\"\n"
           "    fi\n"
           "    [[ $cur == -* ]] && values=${" +
           f +
           "_tree[$path @options]}\n"
           "    local files=\n"
           "    [[ \" $values \" == *\" @file \"* ]] && files=1\n"
           "    [[ \" $values \" == *\" @port \"* ]] && files=1 && values=\"${values/@port/" +
           kPortNames +
           "}\"\n"
           "    values=${values//@file/}\n"
           "    COMPREPLY=($(compgen -W \"$values\" -- \"$cur\"))\n"
           "    if [[ -n $files ]]; then\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -F " +
           f + " " + program + "\n";
    return out;
}

void AddCommandPageOptions(CLI::App& app, const std::string& program) {
    app.add_flag_callback(
           "--manual-page",
           [&app, program] {
               std::cout << ManualPage(app, program);
               throw CLI::Success();
           },
           "Print the manual page (roff)")
        ->group("")
        ->trigger_on_parse();
    app.add_flag_callback(
           "--bash-completion",
           [&app, program] {
               std::cout << BashCompletion(app, program);
               throw CLI::Success();
           },
           "Print the bash completion")
        ->group("")
        ->trigger_on_parse();
}

} // namespace tolvan::cli
