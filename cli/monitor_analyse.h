#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace tolvan::cli {

struct AnalyseRequest {
    std::filesystem::path file;
    std::string format = "text";  // text or json
    std::string failOn = "error"; // the least severity that fails: error, warning, info or never
    std::size_t blockBytes = std::size_t{1} << 20; // read at a time
};

// Prints the findings of an MDB or ccTalk recording and the per-device statistics of an MDB one; ExitDevice
// when a finding of the chosen severity or worse exists, so a factory can gate on a recording. The
// file is read a block at a time and what each block settled is forgotten, so the memory used does
// not grow with the file (the text report keeps its finding lines in a temporary file meanwhile).
int AnalyseMonitorFile(const AnalyseRequest& request, std::ostream& out, std::ostream& err);

struct ExportRequest {
    std::filesystem::path file;
    std::string to = "csv";                        // csv, jsonl or pcap
    std::filesystem::path output;                  // empty: standard output
    std::size_t blockBytes = std::size_t{1} << 20; // read at a time
};

// Every row with its times and meaning (csv, jsonl), or the exchanges as a pcap for Wireshark;
// written as the file is read, a block at a time.
int ExportMonitorFile(const ExportRequest& request, std::ostream& out, std::ostream& err);

// "monitor analyse" and "monitor export".
void AddMonitorAnalysisCommands(CLI::App& monitor, bool& json);

} // namespace tolvan::cli
