#include "service/v20_settings.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/changer_table_exchange.h"
#include "service/settings_file.h"
#include "service/settings_tables.h"

#include <utility>

namespace tolvan::service {
namespace {

constexpr int kTextNoCommunication = 73;
constexpr int kCaptionError = 81;
constexpr int kCaptionMessage = 74;
constexpr int kTextLoaded = 157;

} // namespace

V20Settings::V20Settings(TextLookup text, std::string coinLegend) : text_(std::move(text)) {
    view_.coinLegend = std::move(coinLegend);
}

std::vector<SettingsMessage> V20Settings::takeMessages() {
    return std::exchange(messages_, {});
}

void V20Settings::message(int text, std::string caption, SettingsMessage::Icon icon) {
    messages_.push_back({text, std::move(caption), icon});
}

void V20Settings::tableMessage(int table) {
    if (!told_) {
        told_ = true;
        message(kTextNoCommunication, "table " + std::to_string(table) + " not received !",
                SettingsMessage::Icon::Error);
    }
}

void V20Settings::receive() {
    view_.reading = true;
    view_.progress = 10;
}

bool V20Settings::readAll(mdb::Bus& bus) {
    const SettingsFamily& family = V20V30Settings();
    bool ok = mdb::CheckTesterInSession(bus) == 0 || mdb::ChangerStartup(bus) == 0;
    ok = ok && ReadChangerTable(bus, family.identRequest, kVariantV20V30, nullptr) == 0;
    if (!ok) {
        if (++identFailures_ >= 2 && !told_) {
            told_ = true;
            message(kTextNoCommunication, text_(kCaptionError), SettingsMessage::Icon::Error);
        }
        return false;
    }
    view_.progress = 20;
    // Each table only while every one before it came; table 24 in any case.
    bool all = true;
    for (const SettingsTable& t : family.reads) {
        if (!all && t.number != 24) {
            continue;
        }
        if (ReadChangerTable(bus, t.readRequest, kVariantV20V30, nullptr) != 0) {
            tableMessage(t.number);
            all = false;
        } else if (all) {
            view_.progress += 10;
        }
    }
    return all;
}

void V20Settings::tick(mdb::Bus& bus) {
    if (!view_.reading) {
        return;
    }
    view_.complete = readAll(bus) || readAll(bus); // the second reading is the only retry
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
    view_.form = FormFromStore(bus.store);
    ++view_.formSerial;
    message(kTextLoaded, {}, SettingsMessage::Icon::Information);
    return kTextLoaded;
}

} // namespace tolvan::service
