#include "cctalk/header_catalogue.h"

#include <algorithm>

namespace tolvan::cctalk {
namespace {

constexpr std::array<int, 3> One(int n) {
    return {n, -1, -1};
}

constexpr std::array<HeaderEntry, kHeaderCount> kCatalogue{{
    {1, "Header 001 - Reset Device", One(0)},
    {4, "Header 004 - Request Comms Status Revision", One(3)},
    {184, "Header 184 - Request Coin ID", One(6)},
    {188, "Header 188 - Request Default Sorter Path", One(1)},
    {189, "Header 189 - Modify Default Sorter Path", One(0)},
    {192, "Header 192 - Request Build Code", One(3)},
    {209, "Header 209 - Request Sorter Paths", {1, 4, -1}},
    {210, "Header 210 - Modify Sorter Paths", One(0)},
    {216, "Header 216 - Request Data Storage Availability", One(5)},
    {218, "Header 218 - Enter PIN", One(0), false},
    {219, "Header 219 - Enter New PIN", One(0), false},
    {221, "Header 221 - Request Sorter Override Status", One(1)},
    {222, "Header 222 - Modify Sorter Override Status", One(0)},
    {227, "Header 227 - Request Master Inhibit Status", One(1)},
    {228, "Header 228 - Modify Master Inhibit Status", One(0)},
    {229, "Header 229 - Read Buffered Credit or Error Codes", One(11)},
    {230, "Header 230 - Request Inhibit Status", One(2)},
    {231, "Header 231 - Modify Inhibit Status", One(0)},
    {232, "Header 232 - Perform Self Check", One(1)},
    {236, "Header 236 - Read Opto States", One(1)},
    {240, "Header 240 - Test Solenoids", One(0)},
    {241, "Header 241 - Request Software Revision", {5, 6, -1}},
    {242, "Header 242 - Request Serial Number", {3, 4, -1}},
    {243, "Header 243 - Request Database Version", One(1)},
    {244, "Header 244 - Request Product Code", {7, 3, 2}},
    {245, "Header 245 - Equipment Category ID", One(13)},
    {246, "Header 246 - Request Manufacturer ID", One(3)},
    {248, "Header 248 - Request Status", One(1)},
    {249, "Header 249 - Request Polling Priority", One(2)},
    {250, "Header 250 - Address Random", One(0), false},
    {251, "Header 251 - Address Change", One(0), false},
    {252, "Header 252 - Address Clash", One(0), false},
    {253, "Header 253 - Address Poll", One(0), false},
    {254, "Header 254 - Simple Poll", One(0)},
}};

} // namespace

bool HeaderEntry::accepts(int dataBytes) const {
    return dataBytes >= 0 && std::ranges::find(answerLengths, dataBytes) != answerLengths.end();
}

std::string_view HeaderEntry::name() const {
    const auto dash = text.find(" - ");
    return dash == std::string_view::npos ? text : text.substr(dash + 3);
}

const std::array<HeaderEntry, kHeaderCount>& HeaderCatalogue() {
    return kCatalogue;
}

const HeaderEntry* FindHeader(std::uint8_t header) {
    const auto* it = std::ranges::find(kCatalogue, header, &HeaderEntry::header);
    return it == kCatalogue.end() ? nullptr : it;
}

const HeaderEntry* HeaderAt(int index) {
    return index >= 1 && index <= static_cast<int>(kHeaderCount)
               ? &kCatalogue[static_cast<std::size_t>(index - 1)]
               : nullptr;
}

} // namespace tolvan::cctalk
