#include "link/port.h"

#include "link/hid_binding.h"
#include "link/hid_link.h"
#include "link/mdb_exchanges.h"
#include "link/port_names.h"
#include "link/stale_input.h"
#include "link/trace_lines.h"
#include "link/usb_drain.h"
#include "platform/debug_flags.h"
#include "platform/debug_output.h"
#include "platform/serial_posix.h"

namespace tolvan::link {
namespace {

constexpr platform::Milliseconds kReadInterval{50};
constexpr platform::Milliseconds kUsbDrainTimeout{10};

platform::Milliseconds readTotal(std::size_t count) {
    return platform::Milliseconds{10 * static_cast<long long>(count) + 100};
}

platform::Milliseconds writeTotal(std::size_t count) {
    return platform::Milliseconds{20 * static_cast<long long>(count) + 20};
}

} // namespace

bool TraceEnabled(LinkContext& context) {
    if (context.debugFlags == 0) {
        context.debugFlags = context.readDebugFlags
                                 ? context.readDebugFlags()
                                 : platform::ReadDebugFlags(platform::RegistryStore::FromEnvironment());
    }
    const std::uint32_t bit =
        context.link.UsbFlag == 1 ? platform::kDebugTraceUsb : platform::kDebugTraceSerial;
    return (context.debugFlags & bit) != 0;
}

int PortOpen(LinkContext& context, const std::string& portName, int baudRate) {
    PortClose(context);
    context.link.UsbFlag = 0;
    const auto name = ParsePortName(portName);
    if (!name) {
        return kPortOpenFailed;
    }
    const bool usb = name->kind == PortName::Kind::Usb;
    if (context.backendFactory) {
        if (auto injected = context.backendFactory(portName, baudRate)) {
            injected->purgeInput();
            context.link.connection = std::move(injected);
            context.link.UsbFlag = usb ? 1 : 0;
            context.link.portName = portName;
            return 0;
        }
    }
    if (usb) {
        // IrDA runs at 2400 baud on a serial port only.
        if (baudRate == 2400) {
            return kPortOpenFailed;
        }
        const std::int32_t handle = HidOpen(context, hidlib::kTesterProductName);
        if (handle == hidlib::kInvalidHandle) {
            return kPortOpenFailed;
        }
        context.link.connection = std::make_unique<HidLink>(context, handle);
        context.link.UsbFlag = 1;
        context.link.portName = portName;
        DrainUsbInput(context, kUsbDrainTimeout);
        return 0;
    }
    const int result = PortOpenDevice(context, ComDevicePath(context.ports, name->number), baudRate);
    if (result == 0) {
        context.link.portName = portName;
    }
    return result;
}

int PortOpenDevice(LinkContext& context, const std::string& devicePath, int baudRate) {
    PortClose(context);
    context.link.UsbFlag = 0;
    platform::SerialOpenError error = platform::SerialOpenError::CannotOpen;
    auto port = platform::SerialPort::Open(devicePath, baudRate, *context.clock, error);
    if (!port) {
        return static_cast<int>(error);
    }
    context.link.connection = std::move(port);
    context.link.portName = devicePath;
    return 0;
}

int PortClose(LinkContext& context) {
    if (!context.link.connection) {
        return -1;
    }
    if (!context.exchanges.owed.empty() || !context.exchanges.begun.empty()) {
        DrainStaleInput(context); // answers already here settle with their exchanges
    }
    context.link.connection.reset();
    ForgetExchanges(context); // a new connection owes no answers
    return 1;
}

int PortRead(LinkContext& context, std::span<std::uint8_t> buffer) {
    if (!context.link.connection) {
        platform::DebugOutput("read (ERROR) no com handle\n");
        return -2;
    }
    const bool usb = context.link.UsbFlag == 1;
    const long received = context.link.connection->read(
        buffer, usb ? context.link.UsbReadTimeout : readTotal(buffer.size()), kReadInterval);
    if (received < 0) {
        platform::DebugOutput(usb ? "read USB(ERROR)\n" : "read COM(ERROR)\n");
        return -1;
    }
    if (TraceEnabled(context)) {
        platform::DebugOutput(ReadTraceLine(buffer.size(), buffer.first(static_cast<std::size_t>(received))));
    }
    return static_cast<int>(received);
}

int PortWrite(LinkContext& context, std::span<const std::uint8_t> bytes) {
    if (TraceEnabled(context)) {
        platform::DebugOutput(WriteTraceLine(bytes));
    }
    if (!context.link.connection) {
        return 0;
    }
    const long written = context.link.connection->write(bytes, writeTotal(bytes.size()));
    if (written < 0) {
        if (context.link.UsbFlag == 1) {
            platform::DebugOutput("write USB(ERROR)\n");
        }
        return -1;
    }
    return static_cast<int>(written);
}

} // namespace tolvan::link
