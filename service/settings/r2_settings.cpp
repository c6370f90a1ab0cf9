#include "service/settings/r2_settings.h"

#include "service/settings/r2_settings_file.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>
#include <vector>

namespace tolvan::service {
namespace {

constexpr int kTableA = 50;
constexpr int kTableB = 51;
constexpr int kUnlock = 254;
constexpr std::size_t kModelAt = 15;
constexpr std::size_t kKeyChars = 8;

// Copies what came, at most the record's 100 bytes; true when the bytes written back were all read.
bool readRecord(mdb::Bus& bus, int table, R2Record& record, std::size_t needed) {
    std::vector<std::uint8_t> buffer;
    const int result = ReadChangerTable(bus, table, kVariantR2, &buffer);
    record.fill(0);
    std::copy_n(buffer.begin(), std::min(buffer.size(), record.size()), record.begin());
    return result == 0 && buffer.size() >= needed;
}

} // namespace

void R2Settings::open(mdb::Bus& bus) {
    step_ = 0;
    while (openStep(bus)) {
    }
}

bool R2Settings::openStep(mdb::Bus& bus) {
    switch (step_) {
    case 0:
        identification_ = bus.changer.ChangerIdRaw;
        aRead_ = readRecord(bus, kTableA, a_, kR2RecordAWritten);
        bRead_ = false;
        step_ = 1;
        return true;
    case 1:
        bRead_ = readRecord(bus, kTableB, b_, kR2RecordBWritten);
        step_ = 2;
        opened();
        return false;
    default:
        return false;
    }
}

std::optional<ReadingSoFar> R2Settings::cancel() {
    if (!reading()) {
        return std::nullopt;
    }
    ReadingSoFar soFar;
    (aRead_ ? soFar.read : soFar.notRead).push_back(kTableA);
    soFar.notRead.push_back(kTableB);
    step_ = 2;
    bRead_ = false;
    opened();
    return soFar;
}

void R2Settings::opened() {
    readComplete_ = aRead_ && bRead_;
    changed_ = false;
    shown_ = R2FormFromRecords(identification_, a_, b_);
    stored_ = shown_;
    refused_ = false;
}

void R2Settings::leavePage(R2Page page, const R2SettingsForm& edited) {
    if (page == R2Page::Device) {
        return;
    }
    // Compared with what each page stored last, so a page left again neither undoes another's
    // change nor keeps an edit the user took back.
    const bool good = StoreR2Page(page, stored_, edited, a_, b_);
    if (page == R2Page::Misc) {
        refused_ = !good;
    }
    changed_ = true;
}

R2Settings::Confirm R2Settings::confirm(mdb::Bus& bus) {
    if (!changed_) {
        return {};
    }
    // Records a failed read left half filled would overwrite the changer's settings with noise.
    if (!readComplete_) {
        return {Confirm::Outcome::NotRead, 0, 0};
    }
    if (refused_) {
        return {Confirm::Outcome::Refused, 0, 0};
    }
    std::vector<std::uint8_t> unlock{'P'};
    unlock.insert(unlock.end(), identification_.begin() + kModelAt,
                  identification_.begin() + kModelAt + kKeyChars);
    const std::vector<std::pair<int, std::vector<std::uint8_t>>> writes{
        {kUnlock, unlock},
        {kTableA, {a_.begin(), a_.begin() + kR2RecordAWritten}},
        {kTableB, {b_.begin(), b_.begin() + kR2RecordBWritten}},
    };
    for (const auto& [request, data] : writes) {
        if (const int result = WriteChangerTable(bus, request, data); result > 0) {
            return {Confirm::Outcome::Failed, request, result};
        }
    }
    changed_ = false;
    return {Confirm::Outcome::Written, 0, 0};
}

std::string R2Settings::save() const {
    return WriteR2SettingsFile(a_, b_);
}

int R2Settings::load(std::string_view text) {
    const int r = ReadR2SettingsFile(text, a_, b_);
    if (r == 0) {
        changed_ = true;
        shown_ = R2FormFromRecords(identification_, a_, b_);
        stored_ = shown_;
        refused_ = false;
    }
    return r;
}

} // namespace tolvan::service
