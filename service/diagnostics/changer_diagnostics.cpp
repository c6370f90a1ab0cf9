/*
 * Polls a changer once per tick and keeps the decoded result, the failure counters and the pending
 * messages. A tick first makes sure of a session, then reads the status record and, only when that
 * worked, the measurement record; both arrive in bus.store and go from there into the view. The
 * family chosen at construction decides the request numbers, the variant and how a failed start is
 * counted.
 */
#include "service/diagnostics/changer_diagnostics.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/tables/changer_table_exchange.h"

#include <utility>

namespace tolvan::service {
namespace {

constexpr int kTextCommunication = 73;
constexpr int kTextReadFailures = 75;
constexpr int kCaptionError = 81;
constexpr int kCaptionMessage = 74;
constexpr int kReadFailuresForMessage = 5;

} // namespace

ChangerDiagnostics::ChangerDiagnostics(DiagnosticFamily family, bool customerMode, TextLookup text)
    : customerMode_(customerMode), text_(std::move(text)) {
    view_.family = family;
}

int ChangerDiagnostics::variant() const {
    return view_.family == DiagnosticFamily::R2 ? kVariantR2 : kVariantV20V30;
}

int ChangerDiagnostics::statusRequest() const {
    return view_.family == DiagnosticFamily::K5000 ? 12 : 2;
}

int ChangerDiagnostics::measurementRequest() const {
    return view_.family == DiagnosticFamily::K5000 ? 13 : 3;
}

std::vector<DiagnosticMessage> ChangerDiagnostics::takeMessages() {
    return std::exchange(messages_, {});
}

void ChangerDiagnostics::tick(mdb::Bus& bus) {
    ++cycles_;
    int failed = 0;
    bool communication = false;
    if (mdb::CheckTesterInSession(bus) != 0) {
        if (const int r = mdb::ChangerStartup(bus); r != 0) {
            failed = r;
            communication = true;
        }
    }
    if (communication) {
        // A changer that cannot be started again: the K5000 counts it as a read failure.
        if (view_.family == DiagnosticFamily::K5000) {
            ++view_.readFailures;
        } else {
            ++view_.communicationFailures;
        }
    } else {
        view_.communicationFailures = 0;
        failed = ReadChangerTable(bus, statusRequest(), variant(), nullptr);
        if (failed == 0) {
            view_.readFailures = 0;
            ShowStatusRecord(view_, bus.store.Status.record, !customerMode_, text_);
            // A failed measurement read counts as no failure; the view keeps the measurements of
            // an earlier cycle.
            if (ReadChangerTable(bus, measurementRequest(), variant(), nullptr) == 0) {
                ShowMeasurementRecord(view_, bus.store.MeasureStore);
            }
        } else {
            ++view_.readFailures;
        }
    }
    // Negative results count in the view's counters but raise no message.
    if (failed <= 0) {
        return;
    }
    if (communication && view_.family != DiagnosticFamily::K5000 && view_.communicationFailures == 1) {
        messages_.push_back({kTextCommunication, kCaptionError, true});
    }
    // Equality, not a lower bound: the sixth failure in a row is past 5 and adds no message; a
    // good status read sets the counter back to 0.
    if (view_.readFailures == kReadFailuresForMessage) {
        messages_.push_back({kTextReadFailures, kCaptionMessage, false});
    }
}

} // namespace tolvan::service
