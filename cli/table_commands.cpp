#include "cli/table_commands.h"

#include "cli/device_session.h"
#include "cli/json_writer.h"
#include "mdb/sessions.h"
#include "service/changer_table_exchange.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {
namespace {

struct Options {
    std::string port;
    int request = 0;
    int variant = 0;
    std::string data;
};

std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        unsigned value = 0;
        for (const char c : digits.substr(i, 2)) {
            const auto h = static_cast<unsigned char>(c);
            if (std::isxdigit(h) == 0) {
                return std::nullopt;
            }
            value = value * 16 +
                    static_cast<unsigned>(std::isdigit(h) != 0 ? c - '0' : std::toupper(h) - 'A' + 10);
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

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

int run(const CliContext& context, const Options& options, bool write) {
    std::optional<std::vector<std::uint8_t>> data;
    if (write) {
        data = hexBytes(options.data);
        if (!data || options.request < service::kFirstGenericWrite) {
            std::cerr << "table write wants a request of 13 or above and --data in hexadecimal\n";
            return 2;
        }
    }
    DeviceSession session(context, options.port, mdb::OpenSettingsSession);
    if (!session.error.empty()) {
        std::cerr << session.error << '\n';
        return 2;
    }
    mdb::Bus& bus = session.bus();
    int result = session.open;
    std::vector<std::uint8_t> buffer;
    if (session.adapterPresent()) {
        result = write ? service::WriteChangerTable(bus, options.request, *data)
                       : service::ReadChangerTable(bus, options.request, options.variant, &buffer);
    }
    JsonObject o;
    o.add("Port", session.link.port).add("Request", options.request).add("Result", result);
    o.add("ChangerModel", bus.changer.ChangerModel);
    if (!write) {
        o.add("Buffer", HexAnswer(buffer));
        addStore(o, bus.store);
    }
    if (context.json) {
        std::cout << o.str() << '\n';
    } else {
        std::cout << "Result " << result << '\n' << o.str() << '\n';
    }
    return result == 0 ? 0 : 1;
}

} // namespace

void AddTableCommands(CLI::App& app, CliContext& context) {
    CLI::App* table = app.add_subcommand("table", "The maker's changer tables")->fallthrough();
    table->require_subcommand(1);
    auto readOptions = std::make_shared<Options>();
    CLI::App* read =
        table->add_subcommand("read", "Read request R into the changer data store")->fallthrough();
    read->add_option("--port", readOptions->port, "COM1..COM9, USB1 or a device path");
    read->add_option("request", readOptions->request, "Read request 0..255")
        ->required()
        ->check(CLI::Range(0, 255));
    read->add_option("--variant", readOptions->variant, "Status layout: 0 V20/V30, 1 r2")
        ->check(CLI::Range(0, 1));
    read->callback([&context, readOptions] {
        if (const int rc = run(context, *readOptions, false); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
    auto writeOptions = std::make_shared<Options>();
    CLI::App* write =
        table->add_subcommand("write", "Generic write of request R (13 and above)")->fallthrough();
    write->add_option("--port", writeOptions->port, "COM1..COM9, USB1 or a device path");
    write->add_option("request", writeOptions->request, "Table code 13..255")
        ->required()
        ->check(CLI::Range(13, 255));
    write->add_option("--data", writeOptions->data, "Bytes in hexadecimal")->required();
    write->callback([&context, writeOptions] {
        if (const int rc = run(context, *writeOptions, true); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
