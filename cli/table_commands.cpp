#include "cli/table_commands.h"

#include "app/changer_model_dispatch.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/result_text.h"
#include "mdb/sessions.h"
#include "platform/hex_text.h"
#include "platform/json_writer.h"
#include "service/tables/changer_table_exchange.h"
#include "service/tables/table_write_fit.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

struct Options {
    std::string port;
    std::string request;
    int variant = 0;
    std::string data;
};

void addStore(JsonObject& o, const mdb::ChangerDataStore& s) {
    o.addRaw("Status", JsonList(s.Status.record, s.Status.record.size()))
        .add("StatusValid", s.Status.valid)
        .addRaw("MeasureStore", JsonList(s.MeasureStore, s.MeasureStore.size()))
        .addRaw("IdentStore", JsonList(s.IdentStore, s.IdentStore.size()))
        .addRaw("TableAreaA", JsonList(s.TableAreaA, s.TableAreaA.size()))
        .addRaw("TableAreaB", JsonList(s.TableAreaB, s.TableAreaB.size()))
        .addRaw("TableAreaC", JsonList(s.TableAreaC, s.TableAreaC.size()))
        .addRaw("TableAreaD", JsonList(s.TableAreaD, s.TableAreaD.size()))
        .addRaw("TableAreaE", JsonList(s.TableAreaE, s.TableAreaE.size()))
        .addRaw("TableAreaF", JsonList(s.TableAreaF, s.TableAreaF.size()))
        .addRaw("TableAreaG", JsonList(s.TableAreaG, s.TableAreaG.size()))
        .addRaw("TableAreaH", JsonList(s.TableAreaH, s.TableAreaH.size()))
        .addRaw("TableAreaI", JsonList(s.TableAreaI, s.TableAreaI.size()))
        .addRaw("TableAreaJ", JsonList(s.TableAreaJ, s.TableAreaJ.size()))
        .addRaw("TableAreaK", JsonList(s.TableAreaK, s.TableAreaK.size()));
}

// "50" is decimal, "0x32" hexadecimal; nullopt for anything else or outside 0..255.
std::optional<int> requestNumber(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : digits) {
        const int digit = platform::HexDigitValue(c);
        if (digit < 0 || (!hex && digit > 9)) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + digit;
    }
    if (value > 0xFF) {
        return std::nullopt;
    }
    return value;
}

std::string hexCode(int code) {
    return "0x" + platform::HexByte(static_cast<std::uint8_t>(code));
}

// "request 50 (code 0x32, table 27)": the decimal number, its hexadecimal code and the table the
// maker's documents name; the r2's documents name its records A and B tables 50 and 51.
std::string requestName(int request, bool write, service::TableFamily family) {
    std::string name = "request " + std::to_string(request);
    if (request >= (write ? service::kFirstGenericWrite : service::kFirstMultiBlockRequest)) {
        name += " (code " + hexCode(request);
        const int table = family != service::TableFamily::R2   ? service::TableNumber(request)
                          : request == 0x32 || request == 0x33 ? request
                                                               : 0;
        if (table > 0) {
            name += ", table " + std::to_string(table);
        }
        name += ")";
    }
    return name;
}

std::string lengths(const service::TableWriteFit& fit) {
    if (fit.lengths.empty()) {
        return "1 to " + std::to_string(fit.most) + " bytes";
    }
    std::string text;
    for (std::size_t i = 0; i < fit.lengths.size(); ++i) {
        text += (i == 0 ? "" : " or ") + std::to_string(fit.lengths[i]);
    }
    return text + " bytes";
}

service::TableFamily familyOf(const std::string& model) {
    switch (app::ChooseSettings(0, model)) {
    case app::ModelChoice::KapTo:
        return service::TableFamily::V20V30;
    case app::ModelChoice::K5000:
        return service::TableFamily::K5000;
    case app::ModelChoice::R2:
        return service::TableFamily::R2;
    default:
        return service::TableFamily::Unknown;
    }
}

// Bytes missing from a block are written as 00: a short or empty write would clear the table, a
// long one would grow it.
int refuse(int request, service::TableFamily family, const service::TableWriteFit& fit, std::size_t bytes) {
    std::cerr << "tolvan-cli: " << requestName(request, true, family) << " takes " << lengths(fit) << ", not "
              << bytes << ": nothing was sent\n";
    return ExitData;
}

int run(const CliContext& context, const Options& options, bool write) {
    const auto request = requestNumber(options.request);
    if (!request || (write && *request < service::kFirstGenericWrite)) {
        std::cerr << "tolvan-cli: the request is a decimal number (50) or a hexadecimal code with 0x (0x32), "
                  << (write ? "13..255 for a write" : "0..255") << ", not " << options.request << '\n';
        return ExitUsage;
    }
    std::optional<std::vector<std::uint8_t>> data;
    if (write) {
        data = platform::ParseHex(options.data);
        if (!data) {
            std::cerr << "tolvan-cli: --data wants bytes in hexadecimal, e.g. 0F3C14 or \"0F 3C 14\"\n";
            return ExitUsage;
        }
    }
    DeviceSession session(context, options.port, mdb::OpenSettingsSession);
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    JsonObject o;
    o.add("Port", session.link.port).add("Request", *request);
    if (session.open != 0) {
        return session.reportFailedStart(context, o, "start-up", Peer::Changer);
    }
    // Whether the bytes fit follows the changer's family, known once it has identified itself.
    const service::TableFamily family = familyOf(bus.changer.ChangerModel);
    const service::TableWriteFit fit = service::GenericWriteFit(*request, family);
    if (write && !service::FitsTable(fit, data->size())) {
        return refuse(*request, family, fit, data->size());
    }
    std::vector<std::uint8_t> buffer;
    const int result = write ? service::WriteChangerTable(bus, *request, *data)
                             : service::ReadChangerTable(bus, *request, options.variant, &buffer);
    o.add("Result", result);
    o.add("ChangerModel", bus.changer.ChangerModel);
    if (!write) {
        o.add("Buffer", platform::HexText(buffer));
        addStore(o, bus.store);
    }
    const std::string what = (write ? "write of " : "read of ") + requestName(*request, write, family);
    if (result == 0) {
        return Report(context, o, what + " done on " + PortLabel(bus.link.ports, session.link.port),
                      ExitSuccess);
    }
    std::string meaning = DeviceResultText(result, Peer::ChangerTables);
    if (write && fit.needsUnlock && result == service::kTableUnexpected) {
        meaning = std::to_string(result) +
                  ": the changer refused the data: this table is protected and needs "
                  "unlocking (the settings dialogs write it with the model's key)";
    }
    return Report(context, o, what + " failed: " + meaning, ExitDevice);
}

} // namespace

void AddTableCommands(CLI::App& app, CliContext& context) {
    CLI::App* table = app.add_subcommand("table", "The maker's changer tables")->fallthrough();
    table->require_subcommand(1);
    auto readOptions = std::make_shared<Options>();
    CLI::App* read =
        table->add_subcommand("read", "Read request R into the changer data store")->fallthrough();
    read->add_option("--port", readOptions->port, "COM1..COM9, USB1 or a device path");
    read->add_option("request", readOptions->request,
                     "Read request: 0..23 from the catalogue, 24 and up a table code; decimal (50) or "
                     "hexadecimal with 0x (0x32)")
        ->required();
    read->add_option("--variant", readOptions->variant, "Status layout: 0 V20/V30, 1 r2")
        ->check(CLI::Range(0, 1));
    read->callback([&context, readOptions] {
        if (const int rc = run(context, *readOptions, false); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
    auto writeOptions = std::make_shared<Options>();
    CLI::App* write =
        table->add_subcommand("write", "Generic write of request R (13 and above)")->fallthrough();
    write->add_option("--port", writeOptions->port, "COM1..COM9, USB1 or a device path");
    write
        ->add_option("request", writeOptions->request,
                     "Table code 13..255: decimal (50) or hexadecimal with 0x (0x32)")
        ->required();
    write
        ->add_option("--data", writeOptions->data,
                     "Bytes in hexadecimal; as many as the table holds (a known table takes exactly its "
                     "length, an unknown one 1 to 90 bytes)")
        ->required();
    write->callback([&context, writeOptions] {
        if (const int rc = run(context, *writeOptions, true); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
