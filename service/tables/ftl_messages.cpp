/*
 * Sends the three outgoing messages of the file transport layer and builds the 31-byte blocks they
 * carry. A table read calls RequestToSend(), then SendBlock() with a block from MakeBlock(), and
 * after the changer's poll OkToSend() for each block of the answer.
 */
#include "service/tables/ftl_messages.h"

#include <algorithm>
#include <vector>

namespace tolvan::service {

mdb::MdbAnswer RequestToSend(mdb::Bus& bus, int blocks) {
    return mdb::ExchangeOnce(bus, {0x0F, 0xFE, 0x08, 0x00, 0x10, static_cast<std::uint8_t>(blocks), 0x02});
}

mdb::MdbAnswer SendBlock(mdb::Bus& bus, int number, const Block& block) {
    std::vector<std::uint8_t> message{0x0F, 0xFC, 0x08, static_cast<std::uint8_t>(number)};
    message.insert(message.end(), block.begin(), block.end());
    return mdb::ExchangeOnce(bus, message);
}

mdb::MdbAnswer OkToSend(mdb::Bus& bus) {
    return mdb::ExchangeOnce(bus, {0x0F, 0xFD, 0x08, 0x00});
}

Block MakeBlock(std::uint8_t d0, std::span<const std::uint8_t> bytes) {
    Block block{};
    block[0] = d0;
    // Input beyond 30 bytes is dropped.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockData), block.begin() + 1);
    return block;
}

Block UnlockBlock(std::string_view key) {
    Block block{};
    block[0] = 0xFE;
    block[1] = 0x50;
    // Two bytes are taken, so a key is cut after 29 characters.
    for (std::size_t i = 0; i < key.size() && 2 + i < block.size(); ++i) {
        block[2 + i] = static_cast<std::uint8_t>(key[i]);
    }
    return block;
}

} // namespace tolvan::service
