#include "link/scripted_link.h"

#include "platform/hex_text.h"

#include <algorithm>

namespace tolvan::link {

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    return platform::HexText(bytes, " ");
}

ScriptedLink& ScriptedLink::expect(Bytes write, std::vector<Reply> replies) {
    script_.emplace_back(std::move(write), std::move(replies));
    return *this;
}

ScriptedLink& ScriptedLink::queue(std::vector<Reply> replies) {
    for (auto& r : replies) {
        pending_.push_back(std::move(r));
    }
    return *this;
}

ScriptedLink& ScriptedLink::damage(std::size_t n, std::uint8_t mask) {
    damage_.emplace_back(n, mask);
    return *this;
}

void ScriptedLink::rewind(std::vector<std::pair<Bytes, std::vector<Reply>>> script) {
    script_.assign(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end()));
    pending_.clear();
    writes_.clear();
    mismatches_.clear();
    readSoFar_ = 0;
}

long ScriptedLink::write(std::span<const std::uint8_t> bytes, platform::Milliseconds /*timeout*/) {
    if (failWrites_) {
        return -1;
    }
    writes_.emplace_back(bytes.begin(), bytes.end());
    if (script_.empty()) {
        return static_cast<long>(bytes.size());
    }
    auto [expected, replies] = std::move(script_.front());
    script_.pop_front();
    if (!std::equal(expected.begin(), expected.end(), bytes.begin(), bytes.end())) {
        mismatches_.push_back("expected " + HexBytes(expected) + ", got " + HexBytes(bytes));
    }
    queue(std::move(replies));
    return static_cast<long>(bytes.size());
}

long ScriptedLink::read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
                        platform::Milliseconds interval) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        if (pending_.empty()) {
            clock_.advance(got > 0 ? interval : total);
            break;
        }
        Reply& next = pending_.front();
        if (next.kind == Reply::Kind::Fail) {
            pending_.pop_front();
            return got > 0 ? static_cast<long>(got) : -1;
        }
        if (next.kind == Reply::Kind::Gap) {
            pending_.pop_front();
            if (got > 0) {
                clock_.advance(interval);
                break;
            }
            continue;
        }
        if (next.kind == Reply::Kind::Silence) {
            pending_.pop_front();
            clock_.advance(got > 0 ? interval : total);
            break;
        }
        const std::size_t n = std::min(buffer.size() - got, next.bytes.size());
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t b = next.bytes[i];
            for (const auto& [at, mask] : damage_) {
                if (at == readSoFar_) {
                    b ^= mask;
                }
            }
            buffer[got + i] = b;
            ++readSoFar_;
        }
        got += n;
        next.bytes.erase(next.bytes.begin(), next.bytes.begin() + static_cast<std::ptrdiff_t>(n));
        if (next.bytes.empty()) {
            pending_.pop_front();
        }
    }
    return static_cast<long>(got);
}

void ScriptedLink::purgeInput() {
    pending_.clear();
}

} // namespace tolvan::link
