#pragma once

#include <string>
#include <vector>

namespace tolvan::hosts {

// Picture controls of the IrDA test window.
inline constexpr int kIrdaPictureSuccess = 2101;
inline constexpr int kIrdaPictureFailure = 2102;
inline constexpr int kIrdaPictureIdle = 2103;

// Everything the IrDA test window shows.
struct IrdaTestView {
    bool successShown = false;
    bool failureShown = false;
    bool idleShown = true;
    std::string status = " ";
    std::string dateText;
    std::vector<std::string> receiveLog; // the link start's answer, in hexadecimal
    std::vector<std::string> steps;      // what the last run did, one line a step
};

} // namespace tolvan::hosts
