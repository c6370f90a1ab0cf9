#pragma once

#include "mdb/bus.h"
#include "service/settings/settings_tables.h"

#include <string>
#include <vector>

namespace tolvan::service {

// The transfer of a family's settings tables to the changer, one table a tick (200 ms apart) so
// the window stays drawn. A failure stops it: the tables before the failing one are written, the
// rest are not, and it never reports success.
class SettingsTransfer {
public:
    enum class State { Running, Complete, Failed, Closed };
    struct View {
        State state = State::Running;
        int progress = 10; // of 0..60
        bool pleaseWait = true;
        bool complete = false;
        bool error = false;
        bool okButton = false;
        int failedTable = 0;  // the table that was not written
        int failedResult = 0; // its result code
        std::vector<int> written;
        int timerMs = 200;
    };

    explicit SettingsTransfer(const SettingsFamily& family) : family_(family) {}

    void tick(mdb::Bus& bus);
    [[nodiscard]] const View& view() const { return view_; }
    // Runs every tick at once (the command line): the final view.
    const View& runToEnd(mdb::Bus& bus);

private:
    void fail(int table, int result);

    const SettingsFamily& family_;
    View view_;
    std::size_t step_ = 0;
    int errorTicks_ = 0;
};

} // namespace tolvan::service
