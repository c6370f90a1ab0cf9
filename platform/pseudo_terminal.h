#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tolvan::platform {

// The master side of a pseudo-terminal in raw mode, non-blocking. A program opens slavePath() as
// it would a serial port. The slave side is also held open here, so a program that closes its end
// causes no hang-up and can open the port again.
class PseudoTerminal {
public:
    // nullopt with error filled when the system has no pseudo-terminal to give.
    [[nodiscard]] static std::optional<PseudoTerminal> Open(std::string& error);

    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    [[nodiscard]] int masterFd() const { return master_; }
    [[nodiscard]] const std::string& slavePath() const { return slavePath_; }
    // Bytes the program wrote; 0 when none are waiting, -1 on an error.
    long read(std::span<std::uint8_t> buffer);
    // Bytes for the program; the count taken (less when its input queue is full), -1 on an error.
    long write(std::span<const std::uint8_t> bytes);

private:
    PseudoTerminal() = default;
    void close();
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

} // namespace tolvan::platform
