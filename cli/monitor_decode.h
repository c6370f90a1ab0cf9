#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace tolvan::cli {

struct DecodeRequest {
    std::filesystem::path file;
    std::string bus;                               // empty: the decoder the file's header names
    std::string format = "tsv";                    // tsv, text or json
    std::size_t blockBytes = std::size_t{1} << 20; // read at a time
};

// Decodes a monitor or long-term file into display rows as it reads it, a block at a time, so the
// memory used does not grow with the file. Rows go to out, complaints to err; returns the exit code.
int DecodeMonitorFile(const DecodeRequest& request, std::ostream& out, std::ostream& err);

} // namespace tolvan::cli
