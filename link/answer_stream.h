#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::link {

// More pairs than any answer has, without an end: no answer at all.
inline constexpr std::size_t kMaxAnswerPairs = 38;

// The MDB checksum rule: the last byte is the sum of the ones before it, modulo 256.
[[nodiscard]] bool MdbChecksumMatches(std::span<const std::uint8_t> answerWithChecksum);

// One MDB answer cut out of the Tester's stream of (flag, data) pairs.
struct StreamAnswer {
    enum class End { Whole, Cut };
    End end = End::Whole;
    std::vector<std::uint8_t> data; // the bytes received; a whole answer of several ends with its checksum
    std::size_t from = 0;           // its first byte in the stream
    std::size_t to = 0;             // one past its last

    [[nodiscard]] bool whole() const { return end == End::Whole; }
    // A whole lone byte, or data bytes whose checksum matches.
    [[nodiscard]] bool sound() const;
};

struct StreamCut {
    std::vector<StreamAnswer> answers; // in the order they came
    std::size_t consumed = 0;          // the bytes after it begin an answer that has not ended yet
};

// Cuts the pair stream into answers. An answer ends with its pair whose flag is 1, or is cut: by a
// byte that cannot be a flag, by 38 pairs without an end, or by a byte lost on the link. A lost
// byte leaves the pairs after it out of step, so an answer whose checksum fails is read again as a
// cut answer followed by a sound one where the bytes allow it: its flag 1 was the last byte left
// of an answer whose checksum byte was lost (a sound answer begins at the byte after it), or it
// began before seam, where the line had gone quiet, and a sound answer begins at the seam. Unless
// final, an answer that needs bytes not come yet to tell is left for them; when final, a lone end
// flag last in the stream ends the answer before it as cut, or is a cut answer without data.
// A seam where a new frame went out: a sound answer of data bytes beginning at it is taken even
// when the bytes before it make one sound answer with it (a JUST RESET cut to its 00 does with
// any answer behind it); an earlier answer whose end never came is cut there.
enum class Seam { Quiet, Frame };
[[nodiscard]] StreamCut CutPairStream(std::span<const std::uint8_t> bytes, std::size_t seam = 0,
                                      bool final = true, Seam kind = Seam::Quiet);

} // namespace tolvan::link
