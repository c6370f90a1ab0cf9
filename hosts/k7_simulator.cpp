// The K7 simulator: start, the 200 ms tick, poll events, recovery and the buttons.
#include "hosts/k7_simulator.h"

#include "hosts/k7_poll_event.h"
#include "kit/credit_text.h"
#include "kit/simulator_ticks.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"
#include "mdb/k7_expansion.h"
#include "mdb/mdb_exchange.h"
#include "mdb/sessions.h"
#include "platform/hex_text.h"
#include "simulators/cointype_masks.h"

#include <algorithm>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kPictureTicks = 7;
constexpr int kNoValueDecimals = 5;
constexpr double kNoValue = 99999.0;
constexpr std::size_t kSetupHexLine = 9;    // bytes per line of the STATUS answer
constexpr std::size_t kIdentityHexLine = 9; // bytes per line of the identification
constexpr std::size_t kHexAnswerDigits = 6;
constexpr int kFeatureTwoBlocks = 0x04;
constexpr int kFeatureOnBlockOne = 0x01;
constexpr int kSwitchFailed = 100;
constexpr K7DefaultValues kTestDefaults{0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00};
constexpr platform::Milliseconds kBeforeSessionEnd{100};
// The validator changes its coin block within the 14 half-second steps of the block dialog.
constexpr platform::Milliseconds kChangeoverTime{7000};

PictureSet K7PictureSet() {
    return {kK7AnimationPictures, kK7PictureNoConnection, {kK7PictureCoin, kK7PictureSorting}, kPictureTicks};
}

// The default values as the bytes they are sent as.
std::array<std::uint8_t, 9> DefaultBytes(const K7DefaultValues& values) {
    std::array<std::uint8_t, 9> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(values[i] & 0xFF);
    }
    return bytes;
}

int ModelKind(const std::string& model) {
    return model.starts_with("H-75") ? 1 : 2;
}

} // namespace

double K7CoinValue(int credit, int scaling, int decimals) {
    return decimals == kNoValueDecimals ? kNoValue : mdb::ScaledValue(credit, scaling, decimals);
}

K7Simulator::K7Simulator(K7SimulatorSettings settings)
    : settings_(std::move(settings)), mainTexts_(settings_.mainTexts), texts_(settings_.k7Texts),
      pictures_(view_, K7PictureSet()) {
    view_.testShown = settings_.ProgramMode > 1;
}

void K7Simulator::start(mdb::Bus& bus, int linkState) {
    misses_.started();
    view_.running = true; // a validator that did not start counts as lost only after its misses
    bus.changer.VmcCredit = 0;
    bus.changer.TubeCounter.fill(0);
    if (linkState == mdb::kChangerPollNoAnswer) {
        AddMessage(view_, mainTexts_(271), mainTexts_(81), MessageIcon::Error);
    } else if (linkState == mdb::kChangerNoAnswer) {
        AddMessage(view_, mainTexts_(272), mainTexts_(74), MessageIcon::Error);
    }
    // Without a start-up nothing on the bus is known to be a K7: the first answer starts it.
    startupNeeded_ = linkState != 0;
    TickEvery200Ms(view_); // also after a failed start: polling finds the validator once it answers
    if (linkState == 0) {
        log_.pair(" ", "OK ");
        showAll(bus);
        pictures_.showConnected();
    } else {
        log_.pair(" ", "ERROR");
    }
    showCredit(bus);
}

void K7Simulator::tick(mdb::Bus& bus, bool /*batteryPaused*/) {
    log_.trimIfFull();
    // A validator that does not say which block it uses is not polled: a coin its answer held could
    // be either block's.
    const bool unsure = changingTo_ && !startupNeeded_ && !followChangeover(bus);
    const int r = unsure ? mdb::kChangerPollNoAnswer : mdb::K7Poll(bus);
    if (r == mdb::kChangerPollNoAnswer) {
        misses_.missed();
        view_.running = !misses_.lost();
        return;
    }
    // Back after more than three misses: started again, but only after the answer's events (a
    // coin among them) are booked.
    const bool back = misses_.answered() || startupNeeded_;
    bool restartAsked = false;
    if (r == 0) {
        if (showNextAck_ && !back) {
            log_.pair("Poll", "ACK");
            showNextAck_ = false;
        }
    } else if (!startupNeeded_) {
        // Every byte but the checksum is an event; only what came back is read.
        const auto data = static_cast<std::size_t>(std::max(r - 1, 1));
        const auto polled = bus.k7.K7PollData;
        for (std::size_t i = 1; i <= data && i < polled.size(); ++i) {
            restartAsked = pollByte(bus, static_cast<std::uint8_t>(polled[i])) || restartAsked;
        }
    }
    // The start-up's RESET throws away what the validator still holds: its coins are booked first,
    // and while it does not answer the start-up waits for the next tick.
    restartPending_ = restartPending_ || back || restartAsked;
    if (restartPending_ && drainEvents(bus)) {
        restartPending_ = false;
        restart(bus);
    }
    if (!back) {
        pictures_.step();
    }
}

bool K7Simulator::drainEvents(mdb::Bus& bus) {
    for (int i = 0; i < kDrainPolls; ++i) {
        const int r = mdb::K7Poll(bus);
        if (r == mdb::kChangerPollNoAnswer) {
            return false;
        }
        if (r == 0 || startupNeeded_) {
            return true;
        }
        const auto data = static_cast<std::size_t>(std::max(r - 1, 1));
        const auto polled = bus.k7.K7PollData;
        for (std::size_t b = 1; b <= data && b < polled.size(); ++b) {
            static_cast<void>(pollByte(bus, static_cast<std::uint8_t>(polled[b])));
        }
    }
    return true;
}

bool K7Simulator::followChangeover(mdb::Bus& bus) {
    // The coin values of the new block count from the first answer that shows it in use.
    if (bus.clock().now() < changeoverUntil_) {
        if (mdb::K7ExpansionId(bus) != 0) {
            return false;
        }
        if ((bus.k7.K7Features & kFeatureOnBlockOne) != *changingTo_) {
            return true; // still the old block's values
        }
    }
    if (mdb::K7Setup(bus) != 0) {
        return false;
    }
    changingTo_.reset();
    showAll(bus);
    return true;
}

bool K7Simulator::pollByte(mdb::Bus& bus, std::uint8_t b) {
    const K7PollEvent e = DecodeK7PollByte(b, view_.validatorKind, texts_);
    log_.pair("Poll", e.line);
    if (e.acceptedCoin >= 0) {
        const mdb::ChangerState& c = bus.changer;
        bus.changer.VmcCredit +=
            mdb::ScaledValue(bus.k7.K7CoinCredit[static_cast<std::size_t>(e.acceptedCoin)], c.ChangerScaling,
                             c.ChangerDecimals);
        showCredit(bus);
    }
    if (e.coinShown) {
        pictures_.showEvent(kK7PictureCoin);
    }
    if (e.sortingShown) {
        pictures_.showEvent(kK7PictureSorting);
    }
    slug_ = slug_ || e.slug;
    return e.restart;
}

void K7Simulator::restart(mdb::Bus& bus) {
    const int r = mdb::K7Startup(bus);
    log_.pair(texts_(78), r == 0 ? "OK " : "ERROR");
    misses_.started();
    view_.running = true;
    if (r == 0) {
        startupNeeded_ = false;
        // The start-up read the coin values of the block in use: the new one once it shows.
        if (changingTo_ && (bus.k7.K7Features & kFeatureOnBlockOne) == *changingTo_) {
            changingTo_.reset();
        }
        showAll(bus);
    }
}

void K7Simulator::reset(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.pair("Reset", AckText(mdb::K7Reset(bus), 4001));
}

void K7Simulator::coinType(mdb::Bus& bus, const std::string& cointypeText) {
    if (!running()) {
        return;
    }
    const CointypeMasks m = ReadCointypeMasks(cointypeText);
    std::array<std::uint8_t, 4> enable{};
    std::string commandText;
    for (std::size_t k = 0; k < enable.size(); ++k) {
        enable[k] = static_cast<std::uint8_t>((16 * m[2 * k] + m[2 * k + 1]) & 0xFF);
    }
    for (const int mask : m) {
        commandText += (commandText.empty() ? "" : " ") + std::to_string(mask);
    }
    if (mdb::K7CoinType(bus, enable) == 0) {
        log_.command(commandText);
        log_.command("Cointype");
        log_.answer(" ");
        log_.answer("ACK");
    } else {
        log_.pair("Cointype", "ERROR");
        return;
    }
    log_.endEntry();
}

void K7Simulator::changeDefault(mdb::Bus& bus, const K7DefaultValues& values) {
    if (!running()) {
        return;
    }
    const std::array<std::uint8_t, 9> bytes = DefaultBytes(values);
    bus.k7.K7SettingsText = mdb::K7SettingsTextOf(bytes);
    const int r = mdb::K7WriteSettings(bus);
    log_.command(platform::HexText(bytes, {}, platform::HexCase::Lower));
    log_.command("Change Default Value");
    log_.answer(" ");
    log_.answer(r == 0 ? "ACK" : "ERROR");
    log_.endEntry();
    if (r != 0) {
        return;
    }
    // Read back what the validator now holds: byte 5 and the sorting block 6..13 (from 1).
    if (mdb::K7ReadDefaults(bus) != 0) {
        return;
    }
    showCoins(bus);
    view_.defaultsReadBack = true;
}

void K7Simulator::test(mdb::Bus& bus) {
    if (view_.testShown) {
        changeDefault(bus, kTestDefaults);
    }
}

void K7Simulator::hexLines(std::span<const std::uint8_t> bytes, std::size_t perLine) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < bytes.size(); from += perLine) {
        lines.push_back(mdb::HexText(bytes.subspan(from, std::min(perLine, bytes.size() - from))));
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    lines.back() += " h";
    // Newest first: the last line goes in first, so the lines read from the top; the command log
    // gets a blank for each line below its own.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        log_.answer(*it);
        if (it != lines.rbegin()) {
            log_.command(" ");
        }
    }
}

void K7Simulator::status(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    if (mdb::K7Setup(bus) != 0) {
        log_.pair("Status", "ERROR");
        return;
    }
    const std::string hex = bus.changer.HexAnswer;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    hexLines(bytes, kSetupHexLine);
    log_.command("Status");
    log_.endEntry();
    showCoins(bus);
}

void K7Simulator::expansion(mdb::Bus& bus, K7Expansion choice, bool switchBlock, int displayMode) {
    if (!running()) {
        return;
    }
    switch (choice) {
    case K7Expansion::Identification: {
        const mdb::MdbAnswer a = mdb::Exchange(bus, {0x7F, 0x00});
        if (a.size() == 0) {
            log_.pair(texts_(4), "ERROR");
            break;
        }
        hexLines(a.data(), kIdentityHexLine);
        log_.command(texts_(4));
        log_.endEntry();
        // The last line's first digits: bytes 27.. as far as they came.
        const std::string hex = mdb::HexText(a.data());
        const std::size_t lastLine = 3 * kIdentityHexLine * 2;
        bus.changer.HexAnswer =
            hex.size() > lastLine ? hex.substr(lastLine, kHexAnswerDigits) : std::string();
        view_.optional = {view_.optional.serial + 1, 0, bus.changer.HexAnswer};
        break;
    }
    case K7Expansion::ReadSettings: {
        const mdb::MdbAnswer a = mdb::Exchange(bus, {0x7F, 0x01});
        if (a.none()) {
            log_.pair(texts_(82), "ERROR");
            break;
        }
        log_.pair(texts_(82), mdb::HexText(a.data()) + " h");
        break;
    }
    case K7Expansion::Setup:
        setupAndSwitch(bus, switchBlock);
        break;
    case K7Expansion::Command03: {
        const int r = mdb::AckResult(mdb::Exchange(bus, {0x7F, 0x03}), mdb::kChangerNoAnswer);
        log_.pair(texts_(84), r == 0 ? "ACK" : "ERROR");
        break;
    }
    case K7Expansion::Features: {
        const mdb::MdbAnswer a = mdb::Exchange(bus, {0x7F, 0x04});
        if (a.none()) {
            log_.pair(texts_(85), "ERROR");
            break;
        }
        bus.changer.HexAnswer = mdb::HexText(a.data()) + " h";
        log_.pair(texts_(85), bus.changer.HexAnswer);
        if (displayMode >= 0) {
            view_.optional = {view_.optional.serial + 1, displayMode, bus.changer.HexAnswer};
        }
        break;
    }
    }
}

void K7Simulator::setupAndSwitch(mdb::Bus& bus, bool switchBlock) {
    if (mdb::K7Setup(bus) != 0) {
        log_.pair(texts_(83), "ERROR");
        return;
    }
    showCoins(bus);
    if ((bus.k7.K7Features & kFeatureTwoBlocks) == 0) {
        AddMessage(view_, texts_(89), texts_(93), MessageIcon::Information);
        return;
    }
    if (!switchBlock) {
        return;
    }
    // Coins the validator still holds were taken at the old block's values: booked before the
    // switch, as after it the new block's values are read.
    static_cast<void>(drainEvents(bus));
    // Bit 0 of the first feature byte tells the block in use; the switch goes to the other one.
    const int next = (bus.k7.K7Features & kFeatureOnBlockOne) != 0 ? 0 : 1;
    const int r = mdb::K7SwitchBlock(bus, next);
    const int result = r == 0 ? next : kSwitchFailed;
    if (r == 0) {
        block_ = next;
        bus.k7.K7Features = (bus.k7.K7Features & ~kFeatureOnBlockOne) | next;
        changingTo_ = next;
        changeoverUntil_ = bus.clock().now() + kChangeoverTime;
    }
    log_.pair(texts_(83), r == 0 ? texts_(94 + next) : "ERROR");
    view_.blockSwitch = {view_.blockSwitch.serial + 1, result};
    showIdentification(bus);
}

void K7Simulator::clearCredit(mdb::Bus& bus) {
    bus.changer.VmcCredit = 0;
    showCredit(bus);
}

void K7Simulator::close(mdb::Bus& bus) {
    bus.clock().sleep(kBeforeSessionEnd);
    mdb::EndSession(bus);
}

void K7Simulator::showAll(const mdb::Bus& bus) {
    showIdentification(bus);
    showCoins(bus);
    showCredit(bus);
}

void K7Simulator::showIdentification(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    view_.manufacturer = c.ChangerManufacturer;
    view_.serial = c.ChangerSerial;
    view_.model = c.ChangerModel;
    view_.software = c.ChangerSoftware;
    view_.level = std::to_string(c.ChangerLevel);
    view_.country = std::to_string(c.ChangerCountry);
    view_.scaling = std::to_string(c.ChangerScaling);
    view_.decimals = std::to_string(c.ChangerDecimals);
    view_.validatorKind = ModelKind(c.ChangerModel);
    view_.sortingChecksShown = view_.validatorKind == 1;
    const int features = bus.k7.K7Features;
    block_ = features & kFeatureOnBlockOne;
    view_.blockQuestion.clear();
    if ((features & kFeatureTwoBlocks) != 0) {
        view_.blockQuestion = texts_((features & kFeatureOnBlockOne) != 0 ? 91 : 90);
    }
}

void K7Simulator::showCoins(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    const mdb::K7State& k7 = bus.k7;
    view_.cashboxShaft = std::to_string(k7.K7SetupByte & 0x0F);
    for (std::size_t t = 0; t < view_.coins.size(); ++t) {
        K7CoinView& coin = view_.coins[t];
        coin.value = FormatCredit(K7CoinValue(k7.K7CoinCredit[t], c.ChangerScaling, c.ChangerDecimals));
        // Coin type 2k in the high nibble of byte k, 2k+1 in the low one; bit 3 is L.
        const auto byte = static_cast<unsigned>(k7.K7SetupBlock[t / 2]);
        const unsigned nibble = (t % 2 == 0 ? byte >> 4U : byte) & 0x0FU;
        coin.sorting = std::to_string(nibble);
        for (std::size_t p = 0; p < coin.paths.size(); ++p) {
            coin.paths[p] = (nibble & (0x08U >> p)) != 0;
        }
    }
}

void K7Simulator::showCredit(const mdb::Bus& bus) {
    view_.credit = FormatCredit(bus.changer.VmcCredit);
}

} // namespace tolvan::simulators
