#pragma once

#include "link/link_context.h"

#include <string>

namespace tolvan::monitor {

// The stand-alone monitoring: the Tester records on its own. Start opens the port anew and sends
// 95; false when the port does not open (the caller shows MainText 154).
[[nodiscard]] bool TalkMonitorStart(link::LinkContext& context, const std::string& portName);
// 96: the Tester stops recording.
void TalkMonitorStop(link::LinkContext& context);

} // namespace tolvan::monitor
