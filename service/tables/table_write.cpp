// The write requests of the table exchange: unlock, REQ TO SEND, the data blocks.
#include "service/tables/changer_table_exchange.h"
#include "service/tables/ftl_messages.h"
#include "service/tables/table_write_catalogue.h"

#include <algorithm>
#include <vector>

namespace tolvan::service {
namespace {

using mdb::MdbAnswer;

constexpr platform::Milliseconds kRetryPause{400};
constexpr platform::Milliseconds kBlockPause{100};
constexpr platform::Milliseconds kGenericUsbTimeout{100};
constexpr platform::Milliseconds kUsualUsbTimeout{30};
constexpr int kMaxRequests = 10;

std::span<const int> sourceOf(const mdb::ChangerDataStore& s, int request) {
    switch (request) {
    case 0:
    case 6:
        return s.TableAreaA;
    case 1:
    case 10:
        return s.TableAreaC;
    case 2:
        return s.TableAreaB;
    case 3:
        return s.TableAreaD;
    case 4:
    case 12:
        return s.TableAreaE;
    case 5:
    case 11:
        return s.TableAreaF;
    case 7:
        return s.TableAreaG;
    case 8:
        return s.TableAreaH;
    case 9:
        return s.TableAreaI;
    default:
        return {};
    }
}

// REQ TO SEND answered OK TO SEND; with retries, RETRY/DENY is asked again 400 ms later.
int requestToSend(mdb::Bus& bus, int blocks, int tries) {
    for (int i = 0; i < tries; ++i) {
        const MdbAnswer a = RequestToSend(bus, blocks);
        if (a.none()) {
            return kTableNoAnswer;
        }
        if (!a.single() && a.first() == kOkToSend) {
            return 0;
        }
        if (a.single() || a.first() != kRetryDeny) {
            return kTableUnexpected;
        }
        if (i + 1 < tries) {
            bus.clock().sleep(kRetryPause);
        }
    }
    return kTableRefused;
}

int acked(const MdbAnswer& a) {
    if (a.none()) {
        return kTableNoAnswer;
    }
    return a.ack() ? 0 : kTableUnexpected;
}

std::vector<std::uint8_t> bytesOf(std::span<const int> area, std::size_t from, std::size_t count) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = from; i < from + count && i < area.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(area[i] & 0xFF));
    }
    return out;
}

int writeFromStore(mdb::Bus& bus, int request) {
    const WriteEntry& e = kWriteCatalogue[static_cast<std::size_t>(request)];
    const std::string& key = e.family == Family::V20V30 ? bus.keys.V20V30 : bus.keys.K5000;
    if (key.empty()) {
        return kTableUnexpected; // no key in the settings: the changer would refuse the write
    }
    const bool retry = request == 10 || request == 12;
    if (const int r = requestToSend(bus, 1, retry ? kMaxRequests : 1); r != 0) {
        return r;
    }
    if (const int r = acked(SendBlock(bus, 0, UnlockBlock(key))); r != 0) {
        return r;
    }
    const std::span<const int> source = sourceOf(bus.store, request);
    const int blocks = e.bytes > kBlockData ? 2 : 1;
    if (const int r = requestToSend(bus, blocks, 1); r != 0) {
        return r == kTableRefused ? kTableUnexpected : r;
    }
    for (int n = 0; n < blocks; ++n) {
        const std::size_t from = static_cast<std::size_t>(n) * kBlockData;
        const auto bytes = bytesOf(source, from, std::min(kBlockData, e.bytes - from));
        if (const int r = acked(SendBlock(bus, n, MakeBlock(e.code, bytes))); r != 0) {
            return r;
        }
    }
    return 0;
}

int writeGeneric(mdb::Bus& bus, int request, std::span<const std::uint8_t> data) {
    bus.link.link.UsbReadTimeout = kGenericUsbTimeout;
    const std::size_t blocks = std::max<std::size_t>(1, (data.size() + kBlockData - 1) / kBlockData);
    int result = requestToSend(bus, static_cast<int>(blocks), kMaxRequests);
    for (std::size_t n = 0; result == 0 && n < blocks; ++n) {
        if (n > 0) {
            bus.clock().sleep(kBlockPause);
        }
        const std::size_t from = n * kBlockData;
        const auto part = data.subspan(std::min(from, data.size()),
                                       std::min(kBlockData, data.size() - std::min(from, data.size())));
        result =
            acked(SendBlock(bus, static_cast<int>(n), MakeBlock(static_cast<std::uint8_t>(request), part)));
    }
    bus.link.link.UsbReadTimeout = kUsualUsbTimeout;
    return result;
}

} // namespace

int WriteChangerTable(mdb::Bus& bus, int request, std::span<const std::uint8_t> data) {
    if (request < 0 || request > 0xFF) {
        return kTableUnexpected;
    }
    if (request >= kFirstGenericWrite) {
        return writeGeneric(bus, request, data);
    }
    return writeFromStore(bus, request);
}

int WriteChangerTableRaw(mdb::Bus& bus, int which) {
    const int mode = bus.link.tester.TesterReadMode;
    bus.link.tester.TesterReadMode = 0;
    const bool table40 = which == 10;
    const auto bytes = table40 ? bytesOf(bus.store.TableAreaC, 0, 20) : bytesOf(bus.store.TableAreaE, 0, 6);
    int result = 0;
    if (bus.keys.K5000.empty()) {
        result = kTableUnexpected;
    }
    if (result == 0) {
        result = requestToSend(bus, 1, kMaxRequests);
    }
    if (result == 0) {
        result = acked(SendBlock(bus, 0, UnlockBlock(bus.keys.K5000)));
    }
    if (result == 0) {
        result = requestToSend(bus, 1, 1);
        result = result == kTableRefused ? kTableUnexpected : result;
    }
    if (result == 0) {
        const Block block = MakeBlock(table40 ? 0x3F : 0x3E, bytes);
        MdbAnswer a = SendBlock(bus, 0, block);
        if (a.none()) {
            a = SendBlock(bus, 0, block);
        }
        result = acked(a);
    }
    bus.link.tester.TesterReadMode = mode == 0 ? 1 : mode;
    return result;
}

} // namespace tolvan::service
