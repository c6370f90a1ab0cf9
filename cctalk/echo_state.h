#pragma once

namespace tolvan::cctalk {

// How the Tester's echo of the host's own message is told from the answer. Kept for the whole
// program: the simulator detects it when it opens and the command dialogs use it.
struct EchoState {
    int fixedEchoLength = 0;    // 0: the echo is as long as the message sent; 3: always three bytes
    int detectedEchoLength = 0; // 1..6 after detection
};

} // namespace tolvan::cctalk
