#pragma once

#include "mdb/changer_data_store.h"

#include <span>
#include <string>
#include <vector>

namespace tolvan::service {

// One settings table of a changer family: where the store keeps it and which requests move it.
struct SettingsTable {
    int number;       // the user-visible table number
    int readRequest;  // -1: not read
    int writeRequest; // -1: not written by the transfer
};

// A byte of a table as the settings file and the field-by-field comparison name it.
struct TableByte {
    int table;
    int byte;
};

// Everything the program knows about one family's settings tables: the one place a new family
// (K5000, r2) adds its own.
struct SettingsFamily {
    std::string name;                    // "V20/V30"
    std::string productWord;             // first line of its settings file
    int identRequest;                    // the identification block
    std::vector<SettingsTable> reads;    // in reading order
    std::vector<SettingsTable> transfer; // in writing order
    std::vector<TableByte> fileBytes;    // the settings file's numbers, in file order
    std::string versionLine;             // the settings file's last line
};

[[nodiscard]] const SettingsFamily& V20V30Settings();

// The store's area that holds a table of the family; empty for a table it does not know.
[[nodiscard]] std::span<int> TableArea(mdb::ChangerDataStore& store, int table);
[[nodiscard]] std::span<const int> TableArea(const mdb::ChangerDataStore& store, int table);

// "table 35 byte 11 (maximum number L)": the name a byte goes by in comparisons.
[[nodiscard]] std::string ByteName(const TableByte& b);

} // namespace tolvan::service
