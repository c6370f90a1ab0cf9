/*
 * Runs the reading of the settings tables in steps and moves the form to and from the store for
 * sending, saving and loading. step() takes one readStep() at a time; a pass that falls short is
 * run once more from the start, then the form is made from the store. prepareSend() relies on the
 * completeness flag a reading leaves behind. What the user must be told is queued until
 * takeMessages() empties the queue.
 */
#include "service/settings/v20_settings.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/settings/settings_file.h"
#include "service/settings/settings_tables.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>
#include <utility>

namespace tolvan::service {
namespace {

constexpr int kTextNoCommunication = 73;
constexpr int kCaptionError = 81;
constexpr int kCaptionMessage = 74;
constexpr int kTextLoaded = 157;

} // namespace

V20Settings::V20Settings(TextLookup text, std::string coinLegend, bool german)
    : text_(std::move(text)), german_(german) {
    view_.coinLegend = std::move(coinLegend);
}

std::vector<SettingsMessage> V20Settings::takeMessages() {
    return std::exchange(messages_, {});
}

void V20Settings::message(int text, std::string caption, SettingsMessage::Icon icon) {
    messages_.push_back({text, {}, std::move(caption), icon});
}

// Shares told_ with the identification failure in readStep(), so a table lost in the first pass is
// reported at once and its loss in the retry stays silent.
void V20Settings::tableMessage(int table) {
    if (!told_) {
        told_ = true;
        message(kTextNoCommunication, "table " + std::to_string(table) + " not received !",
                SettingsMessage::Icon::Error);
    }
}

// Only rewinds the state; the bus work follows in tick() or step(). told_ and identFailures_ keep
// their values from one reading to the next.
void V20Settings::receive() {
    view_.reading = true;
    view_.progress = 10;
    pass_ = 0;
    next_ = 0;
}

// One step of a pass; true when the pass has ended.
bool V20Settings::readStep(mdb::Bus& bus) {
    const SettingsFamily& family = V20V30Settings();
    if (next_ == 0) {
        all_ = true;
        soFar_ = {};
        // ChangerStartup() runs only when the session check does not return 0, and the
        // identification is requested only after one of the two has succeeded.
        bool ok = mdb::CheckTesterInSession(bus) == 0 || mdb::ChangerStartup(bus) == 0;
        ok = ok && ReadChangerTable(bus, family.identRequest, kVariantV20V30, nullptr) == 0;
        if (!ok) {
            // The first failure stays silent because a retry may still follow.
            if (++identFailures_ >= 2 && !told_) {
                told_ = true;
                message(kTextNoCommunication, text_(kCaptionError), SettingsMessage::Icon::Error);
            }
            all_ = false;
            return true;
        }
        soFar_.identification = true;
        view_.progress = 20;
        next_ = 1;
        return false;
    }
    // Each table only while every one before it came; table 24 in any case.
    while (next_ <= family.reads.size()) {
        // next_ counts from 1 here, as 0 stands for the identification. Skipped tables take no
        // step: if table 26 fails, the next call runs on to table 24 and reads it.
        const SettingsTable& t = family.reads[next_ - 1];
        ++next_;
        if (!all_ && t.number != 24) {
            continue;
        }
        if (ReadChangerTable(bus, t.readRequest, kVariantV20V30, nullptr) != 0) {
            tableMessage(t.number);
            all_ = false;
        } else {
            soFar_.read.push_back(t.number);
            // A full pass goes from 20 to 90 over seven tables; after a failure the progress
            // stands still.
            if (all_) {
                view_.progress += 10;
            }
        }
        break;
    }
    return next_ > family.reads.size();
}

void V20Settings::tick(mdb::Bus& bus) {
    while (view_.reading) {
        step(bus);
    }
}

void V20Settings::step(mdb::Bus& bus) {
    if (!view_.reading || !readStep(bus)) {
        return;
    }
    if (!all_ && pass_ == 0) { // the second reading is the only retry
        pass_ = 1;
        next_ = 0;
        return;
    }
    // After a failed retry the form still shows what the store holds, but complete is false and
    // prepareSend() refuses it.
    view_.complete = all_;
    view_.form = FormFromStore(bus.store);
    ++view_.formSerial;
    view_.reading = false;
}

void V20Settings::cancel(mdb::Bus& bus) {
    if (!view_.reading) {
        return;
    }
    // The store holds this pass's tables beside older bytes: shown, never sent.
    ReadingSoFar soFar = soFar_;
    for (const SettingsTable& t : V20V30Settings().reads) {
        // Tables that failed count as not read, like those never tried.
        if (std::find(soFar.read.begin(), soFar.read.end(), t.number) == soFar.read.end()) {
            soFar.notRead.push_back(t.number);
        }
    }
    messages_.push_back({0, CancelledReadingText(soFar, german_), text_(kCaptionMessage),
                         SettingsMessage::Icon::Information});
    view_.complete = false;
    view_.form = FormFromStore(bus.store);
    ++view_.formSerial;
    view_.reading = false;
}

int V20Settings::prepareSend(mdb::Bus& bus, const V20SettingsForm& form) {
    // The transfer writes every table from the store: what a broken reading left there (zeros,
    // or another changer's bytes) would replace the changer's settings.
    if (!view_.complete) {
        message(kTextNotAllRead, text_(kCaptionMessage), SettingsMessage::Icon::Error);
        return kTextNotAllRead;
    }
    // CheckForm() must see the store before FormToStore() changes it, since it compares half-byte
    // fields with the stored bytes.
    if (const int refused = CheckForm(form, bus.store); refused != 0) {
        message(refused, text_(kCaptionMessage), SettingsMessage::Icon::Warning);
        return refused;
    }
    FormToStore(form, bus.store);
    return 0;
}

std::optional<std::string> V20Settings::save(mdb::Bus& bus, const V20SettingsForm& form) {
    if (!HalfByteFieldsGood(form, bus.store)) {
        message(kTextHalvesRefused, text_(kCaptionMessage), SettingsMessage::Icon::Warning);
        return std::nullopt;
    }
    FormToStore(form, bus.store);
    // Made anew from the store so the fields show the bytes that go into the file.
    view_.form = FormFromStore(bus.store);
    ++view_.formSerial;
    return WriteSettingsFile(V20V30Settings(), bus.store);
}

int V20Settings::load(mdb::Bus& bus, std::string_view text) {
    const int r = ReadSettingsFile(V20V30Settings(), text, bus.store);
    if (r != 0) {
        message(r, {}, SettingsMessage::Icon::Error);
        if (r == kSettingsFileIncomplete) {
            receive();
        }
        return r;
    }
    // complete stays as the last reading set it: loading a file does not lift the refusal in
    // prepareSend().
    view_.form = FormFromStore(bus.store);
    ++view_.formSerial;
    message(kTextLoaded, {}, SettingsMessage::Icon::Information);
    return kTextLoaded;
}

} // namespace tolvan::service
