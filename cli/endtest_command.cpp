#include "cli/endtest_command.h"

#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/file_line_fault.h"
#include "mdb/sessions.h"
#include "platform/file_io.h"
#include "platform/json_writer.h"
#include "service/end_test/end_test.h"
#include "service/production/production_record_file.h"
#include "service/settings/settings_file.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

struct EndTestOptions {
    std::string port;
    std::string goodsOut;
    std::string customer;
};

// A record file is a few hundred bytes; more is no record.
constexpr std::size_t kRecordFileBytes = 512;
constexpr int kMoneyDecimals = 2;

// The record of a file, or a message on stderr and nullopt.
std::optional<service::ProductionRecordBytes> recordOf(const std::string& name) {
    const auto text = platform::ReadFilePrefix(name, kRecordFileBytes);
    if (!text) {
        std::cerr << "tolvan-cli: " << name << " cannot be read\n";
        return std::nullopt;
    }
    service::ProductionRecordBytes record{};
    int line = 0;
    if (const int r = service::ReadProductionRecord(*text, record, &line); r != 0) {
        std::cerr << "tolvan-cli: " << name
                  << " is no production record (\"Tolvan\", 28 \"#n\" lines, \"Version 1\")";
        if (r == service::kSettingsFileIncomplete) {
            std::cerr << ": "
                      << FileLineFault(*text, line, service::ProductionRecordField(line), "Version 1");
        }
        std::cerr << '\n';
        return std::nullopt;
    }
    return record;
}

int runEndTest(const CliContext& context, const EndTestOptions& options) {
    service::ProductionRecords records;
    const auto goodsOut = recordOf(options.goodsOut);
    const auto customer = recordOf(options.customer);
    if (!goodsOut || !customer) {
        return ExitData;
    }
    records.goodsOut = *goodsOut;
    records.goodsOutLoaded = true;
    records.customer = *customer;
    records.customerLoaded = true;

    // The port and the Tester are checked first, so their failures are named as such; the
    // test's first stage closes the port and opens the changer session itself.
    DeviceSession session(context, options.port, mdb::OpenMdbSession);
    if (!session.error.empty()) {
        return session.reportError();
    }
    if (session.open != 0) {
        JsonObject o;
        o.add("Port", session.link.port);
        return session.reportFailedStart(context, o, "end test start-up", Peer::Changer);
    }
    service::EndTest test{records};
    test.start();
    std::string stages = "[";
    const bool passed = service::RunEndTest(session.bus(), test, [&](const service::EndTestLine& line) {
        if (context.json) {
            JsonObject stage;
            stage.add("Step", line.step).add("Text", line.text).add("Failure", line.failure ? 1 : 0);
            stages += (stages.size() == 1 ? "" : ", ") + stage.str();
        } else {
            std::cout << "step " << line.step << ": " << line.text << '\n' << std::flush;
        }
    });
    const service::EndTestView& v = test.view();
    JsonObject o;
    o.add("Port", session.link.port);
    if (context.json) {
        o.addRaw("Stages", stages + "]");
    }
    o.add("CoinsTested", v.coinsTested)
        .add("CoinsRejected", v.coinsRejected)
        .addFixed("IncomingCredit", v.incomingCredit, kMoneyDecimals)
        .addFixed("CashboxValue", v.cashboxValue, kMoneyDecimals)
        .addFixed("TubeValue", v.tubeValue, kMoneyDecimals)
        .addFixed("PaidValue", v.paidValue, kMoneyDecimals)
        .addFixed("SecurityStockPaid", v.securityPaid, kMoneyDecimals);
    if (passed) {
        return Report(context, o, "end test passed", ExitSuccess);
    }
    o.add("FailedStep", test.failedStep());
    return Report(context, o,
                  "end test failed at step " + std::to_string(test.failedStep()) + ": " + v.lines.front(),
                  ExitDevice);
}

} // namespace

void AddEndTestCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<EndTestOptions>();
    CLI::App* cmd =
        app.add_subcommand("endtest", "The automatic end test of a V20/V30 changer fed by the coin "
                                      "hopper at 58 (exit 5 when it fails)")
            ->fallthrough();
    cmd->add_option("--port", options->port, "COM1..COM9, USB1 or a device path");
    cmd->add_option("--goods-out", options->goodsOut, "The goods-out record file written first")->required();
    cmd->add_option("--customer", options->customer, "The customer record file written last")->required();
    cmd->callback([&context, options] {
        if (const int rc = runEndTest(context, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
