#pragma once

#include "hidlib/zek_hid_api.h"
#include "link/answer_stream.h"
#include "platform/byte_link.h"
#include "platform/clock.h"
#include "platform/dynamic_library.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::link {

// The one adapter connection of the program.
struct LinkState {
    std::unique_ptr<platform::ByteLink> connection; // null while closed
    int UsbFlag = 0;                                // 1 while the open connection is the HID one
    platform::Milliseconds UsbReadTimeout{30};
    std::string portName; // as opened: "COM3", "USB1" or a device path
};

// What the program knows about the Tester it talks to.
struct TesterState {
    int TesterReadMode = 0; // 1: answers arrive as (flag, data) pairs; anything else: raw
    int TesterAcksMdb = 0;  // 1: the firmware acknowledges MDB answers itself
    int TesterHasDisplay = 0;
    int versionMajor = -1; // from the last good version answer
    int versionMinor = -1;
};

// The run-time binding of the HID access library; it stays loaded until the program ends.
struct HidBinding {
    std::unique_ptr<platform::DynamicLibrary> library;
    OpenFileHIDFn OpenFileHID = nullptr;
    ReadFileHIDFn ReadFileHID = nullptr;
    WriteFileHIDFn WriteFileHID = nullptr;
    // Absolute folders searched for libZekHidAPI.so, in order; empty: the program's folder, then
    // the installation's library folder.
    std::vector<std::filesystem::path> searchFolders;
};

// COM1..COM9 to device nodes; an empty entry means the default /dev/ttyS(n-1).
using PortMap = std::array<std::string, 9>;

// Lets tests and the virtual Tester stand in for a port name. Returns null to use the real device.
using BackendFactory =
    std::function<std::unique_ptr<platform::ByteLink>(const std::string& portName, int baudRate)>;

// Answers the Tester acknowledged to the peripheral that never reached the program whole. The
// peripheral does not send them again, so what they reported (a coin, a bill, funds) is unknown
// here unless the bytes that did arrive tell.
struct LostAnswers {
    int count = 0;
    long long staleBytes = 0; // bytes dropped before a frame because they answered an earlier one
    // Called with the data bytes of each lost answer that arrived.
    std::function<void(std::span<const std::uint8_t>)> observer;
};

// What an MDB answer hands over.
enum class AnswerUse {
    Reply,  // the peripheral's state as it is now: an answer that comes too late is stale
    Events, // events (POLL): handed over once, when the answer is acknowledged
    Action, // a command the peripheral carries out (a payout, an escrow): not given up while its
            // answer may still come, else it is sent, and carried out, twice
    Ack,    // a command answered by ACK or NAK alone: an answer of data is never its
};

// The MDB exchanges the Tester still owes an answer to, and what became of answers that came late.
// The Tester answers its frames in order, so the first answer to end belongs to the oldest
// exchange still owed; one that never answers is forgotten after a while.
struct MdbExchanges {
    struct Owed {
        std::vector<std::uint8_t> frame;
        AnswerUse use = AnswerUse::Reply;
        platform::Milliseconds sentAt{0};
    };
    struct Held {
        std::vector<std::uint8_t> frame;
        std::vector<std::uint8_t> answer; // data bytes and checksum
    };
    std::deque<Owed> owed;
    std::vector<std::uint8_t> begun; // the stream bytes of an answer begun but not ended yet
    std::size_t seam = 0;            // in begun: where bytes came again after the line went quiet
    Seam seamKind = Seam::Quiet;     // Frame: the seam is where the next frame went out
    // Event answers the Tester acknowledged that came whole after their exchange had given up,
    // for the next exchange of the same frame.
    std::deque<Held> held;
    // The event answer the program took and acknowledged last, while the peripheral may still send
    // it again (its ACK lost or late).
    std::vector<std::uint8_t> lastTaken;
    // The answer taken for a frame sent again, owed to an earlier send: the sends of it up to
    // lastSent answer alike, if they answer at all.
    struct Resent {
        std::vector<std::uint8_t> frame;
        std::vector<std::uint8_t> answer;
        platform::Milliseconds lastSent{0};
    };
    std::optional<Resent> resent;
};

// Everything the link layer keeps between calls. The program owns one; tests make their own.
struct LinkContext {
    platform::Clock* clock = nullptr; // set before the first call: every wait is measured on it
    LinkState link;
    TesterState tester;
    LostAnswers lost;
    MdbExchanges exchanges;
    HidBinding hid;
    PortMap ports;
    // Trace switch: bit 0 USB, bit 1 serial, 0x8000 once read; 0 means read it on first use.
    std::uint32_t debugFlags = 0;
    std::function<std::uint32_t()> readDebugFlags; // empty: the registry of the environment
    BackendFactory backendFactory;
};

} // namespace tolvan::link
