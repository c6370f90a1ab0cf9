#include "service/settings/settings_transfer.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/tables/changer_table_exchange.h"

namespace tolvan::service {
namespace {

constexpr int kProgressStep = 10;
constexpr int kCloseDelayMs = 500;

} // namespace

void SettingsTransfer::fail(int table, int result) {
    view_.state = State::Failed;
    view_.failedTable = table;
    view_.failedResult = result;
    view_.pleaseWait = false;
    view_.complete = false;
    errorTicks_ = 0;
}

void SettingsTransfer::tick(mdb::Bus& bus) {
    switch (view_.state) {
    case State::Complete:
        view_.state = State::Closed;
        return;
    case State::Closed:
        return;
    case State::Failed:
        // The next tick shows the OK button and the error text; the tick after stops the timer.
        if (++errorTicks_ == 1) {
            view_.okButton = true;
            view_.error = true;
        } else {
            view_.timerMs = 0;
        }
        return;
    case State::Running:
        break;
    }
    const SettingsTable& table = family_.transfer[step_];
    if (step_ == 0 && mdb::CheckTesterInSession(bus) != 0) {
        if (const int r = mdb::ChangerStartup(bus); r != 0) {
            fail(table.number, r);
            return;
        }
    }
    if (const int r = WriteChangerTable(bus, table.writeRequest); r > 0) {
        fail(table.number, r);
        return;
    }
    view_.written.push_back(table.number);
    view_.progress = step_ == 0 ? kProgressStep : view_.progress + kProgressStep;
    if (++step_ == family_.transfer.size()) {
        view_.pleaseWait = false;
        view_.complete = true;
        view_.state = State::Complete;
        view_.timerMs = kCloseDelayMs;
    }
}

const SettingsTransfer::View& SettingsTransfer::runToEnd(mdb::Bus& bus) {
    while (view_.state == State::Running) {
        tick(bus);
    }
    return view_;
}

} // namespace tolvan::service
