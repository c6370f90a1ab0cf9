#include "cli/cctalk_commands.h"
#include "cli/changer_commands.h"
#include "cli/cli_context.h"
#include "cli/command_pages.h"
#include "cli/diag_commands.h"
#include "cli/endtest_command.h"
#include "cli/exit_codes.h"
#include "cli/irda_commands.h"
#include "cli/link_session.h"
#include "cli/mdb_commands.h"
#include "cli/monitor_commands.h"
#include "cli/settings_commands.h"
#include "cli/table_commands.h"
#include "cli/tester_commands.h"
#include "cli/vend_command.h"
#include "platform/main_guard.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

namespace {

int run(int argc, char** argv) {
    CLI::App app{"tolvan-cli: the headless face of Tolvan, the service and test tool for the payment "
                 "peripherals of vending machines"};
    app.set_version_flag("--version", std::string("tolvan-cli ") + TOLVAN_VERSION);
    app.require_subcommand(1);
    app.footer(tolvan::cli::kExitCodesHelp);
    tolvan::cli::CliContext context;
    app.add_option("--base-dir", context.baseDir,
                   "Folder holding Textfiles/ (default: working folder or per-user data)");
    tolvan::cli::AddLinkOptions(app, context);
    tolvan::cli::AddSettingsCommands(app, context);
    tolvan::cli::AddTesterCommands(app, context);
    tolvan::cli::AddMdbCommands(app, context);
    tolvan::cli::AddMonitorCommands(app, context);
    tolvan::cli::AddDeviceCommands(app, context);
    tolvan::cli::AddTableCommands(app, context);
    tolvan::cli::AddIrdaCommands(app, context);
    tolvan::cli::AddCcTalkCommands(app, context);
    tolvan::cli::AddDiagCommands(app, context);
    tolvan::cli::AddVendCommand(app, context);
    tolvan::cli::AddEndTestCommand(app, context);
    tolvan::cli::AddCommandPageOptions(app, "tolvan-cli"); // last: it prints the whole tree
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A command's own failure carries its exit code; any other parse error is a usage error.
        const int code = app.exit(e);
        return code == 0 || e.get_name() == "RuntimeError" ? code : tolvan::cli::ExitUsage;
    }
    return tolvan::cli::ExitSuccess;
}

} // namespace

int main(int argc, char** argv) {
    return tolvan::platform::RunGuarded("tolvan-cli", [&] { return run(argc, argv); });
}
