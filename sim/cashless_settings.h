#pragma once

#include <cstdint>
#include <string>

namespace tolvan::sim {

struct CashlessSettings {
    int level = 3;
    std::uint16_t country = 0x1978; // BCD as sent
    std::uint8_t scaling = 1;
    std::uint8_t decimals = 2;
    std::uint8_t maxResponseSeconds = 5;
    std::uint8_t options = 0;
    bool configWithSetup = true;  // READER CONFIG DATA as the SETUP answer, else at the next POLL
    bool idWithRequest = true;    // PERIPHERAL ID as the REQUEST ID answer, else at the next POLL
    bool approveVends = true;     // vends within the funds are approved
    unsigned revalueLimit = 5000; // scaled units a card may take back in all
    std::string manufacturer = "TLV";
    std::string serial = "SIM000000003";
    std::string model = "SIM CASHLESS";
    std::uint16_t software = 0x0100; // BCD
    std::uint32_t features = 0;      // level 3 optional feature bits
};

} // namespace tolvan::sim
