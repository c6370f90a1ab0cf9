#include "link/answer_stream.h"

#include <optional>

namespace tolvan::link {
namespace {

bool Sound(std::span<const std::uint8_t> data) {
    return data.size() == 1 || MdbChecksumMatches(data);
}

// Misaligned: a byte that cannot be a flag where the reading needs one.
enum class Ahead { Sound, NotSound, NotYet, Misaligned };

bool notSound(Ahead a) {
    return a == Ahead::NotSound || a == Ahead::Misaligned;
}

// Whether a sound answer begins at from; NotYet when its end has not come.
Ahead SoundAnswerAt(std::span<const std::uint8_t> bytes, std::size_t from) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = from; i < bytes.size() && data.size() < kMaxAnswerPairs; i += 2) {
        if (bytes[i] > 1) {
            return Ahead::Misaligned; // known before its data byte comes
        }
        if (i + 1 == bytes.size()) {
            break;
        }
        data.push_back(bytes[i + 1]);
        if (bytes[i] == 1) {
            return Sound(data) ? Ahead::Sound : Ahead::NotSound;
        }
    }
    return data.size() < kMaxAnswerPairs ? Ahead::NotYet : Ahead::NotSound;
}

} // namespace

bool MdbChecksumMatches(std::span<const std::uint8_t> answerWithChecksum) {
    if (answerWithChecksum.empty()) {
        return false;
    }
    unsigned sum = 0;
    for (const std::uint8_t b : answerWithChecksum.first(answerWithChecksum.size() - 1)) {
        sum += b;
    }
    return (sum & 0xFFU) == answerWithChecksum.back();
}

bool StreamAnswer::sound() const {
    return whole() && Sound(data);
}

StreamCut CutPairStream(std::span<const std::uint8_t> bytes, std::size_t seam, bool final, Seam kind) {
    StreamCut cut;
    std::vector<std::uint8_t> data;
    std::size_t start = 0;
    std::size_t seamInAnswer = 0; // data bytes before the seam, when the answer began before it
    const auto emit = [&](StreamAnswer::End end, std::size_t to) {
        if (!data.empty()) {
            cut.answers.push_back({end, data, start, to});
        }
        data.clear();
        start = to;
        cut.consumed = to;
    };
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        if (i == seam && !data.empty()) {
            seamInAnswer = data.size();
        }
        const std::uint8_t flag = bytes[i];
        if (flag > 1) {
            emit(StreamAnswer::End::Cut, i);
            start = ++i; // not a flag: the next byte may be one
            cut.consumed = start;
            continue;
        }
        if (data.empty()) {
            start = i;
            seamInAnswer = 0;
        }
        data.push_back(bytes[i + 1]);
        if (flag == 0) {
            i += 2;
            if (data.size() == kMaxAnswerPairs) {
                emit(StreamAnswer::End::Cut, i);
            }
            continue;
        }
        if (data.size() == 1 && data[0] <= 1) {
            // A lone 00 or 01 may be a flag 1 left of a lost byte and the flag of the next pair.
            const Ahead asLone = SoundAnswerAt(bytes, i + 2);
            const Ahead shifted = SoundAnswerAt(bytes, i + 1);
            // A byte that cannot be a flag after the lone reading leaves only the shifted one:
            // whether it holds shows when its end comes.
            if (!final && shifted == Ahead::NotYet && notSound(asLone)) {
                break;
            }
            // No peripheral answers the single byte 01: with a flag after it, what follows tells.
            if (!final && data[0] == 0x01 && shifted == Ahead::NotYet) {
                break;
            }
            if (shifted == Ahead::Sound && asLone != Ahead::Sound) {
                if (!final && asLone == Ahead::NotYet) {
                    break;
                }
                data.clear();
                start = ++i;
                cut.consumed = start;
                continue;
            }
            // Only the shifted reading keeps the pairs in step, though its answer lost a byte too:
            // the flag was all that came of a one-byte answer.
            if (asLone == Ahead::Misaligned && shifted != Ahead::Misaligned &&
                (final || shifted != Ahead::NotYet)) {
                cut.answers.push_back({StreamAnswer::End::Cut, {}, i, i + 1});
                data.clear();
                start = ++i;
                cut.consumed = start;
                continue;
            }
        }
        const bool seamInside = seamInAnswer > 0 && seamInAnswer < data.size();
        const bool dataAfterFrame = kind == Seam::Frame && seamInside && data.size() - seamInAnswer > 1;
        const Ahead atSeam = seamInside ? SoundAnswerAt(bytes, seam) : Ahead::NotSound;
        if (Sound(data) && !(dataAfterFrame && atSeam == Ahead::Sound)) {
            emit(StreamAnswer::End::Whole, i + 2);
            i += 2;
            continue;
        }
        const Ahead dangling = data.size() > 1 ? SoundAnswerAt(bytes, i + 1) : Ahead::NotSound;
        if (atSeam != Ahead::Sound && !final && (dangling == Ahead::NotYet || atSeam == Ahead::NotYet)) {
            break; // which it is shows when more bytes come
        }
        // A flag 1 last in the stream for a data byte: the end flag of a one-byte answer whose
        // byte was lost, after an answer that lost its checksum byte.
        const bool loneFlagLast = final && i + 2 == bytes.size() && bytes[i + 1] == 1;
        if (atSeam != Ahead::Sound && (dangling == Ahead::Sound || loneFlagLast)) {
            // The flag was all that came of a pair whose checksum byte was lost.
            data.pop_back();
            emit(StreamAnswer::End::Cut, i + 1);
            i += 1;
            continue;
        }
        if (atSeam == Ahead::Sound) {
            // The bytes before the seam were an answer whose end never came; a new one began there.
            std::vector<std::uint8_t> rest(data.begin() + static_cast<std::ptrdiff_t>(seamInAnswer),
                                           data.end());
            data.resize(seamInAnswer);
            emit(StreamAnswer::End::Cut, seam);
            data = std::move(rest);
            emit(StreamAnswer::End::Whole, i + 2);
            i += 2;
            continue;
        }
        emit(StreamAnswer::End::Whole, i + 2); // a damaged answer
        i += 2;
    }
    if (final && i + 1 == bytes.size() && bytes[i] == 1) {
        // An end flag whose byte the link lost: all that came of a one-byte answer, or the end
        // of the answer before it.
        if (data.empty()) {
            cut.answers.push_back({StreamAnswer::End::Cut, {}, i, bytes.size()});
        }
        emit(StreamAnswer::End::Cut, bytes.size());
    }
    return cut;
}

} // namespace tolvan::link
