#pragma once

#include "hidlib/zek_hid_api.h"
#include "platform/byte_link.h"
#include "platform/clock.h"
#include "platform/dynamic_library.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
    bool tailPending = false; // an answer counted lost may still bring its rest before the next frame
    // Called with the data bytes of each lost answer that arrived (the checksum left out).
    std::function<void(std::span<const std::uint8_t>)> observer;
};

// Everything the link layer keeps between calls. The program owns one; tests make their own.
struct LinkContext {
    platform::Clock* clock = nullptr; // set before the first call: every wait is measured on it
    LinkState link;
    TesterState tester;
    LostAnswers lost;
    HidBinding hid;
    PortMap ports;
    // Trace switch: bit 0 USB, bit 1 serial, 0x8000 once read; 0 means read it on first use.
    std::uint32_t debugFlags = 0;
    std::function<std::uint32_t()> readDebugFlags; // empty: the registry of the environment
    BackendFactory backendFactory;
};

} // namespace tolvan::link
