#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::test {

// The far end of a pseudo-terminal, played by a test: the program opens path() as its serial
// port, the test reads and writes the master side. The line stays as the system opens it until
// the program sets it up, as a freshly plugged device's would.
class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // False when the system has no pseudo-terminal to give; error() says why.
    [[nodiscard]] bool ok() const { return master_ >= 0; }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] int fd() const { return master_; }

    // Writes all bytes to the program; false when they could not be written.
    [[nodiscard]] bool send(std::span<const std::uint8_t> bytes) const;
    // What the program wrote, up to count bytes, as far as they came with no pause longer than quiet.
    [[nodiscard]] std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds quiet) const;
    // One byte the program wrote, if one comes within wait.
    [[nodiscard]] std::optional<std::uint8_t> receiveByte(std::chrono::milliseconds wait) const;
    // Closes the master side: the program's end sees a hang-up.
    void hangUp();

private:
    int master_ = -1;
    std::string path_;
    std::string error_;
};

} // namespace tolvan::test
