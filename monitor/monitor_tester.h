#pragma once

#include "link/link_context.h"
#include "monitor/monitor_variant.h"

namespace tolvan::monitor {

inline constexpr int kMonitorOffFailed = 5000;

// 91 in raw mode: 0 when the Tester answered exactly ".", else 5000 (callers may ignore it).
int MonitorOff(link::LinkContext& context);

// The start command of the variant: MDB 92 (first baud rate) or 93; ccTalk 8E; JVI 8E at the
// first two baud rates, else 97; BDV-SV 98; DEX and BDP 91 01 first (an answer is required),
// then after 50 ms 99 or 98. False when the port is closed or the Tester did not answer 91 01.
[[nodiscard]] bool SendMonitorStart(link::LinkContext& context, MonitorVariant variant, int baudIndex);

// 91 00 when the monitor opens; 91 01 and 80 when it ends. Answers are ignored.
void SendMonitorDialogOpen(link::LinkContext& context);
void SendMonitorDialogEnd(link::LinkContext& context);

} // namespace tolvan::monitor
