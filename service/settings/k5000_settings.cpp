#include "service/settings/k5000_settings.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/settings/k5000_settings_file.h"
#include "service/settings/k5000_settings_send.h"
#include "service/settings/v20_settings_form.h"
#include "service/tables/changer_table_exchange.h"

#include <utility>

namespace tolvan::service {
namespace {

constexpr int kTextNoCommunication = 73;
constexpr int kCaptionError = 81;
constexpr int kCaptionMessage = 74;
constexpr int kIdentRequest = 4;

struct Read {
    int request;
    int table;
    int progress; // after the table came
};
// In reading order: the smallest coin (26) and the decimal places (30) come before the amounts.
constexpr std::array<Read, 9> kReads{{{14, 26, 20},
                                      {16, 30, 30},
                                      {15, 34, 40},
                                      {18, 37, 45},
                                      {17, 25, 50},
                                      {19, 40, 60},
                                      {20, 43, 70},
                                      {21, 36, 80},
                                      {22, 44, 80}}};

} // namespace

K5000Settings::K5000Settings(TextLookup text, bool german) : text_(std::move(text)), german_(german) {}

std::vector<K5000Message> K5000Settings::takeMessages() {
    return std::exchange(messages_, {});
}

void K5000Settings::error(std::string text, std::string caption) {
    messages_.push_back({std::move(text), std::move(caption), K5000Message::Icon::Error});
}

void K5000Settings::receive() {
    view_.state = State::Reading;
    view_.progress = 10;
    pass_ = 0;
    next_ = 0;
}

void K5000Settings::send(K5000SettingsForm form) {
    // The six tables go out from the store: what a broken reading left there (zeros, or another
    // changer's bytes) would replace the changer's settings.
    if (!view_.complete) {
        error(text_(kTextNotAllRead), "Fehler");
        view_.form = std::move(form);
        ++view_.formSerial;
        view_.state = State::Idle;
        return;
    }
    toSend_ = std::move(form);
    view_.state = State::Sending;
    view_.progress = 0;
}

void K5000Settings::showStore(const mdb::ChangerDataStore& store) {
    view_.form = K5000FormFromStore(store);
    const V20SettingsForm basis = FormFromStore(store);
    view_.basis = {basis.softwareVersion, basis.manufacturingDate, basis.serialNumber, basis.sapNumber,
                   basis.adjustmentDate};
    ++view_.formSerial;
}

// One step of a pass: true when the pass has ended, complete or not (view_.tablesRead says).
bool K5000Settings::readStep(mdb::Bus& bus) {
    if (next_ == 0) {
        view_.tablesRead.clear();
        identified_ = false;
        bool ok = mdb::CheckTesterInSession(bus) == 0 || mdb::ChangerStartup(bus) == 0;
        ok = ok && ReadChangerTable(bus, kIdentRequest, kVariantV20V30, nullptr) == 0;
        if (!ok) {
            // The first failure passes silently: the second reading often finds the changer awake.
            if (++identFailures_ >= 2 && !told_) {
                told_ = true;
                error(text_(kTextNoCommunication), text_(kCaptionError));
            }
            return true;
        }
        identified_ = true;
        view_.progress = 10;
        next_ = 1;
        return false;
    }
    const Read& r = kReads[next_ - 1];
    if (ReadChangerTable(bus, r.request, kVariantV20V30, nullptr) != 0) {
        return true;
    }
    view_.tablesRead.push_back(r.table);
    view_.progress = r.progress;
    return ++next_ > kReads.size();
}

void K5000Settings::sendNow(mdb::Bus& bus) {
    const K5000SendResult sent = SendK5000Settings(bus, toSend_, [this](int p) { view_.progress = p; });
    if (!sent.message.empty()) {
        error(sent.message, "Fehler");
    }
    const bool refused = !sent.message.empty() && sent.failedResult == 0;
    if (refused) {
        // Nothing was converted or written: the edits stay for the user to correct.
        view_.form = toSend_;
        ++view_.formSerial;
        view_.state = State::Idle;
        return;
    }
    receive();
}

void K5000Settings::tick(mdb::Bus& bus) {
    if (view_.state == State::Sending) {
        step(bus);
        return;
    }
    while (view_.state == State::Reading) {
        step(bus);
    }
}

void K5000Settings::step(mdb::Bus& bus) {
    switch (view_.state) {
    case State::Idle:
        return;
    case State::Sending:
        sendNow(bus);
        return;
    case State::Reading:
        if (!readStep(bus)) {
            return;
        }
        if (view_.tablesRead.size() != kReads.size() && pass_ == 0) { // the second reading is the only retry
            pass_ = 1;
            next_ = 0;
            return;
        }
        view_.complete = view_.tablesRead.size() == kReads.size();
        showStore(bus.store);
        view_.state = State::Idle;
        return;
    }
}

void K5000Settings::cancel(mdb::Bus& bus) {
    if (view_.state != State::Reading) {
        return;
    }
    ReadingSoFar soFar{identified_, view_.tablesRead, {}};
    for (std::size_t i = view_.tablesRead.size(); i < kReads.size(); ++i) {
        soFar.notRead.push_back(kReads[i].table);
    }
    messages_.push_back(
        {CancelledReadingText(soFar, german_), text_(kCaptionMessage), K5000Message::Icon::Information});
    view_.complete = false;
    showStore(bus.store);
    view_.state = State::Idle;
}

std::optional<std::string> K5000Settings::save(mdb::Bus& bus, const K5000SettingsForm& form) {
    if (!CheckK5000Form(form, bus.store).empty()) {
        error("Daten nicht korrekt eingeben, bitte korrigieren !", {});
        return std::nullopt;
    }
    StoreK5000Form(form, bus.store);
    showStore(bus.store);
    return WriteK5000SettingsFile(bus.store);
}

int K5000Settings::load(mdb::Bus& bus, std::string_view text) {
    if (const int r = ReadK5000SettingsFile(text, bus.store); r != 0) {
        error(text_(r), {});
        return r;
    }
    showStore(bus.store);
    return 0;
}

} // namespace tolvan::service
