#include "link/mdb_exchanges.h"

#include "link/answer_stream.h"
#include "link/lost_answers.h"
#include "link/port.h"
#include "link/tester_frames.h"

#include <algorithm>
#include <array>

namespace tolvan::link {
namespace {

using Owed = MdbExchanges::Owed;

// No Tester answers a frame later than this; an exchange owed longer never answered.
constexpr platform::Milliseconds kLateLimit{1000};
constexpr std::size_t kMaxOwed = 64;
constexpr std::size_t kMaxHeld = 16;
constexpr int kMaxReads = 171;
constexpr std::uint8_t kMdbCommand = 0x88;

bool testerAcks(const LinkContext& context) {
    return context.tester.TesterAcksMdb == 1;
}

void forgetSilent(LinkContext& context) {
    auto& owed = context.exchanges.owed;
    const platform::Milliseconds now = context.clock->now();
    while (!owed.empty() && now - owed.front().sentAt > kLateLimit) {
        owed.pop_front();
    }
}

// The exchange the next answer to end belongs to: the oldest one still owed.
std::optional<Owed> takeOwner(LinkContext& context) {
    forgetSilent(context);
    auto& owed = context.exchanges.owed;
    if (owed.empty()) {
        return std::nullopt;
    }
    Owed owner = std::move(owed.front());
    owed.pop_front();
    return owner;
}

bool isEvents(const std::optional<Owed>& owner) {
    return owner && owner->use == AnswerUse::Events;
}

std::span<const std::uint8_t> withoutChecksum(const StreamAnswer& a) {
    return std::span{a.data}.first(a.whole() && a.data.size() > 1 ? a.data.size() - 1 : a.data.size());
}

// Whether what an answer reported is gone when it is: events are handed over once, while a
// command's reply comes again when the command is sent again. An answer no exchange is known for
// may have been events.
bool reportsEvents(const std::optional<Owed>& owner) {
    return !owner || owner->use == AnswerUse::Events;
}

// An answer the link cut: at 2.7 the Tester acknowledged it on the bus, so it is gone for good.
void cutAnswer(LinkContext& context, const StreamAnswer& a, bool events) {
    if (events && testerAcks(context) && !a.whole() && !a.data.empty() && a.data.size() < kMaxAnswerPairs) {
        ReportLostAnswer(context, a.data);
    }
}

// An answer whose exchange had given up on it. At 2.6 nobody acknowledged it and the peripheral
// still holds it; at 2.7 the Tester did, and it is kept for the next exchange of its frame when
// every exchange it can belong to is that frame.
void settleLate(LinkContext& context, const StreamAnswer& a, const std::optional<Owed>& owner) {
    auto& x = context.exchanges;
    if (!a.whole()) {
        cutAnswer(context, a, reportsEvents(owner));
        return;
    }
    if (!a.sound()) {
        return; // damaged: not acknowledged by anyone
    }
    const bool events = isEvents(owner);
    if (a.data.size() == 1) {
        if (events && a.data[0] == 0x00) {
            x.lastTaken.clear(); // nothing pending: the peripheral let go of what it sent before
        }
        return;
    }
    if (!testerAcks(context)) {
        if (events && a.data != x.lastTaken) {
            x.lastTaken.clear();
        }
        return;
    }
    const bool onlyThisFrame =
        events && std::ranges::all_of(x.owed, [&](const Owed& o) { return o.frame == owner->frame; });
    if (onlyThisFrame) {
        HoldAnswer(context, owner->frame, a.data);
        return;
    }
    // Acknowledged by the Tester and never handed on: what it reported is gone.
    if (reportsEvents(owner)) {
        ReportLostAnswer(context, withoutChecksum(a));
    }
}

// The answer as (flag, data) pairs, as far as out has room.
std::size_t copyPairs(const StreamAnswer& a, std::span<std::uint8_t> out) {
    std::vector<std::uint8_t> pairs;
    for (std::size_t i = 0; i < a.data.size(); ++i) {
        pairs.push_back(a.whole() && i + 1 == a.data.size() ? 1 : 0);
        pairs.push_back(a.data[i]);
    }
    const std::size_t n = std::min(pairs.size(), out.size());
    std::copy_n(pairs.begin(), n, out.begin());
    return n;
}

std::size_t idle(std::span<std::uint8_t> out) {
    return copyPairs({StreamAnswer::End::Whole, {0x00}, 0, 0}, out);
}

// Bytes that came after the line had been quiet: where they begin is a seam in an unended answer.
void appendAfterQuiet(MdbExchanges& x, std::span<const std::uint8_t> bytes, bool afterQuiet) {
    if (afterQuiet && x.seam == 0) {
        x.seam = x.begun.size();
    }
    x.begun.insert(x.begun.end(), bytes.begin(), bytes.end());
}

void consume(MdbExchanges& x, std::size_t n) {
    x.begun.erase(x.begun.begin(), x.begun.begin() + static_cast<std::ptrdiff_t>(n));
    x.seam = x.seam > n ? x.seam - n : 0;
    if (x.seam == 0) {
        x.seamKind = Seam::Quiet;
    }
}

// Half a pair when the line went quiet: the other half was lost.
void dropHalfPair(MdbExchanges& x) {
    if (x.begun.size() % 2 == 1) {
        x.begun.pop_back();
        x.seam = std::min(x.seam, x.begun.size());
    }
}

void acknowledge(LinkContext& context) {
    PortWrite(context, frames::MdbAcknowledge());
}

// A frame goes out while an earlier answer has not ended: what comes from now on came after the
// frame. Bytes before an older seam waited through two quiet lines without their end: cut.
void markFrameSeam(LinkContext& context) {
    auto& x = context.exchanges;
    if (x.begun.size() % 2 == 1) {
        if (x.begun.size() == 1 || x.begun.back() != 1) {
            return; // a pair split in two: its other half may still come
        }
        // An end flag after data, nothing behind it as the next frame goes out: its byte was lost.
        x.begun.pop_back();
        x.seam = std::min(x.seam, x.begun.size());
    }
    if (x.begun.empty()) {
        return;
    }
    if (x.seam > 0) {
        StreamCut head = CutPairStream(std::span{x.begun}.first(x.seam), 0, true);
        StreamAnswer unended{StreamAnswer::End::Cut, {}, head.consumed, x.seam};
        for (std::size_t i = head.consumed; i + 1 < x.seam; i += 2) {
            unended.data.push_back(x.begun[i + 1]);
        }
        if (!unended.data.empty()) {
            head.answers.push_back(std::move(unended));
        }
        for (const StreamAnswer& a : head.answers) {
            settleLate(context, a, takeOwner(context));
        }
        consume(x, x.seam);
    }
    x.seam = x.begun.size();
    x.seamKind = Seam::Frame;
}

// Whether an answer that came while owner was still owed can be its: not an answer of data when
// owner's command is answered by ACK or NAK alone, nor an answer unlike the one an earlier send of
// owner's frame was answered with (sent again, a command is answered alike).
bool mayBeOwners(const MdbExchanges& x, const Owed& owner, const StreamAnswer& a) {
    if (owner.use == AnswerUse::Ack && (!a.whole() || a.data.size() > 1)) {
        return false;
    }
    const bool answeredOtherwise = a.sound() && x.resent && owner.sentAt <= x.resent->lastSent &&
                                   std::ranges::equal(x.resent->frame, owner.frame) &&
                                   x.resent->answer != a.data;
    return !answeredOtherwise;
}

// This frame's answer, damaged, cut or of a single byte: for the caller to judge.
std::size_t takeUnsound(LinkContext& context, const StreamAnswer& a, AnswerUse use,
                        std::span<std::uint8_t> out) {
    if (use == AnswerUse::Action && !a.whole() && a.data.empty()) {
        // A one-byte answer whose byte the link lost: the peripheral did answer. A command it
        // carries out is taken as done, since sent again it would be done twice.
        return idle(out);
    }
    cutAnswer(context, a, use == AnswerUse::Events);
    if (use == AnswerUse::Events && a.whole() && a.data == std::vector<std::uint8_t>{0x00}) {
        context.exchanges.lastTaken.clear();
    }
    return copyPairs(a, out);
}

// This frame's sound answer of data: acknowledged where the Tester does not do it.
std::size_t takeSound(LinkContext& context, const StreamAnswer& a, AnswerUse use,
                      std::span<std::uint8_t> out) {
    if (!testerAcks(context)) {
        acknowledge(context);
        if (use == AnswerUse::Events) {
            context.exchanges.lastTaken = a.data;
        }
    }
    return copyPairs(a, out);
}

} // namespace

bool IsMdbFrame(std::span<const std::uint8_t> frame) {
    return frame.size() >= 3 && frame[1] == kMdbCommand;
}

void ExchangeSent(LinkContext& context, std::span<const std::uint8_t> frame, AnswerUse use) {
    forgetSilent(context);
    auto& owed = context.exchanges.owed;
    if (owed.size() == kMaxOwed) {
        owed.pop_front();
    }
    owed.push_back({{frame.begin(), frame.end()}, use, context.clock->now()});
}

void SettleStaleAnswers(LinkContext& context, std::span<const std::uint8_t> stale) {
    auto& x = context.exchanges;
    appendAfterQuiet(x, stale, true);
    const StreamCut cut = CutPairStream(x.begun, x.seam, false, x.seamKind);
    for (const StreamAnswer& a : cut.answers) {
        const auto owner = takeOwner(context);
        settleLate(context, a, owner);
    }
    consume(x, cut.consumed);
}

void AwaitOwedAnswers(LinkContext& context) {
    auto& x = context.exchanges;
    bool afterQuiet = true;
    forgetSilent(context);
    while (!x.owed.empty() && context.link.connection) {
        std::array<std::uint8_t, 2> chunk{};
        const int n = PortRead(context, chunk);
        if (n < 0) {
            return;
        }
        const bool quiet = n == 0;
        if (!quiet) {
            appendAfterQuiet(x, std::span{chunk}.first(static_cast<std::size_t>(n)), afterQuiet);
        }
        afterQuiet = quiet;
        const StreamCut cut = CutPairStream(x.begun, x.seam, quiet, x.seamKind);
        for (const StreamAnswer& a : cut.answers) {
            settleLate(context, a, takeOwner(context));
        }
        consume(x, cut.consumed);
        if (quiet) {
            dropHalfPair(x);
        }
        forgetSilent(context);
    }
}

int CollectMdbAnswer(LinkContext& context, std::span<const std::uint8_t> frame, AnswerUse use,
                     std::span<std::uint8_t> answer) {
    auto& x = context.exchanges;
    const bool mdb = IsMdbFrame(frame);
    if (mdb) {
        markFrameSeam(context);
    }
    const platform::Milliseconds sentAt = context.clock->now();
    const std::size_t before = x.begun.size(); // what came before belongs to earlier frames
    std::size_t consumedSince = 0;
    bool afterQuiet = true;
    // An event answer like the one taken last came while earlier exchanges were still owed: a
    // copy of one of theirs, or the peripheral sending it again because the ACK was lost. An
    // answer that follows it within the late limit tells; else it was the peripheral's.
    bool doubt = false;
    // An answer that came while an exchange of another frame was still owed: that one's, late, or
    // this one's when that one never answered. Acknowledged too soon, the ACK would reach the
    // peripheral's answer to this frame, still on its way, which would then never come again.
    std::optional<StreamAnswer> doubted;
    std::optional<Owed> doubtedOwner;
    for (int reads = 0; reads < kMaxReads; ++reads) {
        std::array<std::uint8_t, 2> chunk{};
        const int n = PortRead(context, chunk);
        const bool quiet = n <= 0;
        if (!quiet) {
            appendAfterQuiet(x, std::span{chunk}.first(static_cast<std::size_t>(n)), afterQuiet);
        }
        afterQuiet = quiet;
        const std::size_t earlier = before > consumedSince ? before - consumedSince : 0;
        const StreamCut cut = CutPairStream(x.begun, x.seam, quiet, x.seamKind);
        std::optional<std::size_t> mine;
        std::size_t i = 0;
        for (; i < cut.answers.size() && !mine; ++i) {
            const StreamAnswer& a = cut.answers[i];
            forgetSilent(context);
            const bool certain = mdb && x.owed.size() == 1;
            auto owner = takeOwner(context);
            if (mdb && a.from >= earlier) {
                // The exchanges owed before it that cannot have it never answered.
                while (owner && !std::ranges::equal(owner->frame, frame) && !mayBeOwners(x, *owner, a)) {
                    owner = takeOwner(context);
                }
            }
            // Each POLL answer the Tester acknowledged is new: sends of it do not answer alike.
            const bool resent = owner && owner->sentAt < sentAt && std::ranges::equal(owner->frame, frame) &&
                                !(testerAcks(context) && use == AnswerUse::Events);
            if (!mdb || a.from < earlier) {
                settleLate(context, a, owner); // begun before this frame: an earlier frame's answer
                continue;
            }
            if (doubted) {
                settleLate(context, *doubted, doubtedOwner); // another answer followed: it was theirs
                doubted.reset();
            }
            if (use == AnswerUse::Ack && a.sound() && a.data.size() > 1) {
                settleLate(context, a, owner); // never this command's: an earlier one's, late
                continue;
            }
            doubt = false;
            if (owner && !std::ranges::equal(owner->frame, frame)) {
                doubt = true;
                doubted = a;
                doubtedOwner = owner;
                continue;
            }
            if (resent) {
                x.resent = MdbExchanges::Resent{{frame.begin(), frame.end()}, a.data, sentAt};
            }
            if (!a.sound() || a.data.size() == 1) {
                mine = takeUnsound(context, a, use, answer);
                continue;
            }
            if (!testerAcks(context) && use == AnswerUse::Events && a.data == x.lastTaken) {
                if (!certain) {
                    doubt = true;
                    continue;
                }
                acknowledge(context); // sent again: taken once already
                mine = idle(answer);
                continue;
            }
            mine = takeSound(context, a, use, answer);
        }
        // Answers after ours belong to later frames than the one just sent: none yet.
        for (; i < cut.answers.size(); ++i) {
            settleLate(context, cut.answers[i], takeOwner(context));
        }
        consume(x, cut.consumed);
        consumedSince += cut.consumed;
        if (quiet) {
            dropHalfPair(x);
        }
        if (mine) {
            return static_cast<int>(*mine);
        }
        if (n < 0) {
            break;
        }
        // The Tester answers in order: while another frame's answer may still come, this frame's
        // cannot have come yet. A resent frame is answered by whichever of its sends answers first.
        forgetSilent(context);
        const bool otherOwed =
            mdb && std::any_of(x.owed.begin(), x.owed.end() - (x.owed.empty() ? 0 : 1),
                               [&](const Owed& o) { return !std::ranges::equal(o.frame, frame); });
        const bool mayStillCome = context.clock->now() - sentAt < kLateLimit;
        if (quiet && !otherOwed && !((doubt || use == AnswerUse::Action) && mayStillCome)) {
            break;
        }
    }
    if (doubt && x.begun.empty()) {
        // Nothing followed: the earlier exchanges never answered, and the answer was this one's,
        // or the peripheral sending again what the program already took.
        x.owed.clear();
        if (doubted) {
            return static_cast<int>(doubted->sound() && doubted->data.size() > 1
                                        ? takeSound(context, *doubted, use, answer)
                                        : takeUnsound(context, *doubted, use, answer));
        }
        if (!testerAcks(context)) {
            acknowledge(context);
        }
        return static_cast<int>(idle(answer));
    }
    // No end came: the whole pairs of an answer begun after the frame, for the caller to judge.
    if (before > consumedSince || !mdb) {
        return 0;
    }
    const std::size_t whole = std::min(x.begun.size() & ~std::size_t{1}, answer.size());
    std::copy_n(x.begun.begin(), whole, answer.begin());
    return static_cast<int>(whole);
}

void ForgetTakenEvents(LinkContext& context) {
    context.exchanges.lastTaken.clear();
}

void HoldAnswer(LinkContext& context, std::span<const std::uint8_t> frame,
                std::span<const std::uint8_t> answer) {
    auto& held = context.exchanges.held;
    if (held.size() == kMaxHeld) {
        const auto& oldest = held.front().answer;
        ReportLostAnswer(context, std::span{oldest}.first(oldest.size() - 1));
        held.pop_front();
    }
    held.push_back({{frame.begin(), frame.end()}, {answer.begin(), answer.end()}});
}

void ForgetExchanges(LinkContext& context) {
    for (const MdbExchanges::Held& h : context.exchanges.held) {
        ReportLostAnswer(context, std::span{h.answer}.first(h.answer.size() - 1));
    }
    context.exchanges = {};
}

std::optional<std::vector<std::uint8_t>> TakeHeldAnswer(LinkContext& context,
                                                        std::span<const std::uint8_t> frame) {
    auto& held = context.exchanges.held;
    const auto it = std::ranges::find_if(
        held, [&](const MdbExchanges::Held& h) { return std::ranges::equal(h.frame, frame); });
    if (it == held.end()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> answer = std::move(it->answer);
    held.erase(it);
    return answer;
}

} // namespace tolvan::link
