#include "cli/monitor_decode.h"

#include "cli/exit_codes.h"
#include "monitor/copy_text.h"
#include "monitor/monitor_file.h"
#include "monitor/row_builder.h"
#include "platform/json_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>
#include <optional>
#include <ostream>
#include <vector>

namespace tolvan::cli {

using platform::JsonObject;
using platform::JsonString;
namespace {

// The fixed part is found within the first 500 bytes.
constexpr std::size_t kHeadBytes = 512;
constexpr std::size_t kLine = 8;

// Writes the rows of one block in the chosen format; the next block continues where it ended.
class RowWriter {
public:
    RowWriter(std::string format, std::ostream& out) : format_(std::move(format)), out_(out) {}

    void write(const monitor::MonitorRows& rows) {
        if (format_ == "json") {
            std::string text;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                text += (written_++ == 0 ? "[" : ", [") + JsonString(rows.masterText(i)) + ", " +
                        JsonString(rows.slaveText(i)) + ", " + JsonString(rows.responseText(i)) + ", " +
                        JsonString(" ") + ", " + JsonString(rows.absoluteText(i)) + "]";
            }
            out_ << text;
        } else if (format_ == "text") {
            std::vector<std::size_t> all(rows.size());
            std::iota(all.begin(), all.end(), std::size_t{0});
            std::string text = monitor::CopyText(rows, all);
            if (written_ > 0) {
                text.erase(0, text.find('\n') + 1); // the heading once, above the first block
            }
            written_ += rows.size() + 1;
            out_ << text;
        } else {
            out_ << monitor::RowsAsTsv(rows);
        }
    }

private:
    std::string format_;
    std::ostream& out_;
    std::size_t written_ = 0;
};

struct RecordingHead {
    monitor::MonitorVariant variant;
    monitor::MonitorFileHead head;
};

// The first bytes of the file into block and its fixed part read from them: the bus from the
// header unless one was asked for. Nullopt, said on err, for a file that is no recording.
std::optional<RecordingHead> readRecordingHead(std::ifstream& in, const DecodeRequest& request,
                                               std::string& block, std::ostream& err) {
    const std::string name = request.file.string();
    block.assign(kHeadBytes, '\0');
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<monitor::MonitorVariant> variant =
        request.bus.empty() ? monitor::VariantOfHeader(block) : monitor::VariantFromBusName(request.bus);
    if (!variant) {
        err << "tolvan-cli: " << name << " is not a monitor recording (unknown header)\n";
        return std::nullopt;
    }
    monitor::MonitorFileHead head = monitor::ParseMonitorFileHead(*variant, block);
    if (head.result == monitor::LoadResult::WrongHeader) {
        err << "tolvan-cli: " << name << " is not a " << monitor::FileHeader(*variant) << " recording\n";
        return std::nullopt;
    }
    if (head.result == monitor::LoadResult::NoData) {
        err << "tolvan-cli: " << name << " has no \"Data - Coded:\" line within its first 500 bytes\n";
        return std::nullopt;
    }
    return RecordingHead{*variant, std::move(head)};
}

} // namespace

int DecodeMonitorFile(const DecodeRequest& request, std::ostream& out, std::ostream& err) {
    const std::string name = request.file.string();
    std::ifstream in(request.file, std::ios::binary);
    if (!in) {
        err << "tolvan-cli: cannot read " << name << ": " << std::strerror(errno) << '\n';
        return ExitData;
    }
    std::string block;
    const std::optional<RecordingHead> recording = readRecordingHead(in, request, block, err);
    if (!recording) {
        return ExitData;
    }
    const monitor::MonitorVariant variant = recording->variant;
    const monitor::MonitorFileHead& head = recording->head;
    const bool json = request.format == "json";
    if (json) {
        JsonObject fixed;
        fixed.add("Header", monitor::FileHeader(variant))
            .add("Remarks", head.recording.remarks)
            .add("DateLine", head.recording.dateLine);
        const std::string text = fixed.str();
        out << text.substr(0, text.size() - 1) << ", \"Rows\": [";
    }

    monitor::MonitorRows rows;
    monitor::RowBuilder builder(variant, rows);
    RowWriter writer(request.format, out);
    std::vector<monitor::CodedRecord> coded;
    long long records = 0;
    long long damaged = 0;
    // The bytes after the head in the first read, then block after block; a partial line waits
    // for the rest of it at the front of the next block.
    std::string pending = block.size() > head.dataStart ? block.substr(head.dataStart) : std::string{};
    block.resize(std::max<std::size_t>(request.blockBytes, 1));
    bool readFailed = false;
    while (true) {
        const std::size_t whole = pending.size() - pending.size() % kLine;
        coded.clear();
        damaged += static_cast<long long>(monitor::ParseCodedLines(pending, 0, whole, coded));
        records += static_cast<long long>(coded.size());
        for (const monitor::CodedRecord& line : coded) {
            if (line.complete()) {
                builder.add(line.record);
            }
        }
        writer.write(rows);
        rows.clear();
        pending.erase(0, whole);
        if (!in) {
            readFailed = in.bad();
            break;
        }
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        pending.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (json) {
        out << "], \"Records\": " << records << ", \"DamagedRecords\": " << damaged
            << ", \"TruncatedBytes\": " << pending.size() << "}\n";
    }
    out.flush();
    if (readFailed) {
        err << "tolvan-cli: reading " << name << " failed after " << records << " records\n";
        return ExitData;
    }
    if (!pending.empty()) {
        // A recording cut short (a full disk, a power cut) keeps every whole line before the cut.
        err << "tolvan-cli: " << name << " is truncated: it ends " << pending.size()
            << " bytes into a record, which is ignored\n";
    }
    return ExitSuccess;
}

} // namespace tolvan::cli
