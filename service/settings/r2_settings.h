#pragma once

#include "mdb/bus.h"
#include "service/settings/r2_settings_form.h"
#include "service/settings/reading_cancel.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::service {

// The r2's settings sheet: tables 50 and 51 read on opening, the pages stored as they are left,
// both written back on confirm after the unlock block. Bus work runs on the dialog's bus thread.
class R2Settings {
public:
    struct Confirm {
        // Refused: a currency code or base value that is no number of up to four digits.
        enum class Outcome { NothingToSend, Written, NotRead, Refused, Failed };
        Outcome outcome = Outcome::NothingToSend;
        int request = 0; // the write that failed: 254 (unlock), 50 or 51
        int result = 0;  // its result code
    };

    // Reads both tables; a failed or short read leaves the sheet unable to write.
    void open(mdb::Bus& bus);
    // The same one table a step, so the window shows its progress and can stop in between: true
    // while a table is still due.
    bool openStep(mdb::Bus& bus);
    // Stops the reading before its next table: the sheet shows what came and cannot write.
    // Nothing once the reading has ended.
    [[nodiscard]] std::optional<ReadingSoFar> cancel();
    [[nodiscard]] bool reading() const { return step_ < 2; }
    [[nodiscard]] int tablesDone() const { return step_; }
    // The pages as received.
    [[nodiscard]] const R2SettingsForm& form() const { return shown_; }
    [[nodiscard]] bool readComplete() const { return readComplete_; }
    [[nodiscard]] bool changed() const { return changed_; }
    // The user leaves a page: its fields into the records, the sheet counts as changed.
    void leavePage(R2Page page, const R2SettingsForm& edited);
    // OK or apply: the unlock block, table 50, table 51 when changed. A failed write keeps the
    // changed flag so that nothing counts as saved.
    [[nodiscard]] Confirm confirm(mdb::Bus& bus);
    // The settings file of the bytes written back, and a file's bytes into the records: 0 (the
    // sheet counts as changed), or 102 / 101 with the records as they were.
    [[nodiscard]] std::string save() const;
    int load(std::string_view text);
    [[nodiscard]] const R2Record& recordA() const { return a_; }
    [[nodiscard]] const R2Record& recordB() const { return b_; }

private:
    void opened();

    R2Record a_{};
    R2Record b_{};
    R2SettingsForm shown_;
    R2SettingsForm stored_; // the pages as they were stored into the records last
    std::array<std::uint8_t, 32> identification_{};
    int step_ = 0; // the tables read so far on opening, 0..2
    bool aRead_ = false;
    bool bRead_ = false;
    bool readComplete_ = false;
    bool changed_ = false;
    bool refused_ = false; // the misc page was left with a code that cannot be stored
};

} // namespace tolvan::service
