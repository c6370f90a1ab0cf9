#pragma once

#include <string>
#include <vector>

namespace tolvan::service {

// The three families of the maker's changers the diagnostics serve.
enum class DiagnosticFamily { V20V30, K5000, R2 };

// A row of lamps: one per tube or channel; framed is shown only outside the customer mode.
struct LampRow {
    std::string name;
    std::vector<bool> on;
    std::vector<bool> framed;
};

// A text field: a signal state, a check result, a measured value. bar is the bitmap of a sensor
// quality reading (395..398), 0 for a plain text.
struct Reading {
    std::string name;
    std::string text;
    int bar = 0;
};

// A message box the poll cycle asks for.
struct DiagnosticMessage {
    int text = 0;    // MainText number
    int caption = 0; // MainText number
    bool error = false;
};

// What a diagnostics dialog shows; names are the fields' English names (also the keys of the
// command line's JSON).
struct DiagnosticView {
    DiagnosticFamily family = DiagnosticFamily::V20V30;
    std::vector<std::string> tubes;
    std::vector<LampRow> lamps;
    std::vector<Reading> states;
    std::vector<Reading> measurements;
    bool statusShown = false;
    bool measurementShown = false;
    int communicationFailures = 0;
    int readFailures = 0;
};

[[nodiscard]] const LampRow* FindLamps(const DiagnosticView& view, const std::string& name);
[[nodiscard]] const Reading* FindReading(const std::vector<Reading>& readings, const std::string& name);

} // namespace tolvan::service
