#include "sim/cctalk_validator.h"

#include <algorithm>
#include <numeric>

namespace tolvan::sim {
namespace {

constexpr std::uint8_t kHost = 1;
constexpr std::uint8_t kSelf = 2;
constexpr std::size_t kEvents = 5;
constexpr std::uint8_t kInhibitedCoin = 2;

std::uint8_t SumByte(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0U) & 0xFFU);
}

std::vector<std::uint8_t> Characters(const std::string& text, std::size_t width) {
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.resize(width, ' ');
    return out;
}

std::vector<std::uint8_t> Ack() {
    return {};
}

} // namespace

std::optional<CcTalkEcho> ParseCcTalkEcho(std::string_view word) {
    if (word == "message") {
        return CcTalkEcho::Message;
    }
    if (word == "frame") {
        return CcTalkEcho::Frame;
    }
    if (word == "last4") {
        return CcTalkEcho::Last4;
    }
    if (word == "last3") {
        return CcTalkEcho::Last3;
    }
    if (word == "last2") {
        return CcTalkEcho::Last2;
    }
    if (word == "last1") {
        return CcTalkEcho::Last1;
    }
    return std::nullopt;
}

CcTalkValidator::CcTalkValidator(CcTalkSettings settings, Ledger& ledger)
    : settings_(std::move(settings)), ledger_(ledger) {
    for (std::size_t c = 0; c < paths_.size(); ++c) {
        paths_[c].fill(settings_.sorterPaths[c]);
    }
    powerUp();
}

void CcTalkValidator::powerUp() {
    events_.clear();
    counter_ = 0;
    defaultPath_ = settings_.defaultPath;
}

std::array<std::uint8_t, 4> CcTalkValidator::paths(int coin) const {
    return coin >= 1 && coin <= 16 ? paths_[static_cast<std::size_t>(coin - 1)]
                                   : std::array<std::uint8_t, 4>{};
}

void CcTalkValidator::advance(int steps) {
    for (int i = 0; i < steps; ++i) {
        counter_ = counter_ == 255 ? 1 : static_cast<std::uint8_t>(counter_ + 1);
    }
}

void CcTalkValidator::push(std::uint8_t a, std::uint8_t b) {
    events_.push_front({a, b});
    if (events_.size() > kEvents) {
        events_.pop_back();
    }
    advance(1);
}

std::string CcTalkValidator::insertCoin(int coin, std::optional<int> path) {
    if (coin < 1 || coin > 16 || settings_.coinIds[static_cast<std::size_t>(coin - 1)].empty()) {
        return "coin " + std::to_string(coin) + " is not programmed in the ccTalk validator";
    }
    if (path && (*path < 1 || *path > 8)) {
        return "a sorter path is 1..8";
    }
    const auto bit = static_cast<unsigned>(coin - 1);
    if (!masterEnabled_ || ((unsigned{inhibits_} >> bit) & 1U) == 0) {
        push(0, kInhibitedCoin);
        ledger_.ccTalkCoinIn(coin, false);
        return {};
    }
    push(static_cast<std::uint8_t>(coin), static_cast<std::uint8_t>(path.value_or(paths(coin)[0])));
    ledger_.ccTalkCoinIn(coin, true);
    return {};
}

void CcTalkValidator::errorEvent(std::uint8_t code) {
    push(0, code);
}

std::string CcTalkValidator::arm(CcTalkFault fault, int count) {
    switch (fault) {
    case CcTalkFault::Silence:
        silent_ += count;
        break;
    case CcTalkFault::SilentPolls:
        silentPolls_ += count;
        break;
    case CcTalkFault::Checksum:
        damaged_ += count;
        break;
    case CcTalkFault::Short:
        shortened_ += count;
        break;
    case CcTalkFault::Lost:
        if (count < 6 || count > 255) {
            return "a counter jump that loses events is 6..255";
        }
        advance(count);
        break;
    }
    return {};
}

std::vector<std::uint8_t> CcTalkValidator::answer(std::span<const std::uint8_t> message) {
    if (message.size() < 5 || message[0] != kSelf || message[1] + 5U != message.size() ||
        SumByte(message) != 0) {
        return {}; // not for us, or damaged: a ccTalk device keeps quiet
    }
    if (silent_ > 0) {
        --silent_;
        return {};
    }
    if (message[3] == 229 && silentPolls_ > 0) {
        --silentPolls_;
        return {};
    }
    const auto reply = data(message[3], message.subspan(4, message[1]));
    if (!reply) {
        return {};
    }
    std::vector<std::uint8_t> out{kHost, static_cast<std::uint8_t>(reply->size()), kSelf, 0};
    out.insert(out.end(), reply->begin(), reply->end());
    out.push_back(static_cast<std::uint8_t>(0x100U - SumByte(out)));
    if (damaged_ > 0) {
        --damaged_;
        out.back() = static_cast<std::uint8_t>(out.back() ^ 0x5AU);
    } else if (shortened_ > 0) {
        --shortened_;
        out.resize(out.size() - 2);
    }
    return out;
}

// The answers about a coin: its id and its sorter paths, in[0] the coin 1..16.
std::optional<std::vector<std::uint8_t>> CcTalkValidator::coinData(std::uint8_t header,
                                                                   std::span<const std::uint8_t> in) {
    const auto coinIndex = [&]() -> std::optional<std::size_t> {
        if (in.empty() || in[0] < 1 || in[0] > 16) {
            return std::nullopt;
        }
        return std::size_t{in[0]} - 1;
    };
    switch (header) {
    case 184: {
        const auto c = coinIndex();
        if (!c) {
            return std::nullopt;
        }
        const std::string& id = settings_.coinIds[*c];
        return Characters(id.empty() ? "......" : id, 6);
    }
    case 209: {
        const auto c = coinIndex();
        if (!c) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(paths_[*c].begin(),
                                         paths_[*c].begin() + (settings_.pathsPerCoin == 4 ? 4 : 1));
    }
    case 210: {
        const auto c = coinIndex();
        if (!c || in.size() < 2 || in.size() > 5) {
            return std::nullopt;
        }
        std::copy(in.begin() + 1, in.end(), paths_[*c].begin());
        return Ack();
    }
    default:
        return std::nullopt;
    }
}

// The inhibits, the master inhibit, the default sorter path and the sorter override: read and set.
std::optional<std::vector<std::uint8_t>> CcTalkValidator::switchData(std::uint8_t header,
                                                                     std::span<const std::uint8_t> in) {
    switch (header) {
    case 188:
        return std::vector<std::uint8_t>{defaultPath_};
    case 189:
        if (in.size() != 1 || in[0] < 1 || in[0] > 8) {
            return std::nullopt;
        }
        defaultPath_ = in[0];
        return Ack();
    case 221:
        return std::vector<std::uint8_t>{override_};
    case 222:
        if (in.size() != 1) {
            return std::nullopt;
        }
        override_ = in[0];
        return Ack();
    case 227:
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(masterEnabled_ ? 1 : 0)};
    case 228:
        if (in.size() != 1) {
            return std::nullopt;
        }
        masterEnabled_ = (in[0] & 1U) != 0;
        return Ack();
    case 230:
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(inhibits_ & 0xFFU),
                                         static_cast<std::uint8_t>(inhibits_ >> 8U)};
    case 231:
        if (in.size() != 2) {
            return std::nullopt;
        }
        inhibits_ = static_cast<std::uint16_t>(in[0] | (in[1] << 8U));
        return Ack();
    default:
        return std::nullopt;
    }
}

// The buffered credit or error codes: the event counter, then the last five events.
std::vector<std::uint8_t> CcTalkValidator::eventBuffer() const {
    std::vector<std::uint8_t> out{counter_};
    for (std::size_t i = 0; i < kEvents; ++i) {
        const auto e = i < events_.size() ? events_[i] : std::array<std::uint8_t, 2>{};
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

// What the validator tells about itself from its settings; nothing to a header it does not know.
std::optional<std::vector<std::uint8_t>> CcTalkValidator::identityData(std::uint8_t header) const {
    switch (header) {
    case 4:
        return std::vector<std::uint8_t>(settings_.commsRevision.begin(), settings_.commsRevision.end());
    case 192:
        return Characters(settings_.buildCode, 3);
    case 216:
        return std::vector<std::uint8_t>(settings_.storage.begin(), settings_.storage.end());
    case 232:
        return std::vector<std::uint8_t>{settings_.selfCheck};
    case 236:
        return std::vector<std::uint8_t>{settings_.opto};
    case 241:
        return Characters(settings_.software, settings_.software.size());
    case 242:
        return std::vector<std::uint8_t>(settings_.serial.begin(), settings_.serial.end());
    case 243:
        return std::vector<std::uint8_t>{settings_.database};
    case 244:
        return Characters(settings_.product, settings_.product.size());
    case 245:
        return Characters(settings_.equipment, 13);
    case 246:
        return Characters(settings_.manufacturer, 3);
    case 248:
        return std::vector<std::uint8_t>{0};
    case 249:
        return std::vector<std::uint8_t>(settings_.pollingPriority.begin(), settings_.pollingPriority.end());
    default:
        return std::nullopt; // a header this validator does not know goes unanswered
    }
}

std::optional<std::vector<std::uint8_t>> CcTalkValidator::data(std::uint8_t header,
                                                               std::span<const std::uint8_t> in) {
    switch (header) {
    case 254: // simple poll
    case 240: // test solenoids
        return Ack();
    case 1: // reset device
        powerUp();
        return Ack();
    case 184:
    case 209:
    case 210:
        return coinData(header, in);
    case 188:
    case 189:
    case 221:
    case 222:
    case 227:
    case 228:
    case 230:
    case 231:
        return switchData(header, in);
    case 229:
        return eventBuffer();
    default:
        return identityData(header);
    }
}

} // namespace tolvan::sim
