#pragma once

#include "platform/byte_link.h"
#include "platform/fake_clock.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tolvan::link {

using Bytes = std::vector<std::uint8_t>;

// An in-memory adapter for tests and benchmarks. It follows a script: each expected write brings
// its canned answer into the receive queue. Reads take bytes from the queue; a gap ends a read
// early (as a quiet line does), silence makes a read time out, a failure makes it fail. Time-outs
// advance the fake clock by what a real line would have waited.
class ScriptedLink final : public platform::ByteLink {
public:
    struct Reply {
        enum class Kind { Data, Gap, Silence, Fail };
        Kind kind = Kind::Data;
        Bytes bytes;
    };
    static Reply Data(Bytes bytes) { return {Reply::Kind::Data, std::move(bytes)}; }
    static Reply Gap() { return {Reply::Kind::Gap, {}}; }
    static Reply Silence() { return {Reply::Kind::Silence, {}}; }
    static Reply Fail() { return {Reply::Kind::Fail, {}}; }

    explicit ScriptedLink(platform::FakeClock& clock) : clock_(clock) {}

    // The next write must be these bytes; the replies then become readable.
    ScriptedLink& expect(Bytes write, std::vector<Reply> replies = {});
    // Replies readable at once, without a write.
    ScriptedLink& queue(std::vector<Reply> replies);
    // Flips bits of the n-th byte (counted from 0 over everything read so far and later).
    ScriptedLink& damage(std::size_t n, std::uint8_t mask);

    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override;
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override;
    void purgeInput() override;

    // Every write, in order, as it went on the wire.
    [[nodiscard]] const std::vector<Bytes>& writes() const { return writes_; }
    // Writes that did not match the script ("expected .. got ..").
    [[nodiscard]] const std::vector<std::string>& mismatches() const { return mismatches_; }
    [[nodiscard]] bool scriptDone() const { return script_.empty(); }
    void failWrites(bool fail) { failWrites_ = fail; }
    // Keeps the script but forgets what was written and what is waiting, for repeated runs.
    void rewind(std::vector<std::pair<Bytes, std::vector<Reply>>> script);

private:
    platform::FakeClock& clock_;
    std::deque<std::pair<Bytes, std::vector<Reply>>> script_;
    std::deque<Reply> pending_;
    std::vector<Bytes> writes_;
    std::vector<std::string> mismatches_;
    std::vector<std::pair<std::size_t, std::uint8_t>> damage_;
    std::size_t readSoFar_ = 0;
    bool failWrites_ = false;
};

// "02 86 00" for messages.
[[nodiscard]] std::string HexBytes(std::span<const std::uint8_t> bytes);

} // namespace tolvan::link
